/*
 * Checks the window's rules as plain functions, without building a window. The menu rules take an
 * EditContext or a few values and return a map from action to enabled state; an action missing
 * from the map is one the rule does not decide. stateOf reads that map and editMode builds the
 * usual context, while the last tests cover the status texts, file names and filter positions.
 */
#include <gtest/gtest.h>
#include "gui/main_window/window_rules.h"

using namespace window_rules;

namespace
{
// Looks an action up without adding it to the map. A missing entry fails the test and reads as
// false, so an undecided action cannot pass for a disabled one.
bool stateOf(const MenuStates& states, MenuAction action)
{
	auto it = states.find(action);
	if (it == states.end()) ADD_FAILURE() << "the rule leaves action " << static_cast<int>(action) << " alone";
	return it != states.end() && it->second;
}

// Builds a context outside jam mode. Fields not named here, such as orderSelected and canAddOrder,
// keep their defaults.
EditContext editMode(bool selected, bool instrument, const QString& clipboard)
{
	EditContext ctx;
	ctx.jamMode = false;
	ctx.patternSelected = selected;
	ctx.hasCurrentInstrument = instrument;
	ctx.clipboardText = clipboard;
	return ctx;
}
}

TEST(WindowRulesTest, JamModeDisablesEveryPatternEditAndCopy)
{
	EditContext ctx;
	// Selection and clipboard would allow copying and pasting in edit mode, so jam mode alone must
	// account for the disabled actions.
	ctx.jamMode = true;
	ctx.patternSelected = true;
	ctx.clipboardText = "PATTERN_COPY:0,1,";
	const MenuStates states = byPatternFocus(ctx);
	for (MenuAction a : { MenuAction::Paste, MenuAction::PasteMix, MenuAction::Delete, MenuAction::Copy,
						  MenuAction::Cut, MenuAction::Interpolate, MenuAction::ReplaceInstrument,
						  MenuAction::CoarseIncreaseValues }) {
		SCOPED_TRACE(static_cast<int>(a));
		EXPECT_FALSE(stateOf(states, a));
	}
}

TEST(WindowRulesTest, PatternFocusFollowsSelectionClipboardAndInstrument)
{
	struct Case
	{
		const char* name;
		bool selected;
		bool instrument;
		QString clipboard;
		bool paste, copy, cut, interpolate, replace;
	};
	const Case cases[] = {
		{ "selection_and_instrument", true, true, "PATTERN_CUT:x", true, true, true, true, true },
		{ "selection_without_instrument", true, false, "PATTERN_COPY:x", true, true, true, true, false },
		{ "no_selection", false, true, "PATTERN_COPY:x", true, false, false, false, false },
		{ "order_text_on_clipboard", true, true, "ORDER_COPY:0,0,", false, true, true, true, true },
		{ "lower_case_prefix", false, false, "pattern_copy:", false, false, false, false, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Paste depends on the clipboard prefix, in exact case; Copy, Cut and Interpolate need a
		// selection, and ReplaceInstrument needs an instrument too.
		const MenuStates s = byPatternFocus(editMode(c.selected, c.instrument, c.clipboard));
		EXPECT_EQ(stateOf(s, MenuAction::Paste), c.paste);
		EXPECT_EQ(stateOf(s, MenuAction::PasteInsert), c.paste);
		EXPECT_EQ(stateOf(s, MenuAction::Copy), c.copy);
		EXPECT_EQ(stateOf(s, MenuAction::Cut), c.cut);
		EXPECT_EQ(stateOf(s, MenuAction::Interpolate), c.interpolate);
		EXPECT_EQ(stateOf(s, MenuAction::ReplaceInstrument), c.replace);
		// Enabled in every case of the table, even with no selection and no instrument.
		EXPECT_TRUE(stateOf(s, MenuAction::Delete));
		EXPECT_TRUE(stateOf(s, MenuAction::IncreaseOctave));
	}
}

TEST(WindowRulesTest, SelectionReportedWhileAnotherPlaceHasFocusEnablesCopyOnly)
{
	// The false says that the pattern editor does not have the focus; the same selection then
	// enables Copy but no action that edits.
	const MenuStates s = byPatternSelection(editMode(true, true, QString()), false);
	EXPECT_TRUE(stateOf(s, MenuAction::Copy));
	EXPECT_FALSE(stateOf(s, MenuAction::Cut));
	EXPECT_FALSE(stateOf(s, MenuAction::Expand));
}

TEST(WindowRulesTest, OrderFocusPastesOrderTextAndGrowsOnlyBelowTheLimit)
{
	EditContext ctx = editMode(false, false, "ORDER_COPY:1,1,00");
	ctx.jamMode = true;  // the order rules are the same in jam mode
	ctx.orderSelected = true;
	MenuStates s = byOrderFocus(ctx);
	EXPECT_TRUE(stateOf(s, MenuAction::Paste));
	EXPECT_FALSE(stateOf(s, MenuAction::PasteMix));
	EXPECT_FALSE(stateOf(s, MenuAction::Cut));
	EXPECT_TRUE(stateOf(s, MenuAction::Copy));
	EXPECT_TRUE(stateOf(s, MenuAction::InsertOrder));
	EXPECT_FALSE(stateOf(s, MenuAction::Reverse));
	// With no room for another order, all four actions that would add or clone one are disabled,
	// though InsertOrder was enabled above.
	ctx.canAddOrder = false;
	ctx.clipboardText = "PATTERN_COPY:";
	s = byOrderFocus(ctx);
	EXPECT_FALSE(stateOf(s, MenuAction::Paste));
	for (MenuAction a : { MenuAction::InsertOrder, MenuAction::DuplicateOrder, MenuAction::ClonePatterns,
						  MenuAction::CloneOrder }) {
		EXPECT_FALSE(stateOf(s, a));
	}
}

TEST(WindowRulesTest, InstrumentListFocusKeepsCopyAndCutAlone)
{
	const MenuStates s = byInstrumentListFocus();
	EXPECT_TRUE(stateOf(s, MenuAction::Delete));
	EXPECT_FALSE(stateOf(s, MenuAction::Paste));
	// The map is asked directly because stateOf would report a missing action as a failure, and
	// missing is the right result here.
	EXPECT_EQ(s.count(MenuAction::Copy), 0u);
	EXPECT_EQ(s.count(MenuAction::Cut), 0u);
}

TEST(WindowRulesTest, NewInstrumentActionsFollowTheTrackKind)
{
	struct Case
	{
		SoundSource source;
		bool free;
		bool instrument, drumkit;
	};
	const Case cases[] = {
		{ SoundSource::FM, true, true, false },	   { SoundSource::SSG, true, true, false },
		{ SoundSource::ADPCM, true, true, true },  { SoundSource::RHYTHM, true, false, false },
		{ SoundSource::ADPCM, false, false, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.source));
		// A drumkit needs an ADPCM track, a plain instrument any source but RHYTHM, and both need
		// a free number, as the last row shows.
		const MenuStates s = byCurrentTrack(c.source, c.free);
		EXPECT_EQ(stateOf(s, MenuAction::NewInstrument), c.instrument);
		EXPECT_EQ(stateOf(s, MenuAction::NewDrumkit), c.drumkit);
	}
}

