// Imports native instrument files as the instrument import does.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz_readers::importInstrument(data, size, "oci", false, fuzz_readers::isInvalidRange);
}
