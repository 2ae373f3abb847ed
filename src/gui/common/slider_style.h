#pragma once

#include <QProxyStyle>

// The style under which a left click on a slider's groove moves the handle
// straight to the clicked place instead of paging towards it.
class SliderStyle : public QProxyStyle
{
public:
	explicit SliderStyle(QStyle* style = nullptr);
	static SliderStyle* instance();
	int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
				  QStyleHintReturn* returnData = nullptr) const override;
};
