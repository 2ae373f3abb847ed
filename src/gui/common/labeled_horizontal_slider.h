/*
 * Declares the horizontal variant of the labelled slider, which adds to the base class only a form
 * of its own.
 */
#pragma once

#include "gui/common/labeled_slider.h"

namespace Ui
{
class LabeledHorizontalSlider;
}

class LabeledHorizontalSlider : public LabeledSlider
{
	Q_OBJECT

public:
	explicit LabeledHorizontalSlider(QWidget* parent = nullptr);
	LabeledHorizontalSlider(QString text, QString prefix, QString suffix, QWidget* parent = nullptr);
	~LabeledHorizontalSlider() override;

private:
	Ui::LabeledHorizontalSlider* ui;
};
