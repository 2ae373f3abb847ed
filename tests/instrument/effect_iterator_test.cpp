/*
 * Checks the effect iterators tick by tick, through the interface they share. Tables hold a
 * factory for each case, so that every run starts with a fresh iterator, and a helper collects its
 * values for comparison with a written list. Further tests cover ending and restarting, refused
 * periods, and the total distance of a note slide.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include "instrument/effect_iterator.h"

namespace
{
using Iterator = SequenceIteratorInterface<InstrumentSequenceBaseUnit>;

// Collects one value per tick. With useFront the first comes from front(), otherwise from the
// first next(), so both ways of starting can be tested. Positions are ignored, so values after the
// end are collected too.
std::vector<int> values(Iterator& it, bool useFront, std::size_t ticks)
{
	std::vector<int> out;
	if (useFront) {
		it.front();
		out.push_back(it.data().data);
	}
	while (out.size() < ticks) {
		it.next();
		out.push_back(it.data().data);
	}
	return out;
}
}

TEST(EffectIteratorTest, FirstValuesOfEachKind)
{
	struct Case
	{
		const char* name;
		std::function<std::unique_ptr<Iterator>()> make;
		bool useFront;
		std::vector<int> expected;
	};
	// The lists show how uneven divisions are spread. A slide of one semitone is 32 steps: at
	// speed 3 that gives 10, 11 and 11 after the starting 0, then -1 for the end. A volume slide
	// of 3 per 8 gives 0 0 1 0 0 1 0 1 after its first 0, which adds up to 3, and repeats.
	const Case cases[] = {
		{ "arpeggio 4 7", [] { return std::make_unique<ArpeggioEffectIterator>(4, 7); }, true, { 48, 52, 55, 48, 52, 55, 48 } },
		{ "arpeggio without front", [] { return std::make_unique<ArpeggioEffectIterator>(3, 5); }, false, { 48, 51, 53, 48 } },
		{ "waving 3 2", [] { return std::make_unique<WavingEffectIterator>(3, 2); }, true,
		  { 0, 2, 4, 6, 4, 2, 0, -2, -4, -6, -4, -2, 0, 2 } },
		{ "waving 2 3", [] { return std::make_unique<WavingEffectIterator>(2, 3); }, false, { 0, 3, 6, 3, 0, -3, -6, -3, 0 } },
		{ "waving 1 5", [] { return std::make_unique<WavingEffectIterator>(1, 5); }, true, { 0, 5, 0, -5, 0 } },
		{ "slide 3 up 1", [] { return std::make_unique<NoteSlideEffectIterator>(3, 1); }, true, { 0, 10, 11, 11, -1, -1 } },
		{ "slide 4 up 1", [] { return std::make_unique<NoteSlideEffectIterator>(4, 1); }, true, { 0, 8, 8, 8, 8, -1 } },
		{ "slide 3 down 1", [] { return std::make_unique<NoteSlideEffectIterator>(3, -1); }, true, { 0, -10, -11, -11, -1 } },
		{ "slide at once", [] { return std::make_unique<NoteSlideEffectIterator>(0, -2); }, true, { -64, -1 } },
		{ "slide first next does not advance", [] { return std::make_unique<NoteSlideEffectIterator>(2, 1); }, false, { 0, 16, 16, -1 } },
		{ "volume slide -5 per 2", [] { return std::make_unique<XVolumeSlideEffectIterator>(-5, 2); }, false, { 0, -2, -3, -2, -3 } },
		{ "volume slide 3 per 2", [] { return std::make_unique<XVolumeSlideEffectIterator>(3, 2); }, false, { 0, 1, 2, 1, 2 } },
		{ "volume slide 3 per 8", [] { return std::make_unique<XVolumeSlideEffectIterator>(3, 8); }, false,
		  { 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1 } },
		{ "volume slide 3 per 1", [] { return std::make_unique<XVolumeSlideEffectIterator>(3, 1); }, false, { 0, 3, 3, 3 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto it = c.make();
		EXPECT_EQ(it->type(), SequenceType::Absolute);
		EXPECT_EQ(values(*it, c.useFront, c.expected.size()), c.expected);
	}
}

TEST(EffectIteratorTest, EndStopsAndNextStartsAgain)
{
	struct Case
	{
		const char* name;
		std::function<std::unique_ptr<Iterator>()> make;
		// Arpeggio and waving report -1 once ended, but the volume slide still reports 1, so its
		// data does not reveal the end.
		int dataAfterEnd;
		int firstAfterRestart;
	};
	const Case cases[] = {
		{ "arpeggio", [] { return std::make_unique<ArpeggioEffectIterator>(4, 7); }, -1, 48 },
		{ "waving", [] { return std::make_unique<WavingEffectIterator>(2, 3); }, -1, 0 },
		{ "volume slide", [] { return std::make_unique<XVolumeSlideEffectIterator>(3, 2); }, 1, 0 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto it = c.make();
		it->front();
		it->next();
		EXPECT_EQ(it->end(), -1);
		EXPECT_EQ(it->data().data, c.dataAfterEnd);
		it->next();
		EXPECT_EQ(it->data().data, c.firstAfterRestart);
	}
	// The note slide stands apart from the table because next() does not restart it after end():
	// it stays at -1.
	NoteSlideEffectIterator slide(2, 1);
	slide.front();
	EXPECT_EQ(slide.end(), -1);
	EXPECT_EQ(slide.next(), -1);
	EXPECT_EQ(slide.data().data, -1);
}

// The constructor itself throws, so no iterator with such a period exists to be stepped. A period
// of 1 is accepted, as the waving 1 5 case shows.
TEST(EffectIteratorTest, WavingNeedsAPositivePeriod)
{
	EXPECT_THROW(WavingEffectIterator(0, 3), std::out_of_range);
	EXPECT_THROW(WavingEffectIterator(-2, 3), std::out_of_range);
}

TEST(EffectIteratorTest, SlideAddsUpToTheWholeDistance)
{
	const int speeds[] = { 1, 3, 7, 13, 64 };
	const int semitones[] = { -12, -1, 1, 5, 24 };
	for (int s : speeds) {
		for (int n : semitones) {
			SCOPED_TRACE("speed " + std::to_string(s) + " semitones " + std::to_string(n));
			NoteSlideEffectIterator it(s, n);
			int sum = 0;
			int ticks = 0;
			// The loop must test the position, not the data, since -1 can also be a real step of a
			// downward slide.
			for (int pos = it.front(); pos != -1; pos = it.next()) {
				sum += it.data().data;
				++ticks;
			}
			EXPECT_EQ(sum, 32 * n);
			// One tick more than the speed, because front() yields a 0 before the slide moves:
			// speed 7 takes 8 ticks.
			EXPECT_EQ(ticks, s + 1);
		}
	}
}
