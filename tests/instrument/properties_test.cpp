/*
 * Tests the envelope, LFO and sample entries on their own, with no manager involved. The tests pin
 * down when an entry counts as edited, what a copy, a comparison and a clearing take in or leave
 * out, and which input is refused. For samples, the repeat range is counted in blocks of 32 bytes
 * and checked against the stored data, so storing bytes and setting the range affect each other
 * and their order matters.
 */
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>
#include "instrument/envelope_fm.h"
#include "instrument/lfo_fm.h"
#include "instrument/sample_adpcm.h"

TEST(PropertiesTest, EditedMeansDifferentFromTheDefaults)
{
	struct Case
	{
		const char* name;
		std::function<bool()> editedAfter;
	};
	// An entry is compared with the defaults, so writing a default value is no edit. A sample's
	// default data is the single byte 0, and a repeat range by itself does not count.
	const Case cases[] = {
		{ "new envelope", [] { return EnvelopeFM(0).isEdited(); } },
		{ "envelope TL2 set to its default 0", [] { EnvelopeFM e(0); e.setParameterValue(FMEnvelopeParameter::TL2, 0); return e.isEdited(); } },
		{ "new LFO", [] { return LFOFM(0).isEdited(); } },
		{ "new sample", [] { return SampleADPCM(0).isEdited(); } },
		{ "sample with only a repeat range", [] { SampleADPCM s(0); s.storeSample(std::vector<std::uint8_t>(64, 0)); s.clearParameters(); s.setRepeatRange({ 0, 0 }); return s.isEdited(); } },
		{ "sample given the single byte 0", [] { SampleADPCM s(0); s.storeSample(std::vector<std::uint8_t> { 0 }); return s.isEdited(); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_FALSE(c.editedAfter());
	}

	const Case edited[] = {
		{ "envelope TL2 set to 1", [] { EnvelopeFM e(0); e.setParameterValue(FMEnvelopeParameter::TL2, 1); return e.isEdited(); } },
		{ "envelope operator 3 off", [] { EnvelopeFM e(0); e.setOperatorEnabled(2, false); return e.isEdited(); } },
		{ "envelope SSG-EG on", [] { EnvelopeFM e(0); e.setParameterValue(FMEnvelopeParameter::SSGEG4, 8); return e.isEdited(); } },
		{ "LFO count 5", [] { LFOFM l(0); l.setParameterValue(FMLFOParameter::COUNT, 5); return l.isEdited(); } },
		{ "sample of two bytes", [] { SampleADPCM s(0); s.storeSample(std::vector<std::uint8_t> { 0, 0 }); return s.isEdited(); } },
		{ "sample repeats", [] { SampleADPCM s(0); s.setRepeatEnabled(true); return s.isEdited(); } },
		{ "sample root key", [] { SampleADPCM s(0); s.setRootKeyNumber(61); return s.isEdited(); } },
	};
	for (const auto& c : edited) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(c.editedAfter());
	}
}

TEST(PropertiesTest, EnvelopeDefaultsAndClearing)
{
	EnvelopeFM e(3);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::AL), 4);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::AR3), 31);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::RR4), 7);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::TL1), 32);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::TL4), 0);
	EXPECT_EQ(e.getParameterValue(FMEnvelopeParameter::SSGEG2), -1);
	e.setParameterValue(FMEnvelopeParameter::FB, 7);
	e.setOperatorEnabled(0, false);
	e.registerUserInstrument(1);
	auto copy = e.clone();
	EXPECT_TRUE(*copy == e);
	// A clone takes the values but not the users, and clearing resets values while users stay, so
	// a used entry can be cleared without losing track of its instruments.
	EXPECT_FALSE(copy->isUserInstrument());
	e.clearParameters();
	EXPECT_FALSE(e.isEdited());
	EXPECT_TRUE(e.isUserInstrument());
	EXPECT_FALSE(*copy == e);
}

