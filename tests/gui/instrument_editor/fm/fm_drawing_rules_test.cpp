// What the algorithm diagram and the operator envelope graph show, checked against tables of
// the expected scene items and of the palette colour at named points of the graph.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include "configuration/color_palette.h"
#include "gui/common/labeled_horizontal_slider.h"
#include "gui/instrument_editor/fm/fm_editor_rig.h"
#include "gui/instrument_editor/fm/fm_operator_table.h"

namespace
{
struct Box
{
	double x, y, w, h;
};
struct Line
{
	double x1, y1, x2, y2;
};
struct Pos
{
	double x, y;
};
struct Algorithm
{
	int al;
	const char* connection;
	std::vector<Box> boxes;
	std::vector<Line> lines;
	std::vector<Pos> numbers;
};

// Boxes of operators 1 to 4, the lines in drawing order (the feedback loop's three after the
// first line of operator 1) and the top-left corners of the numbers "1" to "4".
const std::vector<Algorithm>& algorithms()
{
	static const std::vector<Algorithm> table = {
		{0, "1 -> 2 -> 3 -> 4 -> out",
		 {{8, -4, 16, 8}, {40, -4, 16, 8}, {72, -4, 16, 8}, {104, -4, 16, 8}},
		 {{0, 0, 128, 0}, {0, -8, 32, -8}, {0, 0, 0, -8}, {32, 0, 32, -8}},
		 {{14, 8}, {46, 8}, {78, 8}, {110, 8}}},
		{1, "(1 + 2) -> 3 -> 4 -> out",
		 {{8, -12, 16, 8}, {8, 4, 16, 8}, {40, -4, 16, 8}, {72, -4, 16, 8}},
		 {{0, -8, 35, -8}, {24, 8, 35, 8}, {0, -16, 29, -16}, {0, -8, 0, -16}, {29, -8, 29, -16}, {35, -8, 35, 8}, {35, 0, 96, 0}},
		 {{-8, -12}, {-8, 4}, {46, 8}, {78, 8}}},
		{2, "(1 + (2 -> 3)) -> 4 -> out",
		 {{40, -12, 16, 8}, {8, 4, 16, 8}, {40, 4, 16, 8}, {72, -4, 16, 8}},
		 {{32, -8, 67, -8}, {32, -8, 32, -16}, {61, -8, 61, -16}, {32, -16, 61, -16}, {24, 8, 67, 8}, {67, -8, 67, 8}, {67, 0, 96, 0}},
		 {{24, -12}, {14, 16}, {46, 16}, {78, 8}}},
		{3, "((1 -> 2) + 3) -> 4 -> out",
		 {{8, -12, 16, 8}, {40, -12, 16, 8}, {40, 4, 16, 8}, {72, -4, 16, 8}},
		 {{0, -8, 64, -8}, {0, -8, 0, -16}, {32, -8, 32, -16}, {0, -16, 32, -16}, {56, 8, 64, 8}, {64, -8, 64, 8}, {64, 0, 96, 0}},
		 {{-8, -12}, {46, -24}, {46, 16}, {78, 8}}},
		{4, "(1 -> 2) + (3 -> 4) -> out",
		 {{8, -12, 16, 8}, {40, -12, 16, 8}, {8, 4, 16, 8}, {40, 4, 16, 8}},
		 {{0, -8, 64, -8}, {0, -8, 0, -16}, {32, -8, 32, -16}, {0, -16, 32, -16}, {24, 8, 64, 8}, {64, -8, 64, 8}, {64, 0, 72, 0}},
		 {{-8, -12}, {46, -24}, {14, 16}, {46, 16}}},
		{5, "1 -> each of 2, 3, 4; 2 + 3 + 4 -> out",
		 {{8, -4, 16, 8}, {40, -20, 16, 8}, {40, -4, 16, 8}, {40, 12, 16, 8}},
		 {{0, 0, 72, 0}, {0, 0, 0, -8}, {29, 0, 29, -8}, {0, -8, 29, -8}, {35, -16, 35, 16}, {64, -16, 64, 16}, {35, -16, 64, -16}, {35, 16, 64, 16}},
		 {{14, 8}, {76, -20}, {76, -4}, {76, 12}}},
		{6, "(1 -> 2) + 3 + 4 -> out",
		 {{8, -20, 16, 8}, {40, -20, 16, 8}, {40, -4, 16, 8}, {40, 12, 16, 8}},
		 {{0, -16, 64, -16}, {0, -16, 0, -24}, {32, -16, 32, -24}, {0, -24, 32, -24}, {56, 0, 72, 0}, {56, 16, 64, 16}, {64, -16, 64, 16}},
		 {{14, -8}, {76, -20}, {76, -4}, {76, 12}}},
		{7, "1 + 2 + 3 + 4 -> out",
		 {{-28, 8, 8, 16}, {-12, 8, 8, 16}, {4, 8, 8, 16}, {20, 8, 8, 16}},
		 {{-24, 0, -24, 35}, {-24, 0, -32, 0}, {-24, 29, -32, 29}, {-32, 0, -32, 29}, {-8, 24, -8, 35}, {8, 24, 8, 35}, {24, 24, 24, 35}, {-24, 35, 24, 35}, {0, 35, 0, 40}},
		 {{-26, -12}, {-10, -12}, {6, -12}, {22, -12}}},
	};
	return table;
}

std::string lineText(const QLineF& l)
{
	return "(" + std::to_string(l.x1()) + "," + std::to_string(l.y1()) + ")-(" + std::to_string(l.x2()) + "," +
		   std::to_string(l.y2()) + ")";
}
}

