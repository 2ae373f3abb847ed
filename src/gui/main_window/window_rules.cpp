/*
 * Works out which menu actions are enabled, and builds the status bar texts and proposed file
 * names, from plain arguments without keeping any state. Each by... function returns a map holding
 * just the actions its rule decides, so the caller can lay one result over another. The pattern
 * rules share setTransforms and differ by jam mode, while the order and instrument list rules
 * switch the pattern-only groups off.
 */
#include "gui/main_window/window_rules.h"

#include <algorithm>

namespace window_rules
{
namespace
{
constexpr MenuAction PASTE_GROUP[] = { MenuAction::Paste, MenuAction::PasteMix, MenuAction::PasteOverwrite,
									   MenuAction::PasteInsert };
constexpr MenuAction TRANSFORMS[] = { MenuAction::Interpolate, MenuAction::Reverse, MenuAction::ReplaceInstrument,
									  MenuAction::Expand, MenuAction::Shrink };
constexpr MenuAction VALUE_CHANGES[] = { MenuAction::DecreaseNote, MenuAction::IncreaseNote,
										 MenuAction::DecreaseOctave, MenuAction::IncreaseOctave,
										 MenuAction::FineDecreaseValues, MenuAction::FineIncreaseValues,
										 MenuAction::CoarseDecreaseValues, MenuAction::CoarseIncreaseValues };
constexpr MenuAction ORDER_GROWTH[] = { MenuAction::InsertOrder, MenuAction::DuplicateOrder,
										MenuAction::ClonePatterns, MenuAction::CloneOrder };

template <size_t N>
void setAll(MenuStates& states, const MenuAction (&actions)[N], bool enabled)
{
	for (MenuAction a : actions) states[a] = enabled;
}

void setTransforms(MenuStates& states, bool selected, bool hasInstrument)
{
	states[MenuAction::Interpolate] = selected;
	states[MenuAction::Reverse] = selected;
	states[MenuAction::Expand] = selected;
	states[MenuAction::Shrink] = selected;
	// Replacing needs an instrument to put in, so a selection alone is not enough here.
	states[MenuAction::ReplaceInstrument] = selected && hasInstrument;
}
}

MenuStates byPatternSelection(const EditContext& ctx, bool patternFocused)
{
	MenuStates states;
	if (ctx.jamMode) {
		states[MenuAction::Copy] = false;
		states[MenuAction::Cut] = false;
		setAll(states, TRANSFORMS, false);
		return states;
	}
	states[MenuAction::Copy] = ctx.patternSelected;
	// Copy follows the selection alone, but Cut and the transforms change the pattern and so need
	// its focus as well.
	states[MenuAction::Cut] = ctx.patternSelected && patternFocused;
	if (patternFocused) setTransforms(states, ctx.patternSelected, ctx.hasCurrentInstrument);
	else setAll(states, TRANSFORMS, false);
	return states;
}

MenuStates byPatternFocus(const EditContext& ctx)
{
	MenuStates states;
	if (ctx.jamMode) {
		setAll(states, PASTE_GROUP, false);
		states[MenuAction::Delete] = false;
		setAll(states, TRANSFORMS, false);
		setAll(states, VALUE_CHANGES, false);
	}
	else {
		// The text's prefix tells what was copied: "PATTERN_..." enables all four pastes here,
		// while "ORDER_..." enables none.
		setAll(states, PASTE_GROUP, ctx.clipboardText.startsWith("PATTERN_"));
		states[MenuAction::Delete] = true;
		setTransforms(states, ctx.patternSelected, ctx.hasCurrentInstrument);
		setAll(states, VALUE_CHANGES, true);
	}
	// The selection rule is laid over last, so its values win; it also adds Copy and Cut, which
	// nothing above has set.
	for (const auto& [action, enabled] : byPatternSelection(ctx, true)) states[action] = enabled;
	return states;
}

MenuStates byOrderFocus(const EditContext& ctx)
{
	MenuStates states;
	states[MenuAction::Cut] = false;
	// Order data has just the plain paste; with pattern data on the clipboard even that is off.
	states[MenuAction::Paste] = ctx.clipboardText.startsWith("ORDER_");
	states[MenuAction::PasteMix] = false;
	states[MenuAction::PasteOverwrite] = false;
	states[MenuAction::PasteInsert] = false;
	states[MenuAction::Delete] = true;
	setAll(states, ORDER_GROWTH, ctx.canAddOrder);
	setAll(states, TRANSFORMS, false);
	setAll(states, VALUE_CHANGES, false);
	states[MenuAction::Copy] = ctx.orderSelected;
	return states;
}

MenuStates byOrderSelection(bool isSelected)
{
	return { { MenuAction::Copy, isSelected } };
}

MenuStates byInstrumentListFocus()
{
	MenuStates states;
	setAll(states, PASTE_GROUP, false);
	states[MenuAction::Delete] = true;
	setAll(states, TRANSFORMS, false);
	setAll(states, VALUE_CHANGES, false);
	return states;
}

MenuStates byCurrentTrack(SoundSource source, bool hasFreeInstrumentNumber)
{
	// With a number free, an ADPCM track offers both actions, FM and SSG only NewInstrument, and
	// RHYTHM neither.
	return { { MenuAction::NewInstrument, hasFreeInstrumentNumber && source != SoundSource::RHYTHM },
			 { MenuAction::NewDrumkit, hasFreeInstrumentNumber && source == SoundSource::ADPCM } };
}

QString positionText(int order, int step, bool hex)
{
	const int base = hex ? 16 : 10;
	const int width = hex ? 2 : 3;
	// Order 10, step 5 gives "0A/05" in hex and "010/005" in decimal; upper-casing matters only
	// for the hex letters.
	return QString("%1/%2").arg(order, width, base, QChar('0')).arg(step, width, base, QChar('0')).toUpper();
}

QString tempoText(bool groove, int tempo, int speed, int highlight, const QString& grooveText)
{
	if (groove) return grooveText;
	// Tempo 150 at speed 6 and highlight 4 gives 150 * 24 / 6 / 4, shown as "150.00 BPM"; a zero
	// or negative divisor shows "0.00 BPM".
	const double bpm = (speed > 0 && highlight > 0) ? tempo * 24.0 / speed / highlight : 0.0;
	return QString::number(bpm, 'f', 2) + " BPM";
}

QString sanitizeFileName(const QString& name)
{
	QString out;
	out.reserve(name.size());
	for (const QChar c : name) {
		// Separators are replaced before the dots are stripped, so "../a" becomes ".._a" and then
		// "_a".
		if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) out += '_';
		else out += c;
	}
	while (out.startsWith('.')) out.remove(0, 1);
	out = out.trimmed();
	return out.isEmpty() ? QStringLiteral("Untitled") : out;
}

int clampFilterIndex(int stored, int count)
{
	// A position outside the list falls back to the first entry, not to the nearest: 7 in a list
	// of 3 gives 0. An empty list gives 0 too.
	return (stored >= 0 && stored < count) ? stored : 0;
}
}
