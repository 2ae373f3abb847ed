#pragma once
#include <array>
#include <cstdint>

namespace emu
{
// Raw rhythm register bytes (port A 0x10-0x1F).
//
//   10 x------- dump (key off) instead of key on
//      --x----- rim shot  ---x---- tom  ----x--- hi-hat  -----x-- top cymbal
//      ------x- snare drum  -------x bass drum
//   11 --xxxxxx total level (63 = loudest, 0.75 dB per step)
//   18-1D x------- left  -x------ right  ---xxxxx instrument level (31 = loudest)
// Register 0x10 is a command: it keys drums on or off and is not kept as a level.
class RhythmRegisters
{
public:
	RhythmRegisters() { reset(); }
	void reset() { regs_.fill(0); }
	// Stores a write; reg 0x10-0x1F (bit 4 is implied, higher bits ignored).
	void write(uint8_t reg, uint8_t value) { regs_[reg & 0x0F] = value; }
	uint8_t raw(uint8_t reg) const { return regs_[reg & 0x0F]; }

	bool dump() const { return regs_[0x00] & 0x80; }
	uint32_t drumBits() const { return regs_[0x00] & 0x3F; }
	uint32_t totalLevel() const { return regs_[0x01] & 0x3F; }
	bool left(int drum) const { return regs_[0x08 + drum] & 0x80; }
	bool right(int drum) const { return regs_[0x08 + drum] & 0x40; }
	uint32_t instrumentLevel(int drum) const { return regs_[0x08 + drum] & 0x1F; }

private:
	std::array<uint8_t, 16> regs_;
};
}
