// The sequence graph widget, driven offscreen by hover-then-click mouse events.
#include <utility>
#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include "gui/instrument_editor/macro_editor_rig.h"

using namespace macro_rig;
using Graph = Exposed<VisualizedInstrumentMacroEditor>;

namespace
{
// Sixteen rows, all of them visible, with row 15 on top: the value r stands on visible row 15 - r.
// Tests give cells by column and visible row, so cell(g, 0, 2) is the value 13.
class MacroEditorTest : public ::testing::Test
{
protected:
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	Graph g;
	Recorder rec;

	void SetUp() override
	{
		g.setMaximumDisplayedRowCount(16);
		// The value that the plus button gives a new column.
		g.setDefaultRow(0);
		for (int i = 0; i < 16; ++i) g.AddRow(QString::number(i));
		g.setUpperRow(15);
		rec.attach(g);
		show(g, palette);
	}

	// Replaces the sequence and then empties the recorder, since adding columns raises signals too
	// and a test wants just those of its own actions.
	void fill(std::initializer_list<int> values)
	{
		g.clearData();
		for (int v : values) g.addSequenceData(v);
		rec.clear();
	}
};
}

TEST_F(MacroEditorTest, MinusTrimsLoopsWithoutLoopSignalsAndKeepsTheLastColumn)
{
	fill({1, 2});
	g.addLoop(0, 1, 2);
	rec.clear();
	auto* minus = g.findChild<QWidget*>("colDecrToolButton");
	QTest::mouseClick(minus, Qt::LeftButton);
	EXPECT_EQ(g.getSequenceLength(), 1);
	// The loop 0..1 loses its second column and shrinks to 0..0 with its count of 2 kept. The
	// removal is the one event, so a listener has to trim its own loops on it.
	EXPECT_EQ(g.getLoops(), (std::vector<SequenceLoop>{{0, 0, 2}}));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"removed"}));
	// A sequence keeps at least one column when edited with the button, so this click changes and
	// reports nothing.
	QTest::mouseClick(minus, Qt::LeftButton);
	EXPECT_EQ(g.getSequenceLength(), 1);
	EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(MacroEditorTest, AddingReportsTheNewColumnAndClearingKeepsLabelAndLine)
{
	fill({3, 4, 5});
	auto* size = g.findChild<QLabel*>("colSizeLabel");
	QTest::mouseClick(g.findChild<QWidget*>("colIncrToolButton"), Qt::LeftButton);
	// Recorded as value and then column: the default row 0 in the new column 3.
	EXPECT_EQ(rec.events, (std::vector<std::string>{"added 0 3"}));
	EXPECT_EQ(size->text(), "Size: 4");
	EXPECT_EQ(lineText(g), "3 4 5 0 ");
	// Empties the data and nothing else. The size label and the text line still show the former
	// sequence, while reading or writing column 0 now throws.
	g.clearData();
	EXPECT_EQ(size->text(), "Size: 4");
	EXPECT_EQ(lineText(g), "3 4 5 0 ");
	EXPECT_EQ(g.getSequenceLength(), 0);
	EXPECT_THROW(g.getSequenceAt(0), std::out_of_range);
	EXPECT_THROW(g.setSequenceData(1, 0), std::out_of_range);
}

TEST_F(MacroEditorTest, ClickingAndDraggingWritesEachEnteredCellOnce)
{
	fill({0, 0, 0, 0});
	QWidget* p = panel(g);
	hover(p, cell(g, 0, 2));
	QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, cell(g, 0, 2));
	// The pointer visits the pressed cell and the second cell twice, yet each cell is written
	// once. The last one is reported although column 2 already held 0, so it is entering a cell
	// that counts, not a change of value.
	for (QPoint to : {cell(g, 0, 2), cell(g, 1, 4), cell(g, 1, 4), cell(g, 2, 15)}) {
		hover(p, to);
		QTest::mouseMove(p, to);
	}
	QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, cell(g, 2, 15));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"changed 13 0", "changed 11 1", "changed 0 2"}));
	EXPECT_EQ(lineText(g), "13 11 0 0 ");
}

TEST_F(MacroEditorTest, LoopStripClicksAddCountUncountAndRemoveALoop)
{
	fill({0, 1, 2});
	QWidget* p = panel(g);
	// The first left click creates a loop over one column and the second raises its count to 2.
	// Right clicks go back the same way, and one on a count of 1 removes the loop.
	click(p, loopStrip(g, 1));
	click(p, loopStrip(g, 1));
	click(p, loopStrip(g, 1), Qt::RightButton);
	click(p, loopStrip(g, 1), Qt::RightButton);
	EXPECT_EQ(rec.events, (std::vector<std::string>{"loopAdded 1..1x1", "loopChanged 1 1 1..1x2",
													"loopChanged 1 1 1..1x1", "loopRemoved 1 1"}));
	EXPECT_TRUE(g.getLoops().empty());
}

