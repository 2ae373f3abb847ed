// What the sequence graph shows, read from the grabbed panel: a small sequence whose columns,
// loop and release exercise each drawing rule, and a table of the palette colour expected at
// named points (and of the captions expected in named places). The places are worked out from
// the graph's geometry rules here, not taken from the widget.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QPainter>
#include "gui/instrument_editor/macro_editor_rig.h"
#include "gui/instrument_editor/pan_macro_editor.h"
#include "gui/instrument_editor/sequence_graph_geometry.h"

using namespace macro_rig;
using sequence_graph::distinctPalette;
using sequence_graph::Geometry;

namespace
{
// The fixture: 8 rows labelled "0" to "7", all shown; six columns of the values below, the
// third with a text; a loop over columns 1 to 3 counted twice; a fixed release from column 4.
constexpr int ROWS = 8;
const int VALUES[] = {7, 0, 3, 3, 5, 1};
constexpr int COLS = 6;

class SequenceGraphDrawing : public ::testing::Test
{
protected:
	std::shared_ptr<ColorPalette> palette = distinctPalette();
	Exposed<VisualizedInstrumentMacroEditor> g;
	QStringList labels;

	void SetUp() override
	{
		g.setMaximumDisplayedRowCount(ROWS);
		g.setDefaultRow(0);
		for (int i = 0; i < ROWS; ++i) {
			labels << QString::number(i);
			g.AddRow(labels.back());
		}
		g.setUpperRow(ROWS - 1);
		show(g, palette, 460, 320);
		g.clearData();
		for (int c = 0; c < COLS; ++c) g.addSequenceData(VALUES[c], c == 2 ? "ab" : "", -1);
		g.addLoop(1, 3, 2);
		g.setRelease(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 4));
	}

	QImage grab()
	{
		panel(g)->repaint();
		return panel(g)->grab().toImage();
	}
	Geometry geometry() { return Geometry(panel(g)->size(), labels, ROWS, COLS); }
};

struct Probe
{
	const char* name;
	std::function<QPoint(const Geometry&)> at;
	QColor ColorPalette::*colour;  // nullptr: the black background
};

QString colourName(const QColor& c)
{
	return c.name();
}

void checkProbes(const QImage& img, const Geometry& geo, const ColorPalette& palette, const std::vector<Probe>& probes)
{
	for (const Probe& p : probes) {
		const QPoint at = p.at(geo);
		const QColor want = p.colour ? palette.*p.colour : QColor(Qt::black);
		ASSERT_TRUE(img.rect().contains(at)) << p.name;
		EXPECT_EQ(colourName(img.pixelColor(at)), colourName(want)) << p.name << " at " << at.x() << "," << at.y();
	}
}

struct Caption
{
	const char* name;
	QString text;
	// Where the rules put the text: the rectangle to compare, and how to draw the text into it.
	std::function<QRect(const Geometry&)> area;
	std::function<void(QPainter&, const Geometry&, const QString&)> draw;
	QColor ColorPalette::*background;  // nullptr: black
	QColor ColorPalette::*ink;
};

// A caption is read by drawing the expected text in its colour with the graph's font at its
// place on an image of the same background and comparing the pixels of its area.
void checkCaptions(const QImage& img, const Geometry& geo, const ColorPalette& palette, const std::vector<Caption>& captions)
{
	for (const Caption& c : captions) {
		const QColor back = c.background ? palette.*c.background : QColor(Qt::black);
		QImage ref(img.size(), img.format());
		ref.fill(back);
		{
			QPainter p(&ref);
			p.setFont(geo.font);
			p.setPen(palette.*c.ink);
			c.draw(p, geo, c.text);
		}
		const QRect area = c.area(geo) & img.rect();
		int differ = 0;
		int inked = 0;
		for (int y = area.top(); y <= area.bottom(); ++y)
			for (int x = area.left(); x <= area.right(); ++x) {
				differ += (ref.pixel(x, y) & 0xffffff) != (img.pixel(x, y) & 0xffffff);
				inked += (ref.pixel(x, y) & 0xffffff) != (back.rgb() & 0xffffff);
			}
		EXPECT_GT(inked, 0) << c.name;
		EXPECT_EQ(differ, 0) << c.name << ": the area does not show \"" << c.text.toStdString() << "\" in its colour";
	}
}

using CP = ColorPalette;

