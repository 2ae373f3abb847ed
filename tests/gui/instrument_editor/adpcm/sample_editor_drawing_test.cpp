// What the sample view and the memory bar show, read from the grabbed widgets: the colour at
// named pixels under a palette of distinct colours, and the texts compared with the same texts
// drawn here in the widget's font over the real background. The places are worked out from the
// view's rules (columns of the samples in view, rows of their values), never asked of the editor.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <QApplication>
#include <QHoverEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"
#include "gui/support/drawn_cell.h"
#include "sample_editor_rig.h"

using drawn_cell::ColourAt;

namespace
{
using Colour = QColor ColorPalette::*;

// Every colour of the view and the bar opaque and distinct; the bar's stored fill light, its
// shown-sample fill and background dark, so a text coloured for one of them alone does not
// read on another.
std::shared_ptr<ColorPalette> distinctPalette()
{
	auto p = std::make_shared<ColorPalette>();
	const Colour backs[] = {&ColorPalette::sampleViewBackground, &ColorPalette::sampleMemoryBarBackground,
							&ColorPalette::sampleMemoryBarCurrent};
	const Colour lines[] = {&ColorPalette::sampleViewWave,		  &ColorPalette::sampleViewDrawWave,
							&ColorPalette::sampleViewDirectDrawWave, &ColorPalette::sampleViewCenterLine,
							&ColorPalette::sampleViewGrid,		  &ColorPalette::sampleViewRepeatBegin,
							&ColorPalette::sampleViewRepeatEnd,	  &ColorPalette::sampleMemoryBarUsed};
	drawn_cell::spreadColours(*p, backs, lines);
	return p;
}

// The view's frame of reference by its rules: W x H pixels, the centre row c, the columns of
// the v samples from s on.
struct View
{
	int width, height, first, viewed;
	int w1() const { return width - 1; }
	int centre() const { return height / 2; }
	bool compressed() const { return viewed > width; }
	// Compressed: the sample that column x shows.
	int indexAt(int x) const { return first + static_cast<int>(static_cast<long long>(viewed - 1) * x / w1()); }
	// Where the line of sample index i stands: the first column reaching it (compressed; never
	// column 0, which no repeat line takes), or the sample's own column (expanded). -1: not shown.
	int columnOf(int i) const
	{
		if (!compressed()) {
			const int k = i - first;
			return k < 0 || k >= viewed ? -1 : static_cast<int>(static_cast<long long>(k) * w1() / (viewed - 1));
		}
		for (int x = 1; x <= w1(); ++x) {
			if (indexAt(x - 1) < i && i <= indexAt(x)) return x;
		}
		return -1;
	}
	// The columns of the grid lines: a running threshold from the first sample (compressed),
	// every interval-th sample from the first in view (expanded).
	std::vector<int> gridColumns(int interval) const
	{
		std::vector<int> xs;
		if (compressed()) {
			long long g = first;
			for (int x = 0; x <= w1(); ++x) {
				if (indexAt(x) >= g) {
					xs.push_back(x);
					g = (g / interval + 1) * interval;
				}
			}
		}
		else {
			for (int k = 0; k < viewed; k += interval) xs.push_back(static_cast<int>(static_cast<long long>(k) * w1() / (viewed - 1)));
		}
		return xs;
	}
	// The sample under the pointer at column x: its column (compressed), or the first sample
	// whose half-way mark to the next lies past x (expanded).
	int cursorIndex(int x) const
	{
		if (viewed > w1()) return indexAt(std::clamp(x, 0, w1()));
		const double step = static_cast<double>(width) / (viewed - 1);
		for (int k = 0; k < viewed; ++k) {
			if (step * (2 * k + 1) / 2 > x) return first + k;
		}
		return -1;
	}
	int cursorValue(int y) const { return std::clamp(static_cast<int>((centre() - y) * 32767.0 / centre()), -32768, 32767); }
	int rowOf(int16_t value) const { return centre() - (value * centre()) / 32767; }
};

// One sample of 1024: a rise to full scale within its first few samples, then full scale, so
// the wave runs along the top row and every other row shows the lines beneath it.
constexpr int BYTES = 512;
constexpr int SAMPLES = 2 * BYTES;
constexpr int RISE = 64;  // samples before the wave reaches the top row
constexpr int GRID = 64;
// Repeat range in 32-byte units of chip memory: samples 128 to 383.
constexpr int REPEAT_FIRST_UNIT = 2, REPEAT_LAST_UNIT = 5;
constexpr int REPEAT_BEGIN = REPEAT_FIRST_UNIT * 64, REPEAT_END = REPEAT_LAST_UNIT * 64 + 63;

struct DrawingRig : sample_editor_rig::Rig
{
	std::shared_ptr<ColorPalette> palette = distinctPalette();
	std::vector<int16_t> pcm;

