#pragma once

#include <memory>
#include <QFont>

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

	virtual QFont getHeaderFont() const = 0;
	virtual QFont getRowsFont() const = 0;
	virtual QFont getDefaultHeaderFont() const = 0;
	virtual QFont getDefaultRowsFont() const = 0;
	virtual void setFonts(const QFont& headerFont, const QFont& rowsFont) = 0;

	virtual void redrawByFocusChanged() = 0;
	virtual void redrawByHoverChanged() = 0;
	// Waits for a paint in progress and leaves the cursor where a replaced module cannot trip it.
	virtual void waitPaintFinish() = 0;
};
