#pragma once

#include <QScrollArea>

// The body of a window that must fit a small screen whatever the fonts in use. It asks for the
// room that shows its contents whole, but may shrink to a few lines high and scroll then, so
// that a window fitted to a screen short of that room keeps its buttons and its title bar on
// it. Its width always leaves room for the vertical bar beside the contents, which therefore
// never need the horizontal one.
class FitScrollArea : public QScrollArea
{
	Q_OBJECT

public:
	explicit FitScrollArea(QWidget* parent = nullptr);

	// The lines of text the area keeps at its smallest.
	static constexpr int MINIMUM_LINES = 4;

	QSize sizeHint() const override;
	QSize minimumSizeHint() const override;

private:
	static QSize smallestWhole(const QWidget& contents);
	int verticalBarWidth() const;
};
