/*
 * Builds the horizontal form and hands its caption, slider and value label to the base class,
 * which does the rest.
 */
#include "gui/common/labeled_horizontal_slider.h"

#include "ui_labeled_horizontal_slider.h"

LabeledHorizontalSlider::LabeledHorizontalSlider(QWidget* parent) : LabeledHorizontalSlider(QString(), QString(), QString(), parent) {}

LabeledHorizontalSlider::LabeledHorizontalSlider(QString text, QString prefix, QString suffix, QWidget* parent)
	: LabeledSlider(prefix, suffix, parent), ui(new Ui::LabeledHorizontalSlider)
{
	ui->setupUi(this);
	// Must follow setupUi(), which creates the three widgets.
	attach(ui->textLabel, ui->slider, ui->valueLabel, text);
}

LabeledHorizontalSlider::~LabeledHorizontalSlider()
{
	delete ui;
}
