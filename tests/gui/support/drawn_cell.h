#pragma once

// Reading what a grid widget drew, from outside: a colour at a pixel, and whether a cell holds
// what the test itself draws there (a text in a font, a bar) over the cell's background.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

namespace drawn_cell
{
// The largest difference of one channel.
inline int distance(const QColor& a, const QColor& b)
{
	return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A translucent colour laid over an opaque one.
inline QColor over(const QColor& top, const QColor& bottom)
{
	const double a = top.alphaF();
	return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
							top.blueF() * a + bottom.blueF() * (1 - a));
}

// Gives every background a distinct dark colour and every text a distinct bright one, so a
// colour taken for another, or a text in the wrong colour, shows at once.
template <typename Palette, size_t B, size_t T>
void spreadColours(Palette& palette, QColor Palette::* const (&backs)[B], QColor Palette::* const (&texts)[T])
{
	for (size_t i = 0; i < B; ++i) palette.*backs[i] = QColor::fromHsv(static_cast<int>(i * 360 / B), 200, i % 2 ? 60 : 100);
	for (size_t i = 0; i < T; ++i) palette.*texts[i] = QColor::fromHsv(static_cast<int>(i * 360 / T), i % 2 ? 90 : 170, 255);
}

// A pixel of a cell that no text reaches: its top line, just inside its left edge (the first
// pixel column of a cell is the border line before it in both grids).
inline QPoint spot(const QRect& cell)
{
	return {cell.left() + 1, cell.top()};
}

struct Result
{
	int wrong = 0;	// pixels that differ from the expected image
	int ink = 0;	// pixels the expected drawing covers
	std::string where;
};

// How the view under test puts its texts onto a cell's background. Text smoothed onto a
// transparent layer that is laid over the background afterwards gets other edge pixels than
// text drawn straight onto the opaque background; for some fonts (an unhinted Cantarell drawn
// straight, Inconsolata laid over) they differ beyond the tolerance across a band of every glyph,
// so the expected drawing is made the way the view makes its own.
enum class Laid
{
	straight,	   // painted onto the background itself
	overALayer,	   // painted onto a transparent layer that is then laid over the background
};

// Compares a cell of the shot with the cell as the test draws it: the background found at the
// cell's spot (backgrounds are checked by colour on their own), under what draw paints in cell
// coordinates, laid as the view lays it. The first pixel column is left out (the border).
inline Result compare(const QImage& shot, const QRect& cell, const std::function<void(QPainter&)>& draw,
					  Laid laid = Laid::straight)
{
	const QColor bg = shot.pixelColor(spot(cell));
	QImage expected(cell.size(), QImage::Format_ARGB32_Premultiplied);
	expected.fill(bg);
	if (laid == Laid::straight) {
		QPainter p(&expected);
		draw(p);
	}
	else {
		QImage layer(cell.size(), QImage::Format_ARGB32_Premultiplied);
		layer.fill(Qt::transparent);
		{
			QPainter p(&layer);
			draw(p);
		}
		QPainter(&expected).drawImage(0, 0, layer);
	}

	// A pixel is ink, or wrong, when it stands out by half the contrast the drawing itself
	// reaches, and by no more than 48: the thin strokes of some fonts cover no pixel whole, so
	// a dimmed text of theirs may nowhere come within 48 of its colour.
	int reach = 0;
	for (int y = 0; y < cell.height(); ++y) {
		for (int x = 1; x < cell.width(); ++x) reach = std::max(reach, distance(expected.pixelColor(x, y), bg));
	}
	const int tolerance = reach > 0 ? std::min(48, reach / 2) : 48;

	Result r;
	int minX = cell.width(), maxX = -1, minY = cell.height(), maxY = -1;
	for (int y = 0; y < cell.height(); ++y) {
		for (int x = 1; x < cell.width(); ++x) {
			const QColor e = expected.pixelColor(x, y);
			if (distance(e, bg) > tolerance) ++r.ink;
			if (distance(shot.pixelColor(cell.left() + x, cell.top() + y), e) > tolerance) {
				++r.wrong;
				minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
			}
		}
	}
	if (r.wrong) {
		r.where = "differs at x " + std::to_string(minX) + "-" + std::to_string(maxX) + ", y " + std::to_string(minY) +
				  "-" + std::to_string(maxY) + " of the cell";
	}
	return r;
}

// A text whose left end is at x and baseline at y, in cell coordinates.
inline std::function<void(QPainter&)> textAt(const QString& text, int x, int y, const QColor& colour, const QFont& font)
{
	return [=](QPainter& p) {
		p.setFont(font);
		p.setPen(colour);
		p.drawText(QPoint(x, y), text);
	};
}

// A text centred in a rectangle, in cell coordinates.
inline std::function<void(QPainter&)> textCentred(const QString& text, const QRect& box, const QColor& colour,
												  const QFont& font)
{
	return [=](QPainter& p) {
		p.setFont(font);
		p.setPen(colour);
		p.drawText(box, Qt::AlignCenter, text);
	};
}

// The cell shows what draw paints, to within a few edge pixels of the glyphs. A single pixel of
// ink is enough to compare against: the hyphen of a thin font may be no more than two.
inline void expectShows(const QImage& shot, const QRect& cell, const std::function<void(QPainter&)>& draw,
						Laid laid = Laid::straight)
{
	const Result r = compare(shot, cell, draw, laid);
	EXPECT_GE(r.ink, 1) << "nothing expected to be seen";
	EXPECT_LE(r.wrong, r.ink / 16) << r.wrong << " of " << r.ink << " pixels wrong; " << r.where;
}

struct ColourAt
{
	const char* name;
	QPoint at;
	QColor expected;
};

inline void expectColours(const QImage& shot, std::initializer_list<ColourAt> cases)
{
	for (const auto& c : cases) {
		const QColor got = shot.pixelColor(c.at);
		EXPECT_LE(distance(got, c.expected), 3) << c.name << ": expected " << c.expected.name().toStdString() << ", got "
												 << got.name().toStdString() << " at " << c.at.x() << "," << c.at.y();
	}
}
}
