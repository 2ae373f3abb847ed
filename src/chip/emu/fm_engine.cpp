#include "chip/emu/fm_engine.h"

namespace emu
{
FmEngine::FmEngine()
{
	reset();
}

void FmEngine::reset()
{
	regs_.reset();
}

void FmEngine::write(uint16_t address, uint8_t value)
{
	regs_.write(address, value);
}

void FmEngine::generate(int32_t& left, int32_t& right)
{
	left = 0;
	right = 0;
}
}