TEST_F(MacroEditorTest, DraggingALoopEdgeStopsAtTheNeighbourOrRemovesTheLoop)
{
	fill({0, 1, 2, 3, 4, 5, 6});
	g.addLoop(0, 1, 1);
	g.addLoop(4, 5, 2);
	rec.clear();
	QWidget* p = panel(g);
	auto drag = [&](QPoint from, QPoint to) {
		hover(p, from);
		QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, from);
		hover(p, to);
		QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, to);
	};
	// Loop edges are grabbed in the strip, one pixel inside the column where the loop begins.
	const int stripY = loopStrip(g, 0).y();
	// Aimed at column 0, but the loop 0..1 is in the way, so the beginning stops at column 2. The
	// end and the count stay as they were.
	drag(QPoint(g.columnX(4) + 1, stripY), loopStrip(g, 0));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"loopChanged 4 5 2..5x2"}));
	rec.clear();
	// Pulling the beginning to column 6, past the loop's end at 5, leaves no columns and removes
	// it. The neighbour is untouched.
	drag(QPoint(g.columnX(2) + 1, stripY), loopStrip(g, 6));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"loopRemoved 2 5"}));
	EXPECT_EQ(g.getLoops(), (std::vector<SequenceLoop>{{0, 1, 1}}));
}

TEST_F(MacroEditorTest, ReleaseStripPlacesMovesCyclesAndRemovesTheRelease)
{
	fill({0, 1, 2, 3, 4, 5, 6});
	QWidget* p = panel(g);
	// Recorded as type and then column. A click where no release exists places one; a later click
	// before it moves it there.
	click(p, releaseStrip(g, 3));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"release 1 3"}));
	click(p, releaseStrip(g, 1));
	EXPECT_EQ(g.getRelease().getBeginPos(), 1);
	rec.clear();

	// Drag the edge and let go over column 5, then over the label column.
	const QPoint edge(g.columnX(1) + 1, releaseStrip(g, 1).y());
	hover(p, edge);
	QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, edge);
	hover(p, releaseStrip(g, 5));
	QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, releaseStrip(g, 5));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"release 1 5"}));
	rec.clear();
	// The release now begins at column 5, so the edge has to be located again before the second
	// drag.
	const QPoint edge5(g.columnX(5) + 1, edge.y());
	hover(p, edge5);
	QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, edge5);
	hover(p, QPoint(2, edge.y()));
	// Letting go over the label column gives no valid position. The release stays at 5 and nothing
	// is reported.
	QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(2, edge.y()));
	EXPECT_TRUE(rec.events.empty());

	// Without multiple release a click after the point does nothing; with it three clicks cycle.
	click(p, releaseStrip(g, 6));
	EXPECT_TRUE(rec.events.empty());
	g.setMultipleReleaseState(true);
	// Each click behind the release point changes its type and keeps its column: 1 to 2, 2 to 3,
	// and 3 back to 1.
	for (int i = 0; i < 3; ++i) click(p, releaseStrip(g, 6));
	EXPECT_EQ(rec.events, (std::vector<std::string>{"release 2 5", "release 3 5", "release 1 5"}));
	rec.clear();

	// A right click ahead of the release point is ignored. One on its column removes it, which is
	// reported as type 0 at position -1.
	click(p, releaseStrip(g, 2), Qt::RightButton);
	EXPECT_TRUE(rec.events.empty());
	click(p, releaseStrip(g, 5), Qt::RightButton);
	EXPECT_EQ(rec.events, (std::vector<std::string>{"release 0 -1"}));
}

TEST_F(MacroEditorTest, AcceptedTextReplacesTheSequenceWithTheFullSeriesOfSignals)
{
	fill({5, 6, 7});
	typeLine(g, "1 [ 2 3 ]4 | 9");
	// Three old columns shrink to one, because the last cannot be removed, and that one is
	// changed. The other values are added, then loops are cleared before the new loop and the
	// release are set, by which time their columns exist.
	EXPECT_EQ(rec.events, (std::vector<std::string>{"removed", "removed", "changed 1 0", "added 2 1", "added 3 2",
													"added 9 3", "loopCleared", "loopAdded 1..2x4", "release 1 3"}));
	EXPECT_EQ(lineText(g), "1 [ 2 3 ]4 | 9 ");
	rec.clear();
	// Typing the identical text is not skipped. With four columns now present there is one removal
	// more than before.
	typeLine(g, lineText(g));
	EXPECT_EQ(rec.events.size(), 10u);  // three removals, one change, three additions, clear, loop, release
}

