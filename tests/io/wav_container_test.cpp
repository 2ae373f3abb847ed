/*
 * Checks the WAV container in both directions: building a file by appending samples, and parsing
 * one into a 44-byte header followed by the samples. riff() assembles input files from chunks,
 * with fmtBody(), monoFmt() and pcm() supplying the bodies, and corruptionAt() returns where a
 * file is refused. The tests rely on the offsets of the canonical layout: RIFF size at 4, format
 * fields from 20, data size at 40, samples from 44.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "io/file_corruption_error.h"
#include "io/wav_container.h"

namespace
{
struct Chunk
{
	std::string id;
	std::vector<uint8_t> body;
	int64_t declaredSize = -1;  // -1: the body's real size
};

// Takes byte rate and block size as given instead of deriving them, so a test can make them
// contradict the other fields. extra appends zero bytes, as for an 18-byte body.
std::vector<uint8_t> fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t byteRate, uint16_t block,
							 uint16_t bits, size_t extra = 0)
{
	io::BinaryContainer c;
	c.appendUint16(tag);
	c.appendUint16(channels);
	c.appendUint32(rate);
	c.appendUint32(byteRate);
	c.appendUint16(block);
	c.appendUint16(bits);
	for (size_t i = 0; i < extra; ++i) c.appendUint8(0);
	return c.toVector();
}

std::vector<uint8_t> monoFmt(uint32_t rate = 16000) { return fmtBody(1, 1, rate, rate * 2, 2, 16); }

std::vector<uint8_t> pcm(std::vector<int16_t> s)
{
	io::BinaryContainer c;
	for (int16_t v : s) c.appendInt16(v);
	return c.toVector();
}

// Builds a RIFF file; odd bodies get their pad byte unless padOdd is false.
io::BinaryContainer riff(const std::vector<Chunk>& chunks, bool padOdd = true)
{
	io::BinaryContainer c;
	c.appendString("RIFF");
	c.appendUint32(0);
	c.appendString("WAVE");
	for (const Chunk& ch : chunks) {
		c.appendString(ch.id);
		c.appendUint32(static_cast<uint32_t>(ch.declaredSize < 0 ? ch.body.size() : ch.declaredSize));
		c.appendVector(ch.body);
		if (padOdd && (ch.body.size() & 1)) c.appendUint8(0);
	}
	// The total is known only now. The RIFF size leaves out its own 8-byte header but counts pad
	// bytes, which the chunk sizes do not.
	c.writeUint32(4, static_cast<uint32_t>(c.size() - 8));
	return c;
}

size_t corruptionAt(const io::BinaryContainer& file)
{
	try {
		io::WavContainer w(file);
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::WAV);
		return e.getPosition();
	}
	// No failure is recorded here: SIZE_MAX differs from the positions in the table, so the
	// caller's comparison fails.
	return SIZE_MAX;
}
}

TEST(WavContainerTest, EmptyExportHeaderIsCanonical)
{
	io::WavContainer w(44100, 2, 16);
	io::BinaryContainer expected;
	expected.appendString("RIFF");
	// 36 is the 44-byte header less the 8 bytes of RIFF id and size.
	expected.appendUint32(36);
	expected.appendString("WAVEfmt ");
	for (uint32_t v : { 16u }) expected.appendUint32(v);
	expected.appendUint16(1);
	expected.appendUint16(2);
	expected.appendUint32(44100);
	expected.appendUint32(176400);
	expected.appendUint16(4);
	expected.appendUint16(16);
	expected.appendString("data");
	expected.appendUint32(0);
	EXPECT_EQ(w.getContainer().toVector(), expected.toVector());
	EXPECT_EQ(w.getSampleCount(), 0u);
}

TEST(WavContainerTest, AppendsKeepBothSizesValid)
{
	io::WavContainer w(44100, 2, 16);
	std::vector<int16_t> frames(20);
	for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i * 1000 - 7000);
	// The length counts frames, not values: 20 values are 10 stereo frames, or 40 bytes, so the
	// file grows from 44 to 84 bytes and its RIFF size to 76.
	w.appendSample(frames.data(), 10);
	io::BinaryContainer c = w.getContainer();
	EXPECT_EQ(c.size(), 84u);
	EXPECT_EQ(c.readUint32(4), 76u);
	EXPECT_EQ(c.readUint32(40), 40u);
	EXPECT_EQ(w.getSampleCount(), 10u);
	EXPECT_EQ(c.readInt16(44), -7000);
	w.appendSample(std::vector<int16_t>{ 1, 2 });
	w.appendSample(io::BinaryContainer(std::vector<uint8_t>{ 3, 0, 4, 0 }));
	// c is a copy from before the last two appends, so it has to be fetched again. Those appends
	// added one stereo frame of 4 bytes each, which makes 12 frames or 48 bytes.
	c = w.getContainer();
	EXPECT_EQ(c.readUint32(4), c.size() - 8);
	EXPECT_EQ(c.readUint32(40), c.size() - 44);
	EXPECT_EQ(w.getSampleCount(), 12u);
	EXPECT_EQ(w.getSample().size(), 48u);
}

TEST(WavContainerTest, SettersRewriteTheHeader)
{
	io::WavContainer w(44100, 2, 16);
	w.setChannelCount(1);
	w.setSampleRate(22050);
	io::BinaryContainer c = w.getContainer();
	EXPECT_EQ(c.readUint16(22), 1);
	EXPECT_EQ(c.readUint32(24), 22050u);
	// Byte rate and block size must follow the setters: 22050 x 1 channel x 2 bytes is 44100,
	// where the constructor's values gave 176400.
	EXPECT_EQ(c.readUint32(28), 44100u);
	EXPECT_EQ(c.readUint16(32), 2);
	EXPECT_EQ(w.getSampleRate(), 22050u);
	EXPECT_EQ(w.getChannelCount(), 1);
}

TEST(WavContainerTest, ExportedFileParsesBack)
{
	io::WavContainer w(32000, 1, 16);
	w.appendSample(std::vector<int16_t>{ 100, -200, 300 });
	io::WavContainer back(w.getContainer());
	EXPECT_EQ(back.getSampleRate(), 32000u);
	EXPECT_EQ(back.getChannelCount(), 1);
	EXPECT_EQ(back.getBitSize(), 16);
	EXPECT_EQ(back.getSampleCount(), 3u);
	EXPECT_EQ(back.getContainer().toVector(), w.getContainer().toVector());
}

TEST(WavContainerTest, ParserAccepts)
{
	struct Case
	{
		const char* name;
		io::BinaryContainer file;
		std::vector<uint8_t> samples;
		uint16_t channels;
	};
	const auto s = pcm({ 1, -1, 0x1234 });
	// Five bytes force a pad byte; a parser that did not skip it would look for the next chunk id
	// one byte too early.
	std::vector<uint8_t> oddList{ 'I', 'N', 'F', 'O', 'x' };
	Case cases[] = {
		{ "plain mono", riff({ { "fmt ", monoFmt() }, { "data", s } }), s, 1 },
		{ "LIST between fmt and data", riff({ { "fmt ", monoFmt() }, { "LIST", { 'I', 'N', 'F', 'O' } }, { "data", s } }), s, 1 },
		{ "fmt body of 18", riff({ { "fmt ", fmtBody(1, 1, 8000, 16000, 2, 16, 2) }, { "data", s } }), s, 1 },
		{ "odd chunk with pad byte", riff({ { "fmt ", monoFmt() }, { "LIST", oddList }, { "data", s } }), s, 1 },
		{ "stereo", riff({ { "fmt ", fmtBody(1, 2, 44100, 176400, 4, 16) }, { "data", pcm({ 1, 2, 3, 4 }) } }), pcm({ 1, 2, 3, 4 }), 2 },
		{ "two data chunks", riff({ { "fmt ", monoFmt() }, { "data", pcm({ 5 }) }, { "data", pcm({ 6, 7 }) } }), pcm({ 5, 6, 7 }), 1 },
		{ "no data chunk", riff({ { "fmt ", monoFmt() } }), {}, 1 },
	};
	for (Case& k : cases) {
		SCOPED_TRACE(k.name);
		io::WavContainer w(k.file);
		EXPECT_EQ(w.getSample().toVector(), k.samples);
		EXPECT_EQ(w.getChannelCount(), k.channels);
		EXPECT_EQ(w.getSampleCount(), k.samples.size() / 2 / k.channels);
		io::BinaryContainer img = w.getContainer();
		// The image is rebuilt, not kept: LIST chunks and the longer fmt body are dropped and two
		// data chunks are joined, leaving 44 bytes of header plus the samples.
		ASSERT_EQ(img.size(), 44 + k.samples.size());
		EXPECT_EQ(img.readString(0, 4), "RIFF");
		EXPECT_EQ(img.readUint32(4), img.size() - 8);
		EXPECT_EQ(img.readString(8, 8), "WAVEfmt ");
		EXPECT_EQ(img.readUint32(16), 16u);
		EXPECT_EQ(img.readUint16(34), 16);
		if (!k.samples.empty()) {
			EXPECT_EQ(img.readUint32(40), img.size() - 44);
		}
	}
}

TEST(WavContainerTest, ParserRefusesAtThePosition)
{
	struct Case
	{
		const char* name;
		io::BinaryContainer file;
		// Offset the error must report. A byte rate mismatch is expected at 32, the block field,
		// since the check needs both values. The wrong block size keeps 8000 x 2 = 16000
		// consistent, so it passes that check and fails at 34.
		size_t position;
	};
	const auto s = pcm({ 1, 2 });
	io::BinaryContainer notRiff = riff({ { "fmt ", monoFmt() } });
	notRiff.writeString(0, "RIFX");
	io::BinaryContainer trailing = riff({ { "fmt ", monoFmt() }, { "data", s } });
	// Added after riff() set the size, so the RIFF size is one byte short of the file.
	trailing.appendUint8(0);
	io::BinaryContainer notWave = riff({ { "fmt ", monoFmt() } });
	notWave.writeString(8, "AVI ");
	// After RIFF(12) + fmt (8 + 16) the data chunk starts at 36.
	Case cases[] = {
		{ "not RIFF", notRiff, 0 },
		{ "byte after the RIFF chunk", trailing, 4 },
		{ "not WAVE", notWave, 8 },
		{ "float format", riff({ { "fmt ", fmtBody(3, 1, 8000, 16000, 2, 16) }, { "data", s } }), 20 },
		{ "byte rate not rate x block", riff({ { "fmt ", fmtBody(1, 1, 8000, 16001, 2, 16) }, { "data", s } }), 32 },
		{ "8-bit", riff({ { "fmt ", fmtBody(1, 1, 8000, 8000, 1, 8) }, { "data", s } }), 34 },
		{ "24-bit", riff({ { "fmt ", fmtBody(1, 1, 8000, 24000, 3, 24) }, { "data", s } }), 34 },
		{ "block not 2 per channel", riff({ { "fmt ", fmtBody(1, 2, 8000, 16000, 2, 16) }, { "data", s } }), 34 },
		{ "zero channels", riff({ { "fmt ", fmtBody(1, 0, 8000, 0, 0, 16) }, { "data", s } }), 22 },
		{ "fmt body shorter than 16", riff({ { "fmt ", std::vector<uint8_t>(14, 0) }, { "data", s } }), 16 },
		{ "no fmt chunk", riff({ { "data", s } }), 12 },
		{ "data larger than the file", riff({ { "fmt ", monoFmt() }, { "data", s, 0xFFFFFFF0 } }), 40 },
	};
	for (Case& k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(corruptionAt(k.file), k.position);
	}
}

TEST(WavContainerTest, TruncatedHeadersFailInsideTheContainer)
{
	const io::BinaryContainer full = riff({ { "fmt ", monoFmt() }, { "data", pcm({ 1 }) } });
	// The cuts leave nothing, part of the RIFF id, part of the size field and part of the WAVE id.
	for (size_t len : { size_t(0), size_t(3), size_t(7), size_t(11) }) {
		SCOPED_TRACE(len);
		io::BinaryContainer cut = len ? full.getSubcontainer(0, len) : io::BinaryContainer();
		EXPECT_THROW(io::WavContainer w(cut), std::exception);
	}
	// A chunk header that the RIFF size says exists but the file cannot hold.
	io::BinaryContainer tail = riff({ { "fmt ", monoFmt() } });
	tail.appendString("da");
	// The RIFF size is made to match the file, so the parser gets past that check and has to fail
	// while reading the chunk header.
	tail.writeUint32(4, static_cast<uint32_t>(tail.size() - 8));
	EXPECT_THROW(io::WavContainer w(tail), std::out_of_range);
}
