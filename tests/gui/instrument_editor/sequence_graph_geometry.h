#pragma once

// The sequence graph as its drawing rules lay it out, worked out from the panel's size, the row
// labels and the counts of rows and columns, never read from the widget; and a palette that
// gives each colour of the graph a pure colour of its own.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include "configuration/color_palette.h"

namespace sequence_graph
{
// Every colour of the graph a pure, opaque colour of its own.
inline std::shared_ptr<ColorPalette> distinctPalette()
{
	auto p = std::make_shared<ColorPalette>();
	p->sequenceEditorLabelText = QColor(255, 0, 0);
	p->sequenceEditorHoveredCell = QColor(0, 255, 255);
	p->sequenceEditorAlternateColumn = QColor(40, 40, 90);
	p->sequenceEditorCell = QColor(0, 200, 0);
	p->sequenceEditorCellText = QColor(250, 250, 250);
	p->sequenceEditorBorder = QColor(200, 100, 0);
	p->sequenceEditorLoopBackground = QColor(60, 0, 60);
	p->sequenceEditorLoop = QColor(150, 0, 150);
	p->sequenceEditorLoopEdge = QColor(255, 120, 255);
	p->sequenceEditorLoopText = QColor(255, 255, 0);
	p->sequenceEditorReleaseBackground = QColor(0, 60, 60);
	p->sequenceEditorRelease = QColor(0, 140, 140);
	p->sequenceEditorReleaseEdge = QColor(120, 255, 255);
	p->sequenceEditorReleaseText = QColor(255, 255, 128);
	p->sequenceEditorShadow = QColor(90, 90, 90);
	p->toneNoiseToneBackground = QColor(80, 40, 0);
	p->toneNoiseNoiseBackground = QColor(0, 40, 90);
	p->toneNoiseToneCell = QColor(230, 160, 40);
	p->toneNoiseNoiseCell = QColor(60, 140, 255);
	p->toneNoiseToneText = QColor(255, 190, 190);
	p->toneNoiseNoiseText = QColor(190, 190, 255);
	return p;
}

// The graph's geometry as its rules give it: rows over the field, two strips of a line of text
// each, the label column as wide as the widest of "Release " and the labels.
struct Geometry
{
	QFont font;
	int fontHeight = 0;
	int fontAscent = 0;
	int fontLeading = 0;
	int labelWidth = 0;
	int fieldHeight = 0;
	int loopY = 0;
	int releaseY = 0;
	int width = 0;
	std::vector<int> rowHeights;
	std::vector<int> colWidths;

	// A length shared over n parts, the fraction carried from part to part.
	static std::vector<int> share(int length, int n)
	{
		const float exact = static_cast<float>(length) / static_cast<float>(n);
		const int base = static_cast<int>(exact);
		float acc = 0;
		std::vector<int> out;
		for (int i = 0; i < n; ++i) {
			acc += exact - static_cast<float>(base);
			out.push_back(acc >= 1 ? base + 1 : base);
			if (acc >= 1) acc -= 1;
		}
		return out;
	}

	Geometry(QSize panel, const QStringList& labels, int rows, int cols)
	{
		font = QApplication::font();
		font.setPointSize(10);
		const QFontMetrics m(font);
		fontHeight = m.height();
		fontAscent = m.ascent();
		fontLeading = m.leading();
		labelWidth = m.horizontalAdvance("Release ");
		for (const QString& l : labels) labelWidth = std::max(labelWidth, m.horizontalAdvance(l + " "));
		width = panel.width();
		fieldHeight = loopY = panel.height() - 2 * fontHeight;
		releaseY = panel.height() - fontHeight;
		rowHeights = share(fieldHeight, rows);
		colWidths = share(width - labelWidth, cols);
	}
	int colX(int c) const
	{
		int x = labelWidth;
		for (int i = 0; i < c; ++i) x += colWidths[static_cast<std::size_t>(i)];
		return x;
	}
	int colW(int c) const { return colWidths[static_cast<std::size_t>(c)]; }
	int rowTop(int r) const
	{
		int y = 0;
		for (int i = 0; i < r; ++i) y += rowHeights[static_cast<std::size_t>(i)];
		return y;
	}
	int rowH(int r) const { return rowHeights[static_cast<std::size_t>(r)]; }
	QPoint cellCentre(int c, int r) const { return {colX(c) + colW(c) / 2, rowTop(r) + rowH(r) / 2}; }
	QRect cell(int c, int r) const { return {colX(c), rowTop(r), colW(c), rowH(r)}; }
	int loopMid() const { return loopY + fontHeight / 2; }
	int releaseMid() const { return releaseY + fontHeight / 2; }
	int rowBaseline(int r) const { return rowTop(r) + rowH(r) + fontAscent + fontLeading / 2 - fontHeight; }
	int loopBaseline() const { return loopY + fontAscent + fontLeading / 2; }
	int releaseBaseline() const { return releaseY + fontAscent + fontLeading / 2; }
};
}
