/*
 * Builds WAV files in memory, reads them through the sample reader as 16-bit mono, and checks
 * length, level and pitch of the result or the reason for a refusal. wavFile() and sine() make the
 * input, with Layout describing how a file departs from the plain form; levelDb() and frequency()
 * measure the output. Rates from 2000 to 55466 Hz are expected unchanged and others are resampled
 * to the nearer limit. Header queries such as sampleCount() must agree with what read() then
 * returns.
 */
#include "io/wav_sample_reader.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "io/wav_test_files.h"

namespace
{
using Reason = io::WavSampleError::Reason;
using namespace wav_test_files;

// Level in dB of full scale from the RMS of the middle half (the resampler's edges left out).
double levelDb(const std::vector<int16_t>& s)
{
	const size_t a = s.size() / 4, b = s.size() * 3 / 4;
	double sum = 0.0;
	for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
	// A sine of peak A has an RMS of A / sqrt(2), so the factor sqrt(2) turns the RMS back into
	// the peak: amplitude 0.5 reads as -6.02 dB. Needs at least two samples, or the middle half is
	// empty.
	return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(b - a)) * std::sqrt(2.0) / 32768.0);
}

// Frequency from the rising zero crossings of the middle half, interpolated between samples.
double frequency(const std::vector<int16_t>& s, uint32_t rate)
{
	const size_t a = s.size() / 4, b = s.size() * 3 / 4;
	double first = -1.0, last = -1.0;
	int crossings = 0;
	for (size_t i = a + 1; i < b; ++i) {
		if (s[i - 1] < 0 && s[i] >= 0) {
			// Follows a straight line between the two samples: from -100 to 300 the crossing lies
			// 0.25 after the first. The condition above keeps the divisor positive.
			const double t = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
			if (first < 0) first = t;
			else ++crossings;
			last = t;
		}
	}
	if (crossings == 0) return 0.0;
	// crossings leaves out the first one, so it counts the whole periods between first and last; a
	// single crossing has already returned 0.
	return crossings * static_cast<double>(rate) / (last - first);
}

struct ImportCase
{
	const char* name;
	uint16_t tag;
	uint16_t bits;
	uint16_t channels;
	uint32_t fileRate;
	size_t frames;
	Layout layout;
	uint32_t rate;        // the converted rate
	// Whole frames present x rate / fileRate, without the fraction: 19200 x 55466 / 96000 =
	// 11093.2 gives 11093.
	size_t samples;       // the converted length
};

const double HZ = 300.0;
// 0.5 is the default amplitude of sine(), about -6.02 dB; the two have to change together.
const double LEVEL_DB = 20.0 * std::log10(0.5);

