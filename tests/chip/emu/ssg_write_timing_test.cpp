#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chip/emu/ssg_engine.h"
#include "chip/emu/ym2608.h"

// When a register write reaches each part of the SSG: the die's parts read their registers at
// their own clocks within a step, so a write that comes at the start of a step (32 master clocks
// ahead of the engine's next sample) or half-way through it (48) lands on different samples for
// the levels, the noise, tones A and B, and tone C and the envelope.

namespace
{
using Writes = std::vector<std::pair<uint8_t, uint8_t>>;

std::vector<int32_t> render(emu::SsgEngine& ssg, size_t n)
{
	std::vector<int32_t> v(n);
	ssg.generate(v.data(), n);
	return v;
}

// The engine after a set-up and a few hundred samples, so the counters stand mid-way.
void prepare(emu::SsgEngine& ssg, const Writes& setup, size_t warm)
{
	for (auto [r, v] : setup) ssg.write(r, v);
	render(ssg, warm);
}

struct Case
{
	const char* name;
	Writes setup;
	uint8_t reg;
	uint8_t value;
	uint32_t clocksAhead;
	size_t lands;  // samples generated before the write takes effect
};

// A write that comes clocksAhead master clocks into the coming steps acts exactly as the same
// write given with no lead after `lands` samples, and not one sample earlier or later.
TEST(SsgWriteTiming, EachPartTakesAWriteAtItsOwnClockWithinTheStep)
{
	const Writes toneA = { { 0x07, 0x3E }, { 0x08, 0x0F } };  // tone A alone, period 0: a toggle a step
	const Writes toneC = { { 0x07, 0x3B }, { 0x0A, 0x0F } };
	const Writes levelOnly = { { 0x07, 0x3F }, { 0x08, 0x0F } };
	const Writes noise = { { 0x07, 0x37 }, { 0x08, 0x0F }, { 0x06, 0x01 } };
	const Writes envelope = { { 0x07, 0x3F }, { 0x08, 0x10 }, { 0x0B, 0x01 }, { 0x0D, 0x0C } };
	const Case cases[] = {
		{ "level, start of step", levelOnly, 0x08, 0x07, 32, 0 },
		{ "level, mid-step", levelOnly, 0x08, 0x07, 48, 0 },
		{ "noise period, start of step", noise, 0x06, 0x03, 32, 0 },
		{ "noise period, mid-step", noise, 0x06, 0x03, 48, 0 },
		{ "tone A period, start of step", toneA, 0x00, 0x05, 32, 1 },
		{ "tone A period, mid-step", toneA, 0x00, 0x05, 48, 1 },
		{ "tone C period, start of step", toneC, 0x04, 0x05, 32, 1 },
		{ "tone C period, mid-step", toneC, 0x04, 0x05, 48, 2 },
		{ "envelope period, start of step", envelope, 0x0B, 0x05, 32, 1 },
		{ "envelope period, mid-step", envelope, 0x0B, 0x05, 48, 2 },
		{ "tone C period, no lead", toneC, 0x04, 0x05, 0, 0 },
	};
	constexpr size_t warm = 301;
	constexpr size_t length = 400;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		emu::SsgEngine led;
		prepare(led, c.setup, warm);
		led.write(c.reg, c.value, c.clocksAhead);
		const std::vector<int32_t> got = render(led, length);
		for (size_t k = c.lands == 0 ? 0 : c.lands - 1; k <= c.lands + 1; ++k) {
			emu::SsgEngine late;
			prepare(late, c.setup, warm);
			std::vector<int32_t> want = render(late, k);
			late.write(c.reg, c.value);
			const std::vector<int32_t> rest = render(late, length - k);
			want.insert(want.end(), rest.begin(), rest.end());
			if (k == c.lands) {
				EXPECT_EQ(got, want) << "the write should land after " << k << " samples";
			}
			else {
				EXPECT_NE(got, want) << "the write lands after " << c.lands << " samples, not " << k;
			}
		}
	}
}

