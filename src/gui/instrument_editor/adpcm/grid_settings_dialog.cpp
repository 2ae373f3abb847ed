/*
 * Puts the given interval into the form's spin box, which clamps it to its own range, and returns
 * whatever the box holds when asked.
 */
#include "gui/instrument_editor/adpcm/grid_settings_dialog.h"

#include "ui_grid_settings_dialog.h"

GridSettingsDialog::GridSettingsDialog(int interval, QWidget* parent)
	: QDialog(parent), ui(std::make_unique<Ui::GridSettingsDialog>())
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->intrSpinBox->setValue(interval);
}

GridSettingsDialog::~GridSettingsDialog() = default;

int GridSettingsDialog::getInterval() const
{
	return ui->intrSpinBox->value();
}
