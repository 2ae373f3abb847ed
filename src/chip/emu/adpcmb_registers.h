#pragma once
#include <array>
#include <cstdint>

namespace emu
{
// Raw ADPCM-B register bytes (port B 0x00-0x10).
//
//   00 x------- start   -x------ memory write (rec)   --x----- external memory
//      ---x---- repeat  ----x--- speaker off          -------x reset
//   01 x------- left    -x------ right   ------x- 8-bit DRAM (0 = 1-bit)   -------x ROM
//   02/03 start address low/high   04/05 stop address low/high (inclusive)
//   06/07 prescale low/high        08 memory data
//   09/0A delta-N low/high         0B level (linear, 255 = full)
//   0C/0D limit address low/high   0E DAC data   0F PCM data
//   10 x------- reset the flags    ---xxxxx flag masks
// Addresses count 32-byte blocks in 8-bit DRAM mode and 4-byte blocks in 1-bit mode.
class AdpcmBRegisters
{
public:
	AdpcmBRegisters() { reset(); }
	void reset() { regs_.fill(0); }
	// Stores a write; reg 0x00-0x1F (higher bits ignored).
	void write(uint8_t reg, uint8_t value) { regs_[reg & 0x1F] = value; }
	uint8_t raw(uint8_t reg) const { return regs_[reg & 0x1F]; }

	bool start() const { return regs_[0x00] & 0x80; }
	bool record() const { return regs_[0x00] & 0x40; }
	bool externalMemory() const { return regs_[0x00] & 0x20; }
	bool repeat() const { return regs_[0x00] & 0x10; }
	bool resetBit() const { return regs_[0x00] & 0x01; }
	bool left() const { return regs_[0x01] & 0x80; }
	bool right() const { return regs_[0x01] & 0x40; }
	bool dram8Bit() const { return regs_[0x01] & 0x02; }
	bool rom() const { return regs_[0x01] & 0x01; }
	uint32_t startAddress() const { return regs_[0x02] | (regs_[0x03] << 8); }
	uint32_t stopAddress() const { return regs_[0x04] | (regs_[0x05] << 8); }
	uint32_t deltaN() const { return regs_[0x09] | (regs_[0x0A] << 8); }
	uint32_t level() const { return regs_[0x0B]; }
	uint32_t limitAddress() const { return regs_[0x0C] | (regs_[0x0D] << 8); }
	uint32_t flagMask() const { return regs_[0x10] & 0x1F; }
	// Bytes per address unit, as a shift.
	uint32_t addressShift() const { return dram8Bit() ? 5 : 2; }

private:
	std::array<uint8_t, 32> regs_;
};
}
