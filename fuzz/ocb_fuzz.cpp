// Loads native bank files and builds their entries as the bank import does.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz_readers::importBank(data, size, "ocb", false, false, fuzz_readers::isInvalidRange);
}
