// Imports VGM Music Maker instruments as the instrument import does.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz_readers::importInstrument(data, size, "vgi", true, [](const std::exception&) { return false; });
}
