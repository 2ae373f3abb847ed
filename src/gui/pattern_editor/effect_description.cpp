/*
 * Looks up an effect type in one constant table and returns its format code, its translated
 * description or both joined. The lookups share that table, which is built on first use and not
 * changed afterwards. Descriptions are stored untranslated and pass through
 * QCoreApplication::translate on each request, so the text follows whichever translator is
 * installed at that moment. A type without an entry makes the lookup throw, so a new effect kind
 * needs a row here before its text is requested.
 */
#include "gui/pattern_editor/effect_description.h"

#include <stdexcept>
#include <unordered_map>
#include <QCoreApplication>

namespace effect_desc
{
namespace
{
// The format is the same in every language and is returned as it stands; the description is the
// key for the translation lookup. Only its pointer is kept, so it must refer to text that lives as
// long as the table, as string literals do.
struct EffectDetail
{
	QString format;
	const char* description;
};

// Formats cannot serve as keys: MasterVolume and ToneNoiseMix share "0Vxx", so the type alone
// tells their descriptions apart.
const std::unordered_map<EffectType, EffectDetail>& details()
{
	// A static local is initialized on the first call, and by the language rules just once even
	// when threads arrive together. QT_TRANSLATE_NOOP only marks a literal for extraction and
	// yields it unchanged; its context must match the one in the translate calls, otherwise the
	// translation would not be found.
	static const std::unordered_map<EffectType, EffectDetail> DETAILS = {
		{EffectType::NoEffect, {"", QT_TRANSLATE_NOOP("EffectDescription", "Invalid effect")}},
		{EffectType::Arpeggio, {"00xy", QT_TRANSLATE_NOOP("EffectDescription", "Arpeggio, x: 2nd note (0-F), y: 3rd note (0-F)")}},
		{EffectType::PortamentoUp, {"01xx", QT_TRANSLATE_NOOP("EffectDescription", "Portamento up, xx: depth (00-FF)")}},
		{EffectType::PortamentoDown, {"02xx", QT_TRANSLATE_NOOP("EffectDescription", "Portamento down, xx: depth (00-FF)")}},
		{EffectType::TonePortamento, {"03xx", QT_TRANSLATE_NOOP("EffectDescription", "Tone portamento, xx: depth (00-FF)")}},
		{EffectType::Vibrato, {"04xy", QT_TRANSLATE_NOOP("EffectDescription", "Vibrato, x: period (0-F), y: depth (0-F)")}},
		{EffectType::Tremolo, {"07xx", QT_TRANSLATE_NOOP("EffectDescription", "Tremolo, x: period (0-F), y: depth (0-F)")}},
		{EffectType::Pan, {"08xx", QT_TRANSLATE_NOOP("EffectDescription", "Pan, xx: 00 = no sound, 01 = right, 02 = left, 03 = center")}},
		{EffectType::VolumeSlide, {"0Axy", QT_TRANSLATE_NOOP("EffectDescription", "Volume slide, x: up (0-F), y: down (0-F)")}},
		{EffectType::PositionJump, {"0Bxx", QT_TRANSLATE_NOOP("EffectDescription", "Jump to beginning of order xx")}},
		{EffectType::SongEnd, {"0Cxx", QT_TRANSLATE_NOOP("EffectDescription", "End of song")}},
		{EffectType::PatternBreak, {"0Dxx", QT_TRANSLATE_NOOP("EffectDescription", "Jump to step xx of next order")}},
		{EffectType::SpeedTempoChange, {"0Fxx", QT_TRANSLATE_NOOP("EffectDescription", "Change speed (xx: 00-1F), change tempo (xx: 20-FF)")}},
		{EffectType::NoteDelay, {"0Gxx", QT_TRANSLATE_NOOP("EffectDescription", "Note delay, xx: count (00-FF)")}},
		{EffectType::Groove, {"0Oxx", QT_TRANSLATE_NOOP("EffectDescription", "Set groove xx")}},
		{EffectType::Detune, {"0Pxx", QT_TRANSLATE_NOOP("EffectDescription", "Detune, xx: pitch (00-FF)")}},
		{EffectType::NoteSlideUp, {"0Qxy", QT_TRANSLATE_NOOP("EffectDescription", "Note slide up, x: count (0-F), y: semitone (0-F)")}},
		{EffectType::NoteSlideDown, {"0Rxy", QT_TRANSLATE_NOOP("EffectDescription", "Note slide down, x: count (0-F), y: semitone (0-F)")}},
		{EffectType::NoteRelease, {"0Sxx", QT_TRANSLATE_NOOP("EffectDescription", "Note release, xx: count (00-FF)")}},
		{EffectType::TransposeDelay, {"0Txy", QT_TRANSLATE_NOOP("EffectDescription", "Transpose delay, x: count (0-7: up, 8-F: down), y: semitone (0-F)")}},
		{EffectType::MasterVolume, {"0Vxx", QT_TRANSLATE_NOOP("EffectDescription", "Master volume, xx: volume (00-3F)")}},
		{EffectType::VolumeDelay, {"Mxyy", QT_TRANSLATE_NOOP("EffectDescription", "Volume delay, x: count (0-F), yy: volume (00-FF)")}},
		{EffectType::ToneNoiseMix, {"0Vxx", QT_TRANSLATE_NOOP("EffectDescription", "Tone/Noise mix, xx: 00 = no sound, 01 = tone, 02 = noise, 03 = tone & noise")}},
		{EffectType::NoisePitch, {"0Wxx", QT_TRANSLATE_NOOP("EffectDescription", "Noise pitch, xx: pitch (00-1F)")}},
		{EffectType::HardEnvHighPeriod, {"0Ixx", QT_TRANSLATE_NOOP("EffectDescription", "Hardware envelope period 1, xx: high byte (00-FF)")}},
		{EffectType::HardEnvLowPeriod, {"0Jxx", QT_TRANSLATE_NOOP("EffectDescription", "Hardware envelope period 2, xx: low byte (00-FF)")}},
		{EffectType::AutoEnvelope, {"0Hxy", QT_TRANSLATE_NOOP("EffectDescription", "Auto envelope, x: shift amount (0-F), y: shape (0-F)")}},
		{EffectType::FBControl, {"FBxx", QT_TRANSLATE_NOOP("EffectDescription", "FB control, xx: feedback value (00-07)")}},
		{EffectType::TLControl, {"Txyy", QT_TRANSLATE_NOOP("EffectDescription", "TL control, x: operator (1-4), yy: total level (00-7F)")}},
		{EffectType::MLControl, {"MLxy", QT_TRANSLATE_NOOP("EffectDescription", "ML control, x: operator (1-4), y: multiple (0-F)")}},
		{EffectType::ARControl, {"Axyy", QT_TRANSLATE_NOOP("EffectDescription", "AR control, x: operator (1-4), yy: attack rate (00-1F)")}},
		{EffectType::DRControl, {"Dxyy", QT_TRANSLATE_NOOP("EffectDescription", "DR control, x: operator (1-4), yy: decay rate (00-1F)")}},
		{EffectType::RRControl, {"RRxy", QT_TRANSLATE_NOOP("EffectDescription", "RR control, x: operator (1-4), y: release rate (0-F)")}},
		{EffectType::RegisterAddress0, {"0Xxx", QT_TRANSLATE_NOOP("EffectDescription", "Register address bank 0, xx: address (00-6B)")}},
		{EffectType::RegisterAddress1, {"0Yxx", QT_TRANSLATE_NOOP("EffectDescription", "Register address bank 1, xx: address (00-6B)")}},
		{EffectType::RegisterValue, {"0Zxx", QT_TRANSLATE_NOOP("EffectDescription", "Register value set, xx: value (00-FF)")}},
		{EffectType::Brightness, {"B0xx", QT_TRANSLATE_NOOP("EffectDescription", "Brightness, xx: relative value (01-FF)")}},
		{EffectType::FineDetune, {"FPxx", QT_TRANSLATE_NOOP("EffectDescription", "Fine detune, xx: pitch (00-FF)")}},
		{EffectType::NoteCut, {"ESxx", QT_TRANSLATE_NOOP("EffectDescription", "Note cut, xx: count (00-FF)")}},
		{EffectType::Retrigger, {"0Kxy", QT_TRANSLATE_NOOP("EffectDescription", "Retrigger, x: volume slide (0-7: up, 8-F: down), y: tick (1-F)")}},
		{EffectType::ExtendedVolumeSlide, {"EAxy", QT_TRANSLATE_NOOP("EffectDescription", "Extended volume slide, x: up (0-F), y: down (0-F)")}},
	};
	return DETAILS;
}
}

QString getEffectFormat(EffectType type)
{
	// at() throws for a type without an entry, whereas operator[] would need a mutable map and add
	// an empty row to it.
	return details().at(type).format;
}

QString getEffectDescription(EffectType type)
{
	// When no translation is found, translate returns the English source text.
	return QCoreApplication::translate("EffectDescription", details().at(type).description);
}

QString getEffectFormatAndDetailString(EffectType type)
{
	// One lookup serves both parts. The reference stays valid because the table lives until the
	// program ends and is not altered.
	const EffectDetail& d = details().at(type);
	const QString desc = QCoreApplication::translate("EffectDescription", d.description);
	// The invalid effect has an empty format, so joining the parts would give " - Invalid effect"
	// with a stray separator.
	if (type == EffectType::NoEffect) return desc;
	// With no translation installed, Groove gives "0Oxx - Set groove xx".
	return d.format + " - " + desc;
}
}