TEST(WindowRulesTest, StatusTexts)
{
	// Decimal numbers are padded to three digits, hexadecimal ones to two in upper case: 10 gives
	// 010 or 0A.
	EXPECT_EQ(positionText(10, 5, false), "010/005");
	EXPECT_EQ(positionText(10, 5, true), "0A/05");
	EXPECT_EQ(positionText(255, 0, true), "FF/00");
	struct Case
	{
		int tempo, speed, highlight;
		const char* text;
	};
	// At highlight 4 the result is tempo x 6 / speed: 120 x 6 / 7 = 102.857, shown as 102.86. A
	// speed or highlight of 0 gives 0.00 instead of a division by zero.
	const Case cases[] = { { 150, 6, 4, "150.00 BPM" }, { 125, 6, 4, "125.00 BPM" }, { 120, 7, 4, "102.86 BPM" },
						   { 150, 0, 4, "0.00 BPM" },	{ 150, 6, 0, "0.00 BPM" } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(tempoText(false, c.tempo, c.speed, c.highlight, "Groove"), c.text);
	}
	// With a groove in use the label replaces the number, whatever the tempo and speed are.
	EXPECT_EQ(tempoText(true, 150, 6, 4, "Groove"), "Groove");
}

TEST(WindowRulesTest, FileNamesFromInstrumentNamesAreSafe)
{
	// Slashes, backslashes and control characters become underscores and leading dots go:
	// "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". A name with
	// nothing left becomes "Untitled". The control character's literal is split so that the b
	// after it is not read as a hex digit.
	const std::pair<QString, QString> cases[] = {
		{ "Bass", "Bass" },
		{ "../../etc/passwd", "_.._etc_passwd" },
		{ "..hidden", "hidden" },
		{ QString("a\x01" "b\nc"), "a_b_c" },
		{ "C:\\x", "C:_x" },
		{ "...", "Untitled" },
		{ "", "Untitled" },
	};
	for (const auto& [in, out] : cases) {
		SCOPED_TRACE(in.toStdString());
		EXPECT_EQ(sanitizeFileName(in), out);
	}
}

TEST(WindowRulesTest, StoredFilterPositionsStayInTheList)
{
	EXPECT_EQ(clampFilterIndex(2, 5), 2);
	// With 5 entries the last position is 4, so 5 is out of range and goes back to the first
	// entry, not to the nearest one.
	EXPECT_EQ(clampFilterIndex(5, 5), 0);
	EXPECT_EQ(clampFilterIndex(-1, 5), 0);
	// An empty list also yields 0, so a caller must not take the result as proof that an entry
	// exists.
	EXPECT_EQ(clampFilterIndex(0, 0), 0);
}
