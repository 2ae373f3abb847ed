/*
 * Supplies the built-in key layouts, shortcuts and FM envelope text formats, and turns a pressed
 * key into a note key. The constant tables at the top feed the Configuration constructor, which
 * copies them into the object's own maps and lists, so later changes to the settings leave the
 * tables as they are. The layout maps are built during static initialisation, so no Configuration
 * may be constructed by a static initialiser of another source file, which could run before them.
 * getJamKeyFromLayoutMapping then reads the active layout through the public getters.
 */
#include "configuration/configuration.h"

#include <stdexcept>
#include <utility>
#include <QKeySequence>
#include <QString>

namespace
{
using KeyLayout = Configuration::KeyLayout;
using SA = Configuration::ShortcutAction;

// Built from pairs in note-key order, so each table reads like a row of the keyboard.
KeyLayout makeLayout(const char* const (&texts)[30])
{
	// The position in the table is the value of the JamKey, so entry 0 plays JamKey 0 and entry 15
	// plays JamKey 15. emplace keeps the first of two equal texts, so a repeated text would leave
	// the later note key without a key.
	KeyLayout layout;
	for (int i = 0; i < 30; ++i) layout.emplace(texts[i], static_cast<JamKey>(i));
	return layout;
}

// A table must list all 30 texts: a shorter list still compiles, but its tail is filled with null
// pointers, from which no std::string can be made.
const char* const QWERTY_TEXTS[30] = {
	"Z", "S", "X", "D", "C", "V", "G", "B", "H", "N", "J", "M", ",", "L", ".",
	"Q", "2", "W", "3", "E", "R", "5", "T", "6", "Y", "7", "U", "I", "9", "O",
};
// Differs from QWERTY in two places: Y and Z trade entries 0 and 24.
const char* const QWERTZ_TEXTS[30] = {
	"Y", "S", "X", "D", "C", "V", "G", "B", "H", "N", "J", "M", ",", "L", ".",
	"Q", "2", "W", "3", "E", "R", "5", "T", "6", "Z", "7", "U", "I", "9", "O",
};
// The escaped texts are UTF-8 bytes, the encoding QString::fromStdString expects when the lookup
// parses them.
const char* const AZERTY_TEXTS[30] = {
	"W", "S", "X", "D", "C", "V", "G", "B", "H", "N", "J", ",", ";", "L", ".",
	"A", "\xC3\x89", "Z", "\"", "E", "R", "(", "T", "-", "Y", "\xC3\x88", "U", "I", "\xC3\x87", "O",
};

const KeyLayout KEY_MAP_QWERTY = makeLayout(QWERTY_TEXTS);
const KeyLayout KEY_MAP_QWERTZ = makeLayout(QWERTZ_TEXTS);
const KeyLayout KEY_MAP_AZERTY = makeLayout(AZERTY_TEXTS);

// Each entry names its action, so the order is free: KeyCut stands second here though it is last
// in the enum.
const std::pair<SA, const char*> DEFAULT_SHORTCUTS[] = {
	{ SA::KeyOff, "-" }, { SA::KeyCut, "" }, { SA::OctaveUp, "Num+*" }, { SA::OctaveDown, "Num+/" },
	{ SA::EchoBuffer, "^" }, { SA::PlayAndStop, "Return" }, { SA::Play, "" },
	{ SA::PlayFromStart, "F5" }, { SA::PlayPattern, "F6" }, { SA::PlayFromCursor, "F7" },
	{ SA::PlayFromMarker, "Ctrl+F7" }, { SA::PlayStep, "Ctrl+Return" }, { SA::Stop, "F8" },
	{ SA::FocusOnPattern, "F2" }, { SA::FocusOnOrder, "F3" }, { SA::FocusOnInstrument, "F4" },
	{ SA::ToggleEditJam, "Space" }, { SA::SetMarker, "Ctrl+B" }, { SA::PasteMix, "Ctrl+M" },
	{ SA::PasteOverwrite, "" }, { SA::PasteInsert, "" }, { SA::SelectAll, "Ctrl+A" },
	{ SA::Deselect, "Esc" }, { SA::SelectRow, "" }, { SA::SelectColumn, "" },
	{ SA::SelectPattern, "" }, { SA::SelectOrder, "" }, { SA::GoToStep, "Alt+G" },
	{ SA::ToggleTrack, "Alt+F9" }, { SA::SoloTrack, "Alt+F10" }, { SA::Interpolate, "Ctrl+G" },
	{ SA::Reverse, "Ctrl+R" }, { SA::GoToPrevOrder, "Ctrl+Left" }, { SA::GoToNextOrder, "Ctrl+Right" },
	{ SA::ToggleBookmark, "Ctrl+K" }, { SA::PrevBookmark, "Ctrl+PgUp" },
	{ SA::NextBookmark, "Ctrl+PgDown" }, { SA::DecreaseNote, "Ctrl+F1" },
	{ SA::IncreaseNote, "Ctrl+F2" }, { SA::DecreaseOctave, "Ctrl+F3" },
	{ SA::IncreaseOctave, "Ctrl+F4" }, { SA::PrevInstrument, "Alt+Left" },
	{ SA::NextInstrument, "Alt+Right" }, { SA::MaskInstrument, "" }, { SA::MaskVolume, "" },
	{ SA::EditInstrument, "Ctrl+I" }, { SA::FollowMode, "ScrollLock" },
	{ SA::DuplicateOrder, "Ctrl+D" }, { SA::ClonePatterns, "Alt+D" }, { SA::CloneOrder, "" },
	{ SA::ReplaceInstrument, "Alt+S" }, { SA::ExpandPattern, "" }, { SA::ShrinkPattern, "" },
	{ SA::FineDecreaseValues, "Shift+F1" }, { SA::FineIncreaseValues, "Shift+F2" },
	{ SA::CoarseDecreaseValues, "Shift+F3" }, { SA::CoarseIncreaseValues, "Shift+F4" },
	{ SA::ExpandEffect, "Alt+L" }, { SA::ShrinkEffect, "Alt+K" },
	{ SA::PrevHighlightedStep, "Ctrl+Up" }, { SA::NextHighlightedStep, "Ctrl+Down" },
	{ SA::IncPtnSize, "" }, { SA::DecPtnSize, "" }, { SA::IncEditStep, "" }, { SA::DecEditStep, "" },
	{ SA::DispEffectList, "F1" }, { SA::PrevSong, "" }, { SA::NextSong, "" },
	{ SA::JamVolumeUp, "" }, { SA::JamVolumeDown, "" },
};
// Compares counts alone, so a repeated action would hide a missing one; each action must appear
// exactly once.
static_assert(sizeof(DEFAULT_SHORTCUTS) / sizeof(DEFAULT_SHORTCUTS[0]) == Configuration::SHORTCUT_ACTION_COUNT,
			  "every shortcut action needs a default");

// Builds a type list from runs: a run is either some Skips or the nine fields of one operator.
class TypeListBuilder
{
public:
	TypeListBuilder& skip(int n = 1)
	{
		// n is cast to an unsigned type, so it must not be negative.
		types_.insert(types_.end(), static_cast<std::size_t>(n), FMEnvelopeTextType::Skip);
		return *this;
	}
	TypeListBuilder& al() { return add(FMEnvelopeTextType::AL); }
	TypeListBuilder& fb() { return add(FMEnvelopeTextType::FB); }
	TypeListBuilder& op(int n)
	{
		// Operators count from 1 and rely on the enum holding nine consecutive fields for each,
		// starting at AR1: op(2) begins 9 places after AR1 and op(4) 27 places after it.
		int first = static_cast<int>(FMEnvelopeTextType::AR1) + 9 * (n - 1);
		for (int i = 0; i < 9; ++i) add(static_cast<FMEnvelopeTextType>(first + i));
		return *this;
	}
	std::vector<FMEnvelopeTextType> build() const { return types_; }

private:
	std::vector<FMEnvelopeTextType> types_;