TEST(WavSampleReaderTest, ReadsEveryPlainLayoutAtItsPitchAndLevel)
{
	Layout ext;
	ext.extensible = true;
	Layout riff0;
	riff0.riffSize = 0;
	Layout streamed;
	// With both sizes all ones, or both 0 as in the next layout, the samples are expected to run
	// to the end of the file.
	streamed.riffSize = 0xFFFFFFFF;
	streamed.dataSize = 0xFFFFFFFF;
	Layout streamedZero;
	streamedZero.riffSize = 0;
	streamedZero.dataSize = 0;
	Layout riffTooBig;
	riffTooBig.riffSize = 1 << 30;
	Layout cut;
	// The 16000 data bytes shrink by 203 to 15797, which hold 7898 whole frames, or 8000 - 102.
	// The data chunk still declares 16000.
	cut.dataCut = 2 * 101 + 1;  // 101 frames and a part of one more missing
	Layout trailing;
	trailing.trailing = 7;
	Layout reordered;
	// The case using this has 8001 samples of one byte, so the data gets a pad byte too and the
	// format chunk is found only if that is skipped.
	reordered.dataFirst = true;
	reordered.oddChunk = true;
	const ImportCase cases[] = {
		{ "8-bit unsigned mono", PCM, 8, 1, 22050, 8000, {}, 22050, 8000 },
		{ "16-bit mono", PCM, 16, 1, 44100, 8000, {}, 44100, 8000 },
		{ "24-bit stereo", PCM, 24, 2, 44100, 8000, {}, 44100, 8000 },
		{ "32-bit integer mono", PCM, 32, 1, 48000, 8000, {}, 48000, 8000 },
		{ "32-bit float mono", FLOAT, 32, 1, 32000, 8000, {}, 32000, 8000 },
		{ "64-bit float stereo", FLOAT, 64, 2, 8000, 8000, {}, 8000, 8000 },
		{ "extensible 24-bit three channels", PCM, 24, 3, 48000, 8000, ext, 48000, 8000 },
		{ "extensible float", FLOAT, 32, 2, 22050, 8000, ext, 22050, 8000 },
		{ "96 kHz float resampled down", FLOAT, 32, 1, 96000, 19200, {}, 55466, 11093 },
		{ "192 kHz stereo resampled down", PCM, 24, 2, 192000, 38400, {}, 55466, 11093 },
		{ "1 kHz resampled up", PCM, 16, 1, 1000, 4000, {}, 2000, 8000 },
		{ "lowest chip rate kept", PCM, 16, 1, 2000, 8000, {}, 2000, 8000 },
		{ "highest chip rate kept", PCM, 16, 1, 55466, 8000, {}, 55466, 8000 },
		{ "RIFF size 0", PCM, 16, 1, 16000, 8000, riff0, 16000, 8000 },
		{ "streamed sizes all ones", PCM, 16, 2, 16000, 8000, streamed, 16000, 8000 },
		{ "streamed sizes 0", PCM, 16, 1, 16000, 8000, streamedZero, 16000, 8000 },
		{ "RIFF size past the file", PCM, 16, 1, 16000, 8000, riffTooBig, 16000, 8000 },
		{ "data cut short", PCM, 16, 1, 16000, 8000, cut, 16000, 8000 - 102 },
		{ "bytes after the last chunk", PCM, 16, 1, 16000, 8000, trailing, 16000, 8000 },
		{ "data first and an odd chunk", PCM, 8, 1, 16000, 8001, reordered, 16000, 8001 },
	};
	for (const ImportCase& c : cases) {
		SCOPED_TRACE(c.name);
		const std::vector<uint8_t> file =
			wavFile(c.tag, c.bits, c.channels, c.fileRate, sine(HZ, c.fileRate, c.frames), c.layout);
		const io::WavSampleReader reader(file.data(), file.size());
		EXPECT_EQ(reader.fileChannelCount(), c.channels);
		EXPECT_EQ(reader.fileRate(), c.fileRate);
		EXPECT_EQ(reader.rate(), c.rate);
		// The channels carry the same signal, so averaging them keeps the level checked below,
		// while summing two would add 6 dB.
		EXPECT_EQ(reader.mixesDown(), c.channels > 1);
		EXPECT_EQ(reader.resamples(), c.rate != c.fileRate);
		EXPECT_EQ(reader.sampleCount(), c.samples);
		const std::vector<int16_t> pcm = reader.read();
		ASSERT_EQ(pcm.size(), c.samples);
		EXPECT_NEAR(levelDb(pcm), LEVEL_DB, 0.5) << "level kept";
		EXPECT_NEAR(frequency(pcm, c.rate), HZ, HZ * 0.002) << "pitch kept";
	}
}

TEST(WavSampleReaderTest, SixteenBitMonoInTheChipRangeReadsBitForBit)
{
	std::vector<double> ramp;
	// Dividing by 32768 is exact in a double, so wavFile() stores i itself. Steps of 97 run from
	// -32768 to 32707 and vary both the low and the high byte.
	for (int i = -32768; i < 32768; i += 97) ramp.push_back(i / 32768.0);
	const std::vector<uint8_t> file = wavFile(PCM, 16, 1, 8000, ramp);
	const std::vector<int16_t> pcm = io::WavSampleReader(file.data(), file.size()).read();
	ASSERT_EQ(pcm.size(), ramp.size());
	for (size_t i = 0; i < ramp.size(); ++i) ASSERT_EQ(pcm[i], std::lround(ramp[i] * 32768.0)) << "sample " << i;
}

