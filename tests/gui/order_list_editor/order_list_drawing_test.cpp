// What the order list shows, checked from outside: row numbers, pattern numbers and track
// names read back as glyphs (the same texts rendered here in the panel's fonts), and the
// colours found at named pixels. Expected texts and colours are written out from the drawing
// rules by hand; only the geometry is taken from the panel's layout.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include "gui/order_list_editor/order_list_rig.h"
#include "gui/support/drawn_cell.h"

using drawn_cell::ColourAt;
using drawn_cell::over;
using drawn_cell::spot;

namespace
{
using Colour = QColor ColorPalette::*;

// Distinct colours for every colour of the list; the shadow translucent.
void distinctPalette(ColorPalette& c)
{
	// Pointers to members let one table name the palette's fields, so the colours can be spread
	// over them in a loop and looked up later by the same names.
	const Colour backs[] = {&ColorPalette::orderListDefaultRowBackground,	   &ColorPalette::orderListCurrentRowBackground,
							&ColorPalette::orderListCurrentEditingRowBackground, &ColorPalette::orderListCurrentCellBackground,
							&ColorPalette::orderListCurrentPlayingRowBackground, &ColorPalette::orderListSelectionBackground,
							&ColorPalette::orderListHoveredCellBackground,		 &ColorPalette::orderListHeaderBackground,
							&ColorPalette::orderListBorder,					 &ColorPalette::orderListHeaderBorder,
							&ColorPalette::orderListBackground};
	const Colour texts[] = {&ColorPalette::orderListDefaultRowText, &ColorPalette::orderListCurrentRowText,
							&ColorPalette::orderListRowNumber, &ColorPalette::orderListHeaderText};
	drawn_cell::spreadColours(c, backs, texts);
	// The shadow is kept apart from the lists because it has to be translucent: the unfocused test
	// blends it over the row colours and expects the mixture.
	c.orderListUnfocusedShadow = QColor(0, 0, 0, 100);
}

// Sixteen orders, the cursor on order 8 in the column of track 6. Shown tracks (visible
// index: track): 0: FM1, 1: FM2, 2: SSG1, 3: bass drum, 4: top cymbal, 5: ADPCM. Each cell
// holds pattern track * 16 + order.
struct DrawingRig : OrderListRig
{
	static constexpr int CURSOR_ORDER = 8;

	// The window is made active and the panel focused before anything is grabbed, because the
	// centre row has another colour without focus. The redraw comes last, after the palette, size,
	// tracks and cursor are all in place.
	DrawingRig() : OrderListRig(16)
	{
		distinctPalette(*palette);
		editor->resize(260, 360);
		// A position in this list is the visible index, its value the track. Index 3 is track 9,
		// so at order 10 its cell holds 9 * 16 + 10 = 154, shown as 9A.
		editor->setVisibleTracks({0, 1, 6, 9, 11, 15});
		QApplication::setActiveWindow(editor.get());
		panel->setFocus();
		EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
		panel->onPatternEditorCurrentOrderChanged(CURSOR_ORDER);
		// The 2 is a visible index, not a track number: it puts the cursor in the column of track
		// 6, and the check below confirms that.
		panel->onPatternEditorCurrentTrackChanged(2);
		EXPECT_EQ(panel->getCursor(), (OrderPosition{2, CURSOR_ORDER}));
		panel->redrawAll();
	}

