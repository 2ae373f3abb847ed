#include "gui/pattern_editor/pattern_scroll_bar.h"

#include <algorithm>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>

PatternScrollBar::PatternScrollBar(QWidget* parent) : QScrollBar(parent) {}

PatternScrollBar::PatternScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect PatternScrollBar::handleRect() const
{
	QStyleOptionSlider opt;
	initStyleOption(&opt);
	return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
}

void PatternScrollBar::sliderChange(SliderChange change)
{
	// At either end the arrows may change their look, a dragged or hovered bar shows more than
	// its handle, and other styles may draw grips or shadows anywhere on it: all of it then.
	const bool atEnd = value() == minimum() || value() == maximum() || shownValue_ == minimum() || shownValue_ == maximum();
	const bool fusion = style()->name().compare("fusion", Qt::CaseInsensitive) == 0;
	if (change != SliderValueChange || atEnd || !fusion || shownHandle_.isEmpty() || isSliderDown() || underMouse()) {
		shownHandle_ = QRect();
		QScrollBar::sliderChange(change);
		return;
	}
	const QRect now = handleRect();
	if (now == shownHandle_) return;
	// The style draws the handle's outline and shadow a little outside its rectangle.
	constexpr int OUTLINE = 3;
	const QRect both = shownHandle_.united(now).adjusted(-OUTLINE, -OUTLINE, OUTLINE, OUTLINE) & rect();
	// Fusion's handle and groove look the same along the bar's length: only the stretches its
	// two ends passed over change. Large fills and lines go to the raster engine's worker
	// threads, whose start costs more than such a paint.
	const bool vertical = orientation() == Qt::Vertical;
	const auto stretch = [&](int a, int b) {
		const int from = std::min(a, b) - OUTLINE;
		const int length = std::abs(a - b) + 2 * OUTLINE + 1;
		return (vertical ? QRect(both.left(), from, both.width(), length) : QRect(from, both.top(), length, both.height()))
			   & rect();
	};
	if (vertical) update(QRegion(stretch(shownHandle_.top(), now.top())) + stretch(shownHandle_.bottom(), now.bottom()));
	else update(QRegion(stretch(shownHandle_.left(), now.left())) + stretch(shownHandle_.right(), now.right()));
}

void PatternScrollBar::paintEvent(QPaintEvent* event)
{
	QScrollBar::paintEvent(event);
	shownHandle_ = handleRect();
	shownValue_ = value();
}

void PatternScrollBar::resizeEvent(QResizeEvent* event)
{
	shownHandle_ = QRect();
	QScrollBar::resizeEvent(event);
}
