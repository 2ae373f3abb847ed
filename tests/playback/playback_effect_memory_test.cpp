/*
 * Checks which effects EffectMemory holds, and in what order, after a series of enqueue calls. One
 * test feeds it short input lists and reads kinds and values back separately; the other fills it
 * up to CAPACITY twice over and clears it, for three rounds on the same object. Nothing is played
 * here, so no rig is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "playback/effect_memory.h"

namespace
{
std::vector<EffectType> typesOf(const EffectMemory& m)
{
	std::vector<EffectType> v;
	for (const Effect& e : m) v.push_back(e.type);
	return v;
}
}

TEST(EffectMemoryTest, KeepsOneEffectPerKindInTheOrderOfLastOccurrence)
{
	using T = EffectType;
	struct Case { const char* name; std::vector<Effect> in; std::vector<T> types; std::vector<int> values; };
	const Case cases[] = {
		{ "distinct kinds keep their order", { { T::Vibrato, 1 }, { T::Pan, 2 }, { T::Detune, 3 } },
		  { T::Vibrato, T::Pan, T::Detune }, { 1, 2, 3 } },
		{ "a repeated kind replaces and moves to the end", { { T::Vibrato, 1 }, { T::Pan, 2 }, { T::Vibrato, 9 } },
		  { T::Pan, T::Vibrato }, { 2, 9 } },
		{ "auto envelope follows a later period write", { { T::AutoEnvelope, 0x88 }, { T::HardEnvHighPeriod, 4 } },
		  { T::HardEnvHighPeriod, T::AutoEnvelope }, { 4, 0x88 } },
		{ "auto envelope follows both period writes",
		  { { T::AutoEnvelope, 0x88 }, { T::HardEnvLowPeriod, 1 }, { T::Pan, 0 }, { T::HardEnvHighPeriod, 2 } },
		  { T::HardEnvLowPeriod, T::Pan, T::HardEnvHighPeriod, T::AutoEnvelope }, { 1, 0, 2, 0x88 } },
		{ "a period before the auto envelope stays before it", { { T::HardEnvLowPeriod, 1 }, { T::AutoEnvelope, 0x8A } },
		  { T::HardEnvLowPeriod, T::AutoEnvelope }, { 1, 0x8A } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// A fresh memory per case keeps one case's leftovers out of the next.
		EffectMemory m;
		for (const Effect& e : c.in) m.enqueue(e);
		EXPECT_EQ(typesOf(m), c.types);
		std::vector<int> values;
		for (const Effect& e : m) values.push_back(e.value);
		EXPECT_EQ(values, c.values);
	}
}

TEST(EffectMemoryTest, HoldsEveryKindOnceAndEmptiesForReuse)
{
	EffectMemory m;
	// The second and third rounds refill the same object, which shows that clear() leaves it
	// usable.
	for (int round = 0; round < 3; ++round) {
		for (int t = 0; t < static_cast<int>(EffectMemory::CAPACITY); ++t) m.enqueue({ static_cast<EffectType>(t), t });
		// The sign tells the two passes apart: kind 3 is stored as 3, then as -3, and only -3 may
		// remain.
		for (int t = 0; t < static_cast<int>(EffectMemory::CAPACITY); ++t) m.enqueue({ static_cast<EffectType>(t), -t });
		ASSERT_EQ(m.size(), EffectMemory::CAPACITY);
		// Every kind was replaced by its second occurrence.
		for (const Effect& e : m) EXPECT_EQ(e.value, -static_cast<int>(e.type));
		m.clear();
		EXPECT_TRUE(m.empty());
	}
}
