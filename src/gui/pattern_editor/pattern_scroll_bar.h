#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar that, when only its value moves, repaints (in the Fusion style) the stretches
// its handle's ends passed over instead of the whole bar: while following playback the value
// moves every step, and a bar as tall as the window is a large paint.
class PatternScrollBar : public QScrollBar
{
	Q_OBJECT

public:
	explicit PatternScrollBar(QWidget* parent = nullptr);
	explicit PatternScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
	void sliderChange(SliderChange change) override;
	void paintEvent(QPaintEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	// The handle as last painted; empty when the next paint must cover the whole bar.
	QRect shownHandle_;
	int shownValue_ = 0;

	QRect handleRect() const;
};