// Every algorithm: four filled boxes, then its lines with both ends where they belong, then the
// four numbers on top, all in the diagram colour over the diagram background.
TEST(FmAlgorithmDiagramDrawing, EachAlgorithmDrawsItsBoxesLineEndsAndNumbers)
{
	fm_rig::Rig rig;
	rig.palette->fmAlgorithmDiagram = QColor(10, 200, 30);
	rig.palette->fmAlgorithmDiagramBackground = QColor(250, 240, 5, 17);
	rig.core->addInstrument(1, InstrumentType::FM, "one");
	auto e = rig.open(1);
	e->show();
	QApplication::processEvents();
	auto* al = e->findChild<LabeledHorizontalSlider*>("alSlider");
	auto* view = e->findChild<QGraphicsView*>("alGraphicsView");
	ASSERT_TRUE(al && view);
	const QRgb ink = rig.palette->fmAlgorithmDiagram.rgba();
	for (const Algorithm& a : algorithms()) {
		SCOPED_TRACE("AL " + std::to_string(a.al) + ": " + a.connection);
		al->setValue((a.al + 1) % 8);  // away first, so the value below is a change that redraws
		al->setValue(a.al);
		EXPECT_EQ(view->backgroundBrush().color().rgba(), rig.palette->fmAlgorithmDiagramBackground.rgba());
		std::vector<QGraphicsRectItem*> rects;
		std::vector<QGraphicsLineItem*> lines;
		std::vector<QGraphicsSimpleTextItem*> texts;
		std::vector<int> kinds;  // 0 box, 1 line, 2 number, in stacking order from the bottom
		for (QGraphicsItem* i : view->scene()->items(Qt::AscendingOrder)) {
			if (auto* r = qgraphicsitem_cast<QGraphicsRectItem*>(i)) rects.push_back(r), kinds.push_back(0);
			else if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(i)) lines.push_back(l), kinds.push_back(1);
			else if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(i)) texts.push_back(t), kinds.push_back(2);
			else ADD_FAILURE() << "an item that is no box, line or number";
		}
		EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end())) << "boxes, then lines, then numbers";
		ASSERT_EQ(rects.size(), 4u);
		ASSERT_EQ(lines.size(), a.lines.size());
		ASSERT_EQ(texts.size(), 4u);
		for (std::size_t i = 0; i < 4; ++i) {
			const Box& b = a.boxes[i];
			EXPECT_EQ(rects[i]->rect(), QRectF(b.x, b.y, b.w, b.h)) << "box of operator " << i + 1;
			EXPECT_EQ(rects[i]->pos(), QPointF(0, 0));
			EXPECT_EQ(rects[i]->pen().color().rgba(), ink);
			EXPECT_EQ(rects[i]->brush().color().rgba(), ink);
			EXPECT_EQ(rects[i]->brush().style(), Qt::SolidPattern);
			EXPECT_EQ(texts[i]->text(), QString::number(i + 1));
			EXPECT_EQ(texts[i]->pos(), QPointF(a.numbers[i].x, a.numbers[i].y)) << "number " << i + 1;
			EXPECT_EQ(texts[i]->brush().color().rgba(), ink);
			EXPECT_EQ(texts[i]->pen().style(), Qt::NoPen);
		}
		for (std::size_t i = 0; i < a.lines.size(); ++i) {
			const Line& want = a.lines[i];
			const QLineF got = lines[i]->line();
			EXPECT_EQ(got, QLineF(want.x1, want.y1, want.x2, want.y2))
				<< "line " << i + 1 << " is " << lineText(got) << ", want " << lineText(QLineF(want.x1, want.y1, want.x2, want.y2));
			EXPECT_EQ(lines[i]->pos(), QPointF(0, 0));
			EXPECT_EQ(lines[i]->pen().color().rgba(), ink);
		}
		EXPECT_EQ(view->scene()->sceneRect(), view->scene()->itemsBoundingRect());
	}
}