TEST(WavSampleReaderTest, ACutReadConvertsOnlyWhatIsKept)
{
	// 16000 Hz passes without resampling and 96000 Hz is resampled to 55466, so a cut is tried on
	// both paths.
	for (uint32_t rate : { 16000u, 96000u }) {
		SCOPED_TRACE(rate);
		const std::vector<uint8_t> file = wavFile(PCM, 16, 2, rate, sine(HZ, rate, rate * 2));
		const io::WavSampleReader reader(file.data(), file.size());
		const std::vector<int16_t> whole = reader.read();
		const std::vector<int16_t> part = reader.read(1000);
		ASSERT_EQ(part.size(), 1000u);
		// The resampler's tail at the cut differs; the rest is the same sound.
		for (size_t i = 0; i < 900; ++i) ASSERT_NEAR(part[i], whole[i], 2) << "sample " << i;
	}
}

TEST(WavSampleReaderTest, ExtremeRatesConvertWithinTheirBounds)
{
	const struct
	{
		const char* name;
		uint32_t rate;
		size_t frames;
		size_t samples;
	} cases[] = {
		{ "1 Hz", 1, 3, 6000 },
		{ "the highest rate that imports", io::WavSampleReader::MAX_FILE_RATE, 20000, 722 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// A constant signal will do, as only lengths are checked: 3 frames x 2000 / 1 is 6000
		// samples, and 20000 x 55466 / 1536000 = 722.2 gives 722.
		const std::vector<uint8_t> file = wavFile(PCM, 16, 1, c.rate, std::vector<double>(c.frames, 0.25));
		const io::WavSampleReader reader(file.data(), file.size());
		EXPECT_EQ(reader.sampleCount(), c.samples);
		// The first case is cut to 4096, the second ends by itself at 722.
		EXPECT_EQ(reader.read(4096).size(), std::min<size_t>(c.samples, 4096));
	}
}

struct RefusalCase
{
	const char* name;
	std::vector<uint8_t> bytes;
	Reason reason;
	// Compared as a whole with getDetail(); the micro sign is spelled as its UTF-8 bytes C2 B5.
	const char* detail;
};

// The length is passed because the RIFF texts contain zero bytes, where a plain C string would
// end.
std::vector<uint8_t> bytesOf(const char* text, size_t n) { return std::vector<uint8_t>(text, text + n); }

TEST(WavSampleReaderTest, RefusesWhatCannotBeReadWithTheTrueReason)
{
	const std::vector<double> tone = sine(HZ, 8000, 100);
	std::vector<uint8_t> noData = wavFile(PCM, 16, 1, 8000, {});
	// The RIFF size still counts the removed 8 bytes, yet the expected reason is the missing
	// audio.
	noData.resize(noData.size() - 8);  // the empty data chunk's header too
	Layout badBlock;
	// 16-bit mono has frames of 2 bytes, so 3 contradicts the format.
	badBlock.blockAlign = 3;
	Layout ext;
	ext.extensible = true;
	std::vector<uint8_t> fmtCut = wavFile(PCM, 16, 1, 8000, tone);
	// Keeps the RIFF header, the chunk header and 10 of the 16 format bytes.
	fmtCut.resize(12 + 8 + 10);
	const std::vector<uint8_t> halfFrame = wavFile(PCM, 16, 2, 8000, {}, Layout{});
	std::vector<uint8_t> oneByte = halfFrame;
	oneByte.insert(oneByte.end() - 0, { 1, 2, 3 });
	oneByte[40] = 3;  // a data chunk of three bytes: less than one 4-byte frame
	std::vector<uint8_t> shortFmt = wavFile(PCM, 16, 1, 8000, tone);
	// Offset 16 is the low byte of the format chunk's size, which was 16.
	shortFmt[16] = 14;  // declared shorter than the fields it must hold
	std::vector<uint8_t> shortExtensible = wavFile(PCM, 16, 1, 8000, tone);
	shortExtensible[20] = 0xFE;  // EXTENSIBLE in a 16-byte chunk
	shortExtensible[21] = 0xFF;
	Layout dataOnly;
	dataOnly.dataFirst = true;
	std::vector<uint8_t> noFormat = wavFile(PCM, 16, 1, 8000, tone, dataOnly);
	// Removes 8 bytes of chunk header and 16 of body, which leaves the data as the last chunk.
	noFormat.resize(noFormat.size() - 24);  // the format chunk after the data
	// Several files carry no samples although another reason is expected, so the encoding and
	// channel count have to be judged before the missing audio.
	const RefusalCase cases[] = {
		{ "a 0-byte file", {}, Reason::Empty, "" },
		{ "text", bytesOf("hello, this is not audio", 24), Reason::NotWav, "" },
		{ "big-endian RIFX", bytesOf("RIFX\x24\0\0\0WAVEfmt ", 16), Reason::NotWav, "" },
		{ "a RIFF of another kind", bytesOf("RIFF\x04\0\0\0AVI ", 12), Reason::NotWav, "" },
		{ "only RIFF", bytesOf("RIFF", 4), Reason::TruncatedHeader, "" },
		{ "only the RIFF header", bytesOf("RIFF\x04\0\0\0WAVE", 12), Reason::TruncatedHeader, "" },
		{ "format chunk cut short", fmtCut, Reason::TruncatedHeader, "" },
		{ "mu-law", wavFile(MULAW, 8, 1, 8000, {}), Reason::UnsupportedEncoding, "\xC2\xB5-law" },
		{ "A-law", wavFile(ALAW, 8, 1, 8000, {}), Reason::UnsupportedEncoding, "A-law" },
		{ "IMA ADPCM", wavFile(IMA, 4, 1, 8000, {}), Reason::UnsupportedEncoding, "IMA ADPCM" },
		{ "Microsoft ADPCM", wavFile(MSADPCM, 4, 1, 8000, {}), Reason::UnsupportedEncoding, "Microsoft ADPCM" },
		{ "extensible mu-law", wavFile(MULAW, 8, 1, 8000, {}, ext), Reason::UnsupportedEncoding, "\xC2\xB5-law" },
		{ "an unknown tag", wavFile(0x1234, 16, 1, 8000, {}), Reason::UnsupportedEncoding, "format 0x1234" },
		{ "12-bit PCM", wavFile(PCM, 12, 1, 8000, {}), Reason::UnsupportedEncoding, "12-bit PCM" },
		{ "16-bit float", wavFile(FLOAT, 16, 1, 8000, {}), Reason::UnsupportedEncoding, "16-bit floating point" },
		{ "format chunk declared short", shortFmt, Reason::DamagedHeader, "format chunk" },
		{ "EXTENSIBLE without its extension", shortExtensible, Reason::DamagedHeader, "format chunk" },
		{ "data without a format", noFormat, Reason::DamagedHeader, "no format chunk" },
		{ "no channels", wavFile(PCM, 16, 0, 8000, {}), Reason::DamagedHeader, "no channels" },
		{ "rate 0", wavFile(PCM, 16, 1, 0, tone), Reason::DamagedHeader, "a sample rate of 0" },
		{ "a rate above any recording's", wavFile(PCM, 16, 1, 1536001, tone), Reason::RateTooHigh, "1536001" },
		{ "frame size not the format's", wavFile(PCM, 16, 1, 8000, tone, badBlock), Reason::DamagedHeader,
		  "frame size" },
		{ "no data chunk", noData, Reason::NoAudio, "" },
		{ "an empty data chunk", wavFile(PCM, 16, 1, 8000, {}), Reason::NoAudio, "" },
		{ "less than one frame", oneByte, Reason::NoAudio, "" },
	};
	for (const RefusalCase& c : cases) {
		SCOPED_TRACE(c.name);
		try {
			io::WavSampleReader reader(c.bytes.data(), c.bytes.size());
			ADD_FAILURE() << "read as " << reader.sampleCount() << " samples";
		}
		catch (const io::WavSampleError& e) {
			EXPECT_EQ(static_cast<int>(e.getReason()), static_cast<int>(c.reason));
			EXPECT_EQ(e.getDetail(), c.detail);
			EXPECT_EQ(e.getFileType(), io::FileType::WAV);
		}
	}
}
}
