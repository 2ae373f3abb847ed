/*
 * Does the arithmetic and painting behind the waveform view and the sample memory bar. SampleView
 * keeps the zoom level, the number of samples shown and the cursor. detectCursor turns a pointer
 * position into a sample index and value, which beginDraw and continueDraw write into the sample,
 * so it has to run before them. layoutSampleView goes the other way, from samples to pixel
 * columns, and paintSampleView draws its result.
 */
#include "gui/instrument_editor/adpcm/sample_view.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QPixmap>
#include "configuration/color_palette.h"

namespace
{
int clampIndex(int i, int count)
{
	return std::clamp(i, 0, std::max(count - 1, 0));
}

// A colour, translucent or not, laid over an opaque one.
QColor over(const QColor& top, const QColor& bottom)
{
	const double a = top.alphaF();
	return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
							static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
							static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Black on light colours, white on dark ones, by perceived brightness (so a yellow counts as
// light, which its HSL lightness would not say).
QColor readableOn(const QColor& c)
{
	// The weights add up to 1000, which keeps the result within 0 to 255: pure yellow gives 225
	// and pure blue 29.
	const int luminance = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
	return luminance >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}
}

// Recomputes the shown count for a sample of another length, keeping the zoom level if it can. The
// halving stops at two samples and the level drops to the step that got there: 10 samples at level
// 5 go 5, 3, 2 and end at level 3.
void SampleView::fitToSampleCount(int count)
{
	if (count <= 2) {
		zoom_ = 0;
		viewedSampleCount_ = std::max(count, 0);
		return;
	}
	int c = count;
	for (int k = 1; k <= zoom_; ++k) {
		c = (k == 1) ? count / 2 : (c + 1) / 2;
		if (c <= 2) {
			zoom_ = k;
			break;
		}
	}
	// A view of one sample has no width to spread it over.
	viewedSampleCount_ = std::max(c, 2);
}

bool SampleView::zoomIn(int count)
{
	if (viewedSampleCount_ <= 2) return false;
	++zoom_;
	viewedSampleCount_ = std::min((viewedSampleCount_ + 1) / 2, count);
	return true;
}

bool SampleView::zoomOut(int count)
{
	if (zoom_ == 0) return false;
	--zoom_;
	// Derived from the full length rather than by doubling, so level 0 shows exactly the whole
	// sample despite earlier rounding.
	viewedSampleCount_ = std::max(count >> zoom_, std::min(count, 2));
	return true;
}

int SampleView::scrollMaximum(int count) const
{
	return std::max(count - viewedSampleCount_, 0);
}

void SampleView::detectCursor(int x, int y, int width, int height, int first, int count)
{
	const int v = viewedSampleCount_;
	const int w1 = width - 1;
	if (w1 >= 1 && v >= 1) {
		// The same mapping as in layoutSampleView, so the index is that of the point drawn in this
		// column: with 1001 samples across 101 pixels, x 50 gives first + 500.
		if (v > w1) {
			const long long px = std::clamp(x, 0, w1);
			cursorSampleIndex_ = first + static_cast<int>((static_cast<long long>(v) - 1) * px / w1);
		}
		else if (v < 2) {
			cursorSampleIndex_ = first;
		}
		else {
			const double step = static_cast<double>(width) / (v - 1);
			for (int k = 0; k < v; ++k) {
				// The boundary lies halfway between neighbours, so the nearest sample wins: 5
				// samples on 100 pixels are 25 apart, and x 30, between 12.5 and 37.5, gives the
				// second.
				if (step * (2 * k + 1) / 2.0 > x) {
					cursorSampleIndex_ = first + k;
					break;
				}
			}
		}
	}
	cursorSampleIndex_ = clampIndex(cursorSampleIndex_, count);

	const int c = height / 2;
	if (c > 0) {
		// The middle row is 0 and the top row 32767; with height 200, y 50 gives 16383. The clamp
		// holds a pointer outside the widget to the 16-bit range, which the casts when drawing
		// rely on.
		const double value = std::trunc((c - y) * 32767.0 / c);
		cursorSampleValue_ = static_cast<int>(std::clamp(value, -32768.0, 32767.0));
	}
}

QString SampleView::detailText(int count) const
{
	return QString("(%1, %2), %3, x%4").arg(cursorSampleIndex_).arg(cursorSampleValue_).arg(count).arg(zoom_ + 1);
}

bool SampleView::beginDraw(std::vector<int16_t>& sample)
{
	if (sample.empty()) return false;
	const int i = clampIndex(cursorSampleIndex_, static_cast<int>(sample.size()));
	sample[static_cast<size_t>(i)] = static_cast<int16_t>(cursorSampleValue_);
	prevDrawnSampleIndex_ = i;
	prevDrawnSampleValue_ = cursorSampleValue_;
	return true;
}

// Joins the last drawn point to the cursor with a straight line, so a fast pointer leaves no gaps:
// from index 10 at 0 to index 14 at 100, samples 11 to 14 become 25, 50, 75 and 100. The products
// are 64-bit because a value difference times a long stretch can exceed 32 bits.
bool SampleView::continueDraw(std::vector<int16_t>& sample)
{
	if (prevDrawnSampleIndex_ == -1 || sample.empty()) return false;
	const int count = static_cast<int>(sample.size());
	const int p = clampIndex(prevDrawnSampleIndex_, count);
	const long long pv = prevDrawnSampleValue_;
	const int k = clampIndex(cursorSampleIndex_, count);
	const long long kv = cursorSampleValue_;
	if (k == p) {
		sample[static_cast<size_t>(k)] = static_cast<int16_t>(kv);
	}
	else if (k > p) {
		for (int j = p + 1; j <= k; ++j) sample[static_cast<size_t>(j)] = static_cast<int16_t>(pv + (kv - pv) * (j - p) / (k - p));
	}
	else {
		for (int j = k; j < p; ++j) sample[static_cast<size_t>(j)] = static_cast<int16_t>(kv + (pv - kv) * (j - k) / (p - k));
	}
	prevDrawnSampleIndex_ = k;
	prevDrawnSampleValue_ = static_cast<int>(kv);
	return true;
}

SampleViewFigure layoutSampleView(const std::vector<int16_t>& sample, const SampleViewScene& scene)
{
	SampleViewFigure fig;
	const int count = static_cast<int>(sample.size());
	const int width = scene.width;
	const int v = std::min(scene.viewedCount, count);
	// Leaves v - 1 and w1 at least 1, as both are divisors below; an empty figure means no wave to
	// draw.
	if (width < 2 || scene.height < 1 || v < 2) return fig;
	const int s = std::clamp(scene.first, 0, count - v);
	const int w1 = width - 1;
	const int c = scene.height / 2;
	const int gi = std::max(scene.gridInterval, 1);
	auto y = [&](int i) { return c - (sample[static_cast<size_t>(i)] * c) / 32767; };

	if (v > width) {
		fig.wave.reserve(static_cast<size_t>(width));
		long long g = s;
		int prev = s;
		for (int x = 0; x <= w1; ++x) {
			const int i = s + static_cast<int>((static_cast<long long>(v) - 1) * x / w1);
			// g is the next sample index due a grid line, first the left edge, then multiples of
			// the interval: from 250 with interval 100 it moves to 300.
			if (scene.grid && i >= g) {
				fig.gridColumns.push_back(x);
				g = (g / gi + 1) * gi;
			}
			if (scene.repeat && x >= 1) {
				// Columns can skip samples, so the test is whether the boundary was crossed since
				// the previous column: with columns at samples 40 and 50, a start at 45 is marked
				// at 50.
				if (prev < scene.repeatBegin && scene.repeatBegin <= i) fig.repeatBeginColumns.push_back(x);
				if (prev < scene.repeatEnd && scene.repeatEnd <= i) fig.repeatEndColumns.push_back(x);
			}
			fig.wave.emplace_back(x, y(i));
			prev = i;
		}
	}
	else {
		fig.wave.reserve(static_cast<size_t>(v));
		for (int k = 0; k < v; ++k) {
			const int x = static_cast<int>(static_cast<long long>(k) * w1 / (v - 1));
			if (scene.grid && k % gi == 0) fig.gridColumns.push_back(x);
			if (scene.repeat) {
				if (s + k == scene.repeatBegin) fig.repeatBeginColumns.push_back(x);
				if (s + k == scene.repeatEnd) fig.repeatEndColumns.push_back(x);
			}
			fig.wave.emplace_back(x, y(s + k));
		}
	}
	return fig;
}

// Later layers cover earlier ones, with the wave on top. The figure takes its size from the scene
// and the straight lines from the pixmap, so the two have to agree.
void paintSampleView(QPixmap& pixmap, const std::vector<int16_t>& sample, const SampleViewScene& scene,
					 int drawMode, const ColorPalette& palette)
{
	if (pixmap.isNull()) return;
	const int w = pixmap.width();
	const int h = pixmap.height();
	pixmap.fill(palette.sampleViewBackground);
	QPainter painter(&pixmap);
	painter.setPen(palette.sampleViewCenterLine);
	painter.drawLine(0, h / 2, w, h / 2);

	const SampleViewFigure fig = layoutSampleView(sample, scene);
	auto verticals = [&](const std::vector<int>& columns, const QColor& color) {
		painter.setPen(color);
		for (int x : columns) painter.drawLine(x, 0, x, h);
	};
	verticals(fig.gridColumns, palette.sampleViewGrid);
	verticals(fig.repeatBeginColumns, palette.sampleViewRepeatBegin);
	verticals(fig.repeatEndColumns, palette.sampleViewRepeatEnd);

	const QColor wave = drawMode == 1 ? palette.sampleViewDrawWave
										: drawMode == 2 ? palette.sampleViewDirectDrawWave : palette.sampleViewWave;
	painter.setPen(wave);
	if (fig.wave.size() >= 2) painter.drawPolyline(fig.wave.data(), static_cast<int>(fig.wave.size()));
}

void paintSampleMemoryBar(QPixmap& pixmap, size_t storedBytes, size_t limitBytes, size_t startAddress,
						  size_t stopAddress, const ColorPalette& palette)
{
	if (pixmap.isNull()) return;
	pixmap.fill(palette.sampleMemoryBarBackground);
	// Addresses count units of 32 bytes but sizes are in bytes, hence the shift: a limit of 262144
	// bytes is 8192 units, and 65536 stored bytes fill 100 pixels of a 400 pixel bar.
	const double limit = static_cast<double>(limitBytes >> 5);
	if (limit <= 0.0) return;
	const double w = pixmap.width();
	const int h = pixmap.height();
	QPainter painter(&pixmap);
	// Whole pixel columns, so that the text's stretches below meet the fills exactly.
	const auto column = [](double x) { return static_cast<int>(std::lround(x)); };
	const double used = static_cast<double>(storedBytes >> 5);
	const int usedRight = column(std::max(1.0, w * used / limit));
	painter.fillRect(QRect(0, 0, usedRight, h), palette.sampleMemoryBarUsed);
	const bool placed = startAddress || stopAddress;
	int shownLeft = 0, shownRight = 0;
	if (placed) {
		const double x = static_cast<double>(startAddress) / limit * w;
		const double span = (static_cast<double>(stopAddress) - static_cast<double>(startAddress)) / limit * w;
		shownLeft = column(x);
		shownRight = column(x + std::max(1.0, span));
		painter.fillRect(QRect(shownLeft, 0, shownRight - shownLeft, h), palette.sampleMemoryBarCurrent);
	}
	// The share in use as text where the bar is tall enough: a few stored drums fill a sliver
	// that reads as an empty bar. The text crosses the fills, so each stretch of it takes black
	// or white by what lies beneath that stretch.
	const QFontMetrics metrics(painter.font());
	if (h >= metrics.height()) {
		const QString text = QString::number(std::min(100.0, 100.0 * used / limit), 'f', 1) + "%";
		const int width = pixmap.width();
		std::vector<int> edges = { 0, width, std::clamp(usedRight, 0, width) };
		if (placed) edges.insert(edges.end(), { std::clamp(shownLeft, 0, width), std::clamp(shownRight, 0, width) });
		std::sort(edges.begin(), edges.end());
		// Between two neighbouring edges the fill is uniform, so testing the left end is enough.
		for (size_t i = 0; i + 1 < edges.size(); ++i) {
			const int left = edges[i];
			const int right = edges[i + 1];
			if (left == right) continue;
			QColor beneath = palette.sampleMemoryBarBackground;
			if (left < usedRight) beneath = over(palette.sampleMemoryBarUsed, beneath);
			if (placed && left >= shownLeft && left < shownRight) beneath = over(palette.sampleMemoryBarCurrent, beneath);
			painter.setClipRect(QRect(left, 0, right - left, h));
			painter.setPen(readableOn(beneath));
			// The whole text is laid out in the full bar each time and only clipped, so its pieces
			// line up.
			painter.drawText(QRect(0, 0, width, h), Qt::AlignCenter, text);
		}
		// Otherwise the frame would be confined to the last stretch.
		painter.setClipping(false);
	}
	painter.setPen(palette.sampleMemoryBarUsed);
	painter.drawRect(0, 0, pixmap.width() - 1, h - 1);
}
