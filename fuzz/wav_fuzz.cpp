// Feeds bytes to the WAV reader of the sample import and converts what it accepts, as the
// import does (decoding, mixdown and rate conversion), with a short cut so that every input
// stays quick.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_guard.h"
#include "io/wav_sample_reader.h"

namespace
{
// The import cuts at the chip's memory; a shorter cut runs the same code.
constexpr size_t CUT = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Every refusal is a file error in the program's own words.
	return runFileReader([&] {
		const io::WavSampleReader reader(data, size);
		if (reader.rate() < io::WavSampleReader::MIN_RATE || io::WavSampleReader::MAX_RATE < reader.rate())
			finding("a rate the chip cannot play");
		if (reader.sampleCount() == 0) finding("an accepted file without a sample");
		const std::vector<int16_t> pcm = reader.read(CUT);
		if (pcm.size() != std::min(reader.sampleCount(), CUT)) finding("the converted length is not the promised one");
	});
}