TEST_F(MacroEditorTest, RejectedTextChangesNothingAndShowsTheSequenceAgain)
{
	fill({5, 6, 7});
	// In order: a loop left open, a number too large for an int, a value one above the top row 15,
	// a release mark with no column after it, and an empty line.
	for (const char* bad : {"1 [ 2", "99999999999", "16", "1 2 |", ""}) {
		SCOPED_TRACE(bad);
		typeLine(g, bad);
		EXPECT_TRUE(rec.events.empty());
		EXPECT_EQ(lineText(g), "5 6 7 ");
	}
}

// Builds its own graph, because the fixture shows all its rows at once and has nothing to scroll.
// Here 15 of 96 rows are visible.
TEST(MacroEditorWheel, OneNotchUpShowsOneRowHigherUntilTheTop)
{
	Graph g;
	g.setMaximumDisplayedRowCount(15);
	for (int i = 0; i < 96; ++i) g.AddRow(QString::number(i), false);
	g.setUpperRow(55);
	show(g, std::make_shared<ColorPalette>());
	g.addSequenceData(48);
	auto wheel = [&](int delta) {
		// Qt reports wheel turns in eighths of a degree, and 120 is one notch of a common mouse.
		QWheelEvent ev(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
					   Qt::NoScrollPhase, false);
		QApplication::sendEvent(panel(g), &ev);
	};
	wheel(120);
	EXPECT_EQ(g.getUpperRow(), 56);
	// Row 95 is the highest of the 96, so the view has to stay there on a further notch up.
	g.setUpperRow(95);
	wheel(120);
	EXPECT_EQ(g.getUpperRow(), 95);
	wheel(-120);
	EXPECT_EQ(g.getUpperRow(), 94);
}

TEST_F(MacroEditorTest, PaintsFilledCellsAndLoopStripIntoTheImage)
{
	fill({15, 0});
	g.addLoop(0, 1, 3);
	g.repaint();
	const QImage img = panel(g)->grab().toImage();
	// The value 15 is on visible row 0, so this point lies in a filled cell, while visible row 5
	// of the same column is empty.
	const QPoint top = cell(g, 0, 0);
	EXPECT_EQ(img.pixelColor(top.x(), top.y()).rgb(), palette->sequenceEditorCell.rgb());
	const QPoint empty = cell(g, 0, 5);
	EXPECT_NE(img.pixelColor(empty.x(), empty.y()).rgb(), palette->sequenceEditorCell.rgb());
	g.setEnabled(false);
	g.repaint();
	const QImage shaded = panel(g)->grab().toImage();
	// A disabled graph is drawn with a shade over it, so the same point has to come out darker.
	EXPECT_LT(qGray(shaded.pixel(top)), qGray(img.pixel(top)));
}

TEST_F(MacroEditorTest, HoverMovesRepaintOverTheCachedImage)
{
	fill({1, 2, 3, 4});
	QWidget* p = panel(g);
	p->repaint();
	// Taken after a first repaint, when the cached image already exists. Hovering has to leave
	// this count alone; a changed value raises it by exactly one.
	const int layers = g.layerPaintCount();
	for (int c = 0; c < 4; ++c) {
		hover(p, cell(g, c, 3));
		p->repaint();
	}
	EXPECT_EQ(g.layerPaintCount(), layers);
	const QImage img = p->grab().toImage();
	const QPoint hovered = cell(g, 3, 3);
	const QPoint left = cell(g, 2, 3);
	EXPECT_NE(img.pixel(hovered), img.pixel(left));  // only the cell under the pointer is lit
	g.setSequenceData(5, 0);
	p->repaint();
	EXPECT_EQ(g.layerPaintCount(), layers + 1);
}

TEST_F(MacroEditorTest, LoadingLoopsAndReleaseRedrawsTheCachedImage)
{
	fill({1, 2, 3, 4});
	QWidget* p = panel(g);
	p->repaint();
	const QPoint strip = releaseStrip(g, 3);
	const QRgb before = p->grab().toImage().pixel(strip);
	// Set by a call and not by the mouse, so the cached image has to be dropped here as well. The
	// strip is sampled at column 3, behind the release point at 2, where the colour must change.
	g.setRelease(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 2));
	p->repaint();
	EXPECT_NE(p->grab().toImage().pixel(strip), before);
	const QPoint loop = loopStrip(g, 1);
	const QRgb noLoop = p->grab().toImage().pixel(loop);
	g.addLoop(1, 2, 1);
	p->repaint();
	EXPECT_NE(p->grab().toImage().pixel(loop), noLoop);
}