namespace
{
using P = Ui::FMOperatorParameter;

// The graph's colours, each a pure hue, so a pixel that a line only partly covers still shows
// which colour it is.
enum class Ink
{
	Background,
	Grid,
	Envelope,
	Release,
	SsgEgBorder,
	SsgEgShape,
};

const char* inkName(Ink k)
{
	static const char* NAMES[] = {"background", "grid", "envelope line", "release line", "SSG-EG border", "SSG-EG shape"};
	return NAMES[static_cast<int>(k)];
}

struct Probe
{
	const char* name;
	double x, y;  // canvas point: x 0..200, y 0..127 from the top
	Ink ink;
};

struct GraphCase
{
	const char* name;
	int ar, dr, sr, rr, sl, tl;
	int ssgeg;  // -1 off
	std::vector<Probe> probes;
};

// The expected points are worked out by hand from the envelope rules: TL 0 gives the peak level
// E 127; SL 5 gives the sustain level S = 2/3 E = 84.67 (canvas y 42.33, or 30.67 with SSG-EG
// squeezing levels into 92 units); AR 31 puts the attack's end at time 0; DR 16 ends the decay
// at D = (E - S) x 75 / 127 = 25; SR 0 holds the sustain for 100 time units; RR 15 and RR 31
// drop the release straight down, RR 0 holds it to the right edge.
const std::vector<GraphCase>& graphCases()
{
	static const std::vector<GraphCase> table = {
		{"decay_to_sustain_then_straight_release", 31, 16, 0, 15, 5, 0, -1,
		 {{"attack rises at time 0", 0, 64, Ink::Envelope},
		  {"decay halfway", 12.5, 21.17, Ink::Envelope},
		  {"sustain held", 75, 42.33, Ink::Envelope},
		  {"release drops at time 125", 125, 85, Ink::Release},
		  {"guide line at the decay's end", 25, 100, Ink::Grid},
		  {"guide line at the sustain's end above it", 125, 20, Ink::Grid},
		  {"above the sustain", 75, 20, Ink::Background},
		  {"below the sustain", 75, 100, Ink::Background},
		  {"after the release", 165, 64, Ink::Background},
		  {"no SSG-EG border", 165, 93, Ink::Background},
		  {"no SSG-EG shape", 60, 127, Ink::Background}}},
		{"no_decay_holds_the_peak_for_100", 31, 0, 0, 31, 5, 0, -1,
		 {{"peak held", 50, 0, Ink::Envelope},
		  {"release drops at time 100", 100, 64, Ink::Release},
		  {"release reaches the baseline", 100, 127, Ink::Release},
		  {"below the peak", 50, 64, Ink::Background}}},
		{"release_rate_0_holds_to_the_right_edge", 31, 31, 0, 0, 5, 0, -1,
		 {{"sustain from time 0", 50, 42.33, Ink::Envelope},
		  {"release held to the edge", 180, 42.33, Ink::Release},
		  {"nothing falls to the baseline", 180, 100, Ink::Background}}},
		// AR 16: the attack ends at A = 15 x 50 / 30 = 25; DR 31 with SL 0 keeps the peak.
		{"slow_attack_then_peak_held", 16, 31, 0, 31, 0, 0, -1,
		 {{"attack halfway", 12.5, 63.5, Ink::Envelope},
		  {"no attack straight up", 0, 64, Ink::Background},
		  {"guide line at the attack's end", 25, 100, Ink::Grid},
		  {"peak held to time 125", 75, 0, Ink::Envelope},
		  {"release drops at time 125", 125, 64, Ink::Release}}},
		// SR 16 with DR 31 and SL 0: the sustain falls to half the peak over R(127) = 31.75 x 200 /
		// 127 = 50; RR 1 ends the release 63.5 x 50 / 127 = 25 later.
		{"sustain_rate_falls_to_half_and_release_slants", 31, 31, 16, 1, 0, 0, -1,
		 {{"sustain falls halfway", 25, 31.75, Ink::Envelope},
		  {"guide line at the sustain's end", 50, 20, Ink::Grid},
		  {"nothing held after it", 75, 63.5, Ink::Background},
		  {"release halfway", 62.5, 95.25, Ink::Release},
		  {"release near its end at time 75", 74, 124.5, Ink::Release},
		  {"only the guide line under the sustain's end: the release slants", 50, 110, Ink::Grid}}},
		{"attack_rate_0_draws_nothing_but_the_baseline_point", 0, 16, 0, 15, 5, 0, -1,
		 {{"no sustain", 75, 42.33, Ink::Background},
		  {"no release", 125, 85, Ink::Background},
		  {"no guide lines", 25, 100, Ink::Background}}},
		{"ssg_eg_type_5_squeezes_the_envelope_above_its_band", 31, 16, 0, 15, 5, 0, 5,
		 {{"sustain held higher", 75, 30.67, Ink::Envelope},
		  {"release reaches the raised baseline", 125, 80, Ink::Release},
		  {"guide line stops at the raised baseline", 125, 110, Ink::Background},
		  {"border under the envelope", 165, 93, Ink::SsgEgBorder},
		  {"type 5 rises in the first 40", 20, 111, Ink::SsgEgShape},
		  {"type 5 then holds high", 120, 95, Ink::SsgEgShape},
		  {"type 5 is never low after 40", 120, 125, Ink::Background},
		  {"old sustain place is empty", 75, 42.33, Ink::Background}}},
		{"ssg_eg_type_1_falls_once_and_stays_low", 31, 16, 0, 15, 5, 0, 1,
		 {{"type 1 jumps high at time 0", 0, 111, Ink::SsgEgShape},
		  {"type 1 stays low", 120, 127, Ink::SsgEgShape},
		  {"type 1 is never high after 40", 120, 96, Ink::Background}}},
		{"ssg_eg_type_0_saws_every_40", 31, 16, 0, 15, 5, 0, 0,
		 {{"a rise at time 80", 80, 111, Ink::SsgEgShape},
		  {"a fall between 80 and 120", 100, 111, Ink::SsgEgShape},
		  {"nothing between the rises", 100, 98, Ink::Background}}},
	};
	return table;
}

// A pixel shows ink k when it is (a share of) that pure colour over the black background.
bool shows(QRgb px, const QColor& c)
{
	const int m = std::max({qRed(px), qGreen(px), qBlue(px)});
	if (m < 60) return false;
	auto near = [m](int got, int want) { return std::abs(got * 255 / m - want) < 70; };
	return near(qRed(px), c.red()) && near(qGreen(px), c.green()) && near(qBlue(px), c.blue());
}
}