TEST(PropertiesTest, BadKeysAndOperatorsThrow)
{
	EnvelopeFM e(0);
	LFOFM l(0);
	EXPECT_THROW(e.getOperatorEnabled(4), std::out_of_range);
	EXPECT_THROW(e.setOperatorEnabled(-1, true), std::out_of_range);
	EXPECT_THROW(e.getParameterValue(static_cast<FMEnvelopeParameter>(42)), std::out_of_range);
	EXPECT_THROW(l.setParameterValue(static_cast<FMLFOParameter>(8), 1), std::out_of_range);
	try {
		e.getOperatorEnabled(4);
	}
	catch (const std::out_of_range& ex) {
		// The operator switches are four bits, so 0-3 are valid; the message is libstdc++'s own.
		EXPECT_STREQ(ex.what(), "bitset::test: __position (which is 4) >= _Nb (which is 4)");
	}
}

TEST(PropertiesTest, SampleRepeatRangeStaysInsideTheData)
{
	struct Case
	{
		const char* name;
		std::size_t oldBytes;
		SampleRepeatRange oldRange;
		std::size_t newBytes;
		bool stored;
		SampleRepeatRange range;
	};
	// 40 bytes fill blocks 0-1, so a last block of 3 is cut to 1; 20 bytes leave block 0 alone, so
	// both ends drop to 0. A refused store changes neither bytes nor range.
	const Case cases[] = {
		{ "40 bytes clip {1,3} to {1,1}", 128, { 1, 3 }, 40, true, { 1, 1 } },
		{ "20 bytes clip {2,3} to {0,0}", 128, { 2, 3 }, 20, true, { 0, 0 } },
		{ "longer data keeps the range", 64, { 0, 1 }, 512, true, { 0, 1 } },
		{ "empty data is refused", 64, { 1, 1 }, 0, false, { 1, 1 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SampleADPCM s(0);
		ASSERT_TRUE(s.storeSample(std::vector<std::uint8_t>(c.oldBytes, 1)));
		ASSERT_TRUE(s.setRepeatRange(c.oldRange));
		EXPECT_EQ(s.storeSample(std::vector<std::uint8_t>(c.newBytes, 2)), c.stored);
		EXPECT_EQ(s.getRepeatRange(), c.range);
		EXPECT_EQ(s.getSampleSize(), c.stored ? c.newBytes : c.oldBytes);
	}

	SampleADPCM s(0);
	s.storeSample(std::vector<std::uint8_t>(100, 1));  // blocks 0-3
	EXPECT_TRUE(s.setRepeatRange({ 1, 3 }));
	// 100 bytes need four blocks, 0-3, so block 4 lies outside and the old range stays.
	EXPECT_FALSE(s.setRepeatRange({ 1, 4 }));
	EXPECT_EQ(s.getRepeatRange(), (SampleRepeatRange { 1, 3 }));
	// Both ends lie inside the data, so {3, 1} is accepted here. The order of the ends is checked
	// by the next storeSample(), which throws and keeps the old 100 bytes.
	EXPECT_TRUE(s.setRepeatRange({ 3, 1 }));
	try {
		s.storeSample(std::vector<std::uint8_t>(200, 1));
		ADD_FAILURE() << "an inverted range was accepted";
	}
	catch (const std::invalid_argument& e) {
		EXPECT_STREQ(e.what(), "Invalid range");
	}
	EXPECT_EQ(s.getSampleSize(), 100u);
}

TEST(PropertiesTest, SampleEqualityIgnoresRangeAndAddresses)
{
	SampleADPCM a(0), b(5);
	a.storeSample(std::vector<std::uint8_t>(64, 3));
	b.storeSample(std::vector<std::uint8_t>(64, 3));
	b.setRepeatRange({ 1, 1 });
	b.setStartAddress(10);
	EXPECT_TRUE(a == b);
	b.setRootDeltaN(100);
	EXPECT_FALSE(a == b);
	auto copy = b.clone();
	EXPECT_EQ(copy->getStartAddress(), 10u);
	EXPECT_TRUE(*copy == b);
	// Clearing the sample resets the bytes and the start address; the root rate of 100 is a
	// parameter and stays.
	b.clearSample();
	EXPECT_EQ(b.getSampleSize(), 1u);
	EXPECT_EQ(b.getRootDeltaN(), 100);
	EXPECT_EQ(b.getStartAddress(), 0u);
}
