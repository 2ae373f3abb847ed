/*
 * Stores register writes and, on a low frequency byte, copies the pending high byte into the value
 * in effect, so both halves change together.
 */
#include "chip/emu/fm_registers.h"

namespace emu
{
void FmRegisters::reset()
{
	regs_.fill(0);
	freqHigh_.fill(0);
	specialHigh_.fill(0);
	// Both outputs are enabled at power-on.
	for (int ch = 0; ch < 6; ++ch) regs_[0xB4 + channelBase(ch)] = 0xC0;
}

void FmRegisters::write(uint16_t address, uint8_t value)
{
	address &= 0x1FF;
	regs_[address] = value;
	const uint16_t low = address & 0xFF;
	const int port = address >> 8;
	if (low >= 0xA0 && low <= 0xA2) {
		// A write to 0x1A1 copies 0x1A5 into entry 4.
		freqHigh_[port * 3 + (low - 0xA0)] = regs_[address + 4];
	}
	else if (port == 0 && low >= 0xA8 && low <= 0xAA) {
		// A9 = op1, AA = op2, A8 = op3
		const int op = low == 0xA8 ? 2 : low - 0xA9;
		specialHigh_[op] = regs_[low + 4];
	}
}
}
