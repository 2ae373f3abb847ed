#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include "gui/pattern_editor/effect_description.h"
#include "module/effect.h"

// Every kind that playback knows (the ids the effect validation accepts on some source)
// has its format, and the format's leading characters are an id that names that kind.
TEST(EffectDescription, every_effect_kind_has_a_format_that_names_it)
{
	const SoundSource sources[] = {SoundSource::FM, SoundSource::SSG, SoundSource::RHYTHM, SoundSource::ADPCM};
	for (int t = 1; t <= 40; ++t) {
		const auto type = static_cast<EffectType>(t);
		SCOPED_TRACE(t);
		const QString format = effect_desc::getEffectFormat(type);
		ASSERT_EQ(format.size(), 4);
		const std::string id = format.left(2).toStdString();
		bool known = false;
		for (SoundSource src : sources) known = known || effect_utils::validateEffectId(src, id) == type;
		EXPECT_TRUE(known) << id;
		EXPECT_FALSE(effect_desc::getEffectDescription(type).isEmpty());
		EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(type), format + " - " + effect_desc::getEffectDescription(type));
	}
}

TEST(EffectDescription, table_texts_and_the_invalid_kind)
{
	EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(EffectType::SongEnd), "0Cxx - End of song");
	EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(EffectType::NoEffect), "Invalid effect");
	EXPECT_TRUE(effect_desc::getEffectFormat(EffectType::NoEffect).isEmpty());
	EXPECT_EQ(effect_desc::getEffectFormat(EffectType::MasterVolume), "0Vxx");
	EXPECT_EQ(effect_desc::getEffectFormat(EffectType::ToneNoiseMix), "0Vxx");
	EXPECT_NE(effect_desc::getEffectDescription(EffectType::MasterVolume),
			  effect_desc::getEffectDescription(EffectType::ToneNoiseMix));
	for (EffectType t : {EffectType::VolumeDelay, EffectType::TLControl, EffectType::ARControl, EffectType::DRControl}) {
		EXPECT_EQ(effect_desc::getEffectFormat(t).mid(1), t == EffectType::VolumeDelay ? "xyy" : "xyy");
	}
	EXPECT_THROW(effect_desc::getEffectFormat(static_cast<EffectType>(41)), std::out_of_range);
	EXPECT_THROW(effect_desc::getEffectDescription(static_cast<EffectType>(-1)), std::out_of_range);
}
