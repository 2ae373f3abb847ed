/*
 * Forwards settings, fonts and history to the grid and steers focus, hover and scroll-bar events
 * through one event filter. watchGrid comes first: the forwarding methods use the pointers it
 * stores without a check. The filter swallows nothing but pointer input on the vertical bar during
 * followed playback.
 */
#include "gui/common/grid_frame.h"

#include <QAction>
#include <QEvent>
#include <QScrollBar>
#include "core/orris_composer.h"
#include "gui/common/grid_panel.h"

GridFrame::GridFrame(QWidget* parent) : QFrame(parent) {}

void GridFrame::watchGrid(GridPanel* panel, QWidget* panelWidget, QScrollBar* vertical, QScrollBar* horizontal)
{
	panel_ = panel;
	panelWidget_ = panelWidget;
	vertical_ = vertical;
	// The frame filters its own events too, so that focus given to it can be passed on to the grid
	// widget.
	installEventFilter(this);
	panelWidget->installEventFilter(this);
	vertical->installEventFilter(this);
	auto focusPanel = [panelWidget] { panelWidget->setFocus(Qt::OtherFocusReason); };
	connect(horizontal, &QScrollBar::sliderPressed, this, focusPanel);
	connect(vertical, &QScrollBar::sliderPressed, this, focusPanel);
}

void GridFrame::setCore(std::shared_ptr<OrrisComposer> core)
{
	// A copy stays here because the event filter asks it about playback.
	core_ = core;
	panel_->setCore(std::move(core));
}

void GridFrame::setCommandStack(std::weak_ptr<QUndoStack> stack)
{
	panel_->setCommandStack(std::move(stack));
}

void GridFrame::setConfiguration(std::shared_ptr<Configuration> config)
{
	panel_->setConfiguration(std::move(config));
}

void GridFrame::setColorPallete(std::shared_ptr<ColorPalette> palette)
{
	panel_->setColorPallete(std::move(palette));
}

void GridFrame::addActionToPanel(QAction* action)
{
	panelWidget_->addAction(action);
}

QFont GridFrame::getHeaderFont() const
{
	return panel_->getHeaderFont();
}

QFont GridFrame::getRowsFont() const
{
	return panel_->getRowsFont();
}

QFont GridFrame::getDefaultHeaderFont() const
{
	return panel_->getDefaultHeaderFont();
}

QFont GridFrame::getDefaultRowsFont() const
{
	return panel_->getDefaultRowsFont();
}

void GridFrame::setFonts(const QFont& headerFont, const QFont& rowsFont)
{
	panel_->setFonts(headerFont, rowsFont);
}

void GridFrame::freeze()
{
	// Updates go off before the wait, so that no new paint is scheduled once the running one has
	// ended.
	setUpdatesEnabled(false);
	frozen_ = true;
	panel_->waitPaintFinish();
}

void GridFrame::unfreeze()
{
	frozen_ = false;
	setUpdatesEnabled(true);
}

void GridFrame::setHorizontalScrollMode(bool cellBased, bool update)
{
	hScrollCellMove_ = cellBased;
	if (update) updateHorizontalSliderMaximum();
}

void GridFrame::setValueAndMaximum(QScrollBar* bar, int value, int max)
{
	// With a maximum of 10, going to value 20 of 30 needs the maximum first, or 20 would be cut to
	// 10.
	if (value > bar->maximum()) {
		bar->setMaximum(max);
		bar->setValue(value);
	}
	else {
		bar->setValue(value);
		bar->setMaximum(max);
	}
}

bool GridFrame::filterGridEvent(QObject* watched, QEvent* event)
{
	if (watched == this) {
		if (event->type() == QEvent::FocusIn) panelWidget_->setFocus(Qt::OtherFocusReason);
		return false;
	}
	if (watched == panelWidget_) {
		switch (event->type()) {
		case QEvent::FocusIn:
			panel_->redrawByFocusChanged();
			emit focusIn();
			break;
		case QEvent::FocusOut:
			panel_->redrawByFocusChanged();
			emit focusOut();
			break;
		case QEvent::HoverEnter:
		case QEvent::HoverLeave:
			panel_->redrawByHoverChanged();
			break;
		default:
			break;
		}
		return false;
	}
	if (watched == vertical_) {
		// While playback is followed the position is the song's: the bar takes no input.
		switch (event->type()) {
		case QEvent::MouseButtonPress:
		case QEvent::MouseButtonRelease:
		case QEvent::MouseButtonDblClick:
		case QEvent::Wheel:
		case QEvent::DragMove:
			// True drops the event; without a core, or when either condition fails, the bar gets
			// it. A value set in code raises none of these events, so it still moves the bar.
			return core_ && core_->isPlaySong() && core_->isFollowPlay();
		default:
			break;
		}
	}
	return false;
}
