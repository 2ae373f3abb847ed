/*
 * Checks one pattern cell: its blank state, what counts as an event, how values are stored and how
 * effect ids behave. Numbers are kept without a musical range check but are held to sixteen bits,
 * and effect ids may be any text. Equality compares contents, so the cases use a fresh Step as the
 * reference for blank.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "module/step.h"

namespace
{
TEST(StepTest, NewStepIsBlankInEveryField)
{
	const Step step;
	EXPECT_EQ(step.getNoteNumber(), Step::NOTE_NONE);
	EXPECT_EQ(step.getInstrumentNumber(), -1);
	EXPECT_EQ(step.getVolume(), -1);
	for (int n = 0; n < 4; ++n) {
		SCOPED_TRACE("slot " + std::to_string(n));
		EXPECT_EQ(step.getEffectID(n), "--");
		EXPECT_EQ(step.getEffectValue(n), -1);
	}
	EXPECT_EQ(Step::EFF_ID_NONE, "--");
	EXPECT_FALSE(step.hasEvent());
}

TEST(StepTest, AnySingleFieldCountsAsEventUntilCleared)
{
	struct Case
	{
		const char* name;
		void (*change)(Step&);
	};
	// Zero is a real value in the numeric fields, since blank is -1 or NOTE_NONE. Setting 0 must
	// therefore count as an event.
	const Case cases[] = {
		{"note", [](Step& s) { s.setNoteNumber(0); }},
		{"key off", [](Step& s) { s.setNoteNumber(Step::NOTE_KEY_OFF); }},
		{"instrument", [](Step& s) { s.setInstrumentNumber(0); }},
		{"volume", [](Step& s) { s.setVolume(0); }},
		{"effect id only", [](Step& s) { s.setEffectID(2, "0A"); }},
		{"effect value only, id still empty", [](Step& s) { s.setEffectValue(3, 0); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Step step;
		c.change(step);
		EXPECT_TRUE(step.hasEvent());
		// Equality has to agree with hasEvent: a changed step differs from a blank one, and a
		// cleared step equals it again.
		EXPECT_NE(step, Step());
		step.clear();
		EXPECT_FALSE(step.hasEvent());
		EXPECT_EQ(step, Step());
	}
}

TEST(StepTest, StoresValuesWithoutRangeChecks)
{
	Step step;
	step.setNoteNumber(500);
	step.setInstrumentNumber(300);
	step.setVolume(-20);
	step.setEffectID(0, "zz");
	step.setEffectValue(0, 0x1234);
	EXPECT_EQ(step.getNoteNumber(), 500);
	EXPECT_EQ(step.getInstrumentNumber(), 300);
	EXPECT_EQ(step.getVolume(), -20);
	EXPECT_EQ(step.getEffectID(0), "zz");
	EXPECT_EQ(step.getEffectValue(0), 0x1234);
	EXPECT_EQ(step.getEffectID(1), "--");

	const Step copy = step;
	EXPECT_EQ(copy, step);
}

TEST(StepTest, NumbersPastSixteenBitsSaturateInsteadOfWrapping)
{
	// A wrapped number would turn a huge value into a small, plausible one.
	Step step;
	step.setNoteNumber(40000);
	step.setInstrumentNumber(-40000);
	step.setVolume(0x7FFF);
	// 1 << 30 is cut to 32767, while 0x7FFF above is that limit itself and passes unchanged.
	step.setEffectValue(2, 1 << 30);
	EXPECT_EQ(step.getNoteNumber(), 32767);
	EXPECT_EQ(step.getInstrumentNumber(), -32768);
	EXPECT_EQ(step.getVolume(), 32767);
	EXPECT_EQ(step.getEffectValue(2), 32767);
}

TEST(StepTest, EffectIdsOfAnyTextAreKeptAndCompared)
{
	// The explicit length of 2 keeps the leading zero byte, where a plain literal would end at
	// once. The empty id is an event too, as just "--" means no effect.
	const std::string ids[] = {"", "0", "0A", "--", std::string("\0\xFF", 2), "-", "long id", "0A "};
	for (const auto& id : ids) {
		SCOPED_TRACE("id \"" + id + "\"");
		Step step;
		step.setEffectID(1, id);
		EXPECT_EQ(step.getEffectID(1), id);
		EXPECT_EQ(step.getEffectID(0), "--");
		EXPECT_EQ(step.hasEvent(), id != "--");

		Step same;
		same.setEffectID(1, std::string(id));  // equal text from another string
		EXPECT_EQ(same, step);
		Step other;
		other.setEffectID(1, id + "x");
		EXPECT_NE(other, step);
	}
}

TEST(StepTest, EffectIdsCanBeSetFromManyThreads)
{
	// Ids are shared between steps; setting them at once from several threads must neither
	// crash nor mix up texts.
	std::vector<std::thread> threads;
	// Each thread writes to its own vector of steps, so the ids are what the threads have in
	// common. The numbered ids repeat across threads, and the letters also repeat within one,
	// every 26 steps.
	std::vector<std::vector<Step>> results(4, std::vector<Step>(200));
	for (size_t t = 0; t < results.size(); ++t) {
		threads.emplace_back([&results, t] {
			for (size_t i = 0; i < results[t].size(); ++i) {
				results[t][i].setEffectID(0, "id" + std::to_string(i));
				results[t][i].setEffectID(1, std::string(1, static_cast<char>('A' + i % 26)));
			}
		});
	}
	// The results may be read only after the join, as the threads hold a reference to them.
	for (auto& th : threads) th.join();
	for (const auto& steps : results) {
		for (size_t i = 0; i < steps.size(); ++i) {
			ASSERT_EQ(steps[i].getEffectID(0), "id" + std::to_string(i));
			ASSERT_EQ(steps[i].getEffectID(1), std::string(1, static_cast<char>('A' + i % 26)));
		}
	}
}
}