// Rows lower than the font (the SSG envelope's 16 rows in a short window) label only every
// k-th row, and no two labels touch; tall rows keep a label each. Read from the grabbed image:
// the label ink forms bands of rows, one per label, none higher than a line of text. Any tint
// of the label colour over the black column is ink: the hairlines of a thin font are faint
// blends, and a band cut at them would count one label twice.
TEST_F(MacroEditorTest, RowLabelsNeverOverlapHoweverLowTheRows)
{
	// Pure red over black: blending a glyph's edge with the background changes the red part alone,
	// so faint ink can still be told from other colours.
	palette->sequenceEditorLabelText = QColor(255, 0, 0);
	for (int h : {120, 160, 260, 420}) {
		SCOPED_TRACE(h);
		g.resize(420, h);
		QApplication::processEvents();
		QWidget* p = panel(g);
		p->repaint();
		const QImage img = p->grab().toImage();
		std::vector<int> bands;  // heights of the runs of rows with label ink
		int run = 0;
		for (int y = 0; y < g.fieldHeight_; ++y) {
			bool ink = false;
			for (int x = 0; x < g.labelWidth_ && !ink; ++x) {
				const QColor c = img.pixelColor(x, y);
				ink = c.red() > 0 && c.green() == 0 && c.blue() == 0;
			}
			if (ink) ++run;
			else if (run) bands.push_back(std::exchange(run, 0));
		}
		// A label that reaches the bottom of the field has no blank row after it to close its
		// band.
		if (run) bands.push_back(run);
		ASSERT_FALSE(bands.empty()) << "no label drawn";
		for (int b : bands) EXPECT_LE(b, g.fontHeight_) << "labels run into each other";
		// For low rows the least number of labels follows from how many rows a line of text
		// covers. With a font 14 high and rows of 5, 14 / 5 + 2 = 4, so 16 rows need at least 4
		// labels. The 2 makes up for the fraction lost in the division and leaves one row to
		// spare.
		const int v = g.visibleRowCount();
		if (g.rowHeight(0) >= g.fontHeight_) EXPECT_EQ(static_cast<int>(bands.size()), v) << "tall rows: every row labelled";
		else EXPECT_GE(static_cast<int>(bands.size()) * (g.fontHeight_ / g.rowHeight(0) + 2), v) << "every k-th row still labelled";
	}
}

// A text wider than its cell ("1200", a hardware period) is shrunk or elided: nothing of it
// reaches the next column.
TEST_F(MacroEditorTest, CellTextStaysInsideItsCell)
{
	g.clearData();
	g.addSequenceData(15, "1200", -1);
	g.addSequenceData(0, "", -1);
	// Sixteen columns in a window 420 wide make the cells narrow, so the text is put under
	// pressure. Those after the first hold 0, on the bottom row, which leaves the top of column 1
	// without a filled cell.
	for (int i = 0; i < 14; ++i) g.addSequenceData(0, "", -1);
	g.resize(420, 160);
	QApplication::processEvents();
	QWidget* p = panel(g);
	p->repaint();
	const QImage img = p->grab().toImage();
	const int x0 = g.columnX(1);
	const int x1 = g.columnX(2);
	// Looks a line of text above and below the row as well, since a spill need not stay at the
	// cell's height. The top row starts too near the edge for that, hence the limit at 0.
	const int y0 = std::max(g.rowTop(0) - g.fontHeight_, 0);
	const int y1 = g.rowTop(0) + g.rowHeight(0) + g.fontHeight_;
	int lit = 0;
	for (int x = x0 + 1; x < x1; ++x)  // the grid line at x0 is the border, not text
		for (int y = y0; y < y1 && y < img.height(); ++y)
			if (qGray(img.pixel(x, y)) > 100) ++lit;
	EXPECT_EQ(lit, 0) << "the text of column 0 spills into column 1 (" << g.columnWidth(0) << " px wide)";
	int ink = 0;
	for (int x = g.columnX(0); x < x0; ++x)
		for (int y = g.rowTop(0); y < g.rowTop(0) + g.rowHeight(0); ++y)
			if (qGray(img.pixel(x, y)) > 200) ++ink;
	// Without this, a graph that drew no text at all would pass the check above.
	EXPECT_GT(ink, 0) << "the cell shows some text";
}
