// Feeds bytes to the WAV parser that imports ADPCM samples.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_guard.h"
#include "io/binary_container.h"
#include "io/wav_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return runGuarded([&] {
		io::BinaryContainer file(std::vector<uint8_t>(data, data + size));
		io::WavContainer wav(file);
		// Everything the sample import reads afterwards.
		(void)wav.getSample();
		(void)wav.getSampleCount();
		(void)wav.getSampleRate();
		(void)wav.getChannelCount();
	});
}
