/*
 * Pins down the exact bytes that the VGM and S98 loggers produce for waits, register writes, loop
 * points and the ADPCM data block. Time passed to elapse stays pending until a register write,
 * flushWait, getData or setLoopPoint turns it into wait commands, so fetching the data changes the
 * logger's state. The target given to the constructor decides which writes are kept and which
 * command byte they get. Tables cover the encodings one logger per case, and the later tests check
 * how calls in sequence affect each other.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "chip/s98_logger.h"
#include "chip/vgm_logger.h"

namespace
{
using Bytes = std::vector<uint8_t>;

std::string hex(const Bytes& b)
{
	std::string s;
	char buf[8];
	for (uint8_t x : b) {
		std::snprintf(buf, sizeof(buf), "%02X ", x);
		s += buf;
	}
	return s;
}

// The wait commands a logger writes for one wait, seen after a write that starts the stream.
template <class Logger>
Bytes waitBytes(Logger& logger, size_t wait)
{
	// No write is needed to see the wait: getData itself appends what is pending.
	logger.elapse(wait);
	Bytes d = logger.getData();
	return d;
}

constexpr int kYm2608 = 1;
constexpr int kYm2612 = 2;
constexpr int kYm2203 = 4;
constexpr int kYm2610b = 8;
// The two SSG values are flags, combined by OR with a chip number to send the SSG registers to a
// separate chip.
constexpr int kAy = 0x10;
constexpr int kYm2149 = 0x20;
}

TEST(VgmLogger, WaitsUseTheTickShortcuts)
{
	struct Case
	{
		const char* name;
		uint32_t rate;
		size_t wait;
		// 0x62 waits 735 samples, 0x63 waits 882, 0x70 to 0x7F wait 1 to 16, and 0x61 carries a
		// 16-bit count, low byte first. So 740 is 0x62 plus 0x74 (735 + 5), but 800 leaves 65
		// after one tick, too many for the one-byte form, and becomes 0x61 with 0x0320.
		Bytes expected;
	} cases[] = {
		{"60Hz one tick", 60, 735, {0x62}},
		{"60Hz two ticks", 60, 1470, {0x62, 0x62}},
		{"60Hz three ticks", 60, 2205, {0x62, 0x62, 0x62}},
		{"60Hz tick and five", 60, 740, {0x62, 0x74}},
		{"60Hz two ticks and sixteen", 60, 1486, {0x62, 0x62, 0x7F}},
		{"60Hz sixteen", 60, 16, {0x7F}},
		{"60Hz one", 60, 1, {0x70}},
		{"60Hz 800", 60, 800, {0x61, 0x20, 0x03}},
		{"60Hz just above three ticks", 60, 2206, {0x61, 0x9E, 0x08}},
		{"60Hz seventeen", 60, 17, {0x61, 0x11, 0x00}},
		{"50Hz one tick", 50, 882, {0x63}},
		{"50Hz two ticks", 50, 1764, {0x63, 0x63}},
		{"50Hz three ticks", 50, 2646, {0x63, 0x63, 0x63}},
		{"50Hz tick and one", 50, 883, {0x63, 0x70}},
		{"60Hz big wait within one tick", 60, 65535 + 700, {0x61, 0xDC, 0xFF, 0x62}},
		{"60Hz big wait exactly one tick over", 60, 65535 + 735, {0x61, 0xFF, 0xFF, 0x62}},
		{"60Hz big wait within two ticks", 60, 65535 + 1000, {0x61, 0x29, 0xFE, 0x62, 0x62}},
		{"60Hz big wait past three ticks", 60, 65535 + 3000, {0x61, 0xFF, 0xFF, 0x61, 0xB8, 0x0B}},
		{"other rate", 100, 441, {0x61, 0xB9, 0x01}},
		{"other rate big", 100, 65535 + 10, {0x61, 0xFF, 0xFF, 0x61, 0x0A, 0x00}},
		{"other rate very big", 100, 2 * 65535 + 1, {0x61, 0xFF, 0xFF, 0x61, 0xFF, 0xFF, 0x61, 0x01, 0x00}},
		{"other rate small", 100, 5, {0x61, 0x05, 0x00}},
	};
	// Above 65535 the split is chosen so that ticks can end the wait: 66235 becomes 65500 + 735,
	// and 66535 becomes 65065 + 2 * 735. Where that does not fit, a full 65535 comes first and the
	// rest follows.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		chip::VgmLogger logger(kYm2608, c.rate);
		Bytes got = waitBytes(logger, c.wait);
		EXPECT_EQ(got, c.expected) << hex(got);
		EXPECT_EQ(logger.getSampleLength(), c.wait);
	}
}

TEST(S98Logger, WaitsCountSyncs)
{
	struct Case
	{
		const char* name;
		size_t wait;
		// 0xFF is one sync. Longer waits are 0xFE and the count minus 2 in groups of 7 bits,
		// lowest first, with the top bit set while more follow: 130 gives 128, hence 0x80 0x01.
		Bytes expected;
	} cases[] = {
		{"one", 1, {0xFF}},
		{"two", 2, {0xFE, 0x00}},
		{"129", 129, {0xFE, 0x7F}},
		{"130", 130, {0xFE, 0x80, 0x01}},
		{"16386", 16386, {0xFE, 0x80, 0x80, 0x01}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		chip::S98Logger logger(kYm2608);
		Bytes got = waitBytes(logger, c.wait);
		EXPECT_EQ(got, c.expected) << hex(got);
	}
}

namespace
{
struct WriteCase
{
	const char* name;
	int target;
	uint32_t address;
	uint8_t value;
	Bytes vgm;  // empty: dropped
	// The first byte is twice the device index plus the port. A separate SSG chip is the second
	// device (0x02) beside an FM chip, but the first (0x00) when it stands alone.
	Bytes s98;
};

// Bit 8 of the address selects port B, so 0x100 is not an SSG register and stays with the FM chip.
// For the YM2203 a key-on passes only if the low three bits of the value are 0 to 2: 0xF2 stays,
// 0xF4 is dropped. The two formats disagree on port B of the YM2610B and on an unknown chip.
const WriteCase kWriteCases[] = {
	{"2608 port A FM", kYm2608, 0x30, 0x71, {0x56, 0x30, 0x71}, {0x00, 0x30, 0x71}},
	{"2608 port B FM", kYm2608, 0x1B4, 0xC0, {0x57, 0xB4, 0xC0}, {0x01, 0xB4, 0xC0}},
	{"2608 SSG inside", kYm2608, 0x07, 0x38, {0x56, 0x07, 0x38}, {0x00, 0x07, 0x38}},
	{"2608 rhythm", kYm2608, 0x10, 0x01, {0x56, 0x10, 0x01}, {0x00, 0x10, 0x01}},
	{"2608 0x29", kYm2608, 0x29, 0x80, {0x56, 0x29, 0x80}, {0x00, 0x29, 0x80}},
	{"2608 key on ch 6", kYm2608, 0x28, 0xF6, {0x56, 0x28, 0xF6}, {0x00, 0x28, 0xF6}},
	{"2608 + AY SSG", kYm2608 | kAy, 0x08, 0x0F, {0xA0, 0x08, 0x0F}, {0x02, 0x08, 0x0F}},
	{"2608 + YM2149 SSG", kYm2608 | kYm2149, 0x0F, 0x01, {0xA0, 0x0F, 0x01}, {0x02, 0x0F, 0x01}},
	{"2608 + AY rhythm stays FM", kYm2608 | kAy, 0x11, 0x3F, {0x56, 0x11, 0x3F}, {0x00, 0x11, 0x3F}},
	{"2608 + AY port B reg 0x00", kYm2608 | kAy, 0x100, 0x01, {0x57, 0x00, 0x01}, {0x01, 0x00, 0x01}},
	{"2612 port A", kYm2612, 0x30, 0x01, {0x52, 0x30, 0x01}, {0x00, 0x30, 0x01}},
	{"2612 port B", kYm2612, 0x130, 0x01, {0x53, 0x30, 0x01}, {0x01, 0x30, 0x01}},
	{"2612 rhythm dropped", kYm2612, 0x10, 0x01, {}, {}},
	{"2612 0x29 dropped", kYm2612, 0x29, 0x80, {}, {}},
	{"2612 SSG inside", kYm2612, 0x00, 0x10, {0x52, 0x00, 0x10}, {0x00, 0x00, 0x10}},
	{"2203 port A", kYm2203, 0xA0, 0x44, {0x55, 0xA0, 0x44}, {0x00, 0xA0, 0x44}},
	{"2203 port B dropped", kYm2203, 0x1A0, 0x44, {}, {}},
	{"2203 key on ch 3", kYm2203, 0x28, 0xF2, {0x55, 0x28, 0xF2}, {0x00, 0x28, 0xF2}},
	{"2203 key on ch 4 dropped", kYm2203, 0x28, 0xF4, {}, {}},
	{"2203 key on value 3 dropped", kYm2203, 0x28, 0x03, {}, {}},
	{"2203 key on value 7 dropped", kYm2203, 0x28, 0x07, {}, {}},
	{"2203 SSG inside", kYm2203, 0x06, 0x1F, {0x55, 0x06, 0x1F}, {0x00, 0x06, 0x1F}},
	{"2203 + AY SSG", kYm2203 | kAy, 0x06, 0x1F, {0xA0, 0x06, 0x1F}, {0x02, 0x06, 0x1F}},
	{"2610B port A", kYm2610b, 0x30, 0x01, {0x58, 0x30, 0x01}, {0x00, 0x30, 0x01}},
	{"2610B port B", kYm2610b, 0x130, 0x01, {0x59, 0x30, 0x01}, {}},
	{"2610B rhythm dropped", kYm2610b, 0x18, 0x01, {}, {}},
	{"none FM dropped", 0, 0x30, 0x01, {}, {}},
	{"none port B dropped", 0, 0x130, 0x01, {}, {}},
	{"none SSG dropped", 0, 0x07, 0x01, {}, {}},
	{"none + AY SSG", kAy, 0x07, 0x01, {0xA0, 0x07, 0x01}, {0x00, 0x07, 0x01}},
	{"none + AY FM dropped", kAy, 0x30, 0x01, {}, {}},
	{"unknown chip", 3, 0x30, 0x01, {}, {0x00, 0x30, 0x01}},
	{"unknown chip + AY SSG", 3 | kAy, 0x01, 0x01, {0xA0, 0x01, 0x01}, {0x02, 0x01, 0x01}},
};
}

TEST(RegisterWriteLogger, WritesFollowTheTarget)
{
	for (const auto& c : kWriteCases) {
		SCOPED_TRACE(c.name);
		chip::VgmLogger vgm(c.target, 60);
		vgm.recordRegisterChange(c.address, c.value);
		EXPECT_EQ(vgm.getData(), c.vgm) << "VGM " << hex(vgm.getData());
		chip::S98Logger s98(c.target);
		s98.recordRegisterChange(c.address, c.value);
		EXPECT_EQ(s98.getData(), c.s98) << "S98 " << hex(s98.getData());
	}
}

TEST(RegisterWriteLogger, WaitPrecedesEvenADroppedWrite)
{
	chip::VgmLogger vgm(kYm2203, 60);
	vgm.elapse(735);
	vgm.recordRegisterChange(0x130, 0x01);  // port B: dropped for the YM2203
	vgm.recordRegisterChange(0x28, 0x01);
	EXPECT_EQ(vgm.getData(), (Bytes{0x62, 0x55, 0x28, 0x01}));

	chip::S98Logger s98(kYm2203);
	s98.elapse(1);
	s98.recordRegisterChange(0x130, 0x01);
	EXPECT_EQ(s98.getData(), (Bytes{0xFF}));
}

TEST(RegisterWriteLogger, TicksWithoutWritesBecomeOneWait)
{
	chip::VgmLogger vgm(kYm2608, 60);
	vgm.recordRegisterChange(0x28, 0x00);
	vgm.elapse(735);
	vgm.elapse(735);
	vgm.recordRegisterChange(0x28, 0xF0);
	vgm.elapse(100);
	EXPECT_EQ(vgm.getData(), (Bytes{0x56, 0x28, 0x00, 0x62, 0x62, 0x56, 0x28, 0xF0, 0x61, 0x64, 0x00}));
	// 735 + 735 + 100: the length counts waits already written as well as the last one.
	EXPECT_EQ(vgm.getSampleLength(), 1570u);
	// getData wrote the pending wait, so a second call adds nothing.
	EXPECT_EQ(vgm.getData().size(), 11u);
}

TEST(RegisterWriteLogger, FlushWaitWritesThePendingWaitAsGetDataDoes)
{
	// An exporter flushing each tick must get the stream it got by fetching the data each tick.
	const auto run = [](auto& logger, bool fetch) {
		// Writes fall on ticks 0, 2 and 4. Tick 1 only waits, and tick 3 waits 0, so flushing with
		// nothing pending is covered too.
		for (int tick = 0; tick < 5; ++tick) {
			if (tick % 2 == 0) logger.recordRegisterChange(0x28, static_cast<uint8_t>(tick));
			logger.elapse(tick == 3 ? 0 : 100);
			if (fetch) logger.getData();
			else logger.flushWait();
			if (tick == 2) logger.setLoopPoint();
		}
		return logger.getData();
	};
	chip::S98Logger fetched(kYm2608), flushed(kYm2608);
	const Bytes want = run(fetched, true);
	EXPECT_EQ(hex(run(flushed, false)), hex(want));
	EXPECT_EQ(flushed.setLoopPoint(), fetched.setLoopPoint());
	chip::VgmLogger vgmFetched(kYm2608, 60), vgmFlushed(kYm2608, 60);
	EXPECT_EQ(hex(run(vgmFlushed, false)), hex(run(vgmFetched, true)));

	chip::S98Logger s98(kYm2608);
	s98.recordRegisterChange(0x28, 0x00);
	s98.elapse(1);
	s98.flushWait();
	s98.elapse(1);
	// Merged, the two syncs would have been 0xFE 0x00.
	EXPECT_EQ(s98.getData(), (Bytes{0x00, 0x28, 0x00, 0xFF, 0xFF})) << "a flushed wait is not merged with the next";
}

TEST(RegisterWriteLogger, LoopPointFollowsTheLatestWaitUntilFixed)
{
	chip::S98Logger s98(kYm2608);
	s98.recordRegisterChange(0x10, 0x01);  // 3 bytes
	// Forcing the point does not fix it: setLoopPoint below still moves it to 4.
	EXPECT_EQ(s98.forceMoveLoopPoint(), 3u);
	s98.elapse(1);
	s98.recordRegisterChange(0x11, 0x02);  // wait at 3, writes from 4
	s98.recordRegisterChange(0x12, 0x03);
	// No pending wait: the loop starts after the latest wait, before the writes since.
	EXPECT_EQ(s98.setLoopPoint(), 4u);
	s98.elapse(2);
	s98.recordRegisterChange(0x13, 0x04);
	EXPECT_EQ(s98.setLoopPoint(), 4u) << "a fixed loop point stays";
	EXPECT_EQ(s98.forceMoveLoopPoint(), s98.getData().size()) << "but can be forced";

	chip::VgmLogger vgm(kYm2608, 60);
	vgm.recordRegisterChange(0x10, 0x01);
	vgm.elapse(735);
	EXPECT_EQ(vgm.setLoopPoint(), 4u) << "a pending wait is written first";
	EXPECT_EQ(vgm.getData(), (Bytes{0x56, 0x10, 0x01, 0x62}));

	vgm.clear();
	EXPECT_TRUE(vgm.getData().empty());
	EXPECT_EQ(vgm.getSampleLength(), 0u);
	vgm.elapse(1);
	vgm.recordRegisterChange(0x10, 0x01);
	// The wait of 1 is the single byte 0x70 at offset 0, so the loop starts at 1; the old point
	// was 4.
	EXPECT_EQ(vgm.setLoopPoint(), 1u) << "clear frees the loop point";
}

TEST(VgmLogger, DataBlockCarriesTheAdpcmImage)
{
	chip::VgmLogger vgm(kYm2608, 60);
	vgm.elapse(10);
	vgm.setDataBlock({0xAA, 0xBB, 0xCC});
	// After the three lead bytes come three 32-bit numbers, low byte first: the size of what
	// follows (3 data bytes + 8 = 0x0B), the image size (3) and a zero. The data starts at offset
	// 15.
	Bytes expected = {0x67, 0x66, 0x81, 0x0B, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
					  0xAA, 0xBB, 0xCC};
	Bytes d = vgm.getData();
	ASSERT_GE(d.size(), expected.size());
	EXPECT_EQ(Bytes(d.begin(), d.begin() + std::ptrdiff_t(expected.size())), expected)
		<< "no pending wait before the block";
	EXPECT_EQ(Bytes(d.begin() + std::ptrdiff_t(expected.size()), d.end()), (Bytes{0x79})) << "the wait follows";

	chip::VgmLogger big(kYm2608, 60);
	big.setDataBlock(Bytes(262144, 0x55));
	Bytes b = big.getData();
	ASSERT_EQ(b.size(), 15u + 262144u);
	// 262144 is 0x40000, so the size field holds 0x40008; this checks that the upper bytes are
	// filled in as well.
	EXPECT_EQ(Bytes(b.begin() + 3, b.begin() + 11), (Bytes{0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00}));
}