// The label of visible row r (row 7 at the top): its number, on the row's baseline, read in the
// label column across the row's height.
Caption rowLabel(int r)
{
	return {"label of visible row", QString::number(ROWS - 1 - r),
			[r](const Geometry& q) { return QRect(0, q.rowTop(r), q.labelWidth, q.rowH(r)); },
			[r](QPainter& p, const Geometry& q, const QString& t) { p.drawText(1, q.rowBaseline(r), t); }, nullptr,
			&CP::sequenceEditorLabelText};
}
}

TEST_F(SequenceGraphDrawing, EachPartShowsItsPaletteColourWhereTheRulesPutIt)
{
	const Geometry geo = geometry();
	ASSERT_GE(geo.rowH(0), geo.fontHeight) << "the fixture wants rows tall enough for a label each";
	ASSERT_GE(geo.colW(0), 40) << "the fixture wants columns wide enough for a caption";
	// The column with value v shows its cell on visible row 7 - v (row 7 at the top).
	const std::vector<Probe> probes = {
		{"cell of column 0 (value 7) on the top row", [](const Geometry& q) { return q.cellCentre(0, 0); }, &CP::sequenceEditorCell},
		{"cell of column 1 (value 0) on the bottom row, over the stripe", [](const Geometry& q) { return q.cellCentre(1, 7); },
		 &CP::sequenceEditorCell},
		{"cell of column 4 (value 5) on visible row 2", [](const Geometry& q) { return q.cellCentre(4, 2); }, &CP::sequenceEditorCell},
		{"empty cell of an even column", [](const Geometry& q) { return q.cellCentre(0, 4); }, nullptr},
		{"empty cell of an even column below its value", [](const Geometry& q) { return q.cellCentre(4, 5); }, nullptr},
		{"empty cell of an odd column is striped", [](const Geometry& q) { return q.cellCentre(1, 2); },
		 &CP::sequenceEditorAlternateColumn},
		{"empty cell of column 5 is striped", [](const Geometry& q) { return q.cellCentre(5, 0); }, &CP::sequenceEditorAlternateColumn},
		{"the stripe reaches the field's bottom", [](const Geometry& q) { return QPoint(q.cellCentre(3, 0).x(), q.fieldHeight - 1); },
		 &CP::sequenceEditorAlternateColumn},
		{"line at the top of visible row 1", [](const Geometry& q) { return QPoint(q.cellCentre(0, 4).x(), q.rowTop(1)); },
		 &CP::sequenceEditorBorder},
		{"line at the top of visible row 7", [](const Geometry& q) { return QPoint(q.cellCentre(1, 7).x(), q.rowTop(7)); },
		 &CP::sequenceEditorBorder},
		{"no line at the top of the field", [](const Geometry& q) { return QPoint(q.cellCentre(0, 4).x(), 0); },
		 &CP::sequenceEditorCell},
		{"label separator in the field", [](const Geometry& q) { return QPoint(q.labelWidth, q.cellCentre(0, 4).y()); },
		 &CP::sequenceEditorBorder},
		{"label separator through the release strip", [](const Geometry& q) { return QPoint(q.labelWidth, q.releaseMid()); },
		 &CP::sequenceEditorBorder},
		{"label column between labels", [](const Geometry& q) { return QPoint(q.labelWidth - 2, q.rowTop(3) + 1); }, nullptr},
		{"loop strip outside the loop", [](const Geometry& q) { return QPoint(q.cellCentre(0, 0).x(), q.loopMid()); },
		 &CP::sequenceEditorLoopBackground},
		{"loop strip after the loop", [](const Geometry& q) { return QPoint(q.cellCentre(5, 0).x(), q.loopMid()); },
		 &CP::sequenceEditorLoopBackground},
		{"loop strip inside the loop", [](const Geometry& q) { return QPoint(q.cellCentre(2, 0).x(), q.loopMid()); },
		 &CP::sequenceEditorLoop},
		{"loop strip in the loop's last column", [](const Geometry& q) { return QPoint(q.cellCentre(3, 0).x(), q.loopMid()); },
		 &CP::sequenceEditorLoop},
		{"loop begin edge, first pixel", [](const Geometry& q) { return QPoint(q.colX(1), q.loopMid()); }, &CP::sequenceEditorLoopEdge},
		{"loop begin edge, second pixel", [](const Geometry& q) { return QPoint(q.colX(1) + 1, q.loopY); },
		 &CP::sequenceEditorLoopEdge},
		{"loop end edge, last pixel", [](const Geometry& q) { return QPoint(q.colX(3) + q.colW(3) - 1, q.loopMid()); },
		 &CP::sequenceEditorLoopEdge},
		{"loop end edge, first pixel", [](const Geometry& q) { return QPoint(q.colX(3) + q.colW(3) - 2, q.releaseY - 1); },
		 &CP::sequenceEditorLoopEdge},
		{"just inside the loop end edge", [](const Geometry& q) { return QPoint(q.colX(3) + q.colW(3) - 3, q.loopMid()); },
		 &CP::sequenceEditorLoop},
		{"no edge where an inner column begins", [](const Geometry& q) { return QPoint(q.colX(2), q.loopMid()); }, &CP::sequenceEditorLoop},
		{"release strip before the release", [](const Geometry& q) { return QPoint(q.cellCentre(2, 0).x(), q.releaseMid()); },
		 &CP::sequenceEditorReleaseBackground},
		{"release edge, first pixel", [](const Geometry& q) { return QPoint(q.colX(4), q.releaseMid()); },
		 &CP::sequenceEditorReleaseEdge},
		{"release edge, second pixel", [](const Geometry& q) { return QPoint(q.colX(4) + 1, q.releaseY); },
		 &CP::sequenceEditorReleaseEdge},
		{"release part in its first column", [](const Geometry& q) { return QPoint(q.colX(4) + q.colW(4) - 3, q.releaseMid()); },
		 &CP::sequenceEditorRelease},
		{"release part in the next column", [](const Geometry& q) { return QPoint(q.cellCentre(5, 0).x(), q.releaseMid()); },
		 &CP::sequenceEditorRelease},
		{"release part to the panel's right end", [](const Geometry& q) { return QPoint(q.width - 1, q.releaseY + q.fontHeight - 1); },
		 &CP::sequenceEditorRelease},
		{"no edge at the next release column", [](const Geometry& q) { return QPoint(q.colX(5), q.releaseMid()); },
		 &CP::sequenceEditorRelease},
	};
	const QImage img = grab();
	checkProbes(img, geo, *palette, probes);

	// Labels on every row (row 7 at the top), the strip captions, the loop count and the
	// release type, each where the rules put its baseline or its rectangle.
	auto atBaseline = [](int x, std::function<int(const Geometry&)> baseline) {
		return [x, baseline](QPainter& p, const Geometry& q, const QString& t) { p.drawText(x, baseline(q), t); };
	};
	std::vector<Caption> captions;
	for (int r = 0; r < ROWS; ++r) captions.push_back(rowLabel(r));
	captions.push_back({"loop strip caption", "Loop", [](const Geometry& q) { return QRect(0, q.loopY, q.labelWidth, q.fontHeight); },
						atBaseline(1, [](const Geometry& q) { return q.loopBaseline(); }), &CP::sequenceEditorLoopBackground,
						&CP::sequenceEditorLoopText});
	captions.push_back({"release strip caption", "Release",
						[](const Geometry& q) { return QRect(0, q.releaseY, q.labelWidth, q.fontHeight); },
						atBaseline(1, [](const Geometry& q) { return q.releaseBaseline(); }), &CP::sequenceEditorReleaseBackground,
						&CP::sequenceEditorReleaseText});
	captions.push_back({"count of the loop at its begin", "Loop 2",
						[](const Geometry& q) { return QRect(q.colX(1) + 2, q.loopY, q.colW(1) - 2, q.fontHeight); },
						[](QPainter& p, const Geometry& q, const QString& t) {
							p.drawText(QRect(q.colX(1) + 2, q.loopY, q.colW(1) - 2, q.fontHeight), Qt::AlignLeft | Qt::AlignVCenter, t);
						},
						&CP::sequenceEditorLoop, &CP::sequenceEditorLoopText});
	captions.push_back({"type of the release at its column", "Fixed",
						[](const Geometry& q) { return QRect(q.colX(4) + 2, q.releaseY, q.width - q.colX(4) - 2, q.fontHeight); },
						[](QPainter& p, const Geometry& q, const QString& t) { p.drawText(q.colX(4) + 2, q.releaseBaseline(), t); },
						&CP::sequenceEditorRelease,
						&CP::sequenceEditorReleaseText});
	checkCaptions(img, geo, *palette, captions);

	// The cell text is drawn in its own colour inside the cell: some of its pixels lie nearer
	// that colour than the cell's. Not pixels of the full colour: an antialiased glyph of thin
	// strokes may have none.
	int textInk = 0;
	const QRect cell(geo.colX(2), geo.rowTop(7 - VALUES[2]), geo.colW(2), geo.rowH(7 - VALUES[2]));
	const auto distance = [](QRgb a, QRgb b) {
		return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
	};
	for (int y = cell.top(); y <= cell.bottom(); ++y)
		for (int x = cell.left(); x <= cell.right(); ++x) {
			const QRgb px = img.pixel(x, y);
			textInk += distance(px, palette->sequenceEditorCellText.rgb()) < distance(px, palette->sequenceEditorCell.rgb());
		}
	EXPECT_GE(textInk, 4) << "the text of column 2 is not drawn in its cell";
}

