#include "gui/instrument_editor/adpcm/wav_sample_import.h"

#include <cmath>
#include <QCoreApplication>
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"
#include "io/binary_container.h"
#include "io/wav_container.h"

namespace wav_sample_import
{
int rootDeltaN(uint32_t rate)
{
	const uint32_t shifted = rate << 16;
	return static_cast<int>(std::round(shifted / 55500.0));
}

ImportedSample read(const io::BinaryContainer& file)
{
	const io::WavContainer wav(file);
	const uint32_t rate = wav.getSampleRate();
	if (rate < MIN_RATE || MAX_RATE < rate) {
		throw SampleRefused(
			QCoreApplication::translate("ADPCMSampleEditor",
										"Supported sample rate is 2kHz-55.5kHz, but the rate of selected sample is %1.")
				.arg(rate));
	}
	if (wav.getChannelCount() != 1) {
		throw SampleRefused(QCoreApplication::translate("ADPCMSampleEditor", "The selected sample is not mono channel."));
	}

	const io::BinaryContainer bytes = wav.getSample();
	const size_t n = bytes.size() / 2;
	// The chip cannot hold an empty sample; refusing here leaves the sample as it was.
	if (n == 0) {
		throw SampleRefused(QCoreApplication::translate("ADPCMSampleEditor", "The selected sample has no sound data."));
	}
	std::vector<int16_t> pcm(n);
	for (size_t i = 0; i < n; ++i) pcm[i] = bytes.readInt16(i * 2);

	ImportedSample result;
	result.adpcm = adpcm_sample::encodeImported(pcm);
	result.rate = rate;
	result.rootDeltaN = rootDeltaN(rate);
	return result;
}
}
