#include "gui/instrument_editor/adpcm/sample_length_dialog.h"

#include "ui_sample_length_dialog.h"

SampleLengthDialog::SampleLengthDialog(int length, QWidget* parent)
	: QDialog(parent), ui(std::make_unique<Ui::SampleLengthDialog>())
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->spinBox->setValue(length);
}

SampleLengthDialog::~SampleLengthDialog() = default;

int SampleLengthDialog::getLength() const
{
	return ui->spinBox->value();
}
