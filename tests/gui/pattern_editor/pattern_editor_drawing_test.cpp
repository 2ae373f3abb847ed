// What the grid shows, checked from outside: the text a cell reads (its glyphs compared with
// the same text rendered here in the rows font) and the colour found at a named pixel. Every
// expected text and colour is written out by hand from the drawing rules, never asked of the
// panel; only the geometry (cell edges, row tops, baselines) is taken from its metrics.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <QApplication>
#include <QHoverEvent>
#include <QScreen>
#include <QTest>
#include "command/vector_2d.h"
#include "gui/support/drawn_cell.h"
#include "pattern_editor_rig.h"

using drawn_cell::ColourAt;
using drawn_cell::over;
using drawn_cell::spot;
using pattern_rig::EditorRig;

namespace
{
using Colour = QColor ColorPalette::*;

// The grid draws its texts onto a layer of their own and lays it over the rows' backgrounds.
constexpr drawn_cell::Laid GRID_TEXT = drawn_cell::Laid::overALayer;

// Distinct colours for every colour of the grid. The mask and the shadow are translucent, so
// what lies under them shows too.
void distinctPalette(ColorPalette& c)
{
	const Colour backs[] = {&ColorPalette::patternEditorDefaultStepBackground,
							&ColorPalette::patternEditorHighlightedStep1Background,
							&ColorPalette::patternEditorHighlightedStep2Background,
							&ColorPalette::patternEditorCurrentStepBackground,
							&ColorPalette::patternEditorCurrentEditingStepBackground,
							&ColorPalette::patternEditorCurrentCellBackground,
							&ColorPalette::patternEditorCurrentPlayingStepBackground,
							&ColorPalette::patternEditorSelectionBackground,
							&ColorPalette::patternEditorHoveredCellBackground,
							&ColorPalette::patternEditorMarker,
							&ColorPalette::patternEditorBackground,
							&ColorPalette::patternEditorBorder,
							&ColorPalette::patternEditorHeaderBackground,
							&ColorPalette::patternEditorHeaderBorder,
							&ColorPalette::patternEditorMute,
							&ColorPalette::patternEditorUnmute};
	const Colour texts[] = {&ColorPalette::patternEditorDefaultStepText,   &ColorPalette::patternEditorCurrentStepText,
							&ColorPalette::patternEditorDefaultStepNumber, &ColorPalette::patternEditorHighlightedStep1Number,
							&ColorPalette::patternEditorHighlightedStep2Number, &ColorPalette::patternEditorNoteText,
							&ColorPalette::patternEditorInstrumentText,	&ColorPalette::patternEditorVolumeText,
							&ColorPalette::patternEditorEffectText,		&ColorPalette::patternEditorErrorText,
							&ColorPalette::patternEditorHeaderText};
	drawn_cell::spreadColours(c, backs, texts);
	c.patternEditorMask = QColor(20, 20, 20, 150);
	c.patternEditorUnfocusedShadow = QColor(0, 0, 0, 100);
}

// The grid at order 1, step 8, over a song whose cells exercise every drawing rule. Shown
// tracks (visible index: track): 0: FM1 with two effects, 1: FM2, 2: SSG1, 3: bass drum, 4: ADPCM.
struct DrawingRig : EditorRig
{
	static constexpr int CURSOR_STEP = 8;
	// Whole rows the grid shows above and below the centred cursor row: above it, the previous
	// order's step 8 of 16-step patterns (16 rows); below it, once playback has moved the cursor
	// three rows on, the first rows of the order after next but not its step 8 (23 to 28 rows).
	static constexpr int ROWS_ABOVE = 16;
	static constexpr int ROWS_BELOW = 24;

