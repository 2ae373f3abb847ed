#include <gtest/gtest.h>

#include "fm_test_support.h"

using namespace fm_test;

namespace
{
// Samples rendered until the status shows any of the bits in mask; 0 when it never does.
size_t samplesUntil(emu::Ym2608& chip, uint8_t mask, size_t limit)
{
	int32_t l, r;
	for (size_t n = 1; n <= limit; ++n) {
		chip.generateFm(&l, &r, 1);
		if (chip.readStatus(0) & mask) return n;
	}
	return 0;
}

struct TimerCase
{
	const char* name;
	uint32_t reg;     // 0x24 (A, 10 bits over 0x24/0x25) or 0x26 (B)
	uint32_t value;
	uint8_t control;  // run and flag-enable bits of 0x27
	uint8_t flag;
	size_t period;    // samples between overflows
};

class FmTimer : public ::testing::TestWithParam<TimerCase>
{
protected:
	emu::Ym2608 chip{kClock, 262144};
};

TEST_P(FmTimer, OverflowsAtOnceThenEveryPeriod)
{
	const TimerCase& c = GetParam();
	if (c.reg == 0x24) {
		chip.write(0x24, static_cast<uint8_t>(c.value >> 2));
		chip.write(0x25, static_cast<uint8_t>(c.value & 3));
	}
	else {
		chip.write(0x26, static_cast<uint8_t>(c.value));
	}
	chip.write(0x27, c.control);
	EXPECT_EQ(samplesUntil(chip, c.flag, 4 * c.period), 1u) << "a started timer overflows at its first count";
	for (int i = 0; i < 3; ++i) {
		chip.write(0x27, static_cast<uint8_t>(c.control | (c.flag << 4)));  // reset the flag
		EXPECT_EQ(chip.readStatus(0) & c.flag, 0);
		EXPECT_EQ(samplesUntil(chip, c.flag, 4 * c.period), c.period);
	}
	// Without its enable bit the flag stays down, though the timer runs on.
	chip.write(0x27, static_cast<uint8_t>((c.control & 0x03) | (c.flag << 4)));
	EXPECT_EQ(samplesUntil(chip, 0x03, 3 * c.period), 0u);
}

INSTANTIATE_TEST_SUITE_P(Timers, FmTimer,
	::testing::Values(TimerCase{"A300", 0x24, 1024 - 300, 0x05, 0x01, 300},
		TimerCase{"A1", 0x24, 1023, 0x05, 0x01, 1},
		TimerCase{"B10", 0x26, 256 - 10, 0x0A, 0x02, 160},
		TimerCase{"B256", 0x26, 0, 0x0A, 0x02, 4096}),
	[](const ::testing::TestParamInfo<TimerCase>& i) { return std::string(i.param.name); });

TEST(FmCsm, EachOverflowOfTimerARetriggersChannel3)
{
	emu::Ym2608 chip(kClock, 262144);
	Voice v = singleCarrier(3);
	v.op[3].dr = 20;
	v.op[3].sl = 15;
	writeVoice(chip, 2, v);
	setFrequency(chip, 2, 4, 1040);
	chip.write(0xA6, (4 << 3) | (1040 >> 8));
	chip.write(0xA2, 1040 & 0xFF);
	chip.write(0x24, static_cast<uint8_t>((1024 - 1000) >> 2));
	chip.write(0x25, static_cast<uint8_t>((1024 - 1000) & 3));
	chip.write(0x27, 0x81);  // CSM, timer A running
	const std::vector<int32_t> s = renderLeft(chip, 3000);
	// Sounding at the start of each period, decayed at its end.
	for (size_t start : {size_t(0), size_t(1000), size_t(2000)}) {
		SCOPED_TRACE(start);
		EXPECT_GT(peak(s, start, start + 100), 2000);
		EXPECT_LT(peak(s, start + 800, start + 1000), 200);
	}
	// Leaving CSM stops the retriggering.
	chip.write(0x27, 0x01);
	EXPECT_LT(peak(renderLeft(chip, 3000), 1000), 200);
}
}