	// RGB32 has no alpha channel, so each pixel read from the picture is an opaque colour that can
	// be compared directly.
	QImage shot() const { return panel->grab().toImage().convertToFormat(QImage::Format_RGB32); }
	const OrderListLayout& l() const { return panel->layout(); }
	// Gives the top of an order's row in panel coordinates. The cursor's row stays in the centre
	// and the others are counted from it: with the cursor on 8, order 10 lies two row heights
	// below and order 5 three above. Orders outside the song get a position too, which the test of
	// the empty area below order 15 uses.
	int rowTop(int order) const
	{
		return l().headerHeight() + l().centreRowTop() - l().rowsImageOffset() +
			   (order - panel->getCursor().order) * l().rowHeight();
	}
	// Baseline counted from the top of a row, as the expected texts are rendered relative to their
	// own cell.
	int baselineInRow() const { return l().centreRowBaseline() - l().centreRowTop(); }
	QRect cell(int visIdx, int order) const
	{
		return {l().columnX(visIdx, panel->getLeftTrack()), rowTop(order), l().trackWidth(), l().rowHeight()};
	}
	QRect rowNumberCell(int order) const { return {0, rowTop(order), l().rowNumberWidth(), l().rowHeight()}; }
	QPoint at(int visIdx, int order) const { return spot(cell(visIdx, order)); }
	// Takes the top pixel line of the row, since a point at mid-height could hit a digit instead
	// of the background.
	QPoint rowNumberAt(int order) const { return {l().rowNumberWidth() / 2, rowTop(order)}; }
	void hover(QPoint p)
	{
		// sendEvent delivers at once, so the panel has handled the hover when this returns and the
		// next grab can show it.
		QHoverEvent e(QEvent::HoverMove, p, panel->mapToGlobal(p), QPointF(-1, -1));
		QApplication::sendEvent(panel, &e);
	}
	QColor colour(Colour c) const { return (*palette).*c; }
};

// One expected text with its place and colour; the name goes into the failure trace.
struct TextCase
{
	const char* name;
	int visIdx;	 // -1: the row number
	int order;
	const char* text;
	Colour colour;
};

// Grabs the panel once and compares each case with the same text rendered in the rows' font. All
// cases of a call therefore describe one and the same state of the panel; after a change, a new
// call is needed.
void expectTexts(const DrawingRig& rig, std::initializer_list<TextCase> cases)
{
	const QImage shot = rig.shot();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const bool number = c.visIdx < 0;
		const QRect cell = number ? rig.rowNumberCell(c.order) : rig.cell(c.visIdx, c.order);
		// Row numbers at x 1, pattern numbers centred: two digits from half the cell less one
		// character.
		const int x = number ? 1 : rig.l().trackWidth() / 2 - rig.l().charWidth();
		// The rows' texts are drawn onto a layer of their own, laid over the rows' backgrounds.
		drawn_cell::expectShows(shot, cell,
								drawn_cell::textAt(c.text, x, rig.baselineInRow(), rig.colour(c.colour), rig.panel->getRowsFont()),
								drawn_cell::Laid::overALayer);
	}
}

// Short names keep the case tables readable: row numbers have one colour on all rows, while
// pattern numbers differ between the centre row and the rest.
constexpr Colour NUMBER = &ColorPalette::orderListRowNumber;
constexpr Colour CENTRE = &ColorPalette::orderListCurrentRowText;
constexpr Colour OTHER = &ColorPalette::orderListDefaultRowText;
}

TEST(OrderListDrawingRules, rows_read_their_numbers_and_patterns_in_their_colours)
{
	DrawingRig rig;
	// Order 0 is eight rows above the cursor. Half the viewed rows must be nine or more, because
	// the outermost row can be cut off by the edge of the widget.
	ASSERT_GE(rig.l().viewedRowCount() / 2, DrawingRig::CURSOR_ORDER + 1) << "the whole song must be in view";
	expectTexts(rig, {
		{"row number 0", -1, 0, "00", NUMBER},
		{"centre row number", -1, 8, "08", NUMBER},
		{"row number 10 in hex", -1, 10, "0A", NUMBER},
		{"last row number", -1, 15, "0F", NUMBER},
		{"centre row, first column", 0, 8, "08", CENTRE},
		{"centre row, cursor cell", 2, 8, "68", CENTRE},
		{"centre row, last column", 5, 8, "F8", CENTRE},
		{"a row above", 1, 5, "15", OTHER},
		{"the first order", 4, 0, "B0", OTHER},
		{"a row below", 3, 10, "9A", OTHER},
		{"the last order", 5, 15, "FF", OTHER},
	});

	rig.config->setShowRowNumberInHex(false);
	// The fonts are the same as before. Setting them again makes the panel take its measures anew,
	// which it needs because decimal row numbers have three digits where hex ones have two.
	rig.editor->setFonts(rig.panel->getHeaderFont(), rig.panel->getRowsFont());
	expectTexts(rig, {
		{"decimal row number 0", -1, 0, "000", NUMBER},
		{"decimal centre row number", -1, 8, "008", NUMBER},
		{"decimal row number 10", -1, 10, "010", NUMBER},
		{"decimal last row number", -1, 15, "015", NUMBER},
		{"pattern numbers stay hex", 3, 10, "9A", OTHER},
	});
}