// The counted loop's caption follows its count; an endless loop shows "Loop " and nothing more;
// every release type shows its own name.
TEST_F(SequenceGraphDrawing, LoopCountsAndReleaseTypesShowTheirCaptions)
{
	const struct
	{
		int times;
		const char* loopCaption;
		InstrumentSequenceRelease::ReleaseType release;
		const char* releaseCaption;
	} cases[] = {
		{1, "Loop ", InstrumentSequenceRelease::FixedRelease, "Fixed"},
		{3, "Loop 3", InstrumentSequenceRelease::AbsoluteRelease, "Absolute"},
		{12, "Loop 12", InstrumentSequenceRelease::RelativeRelease, "Relative"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.loopCaption);
		g.clearData();
		for (int v : VALUES) g.addSequenceData(v, "", -1);
		g.addLoop(1, 3, c.times);
		g.setRelease(InstrumentSequenceRelease(c.release, 4));
		const Geometry geo = geometry();
		const QImage img = grab();
		checkCaptions(img, geo, *palette,
					  {{"loop caption", c.loopCaption,
						[](const Geometry& q) { return QRect(q.colX(1) + 2, q.loopY, q.colW(1) - 2, q.fontHeight); },
						[](QPainter& p, const Geometry& q, const QString& t) {
							p.drawText(QRect(q.colX(1) + 2, q.loopY, q.colW(1) - 2, q.fontHeight), Qt::AlignLeft | Qt::AlignVCenter, t);
						},
						&CP::sequenceEditorLoop, &CP::sequenceEditorLoopText},
					   {"release caption", c.releaseCaption,
						[](const Geometry& q) { return QRect(q.colX(4) + 2, q.releaseY, q.width - q.colX(4) - 2, q.fontHeight); },
						[](QPainter& p, const Geometry& q, const QString& t) { p.drawText(q.colX(4) + 2, q.releaseBaseline(), t); },
						&CP::sequenceEditorRelease, &CP::sequenceEditorReleaseText}});
	}
}

