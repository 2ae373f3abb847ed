#pragma once

#include <memory>
#include <QFont>
#include "gui/common/paint_gate.h"

class ColorPalette;
class Configuration;
class OrrisComposer;
class QUndoStack;

// What a grid frame asks of the grid inside it (the pattern editor's and the order list's):
// the settings and history it is handed, its fonts, and its redraws on focus and hover.
class GridPanel
{
public:
	virtual ~GridPanel() = default;

	virtual void setCore(std::shared_ptr<OrrisComposer> core) = 0;
	virtual void setCommandStack(std::weak_ptr<QUndoStack> stack) = 0;
	virtual void setConfiguration(std::shared_ptr<Configuration> config) = 0;
	virtual void setColorPallete(std::shared_ptr<ColorPalette> palette) = 0;

	QFont getHeaderFont() const { return headerFont_; }
	QFont getRowsFont() const { return rowsFont_; }
	QFont getDefaultHeaderFont() const { return defHeaderFont_; }
	QFont getDefaultRowsFont() const { return defRowsFont_; }
	virtual void setFonts(const QFont& headerFont, const QFont& rowsFont) = 0;

	virtual void redrawByFocusChanged() = 0;
	virtual void redrawByHoverChanged() = 0;
	// Waits for a paint in progress and leaves the cursor where a replaced module cannot trip it.
	virtual void waitPaintFinish() = 0;

protected:
	// The fonts in use and the ones the grid starts with, which the configuration offers back.
	QFont rowsFont_, headerFont_, defRowsFont_, defHeaderFont_;
	PaintGate paintGate_;
};