	TypeListBuilder& add(FMEnvelopeTextType t)
	{
		types_.push_back(t);
		return *this;
	}
};

std::vector<FMEnvelopeText> defaultFMEnvelopeTexts()
{
	using B = TypeListBuilder;
	// The calls follow the order of the values in the text, so moving one changes which field a
	// number lands in. VOPM is the longest: 7 skips, FB, AL, 5 skips, 36 operator fields, 9 skips
	// between operators and 2 at the end make 61.
	return {
		{ "PMD", B().skip().al().fb().op(1).skip().op(2).skip().op(3).skip().op(4).skip().build() },
		{ "FMP", B().skip().op(1).op(2).op(3).op(4).al().fb().build() },
		{ "FMP7", B().skip().op(1).skip().op(2).skip().op(3).skip().op(4).skip().al().fb().build() },
		{ "VOPM", B().skip(7).fb().al().skip(5).op(1).skip(3).op(2).skip(3).op(3).skip(3).op(4).skip(2).build() },
		{ "NRTDRV", B().skip().al().fb().skip().op(1).skip(2).op(2).skip(2).op(3).skip(2).op(4).skip(2).build() },
		{ "MXDRV", B().skip().op(1).skip(2).op(2).skip(2).op(3).skip(2).op(4).skip(2).al().fb().skip().build() },
		{ "MMLDRV", B().skip().al().fb().op(1).skip(2).op(2).skip(2).op(3).skip(2).op(4).skip(2).build() },
		{ "MUCOM88", B().skip().fb().al().op(1).op(2).op(3).op(4).build() },
	};
}
}

