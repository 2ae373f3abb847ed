#include "gui/common/fit_scroll_area.h"

#include <algorithm>
#include <QScrollBar>

FitScrollArea::FitScrollArea(QWidget* parent) : QScrollArea(parent)
{
	// Whole, it looks like the window around it.
	setWidgetResizable(true);
	setFrameShape(QFrame::NoFrame);
}

QSize FitScrollArea::sizeHint() const
{
	const QWidget* w = widget();
	if (!w) return QScrollArea::sizeHint();
	const int frame = 2 * frameWidth();
	const QSize smallest = smallestWhole(*w);
	// As wide as the contents would be, as tall as they need at the least to show whole: the
	// room beyond that a window gives goes to the contents' stretch.
	const int width = std::max(w->sizeHint().width(), smallest.width() + verticalBarWidth());
	// Wrapped text is as tall as the width it is given needs.
	const int height = w->hasHeightForWidth() ? std::max(smallest.height(), w->heightForWidth(width))
											   : smallest.height();
	return QSize(width + frame, height + frame);
}

QSize FitScrollArea::minimumSizeHint() const
{
	const QWidget* w = widget();
	if (!w) return QScrollArea::minimumSizeHint();
	const int frame = 2 * frameWidth();
	const int width = smallestWhole(*w).width() + verticalBarWidth() + frame;
	const int height = std::min(sizeHint().height(), MINIMUM_LINES * fontMetrics().lineSpacing() + frame);
	return QSize(width, height);
}

QSize FitScrollArea::smallestWhole(const QWidget& contents)
{
	return contents.minimumSizeHint().expandedTo(contents.minimumSize());
}

int FitScrollArea::verticalBarWidth() const
{
	return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
}