// At period 0 the three tones toggle on every step, in phase, from reset. When a period is then
// written, C takes it on the same step as A where the write comes at the start of a step, and a
// step later (one toggle more) where it comes half-way through: then C plays in the other
// half-period of the same square as A.
TEST(SsgWriteTiming, ToneCAfterAZeroPeriodLandsInAsHalfPeriodOrTheOther)
{
	struct Phase
	{
		const char* name;
		uint32_t clocksAhead;
		bool inPhase;
	};
	const Phase phases[] = { { "start of step", 32, true }, { "mid-step", 48, false } };
	for (const Phase& p : phases) {
		SCOPED_TRACE(p.name);
		emu::SsgEngine a, c;
		a.write(0x07, 0x3E);
		a.write(0x08, 0x0F);
		c.write(0x07, 0x3B);
		c.write(0x0A, 0x0F);
		const std::vector<int32_t> zeroA = render(a, 101), zeroC = render(c, 101);
		EXPECT_EQ(zeroA, zeroC) << "at period 0, A and C toggle in phase";
		a.write(0x00, 0x40, p.clocksAhead);
		c.write(0x04, 0x40, p.clocksAhead);
		const std::vector<int32_t> outA = render(a, 2000), outC = render(c, 2000);
		size_t same = 0;
		for (size_t i = 0; i < outA.size(); ++i) same += (outA[i] != 0) == (outC[i] != 0);
		if (p.inPhase) {
			EXPECT_EQ(same, outA.size());
		}
		else {
			// Opposite halves but one step, twice a period of 128 steps.
			EXPECT_LT(same, outA.size() / 16);
		}
	}
}

// The chip places an SSG write from how far its FM part has been brought past the SSG: FM samples
// are 144 master clocks, SSG samples 32, so a write after FM sample k with the SSG at
// floor(4.5 k) - 1 comes 32 or 48 clocks into the SSG's next steps.
TEST(SsgWriteTiming, TheChipPlacesAWriteFromItsFmAndSsgPositions)
{
	for (size_t fmSamples : { 100u, 101u }) {
		SCOPED_TRACE("after " + std::to_string(fmSamples) + " FM samples");
		const size_t ssgSamples = fmSamples * 9 / 2 - 1;
		const uint32_t clocksAhead = uint32_t(fmSamples * 144 - ssgSamples * 32);
		emu::Ym2608 chip(7987200, 262144);
		emu::SsgEngine ssg;
		for (auto [r, v] : Writes{ { 0x07, 0x3B }, { 0x0A, 0x0F } }) {
			chip.write(r, v);
			ssg.write(r, v);
		}
		std::vector<int32_t> left(fmSamples), right(fmSamples), fromChip(ssgSamples + 600);
		chip.generateFm(left.data(), right.data(), fmSamples);
		chip.generateSsg(fromChip.data(), ssgSamples);
		render(ssg, ssgSamples);
		chip.write(0x04, 0x21);
		ssg.write(0x04, 0x21, clocksAhead);
		chip.generateSsg(fromChip.data(), 600);
		fromChip.resize(600);
		EXPECT_EQ(fromChip, render(ssg, 600));
	}
}
}

namespace
{
// On the die the first envelope step after a restart lasts two samples longer than the rest.
TEST(SsgWriteTiming, TheFirstEnvelopeStepAfterARestartIsTwoSamplesLonger)
{
	for (uint8_t period : { 1, 7, 40 }) {
		SCOPED_TRACE("envelope period " + std::to_string(period));
		emu::SsgEngine ssg;
		for (auto [r, v] : Writes{ { 0x07, 0x3F }, { 0x08, 0x10 }, { 0x0B, period }, { 0x0C, 0x00 } }) ssg.write(r, v);
		render(ssg, 123);
		ssg.write(0x0D, 0x0C);  // rising saw, restarted
		const std::vector<int32_t> out = render(ssg, 8 * period + 40);
		std::vector<size_t> lengths{ 1 };
		for (size_t i = 1; i < out.size(); ++i) {
			if (out[i] != out[i - 1]) {
				lengths.push_back(1);
			}
			else {
				++lengths.back();
			}
		}
		ASSERT_GE(lengths.size(), 5u);
		// Steps 0 and 1 are both silent, so the first run spans two steps.
		EXPECT_EQ(lengths[0], 2u * period + 2);
		for (size_t i = 1; i + 1 < lengths.size() && i < 30; ++i) EXPECT_EQ(lengths[i], period) << "step " << i + 1;
	}
}
}