	DrawingRig()
	{
		config->setWriteOnlyUsedSamples(false);
		editor.setColorPalette(palette);
		const std::vector<uint8_t> raw(BYTES, 0x77);
		EXPECT_TRUE(core->storeSampleADPCMRawSample(0, raw));
		core->setSampleADPCMRepeatEnabled(0, true);
		EXPECT_TRUE(core->setSampleADPCMRepeatRange(0, SampleRepeatRange{REPEAT_FIRST_UNIT, REPEAT_LAST_UNIT}));
		core->assignSampleADPCMRawSamples();
		load(0);
		pcm = adpcm_sample::decode(raw);
	}

	View frame(int first, int viewed) { return {view()->width(), view()->height(), first, viewed}; }
	QImage shot() { return view()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
	QColor colour(Colour c) const { return (*palette).*c; }
	void hover(QPoint p)
	{
		QHoverEvent e(QEvent::HoverMove, p, view()->mapToGlobal(p), p - QPoint(1, 0));
		QApplication::sendEvent(view(), &e);
	}
};

// What a column shows on its second and its last row, which the wave never takes: a line's
// colour, or the background where the rules put no line.
struct Line
{
	const char* name;
	int x;
	Colour colour;	// nullptr: the background, no line
};

void expectLines(DrawingRig& rig, const View& v, std::initializer_list<Line> lines)
{
	const QImage shot = rig.shot();
	for (const Line& l : lines) {
		SCOPED_TRACE(l.name);
		ASSERT_GE(l.x, 0) << "the fixture wants the line in view";
		const QColor want = rig.colour(l.colour ? l.colour : &ColorPalette::sampleViewBackground);
		drawn_cell::expectColours(shot, {
			{"second row", QPoint(l.x, 1), want},
			{"last row", QPoint(l.x, v.height - 1), want},
		});
	}
}

// The detail label reads "(index, value), count, xZoom", centred in it.
void expectDetail(DrawingRig& rig, const QString& text)
{
	QLabel* label = rig.child<QLabel>("detailLabel");
	QApplication::processEvents();	// the layout settles a longer text first
	const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
	const QRect box = label->contentsRect();
	SCOPED_TRACE("the label reads \"" + label->text().toStdString() + "\"");
	drawn_cell::expectShows(shot, box, drawn_cell::textCentred(text, QRect(QPoint(0, 0), box.size()),
															   label->palette().color(QPalette::WindowText), label->font()));
}

bool isIn(int x, const std::vector<int>& xs)
{
	return std::find(xs.begin(), xs.end(), x) != xs.end();
}

// The bar's picture by its rules: the stored units from the left, the shown sample's units
// over them, a frame in the stored colour, and the share of memory in use written across the
// middle, each stretch of it black or white, whichever stands out from what lies beneath.
struct Bar
{
	int width, height;
	double stored, start, stop, limit;	// 32-byte units
	const ColorPalette& palette;

