/*
 * Checks the texts that describe the effect kinds of the pattern editor. The first test ties a
 * format to playback by feeding its leading characters to the effect validation, so the texts
 * cannot drift away from the ids that are accepted. The second pins the exact wording of kinds 0
 * to 40, and the third covers the invalid kind and numbers outside that range. Together they fix
 * how the format, the description and the joined form relate.
 */
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include "gui/pattern_editor/effect_description.h"
#include "module/effect.h"

// Every kind that playback knows (the ids the effect validation accepts on some source)
// has its format, and the format's leading characters are an id that names that kind.
TEST(EffectDescription, every_effect_kind_has_a_format_that_names_it)
{
	const SoundSource sources[] = {SoundSource::FM, SoundSource::SSG, SoundSource::RHYTHM, SoundSource::ADPCM};
	// Starts at 1 because kind 0 is the invalid one, which has an empty format and would fail the
	// size check.
	for (int t = 1; t <= 40; ++t) {
		const auto type = static_cast<EffectType>(t);
		SCOPED_TRACE(t);
		const QString format = effect_desc::getEffectFormat(type);
		ASSERT_EQ(format.size(), 4);
		// The first two characters of the format: "0Axy" gives "0A". For "Mxyy" they are "Mx",
		// where the x is a parameter's place, and the validation has to accept that as well.
		const std::string id = format.left(2).toStdString();
		bool known = false;
		// One matching source is enough. Several must be tried because an id can name different
		// kinds: "0V" belongs to both kind 20 and kind 22, so a single source could not confirm
		// both.
		for (SoundSource src : sources) known = known || effect_utils::validateEffectId(src, id) == type;
		EXPECT_TRUE(known) << id;
		EXPECT_FALSE(effect_desc::getEffectDescription(type).isEmpty());
		EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(type), format + " - " + effect_desc::getEffectDescription(type));
	}
}

