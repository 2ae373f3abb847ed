#include <gtest/gtest.h>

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
}