// The cell under the pointer is lit, in the field and in both strips; a disabled graph is shaded
// all over; with labels omitted only the top, middle and bottom rows are labelled.
TEST_F(SequenceGraphDrawing, HoverShadeAndOmittedLabels)
{
	const Geometry geo = geometry();
	const struct
	{
		const char* name;
		std::function<QPoint(const Geometry&)> pointer;
		std::vector<Probe> probes;
	} hovers[] = {
		{"field cell", [](const Geometry& q) { return q.cellCentre(2, 5); },
		 {{"the hovered cell", [](const Geometry& q) { return q.cellCentre(2, 5) + QPoint(3, 2); }, &CP::sequenceEditorHoveredCell},
		  {"the cell beside it", [](const Geometry& q) { return q.cellCentre(0, 5); }, nullptr},
		  {"the cell above it", [](const Geometry& q) { return q.cellCentre(2, 3); }, nullptr}}},
		{"loop strip", [](const Geometry& q) { return QPoint(q.cellCentre(5, 0).x(), q.loopMid()); },
		 {{"the hovered strip cell", [](const Geometry& q) { return QPoint(q.cellCentre(5, 0).x(), q.loopMid()); },
		   &CP::sequenceEditorHoveredCell},
		  {"the field above it", [](const Geometry& q) { return q.cellCentre(5, 7); }, &CP::sequenceEditorAlternateColumn}}},
		{"release strip", [](const Geometry& q) { return QPoint(q.cellCentre(0, 0).x(), q.releaseMid()); },
		 {{"the hovered strip cell", [](const Geometry& q) { return QPoint(q.cellCentre(0, 0).x(), q.releaseMid()); },
		   &CP::sequenceEditorHoveredCell},
		  {"the next strip cell", [](const Geometry& q) { return QPoint(q.cellCentre(1, 0).x(), q.releaseMid()); },
		   &CP::sequenceEditorReleaseBackground}}},
	};
	for (const auto& h : hovers) {
		SCOPED_TRACE(h.name);
		hover(panel(g), h.pointer(geo));
		checkProbes(grab(), geo, *palette, h.probes);
	}

	g.setEnabled(false);
	{
		SCOPED_TRACE("disabled");
		checkProbes(grab(), geo, *palette,
					{{"a filled cell", [](const Geometry& q) { return q.cellCentre(0, 0); }, &CP::sequenceEditorShadow},
					 {"the loop strip", [](const Geometry& q) { return QPoint(q.cellCentre(2, 0).x(), q.loopMid()); },
					  &CP::sequenceEditorShadow},
					 {"the release strip", [](const Geometry& q) { return QPoint(q.width - 1, q.releaseMid()); },
					  &CP::sequenceEditorShadow},
					 {"the label column", [](const Geometry& q) { return QPoint(1, 1); }, &CP::sequenceEditorShadow}});
	}
	g.setEnabled(true);

	// A labelled row shows its label where the rules put it; any other row's part of the label
	// column stays background. Read as the text drawn, not as pixels of the full label colour:
	// the edges of an antialiased glyph are blends, and a thin one may have no full pixel at all.
	g.setLabelDiaplayMode(true);
	const QImage img = grab();
	for (int r = 0; r < ROWS; ++r) {
		SCOPED_TRACE("visible row " + std::to_string(r));
		if (r == 0 || r == ROWS / 2 || r == ROWS - 1) {
			checkCaptions(img, geo, *palette, {rowLabel(r)});
			continue;
		}
		int inked = 0;
		for (int y = geo.rowTop(r); y < geo.rowTop(r) + geo.rowH(r); ++y)
			for (int x = 0; x < geo.labelWidth; ++x) inked += img.pixelColor(x, y) != QColor(Qt::black);
		EXPECT_EQ(inked, 0) << "an omitted label is drawn";
	}
}

