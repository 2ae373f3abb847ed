#include "chip/mame_2608.h"
#include <algorithm>

namespace chip
{
int Mame2608::ssgRule(int32_t psg)
{
	// The kit keeps twice its output within 16 bits; clamping only guards that promise.
	return std::clamp<int64_t>(int64_t(psg) * 2, -32768, 32767);
}
}