TEST(FmEnvelopeGraphDrawing, EachPartOfTheEnvelopeShowsInItsColourWhereTheRulesPutIt)
{
	auto palette = std::make_shared<ColorPalette>();
	palette->fmEnvelopeGraphBackground = QColor(0, 0, 0);
	palette->fmEnvelopeGraphGrid = QColor(255, 0, 0);
	palette->fmEnvelopeGraphEnvelopeLine = QColor(0, 255, 0);
	palette->fmEnvelopeGraphReleaseLine = QColor(0, 0, 255);
	palette->fmEnvelopeGraphSsgEgBorder = QColor(255, 255, 0);
	palette->fmEnvelopeGraphSsgEgLine = QColor(255, 0, 255);
	const QColor colours[] = {palette->fmEnvelopeGraphBackground, palette->fmEnvelopeGraphGrid,
							  palette->fmEnvelopeGraphEnvelopeLine, palette->fmEnvelopeGraphReleaseLine,
							  palette->fmEnvelopeGraphSsgEgBorder, palette->fmEnvelopeGraphSsgEgLine};
	FMOperatorTable table;
	table.setColorPalette(palette);
	table.resize(640, 300);
	table.show();
	QApplication::processEvents();
	for (const GraphCase& c : graphCases()) {
		SCOPED_TRACE(c.name);
		table.setValue(P::SSGEG, c.ssgeg);
		const std::pair<P, int> values[] = {{P::AR, c.ar}, {P::DR, c.dr}, {P::SR, c.sr},
											{P::RR, c.rr}, {P::SL, c.sl}, {P::TL, c.tl}};
		for (auto [p, v] : values) table.setValue(p, v);
		const QImage& img = table.graphImage();
		ASSERT_GT(img.width(), 106);
		ASSERT_GT(img.height(), 60);
		const double xr = (img.width() - 6) / 200.0;
		const double yr = (img.height() - 6) / 127.0;
		for (const Probe& p : c.probes) {
			const int px = static_cast<int>(p.x * xr + 3);
			const int py = static_cast<int>(p.y * yr + 3);
			// Lines are 1 or 2 pixels wide and smoothed: a line shows within a pixel of its
			// place; the background must fill the whole neighbourhood.
			bool found = false;
			bool onlyBackground = true;
			for (int dy = -1; dy <= 1; ++dy)
				for (int dx = -1; dx <= 1; ++dx) {
					const QRgb q = img.pixel(std::clamp(px + dx, 0, img.width() - 1), std::clamp(py + dy, 0, img.height() - 1));
					found = found || shows(q, colours[static_cast<int>(p.ink)]);
					onlyBackground = onlyBackground && qRed(q) < 60 && qGreen(q) < 60 && qBlue(q) < 60;
				}
			if (p.ink == Ink::Background) EXPECT_TRUE(onlyBackground) << p.name << ": something is drawn at " << px << "," << py;
			else EXPECT_TRUE(found) << p.name << ": no " << inkName(p.ink) << " at " << px << "," << py;
		}
	}
}