	int storedRight() const { return static_cast<int>(std::lround(std::max(1.0, width * stored / limit))); }
	bool hasShown() const { return start != 0 || stop != 0; }
	int shownLeft() const { return static_cast<int>(std::lround(start / limit * width)); }
	int shownRight() const
	{
		return static_cast<int>(std::lround(start / limit * width + std::max(1.0, (stop - start) / limit * width)));
	}
	// What lies under column x: the background, the stored fill, the shown sample's fill.
	QColor under(int x) const
	{
		QColor c = palette.sampleMemoryBarBackground;
		if (x < storedRight()) c = drawn_cell::over(palette.sampleMemoryBarUsed, c);
		if (hasShown() && x >= shownLeft() && x < shownRight()) c = drawn_cell::over(palette.sampleMemoryBarCurrent, c);
		return c;
	}
	// Within a pixel of a fill's edge the column may go either way.
	bool nearEdge(int x) const
	{
		for (int e : {storedRight(), hasShown() ? shownLeft() : -9, hasShown() ? shownRight() : -9}) {
			if (std::abs(x - e) <= 1) return true;
		}
		return false;
	}
	QString text() const { return QString::number(std::min(100.0, 100.0 * stored / limit), 'f', 1) + "%"; }
	QRect rect() const { return {0, 0, width, height}; }
};

int luminance(const QColor& c)
{
	return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
}

QColor readableOn(const QColor& c)
{
	return luminance(c) >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

constexpr Colour GRID_LINE = &ColorPalette::sampleViewGrid;
constexpr Colour BEGIN = &ColorPalette::sampleViewRepeatBegin;
constexpr Colour END = &ColorPalette::sampleViewRepeatEnd;
}

TEST(SampleEditorDrawingRules, each_view_option_shows_or_hides_its_lines_and_the_memory_bar_reads)
{
	DrawingRig rig;
	ASSERT_EQ(rig.pcm.size(), static_cast<size_t>(SAMPLES));
	for (int i = RISE; i < SAMPLES; ++i) ASSERT_EQ(rig.pcm[static_cast<size_t>(i)], 32767) << "the fixture wants full scale from " << RISE;
	View v = rig.frame(0, SAMPLES);
	ASSERT_TRUE(v.compressed()) << "the fixture wants the whole sample compressed into the view";
	ASSERT_GE(v.width, SAMPLES / 4) << "and a quarter of it spread out";
	ASSERT_LT(v.width, SAMPLES / 2);
	ASSERT_GT(v.columnOf(RISE), 0);
	const int plainX = (v.columnOf(REPEAT_BEGIN) + v.columnOf(REPEAT_END)) / 2;	 // no line of any kind

	// As loaded: repeat on, grid off, the whole sample in view.
	expectLines(rig, v, {
		{"repeat begin", v.columnOf(REPEAT_BEGIN), BEGIN},
		{"before the repeat begin", v.columnOf(REPEAT_BEGIN) - 1, nullptr},
		{"after the repeat begin", v.columnOf(REPEAT_BEGIN) + 1, nullptr},
		{"repeat end", v.columnOf(REPEAT_END), END},
		{"before the repeat end", v.columnOf(REPEAT_END) - 1, nullptr},
		{"after the repeat end", v.columnOf(REPEAT_END) + 1, nullptr},
		{"grid off: no line at column 0", 0, nullptr},
		{"grid off: no line at the first interval", v.gridColumns(GRID)[1], nullptr},
	});
	drawn_cell::expectColours(rig.shot(), {
		{"wave at full scale on the top row", QPoint(plainX, v.rowOf(32767)), rig.colour(&ColorPalette::sampleViewWave)},
		{"centre line", QPoint(plainX, v.centre()), rig.colour(&ColorPalette::sampleViewCenterLine)},
		{"above the centre line", QPoint(plainX, v.centre() - 1), rig.colour(&ColorPalette::sampleViewBackground)},
		{"wave leaving the centre at sample 0", QPoint(0, v.rowOf(rig.pcm[0])), rig.colour(&ColorPalette::sampleViewWave)},
	});

	// The wave's colour tells the draw mode.
	const auto waveAt = [&](Colour c) {
		drawn_cell::expectColours(rig.shot(), {{"wave", QPoint(plainX, v.rowOf(32767)), rig.colour(c)}});
	};
	rig.action("action_Draw_Sample")->trigger();
	waveAt(&ColorPalette::sampleViewDrawWave);
	rig.action("actionDirec_t_Draw")->trigger();
	waveAt(&ColorPalette::sampleViewDirectDrawWave);
	rig.action("actionDirec_t_Draw")->trigger();
	waveAt(&ColorPalette::sampleViewWave);

	// Grid on, every 64 samples: column 0 and the first column reaching each multiple; a repeat
	// line on a grid column is drawn over it.
	rig.nextGridInterval = GRID;
	rig.action("actionG_rid_Settings")->trigger();
	rig.action("action_Grid_View")->trigger();
	const std::vector<int> grid = v.gridColumns(GRID);
	ASSERT_EQ(grid.size(), static_cast<size_t>(SAMPLES / GRID));
	ASSERT_EQ(grid[2], v.columnOf(REPEAT_BEGIN));
	expectLines(rig, v, {
		{"grid line at column 0", grid[0], GRID_LINE},
		{"grid line at sample 64", grid[1], GRID_LINE},
		{"no line before it", grid[1] - 1, nullptr},
		{"no line after it", grid[1] + 1, nullptr},
		{"repeat begin over the grid line of sample 128", grid[2], BEGIN},
		{"grid line at sample 192", grid[3], GRID_LINE},
		{"last grid line", grid.back(), GRID_LINE},
		{"repeat end between grid lines", v.columnOf(REPEAT_END), END},
	});

	// Repeat off: its lines go, the grid stays.
	rig.child<QCheckBox>("repeatCheckBox")->setChecked(false);
	rig.load(0);  // what the host does on the sample's change
	expectLines(rig, v, {
		{"repeat off: a grid line where the begin was", v.columnOf(REPEAT_BEGIN), GRID_LINE},
		{"repeat off: no end line", v.columnOf(REPEAT_END), isIn(v.columnOf(REPEAT_END), grid) ? GRID_LINE : nullptr},
	});
	rig.child<QCheckBox>("repeatCheckBox")->setChecked(true);

	// Zoom in: half the samples, then a quarter, which the view spreads out, one column per
	// w1 / (v - 1) pixels; the scroll bar moves the first sample in view.
	rig.action("actionZoom_In")->trigger();
	v = rig.frame(0, SAMPLES / 2);
	ASSERT_TRUE(v.compressed());
	expectLines(rig, v, {
		{"x2: repeat begin", v.columnOf(REPEAT_BEGIN), BEGIN},
		{"x2: repeat end", v.columnOf(REPEAT_END), END},
		{"x2: grid line at sample 64", v.gridColumns(GRID)[1], GRID_LINE},
		{"x2: grid line at sample 448", v.gridColumns(GRID)[7], GRID_LINE},
		{"x2: no line where x1 had a grid line", grid[1], nullptr},
	});
	rig.action("actionZoom_In")->trigger();
	v = rig.frame(0, SAMPLES / 4);
	ASSERT_FALSE(v.compressed());
	expectLines(rig, v, {
		{"x3: grid line at sample 0", v.columnOf(0), GRID_LINE},
		{"x3: grid line at sample 64", v.columnOf(64), GRID_LINE},
		{"x3: repeat begin at sample 128", v.columnOf(REPEAT_BEGIN), BEGIN},
		{"x3: beside the repeat begin", v.columnOf(REPEAT_BEGIN) + 1, nullptr},
		{"x3: grid line at sample 192", v.columnOf(192), GRID_LINE},
		{"x3: no line at sample 100", v.columnOf(100), nullptr},
	});
	expectDetail(rig, QString("(0, 0), %1, x3").arg(SAMPLES));
	rig.action("action_Grid_View")->trigger();
	expectLines(rig, v, {
		{"x3, grid off: no line at sample 64", v.columnOf(64), nullptr},
		{"x3, grid off: repeat begin stays", v.columnOf(REPEAT_BEGIN), BEGIN},
	});
	rig.action("action_Grid_View")->trigger();

	rig.editor.findChild<QScrollBar*>("horizontalScrollBar")->setValue(300);
	v = rig.frame(300, SAMPLES / 4);
	expectLines(rig, v, {
		{"from 300: grid counted from the first sample in view", v.columnOf(300), GRID_LINE},
		{"from 300: next grid line at sample 364", v.columnOf(364), GRID_LINE},
		{"from 300: no line at sample 320", v.columnOf(320), nullptr},
		{"from 300: repeat end at sample 383", v.columnOf(REPEAT_END), END},
		{"from 300: beside the repeat end", v.columnOf(REPEAT_END) - 1, nullptr},
	});

	// The cursor: the sample and value under the pointer, read out in the detail label.
	const View sv = v;
	int halfWay = sv.columnOf(310);	// the first column that reads sample 311
	while (sv.cursorIndex(halfWay) == 310) ++halfWay;
	const QPoint pointers[] = {QPoint(sv.columnOf(310), 0), QPoint(halfWay - 1, sv.centre()), QPoint(halfWay, sv.centre() + 7),
							   QPoint(sv.w1(), sv.height - 1)};
	for (const QPoint& p : pointers) {
		SCOPED_TRACE("pointer at " + std::to_string(p.x()) + "," + std::to_string(p.y()));
		rig.hover(p);
		expectDetail(rig, QString("(%1, %2), %3, x3").arg(sv.cursorIndex(p.x())).arg(sv.cursorValue(p.y())).arg(SAMPLES));
	}

	// Zoom out: back to half the sample, compressed again.
	rig.editor.findChild<QScrollBar*>("horizontalScrollBar")->setValue(0);
	rig.action("actionZoom_Out")->trigger();
	v = rig.frame(0, SAMPLES / 2);
	expectLines(rig, v, {
		{"x2 again: repeat end", v.columnOf(REPEAT_END), END},
		{"x2 again: grid line at sample 448", v.gridColumns(GRID)[7], GRID_LINE},
	});
	const QPoint last = pointers[std::size(pointers) - 1];
	expectDetail(rig, QString("(%1, %2), %3, x2").arg(sv.cursorIndex(last.x())).arg(sv.cursorValue(last.y())).arg(SAMPLES));

	// The memory bar, by a filler sample that takes a share of the memory and the shown
	// sample's units as the host hands them on.
	QWidget* barWidget = rig.child<QWidget>("memoryWidget");
	const double limit = static_cast<double>(rig.core->getADPCMLimit() >> 5);
	const auto defaults = std::make_shared<ColorPalette>();
	const struct
	{
		const char* name;
		double filler;	// share of the memory
		double start, stop;	 // share of the memory; both 0: no sample placed
	} bars[] = {
		{"stored to half way: the text across the edge", 0.5, 0, 0},
		{"the shown sample under the text", 0.5, 0.4, 0.6},
		{"the shown sample ending under the text", 0.5, 0.3, 0.49},
		{"nearly empty", 0, 0, 0},
		{"all but full", 0.98, 0.1, 0.2},
	};
	for (const auto& palette : {defaults, rig.palette}) {
		rig.editor.setColorPalette(palette);
		for (const auto& b : bars) {
			SCOPED_TRACE(std::string(b.name) + (palette == defaults ? ", own colours" : ", distinct colours"));
			if (b.filler > 0) {
				ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(1, std::vector<uint8_t>(static_cast<size_t>(b.filler * limit * 32), 0x08)));
			}
			else {
				rig.core->clearSampleADPCMRawSample(1);
			}
			rig.core->assignSampleADPCMRawSamples();
			const size_t start = static_cast<size_t>(b.start * limit), stop = static_cast<size_t>(b.stop * limit);
			rig.editor.onSampleMemoryUpdated(start, stop);
			const Bar bar{barWidget->width(), barWidget->height(), static_cast<double>(rig.core->getADPCMStoredSize() >> 5),
						  static_cast<double>(start), static_cast<double>(stop), limit, *palette};
			const QFont font;
			const QRect textBox = QFontMetrics(font).boundingRect(bar.rect(), Qt::AlignCenter, bar.text());
			ASSERT_GE(bar.height, textBox.height()) << "the fixture wants a bar tall enough for its text";
			const QImage shot = barWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);

			// The fills, on the row inside the frame, and the frame over them.
			const auto insideAt = [&](int x) { return ColourAt{"fill", QPoint(x, 1), bar.under(x)}; };
			std::vector<ColourAt> fills = {
				insideAt(2), insideAt(bar.storedRight() - 3), insideAt(bar.storedRight() + 2), insideAt(bar.width - 3),
				{"frame, top", QPoint(bar.width / 2, 0), drawn_cell::over(palette->sampleMemoryBarUsed, bar.under(bar.width / 2))},
				{"frame, right", QPoint(bar.width - 1, bar.height / 2),
				 drawn_cell::over(palette->sampleMemoryBarUsed, bar.under(bar.width - 1))},
			};
			if (bar.hasShown()) fills.push_back(insideAt((bar.shownLeft() + bar.shownRight()) / 2));
			for (const ColourAt& f : fills) {
				if (f.at.x() > 0 && f.at.x() < bar.width && !bar.nearEdge(f.at.x())) drawn_cell::expectColours(shot, {f});
			}

			// The text, stretch by stretch of what lies beneath it.
			int from = textBox.left();
			for (int x = textBox.left(); x <= textBox.right() + 1; ++x) {
				if (x <= textBox.right() && !bar.nearEdge(x) && bar.under(x) == bar.under(from)) continue;
				if (x - from >= 6) {
					const QRect cell(from, 1, x - from, bar.height - 2);
					// Laid out in the bar's own rectangle, as the bar lays it out, then moved to the
					// stretch: centred in a rectangle that starts left of the image, the text may land
					// a fraction of a pixel elsewhere, which a font of hairline strokes shows.
					const QColor ink = readableOn(bar.under(from));
					drawn_cell::expectShows(shot, cell, [&](QPainter& p) {
						p.translate(-cell.topLeft());
						drawn_cell::textCentred(bar.text(), bar.rect(), ink, font)(p);
					});
				}
				while (x <= textBox.right() && bar.nearEdge(x)) ++x;
				from = x;
			}

			// And every solid pixel of its glyphs stands out from what lies beneath it.
			QImage glyphs(bar.width, bar.height, QImage::Format_RGB32);
			glyphs.fill(Qt::black);
			{
				QPainter p(&glyphs);
				p.setFont(font);
				p.setPen(Qt::white);
				p.drawText(bar.rect(), Qt::AlignCenter, bar.text());
			}
			int solid = 0, faint = 0;
			for (int y = 1; y < bar.height - 1; ++y) {
				for (int x = 1; x < bar.width - 1; ++x) {
					if (bar.nearEdge(x) || qRed(glyphs.pixel(x, y)) < 220) continue;
					++solid;
					if (std::abs(luminance(shot.pixelColor(x, y)) - luminance(bar.under(x))) < 100) ++faint;
				}
			}
			EXPECT_GE(solid, 8);
			EXPECT_EQ(faint, 0) << faint << " of " << solid << " glyph pixels do not stand out from the bar";
		}
	}
}