// The pan graph draws a mask in two lanes: the left bit (2) fills the top lane "Left", the
// right bit (1) the bottom lane "Right".
TEST(PanGraphDrawing, EachMaskFillsTheLanesOfItsSides)
{
	auto palette = distinctPalette();
	PanMacroEditor pan;
	pan.setColorPalette(palette);
	pan.resize(460, 200);
	pan.show();
	QApplication::processEvents();
	pan.clearData();
	const int masks[] = {0, 1, 2, 3, 3};
	for (int m : masks) pan.addSequenceData(m, "", -1);
	panel(pan)->repaint();
	const QImage img = panel(pan)->grab().toImage();
	const Geometry geo(panel(pan)->size(), {"Right", "Left"}, 2, 5);
	auto at = [](int c, int lane) { return [c, lane](const Geometry& q) { return q.cellCentre(c, lane); }; };
	checkProbes(img, geo, *palette,
				{{"none: left lane empty", at(0, 0), nullptr},
				 {"none: right lane empty", at(0, 1), nullptr},
				 {"right: left lane striped", at(1, 0), &CP::sequenceEditorAlternateColumn},
				 {"right: right lane filled", at(1, 1), &CP::sequenceEditorCell},
				 {"left: left lane filled", at(2, 0), &CP::sequenceEditorCell},
				 {"left: right lane empty", at(2, 1), nullptr},
				 {"centre: left lane filled", at(3, 0), &CP::sequenceEditorCell},
				 {"centre: right lane filled", at(3, 1), &CP::sequenceEditorCell},
				 {"centre in an even column too", at(4, 1), &CP::sequenceEditorCell},
				 {"line between the lanes", [](const Geometry& q) { return QPoint(q.cellCentre(0, 0).x(), q.rowTop(1)); },
				  &CP::sequenceEditorBorder}});
	auto label = [](int lane) {
		return [lane](QPainter& p, const Geometry& q, const QString& t) { p.drawText(1, q.rowBaseline(lane), t); };
	};
	auto labelArea = [](int lane) {
		return [lane](const Geometry& q) { return QRect(0, q.rowTop(lane), q.labelWidth, q.rowH(lane)); };
	};
	checkCaptions(img, geo, *palette,
				  {{"top lane", "Left", labelArea(0), label(0), nullptr, &CP::sequenceEditorLabelText},
				   {"bottom lane", "Right", labelArea(1), label(1), nullptr, &CP::sequenceEditorLabelText}});
}
