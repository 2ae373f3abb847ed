/*
 * Builds an ADPCM sample from a WAV reader and words the messages about it. convert() reads no
 * more PCM than the given memory can hold, encodes it and records whether anything was left out;
 * conversionNote() then needs that result together with the same reader. The size and the two
 * texts about a too long sample come from the reader alone, so they can be had before converting.
 */
#include "gui/instrument_editor/adpcm/wav_sample_import.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QStringList>
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"
#include "io/wav_sample_reader.h"

namespace wav_sample_import
{
namespace
{
QString tr(const char* text)
{
	return QCoreApplication::translate("ADPCMSampleEditor", text);
}

QString kib(size_t bytes)
{
	// One decimal is shown only when the size is not a whole number of KiB: 1536 bytes give "1.5",
	// 2048 give "2".
	return QString::number(static_cast<double>(bytes) / 1024.0, 'f', bytes % 1024 ? 1 : 0);
}

QString seconds(size_t samples, uint32_t rate)
{
	return QString::number(static_cast<double>(samples) / rate, 'f', 2);
}
}

int rootDeltaN(uint32_t rate)
{
	const uint32_t shifted = rate << 16;
	return static_cast<int>(std::round(shifted / 55500.0));
}

size_t encodedSize(const io::WavSampleReader& reader)
{
	// Two samples share a byte, and an odd last one still takes a whole byte: 5 samples need 3.
	return (reader.sampleCount() + 1) / 2;
}

ImportedSample convert(const io::WavSampleReader& reader, size_t memoryBytes)
{
	ImportedSample result;
	// The limit is passed in samples, two per byte: 1024 bytes admit 2048 samples.
	const std::vector<int16_t> pcm = reader.read(memoryBytes * 2);
	result.cut = pcm.size() < reader.sampleCount();
	result.adpcm = adpcm_sample::encodeImported(pcm);
	result.rate = reader.rate();
	result.rootDeltaN = rootDeltaN(result.rate);
	return result;
}

QString conversionNote(const io::WavSampleReader& reader, const ImportedSample& imported)
{
	QStringList parts;
	if (reader.fileChannelCount() == 2) parts << tr("stereo mixed down");
	else if (reader.mixesDown()) parts << tr("%1 channels mixed down").arg(reader.fileChannelCount());
	if (reader.resamples()) parts << tr("%1 Hz resampled to %2 Hz").arg(reader.fileRate()).arg(reader.rate());
	if (imported.cut) parts << tr("cut to the first %1 s").arg(seconds(imported.adpcm.size() * 2, reader.rate()));
	return parts.join(", ");
}

QString tooLongReason(const io::WavSampleReader& reader, size_t memoryBytes)
{
	return tr("The sample takes %1 KiB of sample memory (%2 s at %3 Hz), but the memory holds %4 KiB.")
		.arg(kib(encodedSize(reader)))
		.arg(seconds(reader.sampleCount(), reader.rate()))
		.arg(reader.rate())
		.arg(kib(memoryBytes));
}

QString cutQuestion(const io::WavSampleReader& reader, size_t memoryBytes)
{
	const size_t kept = std::min(reader.sampleCount(), memoryBytes * 2);
	return tooLongReason(reader, memoryBytes) + "\n" +
		   tr("Import the first %1 s, which fit?").arg(seconds(kept, reader.rate()));
}
}