	DrawingRig() : EditorRig(900, 720, SongType::Standard, 3)
	{
		distinctPalette(*palette);
		config->setReverseFMVolumeOrder(true);
		core->addInstrument(1, InstrumentType::FM, "Bass");
		core->addInstrument(2, InstrumentType::SSG, "Square");
		core->addInstrument(3, InstrumentType::ADPCM, "Voice");
		core->setEffectDisplayWidth(0, 0, 1);
		editor->setVisibleTracks({0, 1, 6, 9, 15});
		fitToRowsFont();
		editor->show();
		QApplication::setActiveWindow(editor.get());
		panel->setFocus();
		EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
		expectRowsAroundCursor();
		// Raw cell values, as the song stores them: note, instrument, volume, then id and value
		// of each effect.
		const struct
		{
			int track, step;
			std::vector<std::string> cells;
		} song[] = {
			{0, 0, {"48", "1", "16", "0A", "2", "--", "-1"}},
			{0, 1, {"-2", "-1", "-1", "--", "-1"}},
			{0, 2, {"-7", "-1", "-1", "--", "-1"}},
			{0, 3, {"-3", "-1", "-1", "--", "-1"}},
			{0, 4, {"-4", "-1", "-1", "--", "-1"}},
			{0, 5, {"-5", "-1", "-1", "--", "-1"}},
			{0, 6, {"-6", "-1", "-1", "--", "-1"}},
			{0, 7, {"-1", "-1", "-1", "M1", "16", "B0", "64"}},
			{1, 1, {"52", "2", "-1", "--", "-1"}},
			{1, 2, {"-1", "7", "-1", "--", "-1"}},
			{1, 3, {"-1", "-1", "127", "--", "-1"}},
			{1, 4, {"-1", "-1", "128", "--", "-1"}},
			{1, 6, {"67", "-1", "-1", "B0", "0"}},
			{1, 9, {"-1", "-1", "-1", "M1", "144"}},
			{6, 1, {"60", "2", "-1", "--", "-1"}},
			{6, 2, {"-1", "-1", "15", "--", "-1"}},
			{6, 3, {"-1", "-1", "16", "--", "-1"}},
			{6, 7, {"-1", "-1", "-1", "M1", "16"}},
			{9, 4, {"-1", "-1", "31", "--", "-1"}},
			{9, 5, {"-1", "-1", "32", "--", "-1"}},
			{15, 5, {"-1", "-1", "255", "--", "-1"}},
			{15, 6, {"48", "3", "-1", "--", "-1"}},
		};
		for (const auto& c : song) {
			Vector2d<std::string> block;
			block.appendRow(c.cells);
			EXPECT_TRUE(core->pastePatternCells(0, c.track, 0, 1, c.step, block, false));
		}
		core->clearCommandHistory();
		panel->moveCursorToPosition(1, CURSOR_STEP);
		panel->moveCursorToRight(panel->calculateColumnDistance(0, 0, 1, 0));
		EXPECT_EQ(panel->cursorPosition(), (PatternPosition{1, 0, 1, CURSOR_STEP}));
		panel->redrawAll();
	}

	// Sizes the grid from the metrics of the fonts it draws with, whatever the system's fonts are:
	// as many rows on each side of the cursor row as the larger need, the five tracks and a strip
	// of no track right of them.
	void fitToRowsFont()
	{
		const auto& m = panel->metrics();
		const int rows = 2 * std::max(ROWS_ABOVE, ROWS_BELOW) + 1;
		const QSize around = editor->size() - panel->size();
		editor->resize(around + QSize(panel->calculateTracksWidthWithRowNum(0, 4) + 8 * m.charWidth, m.headerHeight + rows * m.rowHeight));
	}
	void expectRowsAroundCursor() const
	{
		const auto& m = panel->metrics();
		const int top = panel->rowGeometry().cursorRowTopInWidget;
		EXPECT_GE(top - ROWS_ABOVE * m.rowHeight, m.headerHeight) << "the fixture wants rows above the cursor row";
		EXPECT_LE(top + (ROWS_BELOW + 1) * m.rowHeight, panel->height()) << "the fixture wants rows below the cursor row";
	}

	QImage shot() const { return panel->grab().toImage().convertToFormat(QImage::Format_RGB32); }
	// What the window shows now, without painting anew: grab() would redraw the rows whole.
	QImage onScreen() const
	{
		const QPoint at = panel->mapTo(panel->window(), QPoint(0, 0));
		return panel->screen()
			->grabWindow(panel->window()->winId(), at.x(), at.y(), panel->width(), panel->height())
			.toImage()
			.convertToFormat(QImage::Format_RGB32);
	}
	int trackLeft(int visIdx) const { return panel->calculateTracksWidthWithRowNum(panel->leftTrack(), visIdx - 1); }
	int rowTop(int step) const
	{
		return panel->rowGeometry().cursorRowTopInWidget + (step - CURSOR_STEP) * panel->metrics().rowHeight;
	}
	int baseline(int step) const
	{
		const auto& g = panel->rowGeometry();
		return rowTop(step) + g.cursorRowBaseline - g.cursorRowTop;
	}
	// A cell of order 1 (or of a neighbouring order, step counted on from order 1's).
	QRect cell(int visIdx, int column, int step) const
	{
		const auto& m = panel->metrics();
		return {trackLeft(visIdx) + m.cellLeft(column), rowTop(step), m.cellWidth(column), m.rowHeight};
	}
	QRect rowNumberCell(int step) const { return {0, rowTop(step), panel->metrics().rowNumberWidth, panel->metrics().rowHeight}; }
	void hover(QPoint p)
	{
		QHoverEvent e(QEvent::HoverMove, p, panel->mapToGlobal(p), p);
		QApplication::sendEvent(panel, &e);
	}
	QPoint centre(const QRect& r) const { return r.center(); }
	QColor colour(Colour c) const { return (*palette).*c; }
};

// What a cell shows: a text, or the key-off or key-cut bars.
enum class Shows
{
	Text,
	KeyOff,
	KeyCut
};

struct TextCase
{
	const char* name;
	int visIdx, column, step;
	Shows shows;
	const char* text;
	Colour colour;
};

// Checks each cell of the table against what the rules draw in it.
void expectCells(const DrawingRig& rig, const std::vector<TextCase>& cases)
{
	const QImage shot = rig.shot();
	const auto& m = rig.panel->metrics();
	const int w = m.charWidth;
	const int q = m.quarter;
	const int h = m.rowHeight;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const QRect cell = rig.cell(c.visIdx, c.column, c.step);
		const QColor colour = rig.colour(c.colour);
		const QString text = QString::fromLatin1(c.text);
		switch (c.shows) {
		case Shows::Text:
		{
			// Effect values start at their cell's edge, other texts 2q in, echo marks half a
			// character further.
			const bool isValue = c.column >= 4 && c.column % 2 == 0;
			const int x = (isValue ? 0 : 2 * q) + (text.startsWith('^') ? w / 2 : 0);
			drawn_cell::expectShows(shot, cell, drawn_cell::textAt(text, x, rig.baseline(c.step) - cell.top(), colour, rig.panel->getRowsFont()),
									GRID_TEXT);
			break;
		}
		case Shows::KeyOff:
			drawn_cell::expectShows(shot, cell, [=](QPainter& p) {
				p.fillRect(2 * q, 2 * h / 7, 3 * w, std::max(1, h / 7), colour);
				p.fillRect(2 * q, 4 * h / 7, 3 * w, std::max(1, h / 7), colour);
			});
			break;
		case Shows::KeyCut:
			drawn_cell::expectShows(shot, cell, [=](QPainter& p) { p.fillRect(2 * q, 2 * h / 5, 3 * w, std::max(1, h / 5), colour); });
			break;
		}
	}
}

