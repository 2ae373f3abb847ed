// The VGM reader of tools/render_vgm, which has no test folder of its own, built in here.
#include "../../../tools/render_vgm/vgm_reader.cpp"

#include <gtest/gtest.h>

#include "fm_test_support.h"

#include <random>
#include <string>

namespace
{
// Overwrites four bytes in place, lowest first, so at + 4 must not exceed the size of b.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

using fm_test::vgmFile;

// Collects commands up to the End marker, which is not stored. A VgmError from the constructor or
// from next() passes to the caller, so one call covers both header and command errors.
std::vector<VgmCommand> readAll(std::vector<uint8_t> bytes)
{
	VgmReader r(std::move(bytes));
	std::vector<VgmCommand> out;
	for (VgmCommand c = r.next(); c.kind != VgmCommand::Kind::End; c = r.next()) out.push_back(c);
	return out;
}

TEST(FmVgmReader, ReadsWritesWaitsAndBlocks)
{
	const std::vector<uint8_t> cmds = {
		0x56, 0x28, 0xF0,              // port A write
		0x57, 0xA0, 0x10,              // port B write
		0x61, 0x34, 0x12,              // wait 0x1234
		0x62, 0x63, 0x70, 0x7F,        // 735, 882, 1, 16
		0x52, 0x2A, 0x00,              // another chip's write, skipped
		0x67, 0x66, 0x81, 2, 0, 0, 0, 0xAB, 0xCD,
		0x66, 0x56, 0x00, 0x00,        // nothing after the end
	};
	VgmReader r(vgmFile(cmds));
	EXPECT_EQ(r.ym2608Clock(), 7987200u);
	std::vector<VgmCommand> c;
	for (VgmCommand x = r.next(); x.kind != VgmCommand::Kind::End; x = r.next()) c.push_back(x);
	// Two writes, five waits and one block: the skipped 0x52 write yields no command, and the
	// write behind 0x66 is not reached.
	ASSERT_EQ(c.size(), 8u);
	EXPECT_EQ(c[0].port, 0);
	EXPECT_EQ(c[0].address, 0x28);
	EXPECT_EQ(c[0].value, 0xF0);
	EXPECT_EQ(c[1].port, 1);
	EXPECT_EQ(c[1].address, 0xA0);
	const uint32_t waits[] = {0x1234, 735, 882, 1, 16};
	for (int i = 0; i < 5; ++i) {
		EXPECT_EQ(c[2 + i].kind, VgmCommand::Kind::Wait);
		EXPECT_EQ(c[2 + i].samples, waits[i]);
	}
	EXPECT_EQ(c[7].kind, VgmCommand::Kind::DataBlock);
	EXPECT_EQ(c[7].blockType, 0x81);
	ASSERT_EQ(c[7].blockSize, 2u);
	// The block's payload is not copied into the command; it is looked up in the reader by offset,
	// so r must still be alive here.
	EXPECT_EQ(r.bytesAt(c[7].blockOffset)[1], 0xCD);
}

TEST(FmVgmReader, RejectsBrokenFiles)
{
	struct Case
	{
		const char* name;
		std::vector<uint8_t> bytes;
	};
	std::vector<uint8_t> badIdent = vgmFile({0x66});
	badIdent[0] = 'X';
	std::vector<uint8_t> dataPastEnd = vgmFile({0x66});
	// Counted from 0x34, this offset leads to 0x80000024, far past the 0x101 bytes of the file.
	put32(dataPastEnd, 0x34, 0x7FFFFFF0);
	const std::vector<uint8_t> whole = vgmFile({0x66});
	// 0x20 bytes keep the identifier but end before the data offset field at 0x34.
	const std::vector<uint8_t> shortHeader(whole.begin(), whole.begin() + 0x20);
	std::vector<uint8_t> gzip = vgmFile({0x66});
	// 0x1F 0x8B is the signature that opens a gzip stream.
	gzip[0] = 0x1F;
	gzip[1] = 0x8B;
	const Case cases[] = {
		{"empty", {}},
		{"short header", shortHeader},
		{"wrong identifier", badIdent},
		{"gzip", gzip},
		{"data offset past the end", dataPastEnd},
		{"clock out of range", vgmFile({0x66}, 0x3FFFFFFF)},
		{"truncated write", vgmFile({0x56, 0x28})},
		{"truncated wait", vgmFile({0x61, 0x01})},
		{"block longer than the file", vgmFile({0x67, 0x66, 0x81, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
		{"malformed block", vgmFile({0x67, 0x00, 0x81, 0, 0, 0, 0})},
		{"unknown command", vgmFile({0x20})},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_THROW(readAll(c.bytes), VgmError);
	}
}

TEST(FmVgmReader, HeaderFieldsAreReadOnlyWhereTheHeaderHasThem)
{
	// a v1.50 file whose data begins at 0x40 has no YM2608 clock field: the default applies
	std::vector<uint8_t> b = vgmFile({});
	put32(b, 0x08, 0x150);
	// 0x34 + 0x0C = 0x40, where the commands are appended below.
	put32(b, 0x34, 0x0C);
	// Cuts the header off before the clock field at 0x48, so those bytes would be commands or lie
	// past the end.
	b.resize(0x40);
	b.insert(b.end(), {0x56, 0x28, 0xF0, 0x66});
	// The size has changed since vgmFile filled this field in.
	put32(b, 0x04, static_cast<uint32_t>(b.size() - 4));
	VgmReader r(b);
	EXPECT_FALSE(r.headerHadClock());
	EXPECT_EQ(r.ym2608Clock(), VgmReader::kDefaultClock);
	EXPECT_EQ(r.next().address, 0x28);
	// an end-of-file field beyond the file falls back to the file's own end
	std::vector<uint8_t> e = vgmFile({0x56, 0x28, 0xF0});
	put32(e, 0x04, 0x7FFFFFFF);
	// These commands have no 0x66, so reaching the end of the bytes between two commands must
	// count as End and not as an error.
	EXPECT_EQ(readAll(e).size(), 1u);
}

TEST(FmVgmReader, CorruptedFilesNeverReadOutOfBounds)
{
	// Every truncation and many random corruptions either read or raise VgmError.
	const std::vector<uint8_t> good = vgmFile({0x56, 0x28, 0xF0, 0x61, 0x10, 0x00, 0x67, 0x66, 0x81, 4, 0, 0, 0, 1, 2,
		3, 4, 0x57, 0x30, 0x71, 0x93, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x66});
	// Runs from the empty file to the whole one, so the cut falls at each byte of the header, the
	// operands and the block. Nothing is asserted: a normal return and a VgmError both pass, while
	// an exception of another type fails the test.
	for (size_t n = 0; n <= good.size(); ++n) {
		std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
		try {
			readAll(b);
		}
		catch (const VgmError&) {
		}
	}
	// The fixed seed repeats the same corruptions on each run, so a failing round can be
	// reproduced.
	std::mt19937 rng(44100);
	for (int round = 0; round < 5000; ++round) {
		// Each round starts again from the good file, so damage does not build up.
		std::vector<uint8_t> b = good;
		const int flips = 1 + static_cast<int>(rng() % 6);
		// Positions may repeat and a byte may get its old value, so at most six bytes differ; the
		// length stays the same.
		for (int k = 0; k < flips; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
		try {
			readAll(b);
		}
		catch (const VgmError&) {
		}
	}
}
}
