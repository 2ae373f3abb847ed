#pragma once
#include <cstdint>

#include "chip/emu/fm_registers.h"

namespace emu
{
// The six FM channels of the YM2608, clocked once per output sample (clock / 144).
class FmEngine
{
public:
	FmEngine();
	void reset();
	// address 0x000-0x1FF; only the FM registers (0x21-0xB6 of each port) have an effect.
	void write(uint16_t address, uint8_t value);
	const FmRegisters& registers() const { return regs_; }
	// One output sample: the channels summed and panned, each channel at most about +-8191.
	void generate(int32_t& left, int32_t& right);

private:
	FmRegisters regs_;
};
}