void expectColours(const DrawingRig& rig, std::initializer_list<ColourAt> cases)
{
	drawn_cell::expectColours(rig.shot(), cases);
}

constexpr Colour NOTE = &ColorPalette::patternEditorNoteText;
constexpr Colour INST = &ColorPalette::patternEditorInstrumentText;
constexpr Colour VOL = &ColorPalette::patternEditorVolumeText;
constexpr Colour EFF = &ColorPalette::patternEditorEffectText;
constexpr Colour ERR = &ColorPalette::patternEditorErrorText;
constexpr Colour EMPTY = &ColorPalette::patternEditorDefaultStepText;
constexpr Colour CURSOR_EMPTY = &ColorPalette::patternEditorCurrentStepText;
}

TEST(PatternEditorDrawingRules, every_cell_reads_its_text_in_its_colour)
{
	DrawingRig rig;
	using S = Shows;
	expectCells(rig, {
		{"note name", 0, 0, 0, S::Text, "C-4", NOTE},
		{"FM instrument on an FM track", 0, 1, 0, S::Text, "01", INST},
		{"FM volume shown reversed", 0, 2, 0, S::Text, "6F", VOL},
		{"effect id", 0, 3, 0, S::Text, "0A", EFF},
		{"effect value", 0, 4, 0, S::Text, "02", EFF},
		{"empty second effect id", 0, 5, 0, S::Text, "--", EMPTY},
		{"empty second effect value", 0, 6, 0, S::Text, "--", EMPTY},
		{"key off", 0, 0, 1, S::KeyOff, "", NOTE},
		{"key cut", 0, 0, 2, S::KeyCut, "", NOTE},
		{"echo buffer 0", 0, 0, 3, S::Text, "^0", NOTE},
		{"echo buffer 1", 0, 0, 4, S::Text, "^1", NOTE},
		{"echo buffer 2", 0, 0, 5, S::Text, "^2", NOTE},
		{"echo buffer 3", 0, 0, 6, S::Text, "^3", NOTE},
		{"volume delay on FM reversed", 0, 4, 7, S::Text, "6F", EFF},
		{"volume delay id", 0, 3, 7, S::Text, "M1", EFF},
		{"brightness reversed", 0, 6, 7, S::Text, "C0", EFF},
		{"empty note", 0, 0, 9, S::Text, "---", EMPTY},
		{"empty instrument", 0, 1, 9, S::Text, "--", EMPTY},
		{"empty volume", 0, 2, 9, S::Text, "--", EMPTY},
		{"SSG instrument on an FM track", 1, 1, 1, S::Text, "02", ERR},
		{"instrument that does not exist", 1, 1, 2, S::Text, "07", ERR},
		{"FM volume 127 reversed", 1, 2, 3, S::Text, "00", VOL},
		{"FM volume at its limit", 1, 2, 4, S::Text, "80", ERR},
		{"brightness 0 stays", 1, 4, 6, S::Text, "00", EFF},
		{"note of octave 5", 1, 0, 6, S::Text, "G-5", NOTE},
		{"volume delay above 127 stays", 1, 4, 9, S::Text, "90", EFF},
		{"SSG instrument on an SSG track", 2, 1, 1, S::Text, "02", INST},
		{"SSG volume below its limit", 2, 2, 2, S::Text, "0F", VOL},
		{"SSG volume at its limit", 2, 2, 3, S::Text, "10", ERR},
		{"volume delay on SSG not reversed", 2, 4, 7, S::Text, "10", EFF},
		{"rhythm volume below its limit", 3, 2, 4, S::Text, "1F", VOL},
		{"rhythm volume at its limit", 3, 2, 5, S::Text, "20", ERR},
		{"ADPCM volume 255", 4, 2, 5, S::Text, "FF", VOL},
		{"ADPCM instrument on the ADPCM track", 4, 1, 6, S::Text, "03", INST},
		{"cursor row: empty note", 0, 0, 8, S::Text, "---", CURSOR_EMPTY},
		{"cursor row: empty instrument", 2, 1, 8, S::Text, "--", CURSOR_EMPTY},
		{"cursor row: empty effect value", 4, 4, 8, S::Text, "--", CURSOR_EMPTY},
		{"cursor cell: empty note", 1, 0, 8, S::Text, "---", CURSOR_EMPTY},
	});

	rig.config->setReverseFMVolumeOrder(false);
	rig.panel->redrawAll();
	expectCells(rig, {
		{"FM volume as stored", 0, 2, 0, S::Text, "10", VOL},
		{"FM volume 127 as stored", 1, 2, 3, S::Text, "7F", VOL},
		{"volume delay as stored", 0, 4, 7, S::Text, "10", EFF},
		{"brightness as stored", 0, 6, 7, S::Text, "40", EFF},
	});
}

