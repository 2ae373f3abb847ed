#include "gui/common/slider_style.h"

namespace
{
SliderStyle* SLIDER_STYLE = nullptr;
}

SliderStyle::SliderStyle(QStyle* style) : QProxyStyle(style) {}

SliderStyle* SliderStyle::instance()
{
	// One shared instance for the program's life; widgets do not own their style.
	if (!SLIDER_STYLE) SLIDER_STYLE = new SliderStyle();
	return SLIDER_STYLE;
}

int SliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
						   QStyleHintReturn* returnData) const
{
	if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
	return QProxyStyle::styleHint(hint, option, widget, returnData);
}
