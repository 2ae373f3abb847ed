/*
 * Turns an effect id, a sound source and a value into a typed effect. validateEffectId searches
 * the table of exact ids first and falls back to the id's first letter; validateEffect builds on
 * it and, for the letter-based types, packs the id's second character into the value. Combinations
 * that do not fit give NoEffect instead of an exception.
 */
#include "module/effect.h"

#include <array>

namespace effect_utils
{
namespace
{
// Sources are combined with OR and tested with AND, so every SoundSource value used here has to be
// a separate bit.
constexpr int SRC_FM = static_cast<int>(SoundSource::FM);
constexpr int SRC_SSG = static_cast<int>(SoundSource::SSG);
constexpr int SRC_RHYTHM = static_cast<int>(SoundSource::RHYTHM);
constexpr int SRC_ADPCM = static_cast<int>(SoundSource::ADPCM);
constexpr int SRC_ALL = SRC_FM | SRC_SSG | SRC_RHYTHM | SRC_ADPCM;
constexpr int SRC_TONAL = SRC_FM | SRC_SSG | SRC_ADPCM;

struct ExactId
{
	char id[3];
	EffectType type;
	int sources;
};

// Two-character ids matched exactly; they win over the letter rule below ("ML" is never
// a volume delay). "0V" is listed once per meaning.
constexpr std::array<ExactId, 36> EXACT_IDS = {{
	{"00", EffectType::Arpeggio, SRC_TONAL},
	{"01", EffectType::PortamentoUp, SRC_TONAL},
	{"02", EffectType::PortamentoDown, SRC_TONAL},
	{"03", EffectType::TonePortamento, SRC_TONAL},
	{"04", EffectType::Vibrato, SRC_TONAL},
	{"07", EffectType::Tremolo, SRC_TONAL},
	{"08", EffectType::Pan, SRC_FM | SRC_RHYTHM | SRC_ADPCM},
	{"0A", EffectType::VolumeSlide, SRC_TONAL},
	{"0B", EffectType::PositionJump, SRC_ALL},
	{"0C", EffectType::SongEnd, SRC_ALL},
	{"0D", EffectType::PatternBreak, SRC_ALL},
	{"0F", EffectType::SpeedTempoChange, SRC_ALL},
	{"0G", EffectType::NoteDelay, SRC_ALL},
	{"0H", EffectType::AutoEnvelope, SRC_SSG},
	{"0I", EffectType::HardEnvHighPeriod, SRC_SSG},
	{"0J", EffectType::HardEnvLowPeriod, SRC_SSG},
	{"0K", EffectType::Retrigger, SRC_ALL},
	{"0O", EffectType::Groove, SRC_ALL},
	{"0P", EffectType::Detune, SRC_TONAL},
	{"0Q", EffectType::NoteSlideUp, SRC_TONAL},
	{"0R", EffectType::NoteSlideDown, SRC_TONAL},
	{"0S", EffectType::NoteRelease, SRC_ALL},
	{"0T", EffectType::TransposeDelay, SRC_TONAL},
	{"0V", EffectType::ToneNoiseMix, SRC_SSG},
	{"0V", EffectType::MasterVolume, SRC_RHYTHM},
	{"0W", EffectType::NoisePitch, SRC_SSG},
	{"0X", EffectType::RegisterAddress0, SRC_ALL},
	{"0Y", EffectType::RegisterAddress1, SRC_ALL},
	{"0Z", EffectType::RegisterValue, SRC_ALL},
	{"B0", EffectType::Brightness, SRC_FM},
	{"EA", EffectType::ExtendedVolumeSlide, SRC_TONAL},
	{"ES", EffectType::NoteCut, SRC_ALL},
	{"FB", EffectType::FBControl, SRC_FM},
	{"FP", EffectType::FineDetune, SRC_TONAL},
	{"ML", EffectType::MLControl, SRC_FM},
	{"RR", EffectType::RRControl, SRC_FM},
}};

// Upper-case hex digit value; -1 for anything else (lower case included).
constexpr int hexDigitValue(char c) noexcept
{
	if (c >= '0' && c <= '9') return c - '0';
	if (c >= 'A' && c <= 'F') return c - 'A' + 10;
	return -1;
}

// Lists exactly the types the letter rule can return. A type added there but not here would have
// its second character ignored.
bool hasDigitInId(EffectType type) noexcept
{
	switch (type) {
	case EffectType::VolumeDelay:
	case EffectType::TLControl:
	case EffectType::ARControl:
	case EffectType::DRControl:
		return true;
	default:
		return false;
	}
}
}

EffectType validateEffectId(SoundSource source, const std::string& id) noexcept
{
	const int src = static_cast<int>(source);
	if (id.size() == 2) {
		bool matched = false;
		for (const auto& entry : EXACT_IDS) {
			if (id[0] != entry.id[0] || id[1] != entry.id[1]) continue;
			// The search goes on after a source mismatch, because an id may be listed again: "0V"
			// on RHYTHM fails the SSG entry and matches the next.
			matched = true;
			if (entry.sources & src) return entry.type;
		}
		// A known id on the wrong source stops here; otherwise "ML" on SSG would fall through to
		// 'M' and become a volume delay.
		if (matched) return EffectType::NoEffect;
	}

	if (id.empty()) return EffectType::NoEffect;
	// The second character is not checked at this point: "MG" yields VolumeDelay, and
	// validateEffect then rejects it.
	switch (id[0]) {
	case 'A':
		return source == SoundSource::FM ? EffectType::ARControl : EffectType::NoEffect;
	case 'D':
		return source == SoundSource::FM ? EffectType::DRControl : EffectType::NoEffect;
	case 'T':
		return source == SoundSource::FM ? EffectType::TLControl : EffectType::NoEffect;
	case 'M':
		return EffectType::VolumeDelay;
	default:
		return EffectType::NoEffect;
	}
}

Effect validateEffect(SoundSource source, const std::string& id, int value) noexcept
{
	constexpr Effect NONE = {EffectType::NoEffect, -1};
	// -1 stands for an absent value, so even a valid id gives no effect.
	if (value == -1) return NONE;

	const EffectType type = validateEffectId(source, id);
	if (type == EffectType::NoEffect) return NONE;

	if (hasDigitInId(type)) {
		const int digit = id.size() < 2 ? -1 : hexDigitValue(id[1]);
		if (digit < 0) return NONE;
		// The digit goes above the low eight bits: "M3" with value 0x20 gives 0x320. Values above
		// 0xFF would overlap it.
		return {type, value | (digit << 8)};
	}
	return {type, value};
}
}