TEST(PatternEditorDrawingRules, row_numbers_read_in_the_chosen_radix_and_highlight_colour)
{
	DrawingRig rig;
	const auto check = [&rig](const std::vector<std::pair<int, const char*>>& rows, const std::vector<Colour>& colours) {
		const QImage shot = rig.shot();
		for (size_t i = 0; i < rows.size(); ++i) {
			const int step = rows[i].first;
			SCOPED_TRACE(rows[i].second);
			const QRect cell = rig.rowNumberCell(step);
			drawn_cell::expectShows(shot, cell, drawn_cell::textAt(rows[i].second, 1, rig.baseline(step) - cell.top(), rig.colour(colours[i]),
										  rig.panel->getRowsFont()), GRID_TEXT);
		}
	};
	const std::vector<Colour> colours = {&ColorPalette::patternEditorHighlightedStep2Number,
										 &ColorPalette::patternEditorHighlightedStep1Number,
										 &ColorPalette::patternEditorDefaultStepNumber,
										 &ColorPalette::patternEditorDefaultStepNumber};
	check({{0, "00"}, {12, "0C"}, {13, "0D"}, {23, "17"}}, colours);
	rig.config->setShowRowNumberInHex(false);
	rig.editor->setFonts(rig.panel->getHeaderFont(), rig.panel->getRowsFont());
	check({{0, "000"}, {12, "012"}, {13, "013"}, {23, "023"}}, colours);
}

