#pragma once

namespace chip
{
// How the chip output is brought to the output rate.
enum class ResamplerType : int
{
	Linear = 0,
	BlipBuf = 1,
	BlipBufFast = 2,
};
}
