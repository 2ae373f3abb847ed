#include "gui/instrument_editor/adpcm/sample_length_dialog.h"

#include <algorithm>
#include "ui_sample_length_dialog.h"

SampleLengthDialog::SampleLengthDialog(int length, int maximum, QWidget* parent)
	: QDialog(parent), ui(std::make_unique<Ui::SampleLengthDialog>())
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->spinBox->setMaximum(std::max(maximum, ui->spinBox->minimum()));
	ui->spinBox->setValue(length);
}

SampleLengthDialog::~SampleLengthDialog() = default;

int SampleLengthDialog::getLength() const
{
	// A typed odd length grows to the next even one rather than losing its last sample.
	const int value = ui->spinBox->value();
	return value >= ui->spinBox->maximum() ? ui->spinBox->maximum() : value + (value & 1);
}