TEST(PatternEditorDrawingRules, backgrounds_highlights_and_masks_have_their_colours)
{
	DrawingRig rig;
	const ColorPalette& c = *rig.palette;
	const auto at = [&rig](int vis, int col, int step) { return spot(rig.cell(vis, col, step)); };
	const auto rowNumber = [&rig](int step) { return QPoint(rig.panel->metrics().rowNumberWidth / 2, rig.rowTop(step)); };
	const QColor step2 = c.patternEditorHighlightedStep2Background;
	const QColor step1 = c.patternEditorHighlightedStep1Background;
	const QColor plain = c.patternEditorDefaultStepBackground;
	rig.core->setMarker(1, 10);
	rig.editor->changeMarker();
	rig.panel->setSelectedRectangle({2, 1, 1, 13}, {3, 2, 1, 15});
	expectColours(rig, {
		{"step 0: second highlight", at(2, 2, 0), step2},
		{"step 4: first highlight", at(2, 2, 4), step1},
		{"step 5: plain", at(2, 2, 5), plain},
		{"step 16: second highlight", at(2, 2, 16), step2},
		{"cursor row in edit mode", at(0, 2, 8), c.patternEditorCurrentEditingStepBackground},
		{"cursor row's row number", rowNumber(8), c.patternEditorCurrentEditingStepBackground},
		{"cursor cell", at(1, 0, 8), c.patternEditorCurrentCellBackground},
		{"next to the cursor cell", at(1, 1, 8), c.patternEditorCurrentEditingStepBackground},
		{"marker row number", rowNumber(10), c.patternEditorMarker},
		{"marker row's cells", at(0, 0, 10), plain},
		{"selected: upper left", at(2, 1, 13), c.patternEditorSelectionBackground},
		{"selected: lower right", at(3, 2, 15), c.patternEditorSelectionBackground},
		{"selected: across the track boundary", at(2, 4, 14), c.patternEditorSelectionBackground},
		{"left of the selection", at(2, 0, 14), plain},
		{"right of the selection", at(3, 3, 14), plain},
		{"below the selection", at(3, 1, 16), step2},
		{"previous order, plain step 63, masked", at(2, 2, -1), over(c.patternEditorMask, plain)},
		{"previous order, step 60, masked", at(2, 2, -4), over(c.patternEditorMask, step1)},
		{"previous order's row number, masked", rowNumber(-1), over(c.patternEditorMask, plain)},
		{"unmuted header bar", QPoint(rig.trackLeft(4) + rig.panel->metrics().charWidth / 2 + 1, rig.panel->metrics().headerHeight - 3),
		 c.patternEditorUnmute},
	});

	// Muted: the track under the mask on every row, its header bar in the mute colour.
	rig.core->setTrackMuteState(15, true);
	rig.panel->redrawByMaskChanged();
	expectColours(rig, {
		{"muted track", at(4, 2, 5), over(c.patternEditorMask, plain)},
		{"muted track, cursor row", at(4, 2, 8), over(c.patternEditorMask, c.patternEditorCurrentEditingStepBackground)},
		{"muted header bar", QPoint(rig.trackLeft(4) + rig.panel->metrics().charWidth / 2 + 1, rig.panel->metrics().headerHeight - 3),
		 c.patternEditorMute},
		{"unmuted track beside it", at(3, 2, 5), plain},
	});
	rig.core->setTrackMuteState(15, false);
	rig.panel->redrawByMaskChanged();

	// Hover: one cell, then a row number (its whole row), then a track name (its whole track).
	rig.hover(rig.centre(rig.cell(2, 1, 11)));
	expectColours(rig, {
		{"hovered cell", at(2, 1, 11), c.patternEditorHoveredCellBackground},
		{"beside the hovered cell", at(2, 2, 11), plain},
		{"above the hovered cell", at(2, 1, 10), plain},
	});
	rig.hover(rig.centre(rig.rowNumberCell(11)));
	expectColours(rig, {
		{"hovered row number", rowNumber(11), c.patternEditorHoveredCellBackground},
		{"first cell of the hovered row", at(0, 0, 11), c.patternEditorHoveredCellBackground},
		{"last cell of the hovered row", at(4, 4, 11), c.patternEditorHoveredCellBackground},
		{"the row below", at(0, 0, 12), step1},
	});
	rig.hover(QPoint(rig.trackLeft(3) + 4, 4));
	expectColours(rig, {
		{"hovered track header", QPoint(rig.trackLeft(3) + 2, 1), c.patternEditorHoveredCellBackground},
		{"hovered track, a row above", at(3, 0, 2), c.patternEditorHoveredCellBackground},
		{"hovered track, a row below", at(3, 4, 20), c.patternEditorHoveredCellBackground},
		{"the header beside it", QPoint(rig.trackLeft(2) + 2, 1), c.patternEditorHeaderBackground},
		{"the track beside it", at(2, 4, 20), step1},
	});
	rig.hover(QPoint(rig.panel->width() - 2, rig.rowTop(3)));

	// Past the last step the next order shows under the mask; past the last order nothing.
	const auto below = [&](int rows) { return at(2, 2, DrawingRig::CURSOR_STEP + rows); };
	rig.panel->moveCursorToPosition(1, 60);
	expectColours(rig, {
		{"next order's step 0, masked", below(4), over(c.patternEditorMask, step2)},
		{"next order's step 1, masked", below(5), over(c.patternEditorMask, plain)},
	});
	rig.panel->moveCursorToPosition(2, 60);
	expectColours(rig, {
		{"the last order's step 63", below(3), plain},
		{"no order after the last", below(4), c.patternEditorBackground},
	});
	rig.panel->moveCursorToPosition(1, DrawingRig::CURSOR_STEP);

	// Without the neighbouring orders the rows before step 0 stay background.
	rig.config->setShowPreviousNextOrders(false);
	rig.panel->redrawAll();
	expectColours(rig, {
		{"no previous order", at(2, 2, -1), c.patternEditorBackground},
		{"no previous order's row number", rowNumber(-1), c.patternEditorBackground},
	});
	rig.panel->moveCursorToPosition(1, 60);
	expectColours(rig, {{"no next order", below(4), c.patternEditorBackground}});
	rig.panel->moveCursorToPosition(1, DrawingRig::CURSOR_STEP);

	// Jam mode colours the cursor row differently; without the focus everything is shadowed.
	rig.core->toggleJamMode();
	rig.editor->changeEditable();
	expectColours(rig, {{"cursor row in jam mode", at(0, 2, 8), c.patternEditorCurrentStepBackground}});
	rig.core->toggleJamMode();
	rig.editor->changeEditable();
	rig.panel->clearFocus();
	QApplication::processEvents();
	expectColours(rig, {
		{"unfocused cursor row", at(0, 2, 8), over(c.patternEditorUnfocusedShadow, c.patternEditorCurrentEditingStepBackground)},
		{"unfocused plain row", at(2, 2, 5), over(c.patternEditorUnfocusedShadow, plain)},
	});
}

