#pragma once
#include <array>
#include <cstdint>

namespace emu
{
// Raw SSG register bytes (port A 0x00-0x0F), stored masked to the bits the chip keeps,
// so they also read back as the chip returns them.
//
//   00/02/04 xxxxxxxx tone period low, channel A/B/C
//   01/03/05 ----xxxx tone period high
//   06       ---xxxxx noise period
//   07       xx------ I/O port directions   --x----- noise off C  ---x---- noise off B
//            ----x--- noise off A           -----x-- tone off C   ------x- tone off B
//            -------x tone off A
//   08-0A    ---x---- level follows the envelope   ----xxxx fixed level
//   0B       xxxxxxxx envelope period low
//   0C       xxxxxxxx envelope period high
//   0D       ----x--- continue  -----x-- attack  ------x- alternate  -------x hold
//   0E/0F    xxxxxxxx I/O ports A/B
class SsgRegisters
{
public:
	SsgRegisters() { reset(); }
	void reset() { regs_.fill(0); }
	// Stores a write; reg 0x00-0x0F (higher bits ignored).
	void write(uint8_t reg, uint8_t value) { regs_[reg & 0x0F] = value & MASKS[reg & 0x0F]; }
	uint8_t read(uint8_t reg) const { return regs_[reg & 0x0F]; }

	uint32_t tonePeriod(int ch) const { return regs_[2 * ch] | (regs_[2 * ch + 1] << 8); }
	uint32_t noisePeriod() const { return regs_[0x06]; }
	bool toneOff(int ch) const { return (regs_[0x07] >> ch) & 1; }
	bool noiseOff(int ch) const { return (regs_[0x07] >> (3 + ch)) & 1; }
	bool envelopeMode(int ch) const { return regs_[0x08 + ch] & 0x10; }
	uint32_t level(int ch) const { return regs_[0x08 + ch] & 0x0F; }
	uint32_t envelopePeriod() const { return regs_[0x0B] | (regs_[0x0C] << 8); }
	bool envelopeContinue() const { return regs_[0x0D] & 0x08; }
	bool envelopeAttack() const { return regs_[0x0D] & 0x04; }
	bool envelopeAlternate() const { return regs_[0x0D] & 0x02; }
	bool envelopeHold() const { return regs_[0x0D] & 0x01; }

private:
	static constexpr std::array<uint8_t, 16> MASKS{ { 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
		0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF } };
	std::array<uint8_t, 16> regs_;
};
}
