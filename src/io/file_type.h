#pragma once
#include <cstdint>

namespace io
{
// The kind of file an error concerns; the GUI names it in its error box.
enum class FileType : int32_t
{
	Module = 0,
	Instrument = 1,
	WAV = 2,
	VGM = 3,
	Bank = 4,
	S98 = 5,
};
}