TEST(OrderListDrawingRules, the_header_names_each_track_shortly)
{
	DrawingRig rig;
	const QImage shot = rig.shot();
	// Shortened names as the header draws them, in the order of the visible tracks: SSG1 becomes
	// SG1 and ADPCM becomes AP.
	const char* names[] = {"FM1", "FM2", "SG1", "BD", "TOP", "AP"};
	for (int i = 0; i < 6; ++i) {
		SCOPED_TRACE(names[i]);
		// The 0 stands for the leftmost shown track; nothing in this test scrolls the view, so
		// column i is visible index i.
		const QRect box(rig.l().columnX(i, 0), 0, rig.l().trackWidth(), rig.l().headerTextHeight());
		drawn_cell::expectShows(shot, box,
								drawn_cell::textCentred(names[i], QRect(QPoint(0, 0), box.size()),
														rig.colour(&ColorPalette::orderListHeaderText),
														rig.panel->getHeaderFont()));
	}
}

TEST(OrderListDrawingRules, rows_cells_hover_and_selection_have_their_colours)
{
	DrawingRig rig;
	const ColorPalette& c = *rig.palette;
	const QColor plain = c.orderListDefaultRowBackground;
	// With focus the centre row has the editing colour; the plain current-row colour belongs to
	// the unfocused state.
	const QColor centre = c.orderListCurrentEditingRowBackground;
	drawn_cell::expectColours(rig.shot(), {
		{"focused centre row", rig.at(1, 8), centre},
		{"focused centre row's number", rig.rowNumberAt(8), centre},
		{"cursor cell", rig.at(2, 8), c.orderListCurrentCellBackground},
		{"a row above", rig.at(2, 7), plain},
		{"a row below", rig.at(5, 15), plain},
		{"below the last order", rig.at(2, 16), c.orderListBackground},
	});

	// A hovered track name lights its column, a hovered row number its row, a cell itself.
	rig.hover({rig.cell(4, 0).center().x(), rig.l().headerHeight() / 2});
	// Order 8 is the centre row, so this also shows that the hover colour wins over the centre
	// row's own colour.
	drawn_cell::expectColours(rig.shot(), {
		{"hovered column, top", rig.at(4, 0), c.orderListHoveredCellBackground},
		{"hovered column, centre row", rig.at(4, 8), c.orderListHoveredCellBackground},
		{"hovered column, bottom", rig.at(4, 15), c.orderListHoveredCellBackground},
		{"the column beside it", rig.at(3, 3), plain},
	});
	rig.hover(rig.rowNumberCell(12).center());
	drawn_cell::expectColours(rig.shot(), {
		{"hovered row, first cell", rig.at(0, 12), c.orderListHoveredCellBackground},
		{"hovered row, last cell", rig.at(5, 12), c.orderListHoveredCellBackground},
		{"the row above it", rig.at(0, 11), plain},
	});
	rig.hover(rig.cell(1, 3).center());
	drawn_cell::expectColours(rig.shot(), {
		{"hovered cell", rig.at(1, 3), c.orderListHoveredCellBackground},
		{"beside the hovered cell", rig.at(2, 3), plain},
		{"below the hovered cell", rig.at(1, 4), plain},
	});
	// Parks the pointer in the bottom right corner, away from the cells checked next.
	rig.hover({rig.panel->width() - 2, rig.panel->height() - 2});

	// A selection made by a drag from (1, 11) to (3, 12).
	const auto send = [&rig](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
		// The button that caused the event is the left one throughout, while the held buttons
		// differ: on release the left one is no longer among them.
		QMouseEvent e(type, p, rig.panel->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
		QApplication::sendEvent(rig.panel, &e);
	};
	const QPoint from = rig.cell(1, 11).center();
	const QPoint to = rig.cell(3, 12).center();
	send(QEvent::MouseButtonPress, from, Qt::LeftButton);
	send(QEvent::MouseMove, to, Qt::LeftButton);
	send(QEvent::MouseButtonRelease, to, Qt::NoButton);
	// The corners are asserted first, so a drag that selected the wrong cells is not mistaken for
	// a drawing error.
	ASSERT_EQ(rig.panel->getSelectionLeftAbove(), (OrderPosition{1, 11}));
	ASSERT_EQ(rig.panel->getSelectionRightBelow(), (OrderPosition{3, 12}));
	// The drag ended on (3, 12), which is checked below; moving the pointer off it keeps a hover
	// colour from covering the selection colour.
	rig.hover({rig.panel->width() - 2, rig.panel->height() - 2});
	drawn_cell::expectColours(rig.shot(), {
		{"selected, upper left", rig.at(1, 11), c.orderListSelectionBackground},
		{"selected, inside", rig.at(2, 12), c.orderListSelectionBackground},
		{"selected, lower right", rig.at(3, 12), c.orderListSelectionBackground},
		{"left of the selection", rig.at(0, 11), plain},
		{"right of the selection", rig.at(4, 12), plain},
		{"above the selection", rig.at(2, 10), plain},
		{"below the selection", rig.at(2, 13), plain},
	});
}

TEST(OrderListDrawingRules, the_centre_row_shows_the_focus_and_other_rows_the_playing_order)
{
	DrawingRig rig;
	const ColorPalette& c = *rig.palette;
	rig.panel->clearFocus();
	QApplication::processEvents();
	ASSERT_FALSE(rig.panel->hasFocus());
	// The shadow lies over the centre row and the others alike. It is black at alpha 100 of 255,
	// so a channel of 200 comes out near 200 * 155 / 255, about 122.
	drawn_cell::expectColours(rig.shot(), {
		{"unfocused centre row", rig.at(1, 8), over(c.orderListUnfocusedShadow, c.orderListCurrentRowBackground)},
		{"unfocused other row", rig.at(1, 5), over(c.orderListUnfocusedShadow, c.orderListDefaultRowBackground)},
	});
	rig.panel->setFocus();
	QApplication::processEvents();

	// Playing order 12 without following: that row alone shows it.
	rig.config->setFollowMode(false);
	// Without this, playback could carry the cursor along, and order 12 would become the centre
	// row instead of a playing row apart from it.
	rig.core->setFollowPlay(false);
	rig.core->setCurrentOrderNumber(12);
	rig.core->setCurrentStepNumber(0);
	rig.core->startPlayFromCurrentStep();
	// Counts the stream on by hand until playback reports order 12. The limit of 100 turns a song
	// that never starts into a failed assertion instead of an endless loop.
	for (int i = 0; i < 100 && rig.core->getPlayingOrderNumber() != 12; ++i) rig.core->streamCountUp();
	ASSERT_EQ(rig.core->getPlayingOrderNumber(), 12);
	rig.panel->updatePositionByOrderUpdate(true, false, false);
	// The cursor must still be on order 8, or the rows probed below would lie elsewhere.
	ASSERT_EQ(rig.panel->getCursor().order, DrawingRig::CURSOR_ORDER);
	drawn_cell::expectColours(rig.shot(), {
		{"playing row", rig.at(1, 12), c.orderListCurrentPlayingRowBackground},
		{"playing row's number", rig.rowNumberAt(12), c.orderListCurrentPlayingRowBackground},
		{"the row above it", rig.at(1, 11), c.orderListDefaultRowBackground},
		{"centre row", rig.at(1, 8), c.orderListCurrentEditingRowBackground},
	});

	// Following, the playing order is no other colour than any row.
	rig.config->setFollowMode(true);
	// The config is changed directly, so the panel is told to repaint. The cursor has not moved,
	// and row 12 is now an ordinary row.
	rig.panel->redrawAll();
	drawn_cell::expectColours(rig.shot(), {{"playing row while following", rig.at(1, 12), c.orderListDefaultRowBackground}});
	rig.core->stopPlaySong();
}