// Every entry of the table as the status bar and the effect list show it: the format, the
// description and the two joined by " - " (the invalid kind shows its description alone).
TEST(EffectDescription, every_format_and_description_of_the_table)
{
	struct Entry
	{
		// Held as a plain number and cast in the loop, so a row can be compared with the numeric
		// range of the first test.
		int type;
		const char* format;
		const char* description;
	};
	const Entry table[] = {
		{0, "", "Invalid effect"},
		{1, "00xy", "Arpeggio, x: 2nd note (0-F), y: 3rd note (0-F)"},
		{2, "01xx", "Portamento up, xx: depth (00-FF)"},
		{3, "02xx", "Portamento down, xx: depth (00-FF)"},
		{4, "03xx", "Tone portamento, xx: depth (00-FF)"},
		{5, "04xy", "Vibrato, x: period (0-F), y: depth (0-F)"},
		{6, "07xx", "Tremolo, x: period (0-F), y: depth (0-F)"},
		{7, "08xx", "Pan, xx: 00 = no sound, 01 = right, 02 = left, 03 = center"},
		{8, "0Axy", "Volume slide, x: up (0-F), y: down (0-F)"},
		{9, "0Bxx", "Jump to beginning of order xx"},
		{10, "0Cxx", "End of song"},
		{11, "0Dxx", "Jump to step xx of next order"},
		{12, "0Fxx", "Change speed (xx: 00-1F), change tempo (xx: 20-FF)"},
		{13, "0Gxx", "Note delay, xx: count (00-FF)"},
		{14, "0Oxx", "Set groove xx"},
		{15, "0Pxx", "Detune, xx: pitch (00-FF)"},
		{16, "0Qxy", "Note slide up, x: count (0-F), y: semitone (0-F)"},
		{17, "0Rxy", "Note slide down, x: count (0-F), y: semitone (0-F)"},
		{18, "0Sxx", "Note release, xx: count (00-FF)"},
		{19, "0Txy", "Transpose delay, x: count (0-7: up, 8-F: down), y: semitone (0-F)"},
		{20, "0Vxx", "Master volume, xx: volume (00-3F)"},
		{21, "Mxyy", "Volume delay, x: count (0-F), yy: volume (00-FF)"},
		{22, "0Vxx", "Tone/Noise mix, xx: 00 = no sound, 01 = tone, 02 = noise, 03 = tone & noise"},
		{23, "0Wxx", "Noise pitch, xx: pitch (00-1F)"},
		{24, "0Ixx", "Hardware envelope period 1, xx: high byte (00-FF)"},
		{25, "0Jxx", "Hardware envelope period 2, xx: low byte (00-FF)"},
		{26, "0Hxy", "Auto envelope, x: shift amount (0-F), y: shape (0-F)"},
		{27, "FBxx", "FB control, xx: feedback value (00-07)"},
		{28, "Txyy", "TL control, x: operator (1-4), yy: total level (00-7F)"},
		{29, "MLxy", "ML control, x: operator (1-4), y: multiple (0-F)"},
		{30, "Axyy", "AR control, x: operator (1-4), yy: attack rate (00-1F)"},
		{31, "Dxyy", "DR control, x: operator (1-4), yy: decay rate (00-1F)"},
		{32, "RRxy", "RR control, x: operator (1-4), y: release rate (0-F)"},
		{33, "0Xxx", "Register address bank 0, xx: address (00-6B)"},
		{34, "0Yxx", "Register address bank 1, xx: address (00-6B)"},
		{35, "0Zxx", "Register value set, xx: value (00-FF)"},
		{36, "B0xx", "Brightness, xx: relative value (01-FF)"},
		{37, "FPxx", "Fine detune, xx: pitch (00-FF)"},
		{38, "ESxx", "Note cut, xx: count (00-FF)"},
		{39, "0Kxy", "Retrigger, x: volume slide (0-7: up, 8-F: down), y: tick (1-F)"},
		{40, "EAxy", "Extended volume slide, x: up (0-F), y: down (0-F)"},
	};
	// Kinds 0 to 40 make 41 rows, so a row lost or added by accident is noticed even if the others
	// still match.
	ASSERT_EQ(std::size(table), 41u);
	for (const Entry& e : table) {
		SCOPED_TRACE(e.type);
		const auto type = static_cast<EffectType>(e.type);
		EXPECT_EQ(effect_desc::getEffectFormat(type), QString(e.format));
		EXPECT_EQ(effect_desc::getEffectDescription(type), QString(e.description));
		// Kind 0 has no format, so joining it the usual way would leave a stray " - " in front of
		// "Invalid effect".
		const QString joined = e.type == 0 ? QString(e.description) : QString(e.format) + " - " + e.description;
		EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(type), joined);
	}
}

// Looks at the edges: a usual kind, kind 0, which is answered with texts, and numbers beyond the
// table, which must throw instead of returning some default.
TEST(EffectDescription, the_invalid_kind_and_types_outside_the_table)
{
	EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(EffectType::SongEnd), "0Cxx - End of song");
	EXPECT_EQ(effect_desc::getEffectFormatAndDetailString(EffectType::NoEffect), "Invalid effect");
	EXPECT_TRUE(effect_desc::getEffectFormat(EffectType::NoEffect).isEmpty());
	// The two "0V" kinds share a format; only the description tells them apart.
	EXPECT_NE(effect_desc::getEffectDescription(EffectType::MasterVolume),
			  effect_desc::getEffectDescription(EffectType::ToneNoiseMix));
	// 41 is the first number after the last kind and -1 the one before kind 0, so both ends of the
	// range are tested. The joined form has to pass the exception on to its caller too.
	EXPECT_THROW(effect_desc::getEffectFormat(static_cast<EffectType>(41)), std::out_of_range);
	EXPECT_THROW(effect_desc::getEffectDescription(static_cast<EffectType>(-1)), std::out_of_range);
	EXPECT_THROW(effect_desc::getEffectFormatAndDetailString(static_cast<EffectType>(41)), std::out_of_range);
}
