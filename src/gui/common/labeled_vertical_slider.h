/*
 * Declares the vertical variant of the labelled slider, which adds to the base class only a form
 * of its own.
 */
#pragma once

#include "gui/common/labeled_slider.h"

namespace Ui
{
class LabeledVerticalSlider;
}

class LabeledVerticalSlider : public LabeledSlider
{
	Q_OBJECT

public:
	explicit LabeledVerticalSlider(QWidget* parent = nullptr);
	LabeledVerticalSlider(QString text, QString prefix, QString suffix, QWidget* parent = nullptr);
	~LabeledVerticalSlider() override;

private:
	Ui::LabeledVerticalSlider* ui;
};
