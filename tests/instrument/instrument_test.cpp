/*
 * Checks instruments that stand alone, built with a null last argument and so not registered with
 * a manager. The tests cover the defaults of each kind, the life of a drum kit key from assignment
 * to removal, and clones that carry the settings over yet can be changed on their own.
 */
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include "instrument/instrument.h"

TEST(InstrumentTest, KindsStartWithEverythingOff)
{
	struct Case
	{
		const char* name;
		std::shared_ptr<AbstractInstrument> inst;
		SoundSource source;
		// The source alone does not identify a kind: ADPCM instruments and drum kits share one,
		// and only the type separates them.
		InstrumentType type;
	};
	const Case cases[] = {
		{ "FM", std::make_shared<InstrumentFM>(5, "fm", nullptr), SoundSource::FM, InstrumentType::FM },
		{ "SSG", std::make_shared<InstrumentSSG>(5, "ssg", nullptr), SoundSource::SSG, InstrumentType::SSG },
		{ "ADPCM", std::make_shared<InstrumentADPCM>(5, "adpcm", nullptr), SoundSource::ADPCM, InstrumentType::ADPCM },
		{ "drum kit", std::make_shared<InstrumentDrumkit>(5, "kit", nullptr), SoundSource::ADPCM, InstrumentType::Drumkit },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.inst->getNumber(), 5);
		EXPECT_EQ(c.inst->getSoundSource(), c.source);
		EXPECT_EQ(c.inst->getType(), c.type);
		EXPECT_FALSE(c.inst->isRegisteredWithManager());
	}

	InstrumentFM fm(5, "fm", nullptr);
	EXPECT_EQ(fm.getEnvelopeNumber(), 0);
	EXPECT_FALSE(fm.getLFOEnabled());
	EXPECT_FALSE(fm.getPanEnabled());
	// The loop relies on the parameters up to DT4 being numbered without gaps from 0. SSGEG1 has
	// no sequence and throws, as checked below.
	for (int p = 0; p <= static_cast<int>(FMEnvelopeParameter::DT4); ++p) {
		EXPECT_FALSE(fm.getOperatorSequenceEnabled(static_cast<FMEnvelopeParameter>(p)));
		EXPECT_EQ(fm.getOperatorSequenceNumber(static_cast<FMEnvelopeParameter>(p)), 0);
	}
	for (int t = 0; t <= 4; ++t) {
		EXPECT_FALSE(fm.getArpeggioEnabled(static_cast<FMOperatorType>(t)));
		EXPECT_FALSE(fm.getPitchEnabled(static_cast<FMOperatorType>(t)));
		EXPECT_FALSE(fm.getEnvelopeResetEnabled(static_cast<FMOperatorType>(t)));
	}
	EXPECT_THROW(fm.getOperatorSequenceEnabled(FMEnvelopeParameter::SSGEG1), std::out_of_range);
	// The operator types run from 0 to 4, so 5 is the first number out of range.
	EXPECT_THROW(fm.setArpeggioNumber(static_cast<FMOperatorType>(5), 1), std::out_of_range);
}

TEST(InstrumentTest, KitKeysResetWhenAssignedAgain)
{
	InstrumentDrumkit kit(0, "kit", nullptr);
	kit.setSampleEnabled(60, true);
	kit.setPitch(60, 2);
	kit.setPan(60, 1);
	kit.setSampleNumber(60, 9);
	EXPECT_EQ(kit.getPitch(60), 2);
	// Enabling a key that is already enabled starts it afresh: sample 9 and pitch 2 go back to 0,
	// and pan 1 goes back to 3.
	kit.setSampleEnabled(60, true);
	EXPECT_EQ(kit.getSampleNumber(60), 0);
	EXPECT_EQ(kit.getPitch(60), 0);
	EXPECT_EQ(kit.getPan(60), 3);
	kit.setSampleEnabled(60, false);
	EXPECT_THROW(kit.getPitch(60), std::out_of_range);
	// Setting the pitch of an unassigned key neither throws nor assigns it, whereas reading one
	// throws, as above.
	kit.setPitch(61, 4);
	EXPECT_FALSE(kit.getSampleEnabled(61));
	EXPECT_TRUE(kit.getAssignedKeys().empty());
}

TEST(InstrumentTest, ClonesCopyEveryNumberAndSwitch)
{
	// The values differ from the defaults, so a setting that clone() left out would show up as 0
	// or false.
	InstrumentFM fm(3, "lead", nullptr);
	fm.setEnvelopeNumber(7);
	fm.setLFOEnabled(true);
	fm.setLFONumber(2);
	fm.setOperatorSequenceEnabled(FMEnvelopeParameter::ML2, true);
	fm.setOperatorSequenceNumber(FMEnvelopeParameter::ML2, 11);
	fm.setPitchNumber(FMOperatorType::Op4, 6);
	fm.setEnvelopeResetEnabled(FMOperatorType::All, true);
	auto copy = fm.clone();
	// Casting to a reference throws if the clone is of another kind, which fails the test.
	auto& c = dynamic_cast<InstrumentFM&>(*copy);
	EXPECT_EQ(c.getName(), "lead");
	EXPECT_EQ(c.getNumber(), 3);
	EXPECT_EQ(c.getEnvelopeNumber(), 7);
	EXPECT_TRUE(c.getLFOEnabled());
	EXPECT_EQ(c.getLFONumber(), 2);
	EXPECT_TRUE(c.getOperatorSequenceEnabled(FMEnvelopeParameter::ML2));
	EXPECT_EQ(c.getOperatorSequenceNumber(FMEnvelopeParameter::ML2), 11);
	EXPECT_EQ(c.getPitchNumber(FMOperatorType::Op4), 6);
	EXPECT_TRUE(c.getEnvelopeResetEnabled(FMOperatorType::All));

	InstrumentDrumkit kit(1, "kit", nullptr);
	kit.setSampleEnabled(36, true);
	kit.setSampleNumber(36, 4);
	auto kitCopy = kit.clone();
	auto& k = dynamic_cast<InstrumentDrumkit&>(*kitCopy);
	EXPECT_EQ(k.getSampleNumber(36), 4);
	// The copy moves to sample 5 while the original must stay at 4, which would fail if both
	// shared their key data.
	k.setSampleNumber(36, 5);
	EXPECT_EQ(kit.getSampleNumber(36), 4);
}
