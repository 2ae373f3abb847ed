/*
 * Checks how a sound source, an effect id and a value become a typed effect. The first test drives
 * validateEffectId through a table holding one expected type per source. The other two drive
 * validateEffect, which also looks at the value and packs the digit of ids such as T5 into the
 * bits above it. The two functions differ on purpose for malformed digits: "TZ" has a type by id
 * alone, yet gives no effect once a value has to be built. The tests share no mutable state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/effect.h"

namespace
{
// The order must match the columns of IdCase::types, because the first test uses one index for
// both arrays. Swapping two entries here would compare each id against another source's type.
constexpr SoundSource SOURCES[] = {SoundSource::FM, SoundSource::SSG, SoundSource::RHYTHM, SoundSource::ADPCM};

// Gives failure traces a readable source name. The fallback after the switch is reached only by a
// value outside the four enumerators.
const char* sourceName(SoundSource s)
{
	switch (s) {
	case SoundSource::FM: return "FM";
	case SoundSource::SSG: return "SSG";
	case SoundSource::RHYTHM: return "RHYTHM";
	case SoundSource::ADPCM: return "ADPCM";
	}
	return "?";
}

using E = EffectType;

// Type per source, in the order FM, SSG, RHYTHM, ADPCM.
struct IdCase
{
	const char* id;
	// Exactly one entry per element of SOURCES; an entry left out would be value-initialised
	// silently instead of failing to compile.
	EffectType types[4];
};

// Ids are matched whole and with case: "0B" is a position jump, while "0b", "0" and "0BB" give no
// effect. Support also varies by source, so the same id can change meaning: "0V" is ToneNoiseMix
// on SSG, MasterVolume on RHYTHM and nothing on FM or ADPCM.
const IdCase ID_CASES[] = {
	{"00", {E::Arpeggio, E::Arpeggio, E::NoEffect, E::Arpeggio}},
	{"01", {E::PortamentoUp, E::PortamentoUp, E::NoEffect, E::PortamentoUp}},
	{"02", {E::PortamentoDown, E::PortamentoDown, E::NoEffect, E::PortamentoDown}},
	{"03", {E::TonePortamento, E::TonePortamento, E::NoEffect, E::TonePortamento}},
	{"04", {E::Vibrato, E::Vibrato, E::NoEffect, E::Vibrato}},
	{"07", {E::Tremolo, E::Tremolo, E::NoEffect, E::Tremolo}},
	{"08", {E::Pan, E::NoEffect, E::Pan, E::Pan}},
	{"0A", {E::VolumeSlide, E::VolumeSlide, E::NoEffect, E::VolumeSlide}},
	{"0B", {E::PositionJump, E::PositionJump, E::PositionJump, E::PositionJump}},
	{"0C", {E::SongEnd, E::SongEnd, E::SongEnd, E::SongEnd}},
	{"0D", {E::PatternBreak, E::PatternBreak, E::PatternBreak, E::PatternBreak}},
	{"0F", {E::SpeedTempoChange, E::SpeedTempoChange, E::SpeedTempoChange, E::SpeedTempoChange}},
	{"0G", {E::NoteDelay, E::NoteDelay, E::NoteDelay, E::NoteDelay}},
	{"0H", {E::NoEffect, E::AutoEnvelope, E::NoEffect, E::NoEffect}},
	{"0I", {E::NoEffect, E::HardEnvHighPeriod, E::NoEffect, E::NoEffect}},
	{"0J", {E::NoEffect, E::HardEnvLowPeriod, E::NoEffect, E::NoEffect}},
	{"0K", {E::Retrigger, E::Retrigger, E::Retrigger, E::Retrigger}},
	{"0O", {E::Groove, E::Groove, E::Groove, E::Groove}},
	{"0P", {E::Detune, E::Detune, E::NoEffect, E::Detune}},
	{"0Q", {E::NoteSlideUp, E::NoteSlideUp, E::NoEffect, E::NoteSlideUp}},
	{"0R", {E::NoteSlideDown, E::NoteSlideDown, E::NoEffect, E::NoteSlideDown}},
	{"0S", {E::NoteRelease, E::NoteRelease, E::NoteRelease, E::NoteRelease}},
	{"0T", {E::TransposeDelay, E::TransposeDelay, E::NoEffect, E::TransposeDelay}},
	{"0V", {E::NoEffect, E::ToneNoiseMix, E::MasterVolume, E::NoEffect}},
	{"0W", {E::NoEffect, E::NoisePitch, E::NoEffect, E::NoEffect}},
	{"0X", {E::RegisterAddress0, E::RegisterAddress0, E::RegisterAddress0, E::RegisterAddress0}},
	{"0Y", {E::RegisterAddress1, E::RegisterAddress1, E::RegisterAddress1, E::RegisterAddress1}},
	{"0Z", {E::RegisterValue, E::RegisterValue, E::RegisterValue, E::RegisterValue}},
	{"B0", {E::Brightness, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"EA", {E::ExtendedVolumeSlide, E::ExtendedVolumeSlide, E::NoEffect, E::ExtendedVolumeSlide}},
	{"ES", {E::NoteCut, E::NoteCut, E::NoteCut, E::NoteCut}},
	{"FB", {E::FBControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"FP", {E::FineDetune, E::FineDetune, E::NoEffect, E::FineDetune}},
	{"ML", {E::MLControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"RR", {E::RRControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	// Letter and digit: only the letter decides the type.
	{"T5", {E::TLControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"A1", {E::ARControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"DF", {E::DRControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"M3", {E::VolumeDelay, E::VolumeDelay, E::VolumeDelay, E::VolumeDelay}},
	{"TZ", {E::TLControl, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"MA", {E::VolumeDelay, E::VolumeDelay, E::VolumeDelay, E::VolumeDelay}},
	// Not effects.
	{"--", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"0b", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"t5", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"05", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"0", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"0BB", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
	{"FF", {E::NoEffect, E::NoEffect, E::NoEffect, E::NoEffect}},
};

TEST(EffectUtilsTest, IdMapsToTypePerSoundSource)
{
	for (const auto& c : ID_CASES) {
		for (int s = 0; s < 4; ++s) {
			// Starting from a std::string makes each + a concatenation; two plain character
			// pointers could not be added. The trace tells which of the four columns failed, since
			// all share one EXPECT line.
			SCOPED_TRACE(std::string("id \"") + c.id + "\" on " + sourceName(SOURCES[s]));
			EXPECT_EQ(effect_utils::validateEffectId(SOURCES[s], c.id), c.types[s]);
		}
	}
}

// Covers the two ways a value is carried, unchanged or with a digit above it, and the rejections.
// A rejected effect must have both type NoEffect and value -1, so the value that was passed in
// does not leak through.
TEST(EffectUtilsTest, ValidateEffectCarriesTheValue)
{
	struct Case
	{
		const char* name;
		SoundSource source;
		const char* id;
		// The raw value before any digit is merged in; -1 means the value column is empty, whereas
		// 0 is a real value.
		int value;
		Effect want;
	};
	// For "T5" with 0x20 the digit 5 moves up eight bits and the value fills the low byte: 0x500 |
	// 0x20 = 0x520. The digit is hexadecimal, so "MF" with 0x0A gives 0xF0A. "D0" with 0x05 stays
	// 0x005, which shows that digit 0 is valid and not treated as missing.
	const Case cases[] = {
		{"plain effect", SoundSource::FM, "0A", 0x12, {E::VolumeSlide, 0x12}},
		{"empty value", SoundSource::FM, "0A", -1, {E::NoEffect, -1}},
		{"id not valid on source", SoundSource::SSG, "FB", 3, {E::NoEffect, -1}},
		{"empty id with a value", SoundSource::ADPCM, "--", 5, {E::NoEffect, -1}},
		{"zero value", SoundSource::RHYTHM, "0V", 0, {E::MasterVolume, 0}},
		{"TL digit", SoundSource::FM, "T5", 0x20, {E::TLControl, 0x520}},
		{"TL digit 2", SoundSource::FM, "T2", 0x3F, {E::TLControl, 0x23F}},
		{"AR digit", SoundSource::FM, "A4", 0x1F, {E::ARControl, 0x41F}},
		{"DR digit 0", SoundSource::FM, "D0", 0x05, {E::DRControl, 0x005}},
		{"volume delay hex letter", SoundSource::SSG, "MF", 0x0A, {E::VolumeDelay, 0xF0A}},
		{"volume delay on rhythm", SoundSource::RHYTHM, "M3", 0x1C, {E::VolumeDelay, 0x31C}},
		{"TL on SSG", SoundSource::SSG, "T5", 0x20, {E::NoEffect, -1}},
		// Malformed ids read from files become no effect instead of failing.
		{"bad digit", SoundSource::FM, "TZ", 1, {E::NoEffect, -1}},
		{"dash digit", SoundSource::FM, "A-", 1, {E::NoEffect, -1}},
		{"lower-case digit", SoundSource::FM, "Ta", 1, {E::NoEffect, -1}},
		{"lower-case letter", SoundSource::FM, "t5", 1, {E::NoEffect, -1}},
		{"letter alone", SoundSource::ADPCM, "M", 1, {E::NoEffect, -1}},
		{"space digit", SoundSource::SSG, "M ", 1, {E::NoEffect, -1}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const Effect got = effect_utils::validateEffect(c.source, c.id, c.value);
		EXPECT_EQ(got.type, c.want.type);
		EXPECT_EQ(got.value, c.want.value);
	}
}

// Runs all 16 digits for the four letter families on FM, a source where each of them is valid. The
// table above only samples a few digits.
TEST(EffectUtilsTest, EveryDigitOfLetterIdsLandsAboveTheValue)
{
	const std::string digits = "0123456789ABCDEF";
	const struct
	{
		char letter;
		EffectType type;
	} letters[] = {{'A', E::ARControl}, {'D', E::DRControl}, {'T', E::TLControl}, {'M', E::VolumeDelay}};
	for (const auto& l : letters) {
		for (size_t d = 0; d < digits.size(); ++d) {
			// Braces select the initializer-list constructor and give a two-character string.
			// Parentheses would read the letter as a repeat count for the digit.
			const std::string id{l.letter, digits[d]};
			SCOPED_TRACE(id);
			const Effect got = effect_utils::validateEffect(SoundSource::FM, id, 0x7F);
			EXPECT_EQ(got.type, l.type);
			// The position in digits is also the digit's numeric value, so 'F' at 15 expects 0xF00
			// | 0x7F = 0xF7F. The cast turns the unsigned shift result into int before it is
			// compared with the effect's value.
			EXPECT_EQ(got.value, static_cast<int>(d << 8) | 0x7F);
		}
	}
}
}