TEST(PatternEditorDrawingRules, the_playing_row_is_coloured_only_while_the_cursor_does_not_follow)
{
	DrawingRig rig;
	const ColorPalette& c = *rig.palette;
	const auto at = [&rig](int step) { return spot(rig.cell(2, 2, step)); };
	rig.config->setFollowMode(false);
	rig.core->setFollowPlay(false);
	rig.core->startPlayFromCurrentStep();
	for (int i = 0; i < 4000 && rig.core->getPlayingStepNumber() < 13; ++i) {
		rig.core->streamCountUp();
		rig.editor->updatePositionByStepUpdate(i == 0);
	}
	ASSERT_EQ(rig.core->getPlayingOrderNumber(), 1);
	ASSERT_EQ(rig.core->getPlayingStepNumber(), 13);
	EXPECT_EQ(rig.panel->cursorPosition().step, DrawingRig::CURSOR_STEP);
	expectColours(rig, {
		{"playing row", at(13), c.patternEditorCurrentPlayingStepBackground},
		{"the row it left", at(12), c.patternEditorHighlightedStep1Background},
		{"cursor row", at(8), c.patternEditorCurrentEditingStepBackground},
	});

	// With follow mode on the playing row keeps its highlight colour.
	rig.config->setFollowMode(true);
	rig.panel->redrawAll();
	expectColours(rig, {{"playing row while following", at(13), c.patternEditorDefaultStepBackground}});
	rig.core->stopPlaySong();
}

