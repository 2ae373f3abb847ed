// Loads module files. A failed load leaves its new module part-filled by design (the facade
// then starts over with another new module), so only loads that succeed are checked further.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz_readers::loadModule(data, size);
}