Configuration::Configuration()
{
	for (const auto& [action, text] : DEFAULT_SHORTCUTS) shortcuts_.emplace(action, text);
	// Custom gets an empty map instead of no entry, so getCustomLayoutKeys finds it and a lookup
	// with Custom active reports an unmapped key, not an unmapped layout.
	mappingLayouts_ = {
		{ KeyboardLayout::Custom, {} },
		{ KeyboardLayout::QWERTY, KEY_MAP_QWERTY },
		{ KeyboardLayout::QWERTZ, KEY_MAP_QWERTZ },
		{ KeyboardLayout::AZERTY, KEY_MAP_AZERTY },
	};
	fmEnvelopeTexts_ = defaultFMEnvelopeTexts();
}

void Configuration::setShortcuts(ShortcutMap shortcuts)
{
	// emplace leaves existing entries alone, so the new texts win and just the gaps are filled.
	// The current map holds every action from construction on, which carries the full set over
	// from call to call.
	for (const auto& entry : shortcuts_) shortcuts.emplace(entry.first, std::string());
	shortcuts_ = std::move(shortcuts);
}

Configuration::KeyLayout Configuration::getCustomLayoutKeys() const
{
	return mappingLayouts_.at(KeyboardLayout::Custom);
}

void Configuration::setCustomLayoutKeys(const KeyLayout& layout)
{
	KeyLayout& custom = mappingLayouts_[KeyboardLayout::Custom];
	// The argument may be the stored map itself, reached through getMappingLayouts; then there is
	// nothing to copy.
	if (&custom != &layout) custom = layout;
}

JamKey getJamKeyFromLayoutMapping(Qt::Key key, std::weak_ptr<Configuration> config)
{
	// The shared pointer is held to the end of the function because layouts and it refer into the
	// settings object.
	std::shared_ptr<Configuration> cfg = config.lock();
	if (!cfg) throw std::runtime_error("Configuration expired");
	const Configuration::KeyboardLayout active = cfg->getNoteEntryLayout();
	const auto& layouts = cfg->getMappingLayouts();
	const auto it = layouts.find(active);
	if (it == layouts.end()) throw std::out_of_range("Unmapped Layout");

	// Matching key sequences, not texts: a lower-case letter or accented letter names the
	// same key as its upper-case form, and a text with a modifier never matches a bare key.
	const QKeySequence pressed(key);
	// The map has no fixed order, so if two texts name the same key, such as "a" and "A", either
	// one's note key may be returned.
	for (const auto& [text, jamKey] : it->second) {
		const QKeySequence mapped = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::NativeText);
		// An empty text binds no key, not even a key event without a key code.
		if (mapped.isEmpty()) continue;
		// A text of several keys, such as "Z, S", matches a pressed Z only partially and is passed
		// over.
		if (pressed.matches(mapped) == QKeySequence::ExactMatch) return jamKey;
	}
	throw std::invalid_argument("Unmapped key");
}
