/*
 * Builds the vertical form and hands its caption, slider and value label to the base class, which
 * does the rest.
 */
#include "gui/common/labeled_vertical_slider.h"

#include "ui_labeled_vertical_slider.h"

LabeledVerticalSlider::LabeledVerticalSlider(QWidget* parent) : LabeledVerticalSlider(QString(), QString(), QString(), parent) {}

LabeledVerticalSlider::LabeledVerticalSlider(QString text, QString prefix, QString suffix, QWidget* parent)
	: LabeledSlider(prefix, suffix, parent), ui(new Ui::LabeledVerticalSlider)
{
	ui->setupUi(this);
	// Must follow setupUi(), which creates the three widgets.
	attach(ui->textLabel, ui->slider, ui->valueLabel, text);
}

LabeledVerticalSlider::~LabeledVerticalSlider()
{
	delete ui;
}
