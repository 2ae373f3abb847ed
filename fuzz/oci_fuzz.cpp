// Imports native instrument files. A refusal may leave reset or loaded properties behind,
// used by no instrument, so the manager is not compared.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz_readers::importInstrument(data, size, "oci", false, fuzz_readers::isInvalidRange);
}
