#pragma once

#include <memory>
#include <QFont>
#include <QFrame>

class ColorPalette;
class Configuration;
class GridPanel;
class OrrisComposer;
class QAction;
class QScrollBar;
class QUndoStack;

// The frame the main window places around a grid (the pattern editor, the order list): the
// grid with a vertical scroll bar beside it and a horizontal one below. It hands the window's
// settings to the grid, gives the grid the focus it receives, redraws the grid when its focus
// or hover changes, keeps scroll-bar input away while playback is followed, and can be frozen
// while the module under it is replaced.
class GridFrame : public QFrame
{
	Q_OBJECT

public:
	void setCore(std::shared_ptr<OrrisComposer> core);
	void setCommandStack(std::weak_ptr<QUndoStack> stack);
	void setConfiguration(std::shared_ptr<Configuration> config);
	void setColorPallete(std::shared_ptr<ColorPalette> palette);
	void addActionToPanel(QAction* action);

	QFont getHeaderFont() const;
	QFont getRowsFont() const;
	QFont getDefaultHeaderFont() const;
	QFont getDefaultRowsFont() const;
	void setFonts(const QFont& headerFont, const QFont& rowsFont);

	void freeze();
	void unfreeze();
	bool isFrozen() const noexcept { return frozen_; }

	// Whether the horizontal scroll bar moves by cell or by track.
	void setHorizontalScrollMode(bool cellBased, bool update = true);

signals:
	void focusIn();
	void focusOut();

protected:
	explicit GridFrame(QWidget* parent);

	// The parts of the derived frame's form, once it is set up; the frame watches their events.
	void watchGrid(GridPanel* panel, QWidget* panelWidget, QScrollBar* vertical, QScrollBar* horizontal);
	// The focus, hover and followed-playback rules for the watched parts; frozen frames decide
	// before calling it.
	bool filterGridEvent(QObject* watched, QEvent* event);
	bool scrollsByCell() const noexcept { return hScrollCellMove_; }
	virtual void updateHorizontalSliderMaximum() = 0;

	// A new maximum below the value would clamp the value first: raise the maximum before the
	// value, lower it after.
	static void setValueAndMaximum(QScrollBar* bar, int value, int max);

	std::shared_ptr<OrrisComposer> core_;

private:
	GridPanel* panel_ = nullptr;
	QWidget* panelWidget_ = nullptr;
	QScrollBar* vertical_ = nullptr;
	bool frozen_ = false;
	bool hScrollCellMove_ = true;
};