// Patterns of 16 steps, so that the orders before and after the cursor's show rows of the very
// steps that carry the cursor, the marker, the selection and the playing position in theirs.
// Those rows only dim: each takes its row colour by the highlight rule under the mask.
TEST(PatternEditorDrawingRules, neighbouring_orders_only_dim_and_take_no_highlight_of_the_cursors_order)
{
	constexpr int SIZE = 16;
	DrawingRig rig;
	const ColorPalette& c = *rig.palette;
	rig.core->setDefaultPatternSize(0, SIZE);
	rig.editor->onDefaultPatternSizeChanged();
	// A note in each neighbouring order where the cursor's order has none on that step.
	for (const int order : {0, 2}) {
		Vector2d<std::string> block;
		block.appendRow({"60", "2", "-1", "--", "-1"});
		ASSERT_TRUE(rig.core->pastePatternCells(0, 6, 0, order, 14, block, false));
	}
	rig.panel->redrawAll();
	ASSERT_EQ(rig.panel->cursorPosition(), (PatternPosition{1, 0, 1, DrawingRig::CURSOR_STEP}));

	// Rows of order 0 sit at step - SIZE, rows of order 2 at step + SIZE.
	const auto prev = [](int step) { return step - SIZE; };
	const auto next = [](int step) { return step + SIZE; };
	const auto at = [&rig](int vis, int col, int step) { return spot(rig.cell(vis, col, step)); };
	const auto rowNumber = [&rig](int step) { return QPoint(rig.panel->metrics().rowNumberWidth / 2, rig.rowTop(step)); };
	const auto dim = [&c](const QColor& under) { return over(c.patternEditorMask, under); };
	const QColor step2 = c.patternEditorHighlightedStep2Background;
	const QColor step1 = c.patternEditorHighlightedStep1Background;
	const QColor plain = c.patternEditorDefaultStepBackground;
	ASSERT_LE(rig.cell(0, 0, next(8)).bottom(), rig.panel->height()) << "the fixture wants order 2's step 8 in view";
	ASSERT_GE(rig.rowTop(prev(8)), rig.panel->metrics().headerHeight) << "the fixture wants order 0's step 8 in view";

	// Texts: the cursor's order plain, the neighbours under the mask; only the cursor's own row
	// writes its empty cells in the cursor row's colour.
	const struct
	{
		const char* name;
		QRect cell;
		bool rowNumber;
		const char* text;
		QColor colour;
	} texts[] = {
		{"cursor row: empty note", rig.cell(0, 0, 8), false, "---", rig.colour(CURSOR_EMPTY)},
		{"previous order, cursor's step: empty note", rig.cell(0, 0, prev(8)), false, "---", dim(rig.colour(EMPTY))},
		{"next order, cursor's step: empty note", rig.cell(0, 0, next(8)), false, "---", dim(rig.colour(EMPTY))},
		{"next order, cursor's step: empty instrument", rig.cell(2, 1, next(8)), false, "--", dim(rig.colour(EMPTY))},
		{"previous order's own note", rig.cell(2, 0, prev(14)), false, "C-5", dim(rig.colour(NOTE))},
		{"previous order's own instrument", rig.cell(2, 1, prev(14)), false, "02", dim(rig.colour(INST))},
		{"next order's own note", rig.cell(2, 0, next(14)), false, "C-5", dim(rig.colour(NOTE))},
		{"cursor's order, same step: no note", rig.cell(2, 0, 14), false, "---", rig.colour(EMPTY)},
		{"previous order's last row number", rig.rowNumberCell(prev(15)), true, "0F",
		 dim(rig.colour(&ColorPalette::patternEditorDefaultStepNumber))},
		{"previous order's step 8 row number", rig.rowNumberCell(prev(8)), true, "08",
		 dim(rig.colour(&ColorPalette::patternEditorHighlightedStep1Number))},
		{"next order's first row number", rig.rowNumberCell(next(0)), true, "00",
		 dim(rig.colour(&ColorPalette::patternEditorHighlightedStep2Number))},
		{"cursor order's last row number", rig.rowNumberCell(15), true, "0F",
		 rig.colour(&ColorPalette::patternEditorDefaultStepNumber)},
	};
	{
		const QImage shot = rig.shot();
		const int q = rig.panel->metrics().quarter;
		for (const auto& t : texts) {
			SCOPED_TRACE(t.name);
			const int baseline = t.cell.top() + rig.baseline(0) - rig.rowTop(0);
			drawn_cell::expectShows(shot, t.cell, drawn_cell::textAt(t.text, t.rowNumber ? 1 : 2 * q, baseline - t.cell.top(), t.colour,
																	 rig.panel->getRowsFont()));
		}
	}

	expectColours(rig, {
		{"cursor row", at(0, 2, 8), c.patternEditorCurrentEditingStepBackground},
		{"previous order, cursor's step", at(0, 2, prev(8)), dim(step1)},
		{"next order, cursor's step", at(0, 2, next(8)), dim(step1)},
		{"cursor cell", at(1, 0, 8), c.patternEditorCurrentCellBackground},
		{"previous order, the cursor cell's place", at(1, 0, prev(8)), dim(step1)},
		{"next order, the cursor cell's place", at(1, 0, next(8)), dim(step1)},
		{"previous order's last step", at(2, 2, prev(15)), dim(plain)},
		{"previous order's last row number", rowNumber(prev(15)), dim(plain)},
		{"cursor order's first step, not dimmed", at(2, 2, 0), step2},
		{"cursor order's last step, not dimmed", at(2, 2, 15), plain},
		{"cursor order's last row number", rowNumber(15), plain},
		{"next order's first step", at(2, 2, next(0)), dim(step2)},
		{"next order's first row number", rowNumber(next(0)), dim(step2)},
		{"next order, right edge of the last track", QPoint(rig.trackLeft(5) - 2, rig.rowTop(next(1))), dim(plain)},
	});

	// The marker on a neighbouring order marks that order's row only, and the other way round.
	rig.core->setMarker(0, 12);
	rig.editor->changeMarker();
	expectColours(rig, {
		{"marker in the previous order", rowNumber(prev(12)), dim(c.patternEditorMarker)},
		{"the previous order's marker row, its cells", at(0, 0, prev(12)), dim(step1)},
		{"the marker's step in the cursor's order", rowNumber(12), step1},
		{"the marker's step in the next order", rowNumber(next(12)), dim(step1)},
	});
	rig.core->setMarker(1, 12);
	rig.editor->changeMarker();
	expectColours(rig, {
		{"marker in the cursor's order", rowNumber(12), c.patternEditorMarker},
		{"the marker's step in the previous order", rowNumber(prev(12)), dim(step1)},
		{"the marker's step in the next order, again", rowNumber(next(12)), dim(step1)},
	});

	// The pointer over a neighbouring order's row number, then over one of its cells.
	// Each as the hover drew it, and drawn whole again.
	const auto eachDrawing = [&rig](const std::function<void()>& check) {
		for (const bool whole : {false, true}) {
			SCOPED_TRACE(whole ? "drawn whole" : "as drawn");
			if (whole) rig.panel->redrawAll();
			check();
		}
	};
	rig.hover(rig.centre(rig.rowNumberCell(prev(13))));
	eachDrawing([&] {
		expectColours(rig, {
			{"hovered row number in the previous order", rowNumber(prev(13)), dim(c.patternEditorHoveredCellBackground)},
			{"a cell of that hovered row", at(3, 1, prev(13)), dim(c.patternEditorHoveredCellBackground)},
			{"that step's row number in the cursor's order", rowNumber(13), plain},
			{"that step in the cursor's order", at(3, 1, 13), plain},
		});
	});
	rig.hover(rig.centre(rig.cell(2, 1, next(5))));
	eachDrawing([&] {
		expectColours(rig, {
			{"hovered cell in the next order", at(2, 1, next(5)), dim(c.patternEditorHoveredCellBackground)},
			{"that cell in the cursor's order", at(2, 1, 5), plain},
		});
	});
	rig.hover(QPoint(rig.panel->width() - 2, rig.rowTop(3)));

	// A selection of steps 1 to 14 in the cursor's order stays there (and stays on below).
	rig.panel->setSelectedRectangle({2, 1, 1, 1}, {3, 2, 1, 14});
	expectColours(rig, {
		{"selected: first step", at(2, 1, 1), c.patternEditorSelectionBackground},
		{"selected: last step", at(3, 2, 14), c.patternEditorSelectionBackground},
		{"above the selection in its order", at(2, 1, 0), step2},
		{"below the selection in its order", at(3, 2, 15), plain},
		{"previous order, a selected step", at(2, 1, prev(14)), dim(plain)},
		{"next order, a selected step", at(2, 1, next(1)), dim(plain)},
		{"next order, another selected step", at(3, 2, next(10)), dim(plain)},
	});

	// Playing on in the next order while the cursor stays: only that order's row is the playing one.
	rig.config->setFollowMode(false);
	rig.core->setFollowPlay(false);
	// Plays from the cursor, the grid told of every tick as the main window tells it, up to a step.
	const auto playTo = [&rig](int order, int step) {
		rig.core->startPlayFromCurrentStep();
		for (int i = 0; i < 8000 && !(rig.core->getPlayingOrderNumber() == order && rig.core->getPlayingStepNumber() == step); ++i) {
			rig.core->streamCountUp();
			rig.editor->updatePositionByStepUpdate(i == 0);
		}
	};
	playTo(2, 3);
	ASSERT_EQ(rig.core->getPlayingOrderNumber(), 2);
	ASSERT_EQ(rig.core->getPlayingStepNumber(), 3);
	EXPECT_EQ(rig.panel->cursorPosition().step, DrawingRig::CURSOR_STEP);
	// As the steps drew it, and drawn whole again.
	for (const bool whole : {false, true}) {
		SCOPED_TRACE(whole ? "drawn whole" : "as played");
		if (whole) rig.panel->redrawAll();
		expectColours(rig, {
			{"playing row in the next order", at(0, 2, next(3)), dim(c.patternEditorCurrentPlayingStepBackground)},
			{"the row it left", at(0, 2, next(2)), dim(plain)},
			{"the playing step in the cursor's order", at(0, 2, 3), plain},
			{"the playing step in the previous order", at(0, 2, prev(3)), dim(plain)},
		});
	}
	rig.core->stopPlaySong();

	// Following playback moves the rows by quick redraws: the rows scrolled in from the order
	// after next come dimmed, the cursor's order does not.
	ASSERT_TRUE(rig.core->insertOrderBelow(0, 2));
	rig.editor->onOrderListEdited();
	rig.config->setFollowMode(true);
	rig.core->setFollowPlay(true);
	rig.editor->onFollowModeChanged();
	playTo(1, 11);
	ASSERT_EQ(rig.core->getPlayingOrderNumber(), 1);
	ASSERT_EQ(rig.panel->cursorPosition().step, 11);
	// The cursor is three rows further: every row shows three rows higher.
	const auto moved = [&at](int vis, int col, int step) { return at(vis, col, step - 3); };
	const int lowest = (rig.panel->height() - rig.rowTop(0)) / rig.panel->metrics().rowHeight - 1 + 3;
	ASSERT_GT(lowest, next(SIZE) + 1) << "the fixture wants rows of the order after next in view";
	ASSERT_LT(lowest, next(2 * SIZE));
	const auto highlight = [&](int step) { return step % SIZE == 0 ? step2 : step % 4 == 0 ? step1 : plain; };
	drawn_cell::expectColours(rig.onScreen(), {
		{"following: cursor row", moved(0, 2, 11), c.patternEditorCurrentEditingStepBackground},
		{"following: the row the cursor left", moved(0, 2, 10), plain},
		{"following: the first row it left", moved(0, 2, 8), step1},
		{"following: next order's first step", moved(0, 2, next(0)), dim(step2)},
		{"following: next order's step 8", moved(0, 2, next(8)), dim(step1)},
		{"following: next order's last step", moved(0, 2, next(15)), dim(plain)},
		{"following: the row scrolled in last", moved(0, 2, lowest), dim(highlight(lowest))},
		{"following: the row scrolled in before it", moved(0, 2, lowest - 1), dim(highlight(lowest - 1))},
		{"following: previous order's last step", moved(0, 2, prev(15)), dim(plain)},
		{"following: cursor order's last step", moved(0, 2, 15), plain},
	});
	{
		const QImage shown = rig.onScreen();
		const auto emptyNote = [&](int step, Colour colour) {
			const QRect cell = rig.cell(0, 0, step - 3);
			drawn_cell::expectShows(shown, cell, drawn_cell::textAt("---", 2 * rig.panel->metrics().quarter,
																	rig.baseline(step - 3) - cell.top(), rig.colour(colour),
																	rig.panel->getRowsFont()));
		};
		SCOPED_TRACE("following: empty notes of the cursor row and of the row it left");
		emptyNote(11, CURSOR_EMPTY);
		emptyNote(10, EMPTY);
	}
	rig.core->stopPlaySong();
}
