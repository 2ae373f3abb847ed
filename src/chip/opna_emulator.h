#pragma once

namespace chip
{
// The emulation core of the chip; every choice runs the program's own YM2608 emulation.
enum class OpnaEmulator : int
{
	Mame = 0,
	Nuked = 1,
	Ymfm = 2,
};
}
