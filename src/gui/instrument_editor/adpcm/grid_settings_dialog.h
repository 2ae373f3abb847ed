#pragma once

#include <memory>
#include <QDialog>

namespace Ui
{
class GridSettingsDialog;
}

// Asks for the spacing of the sample view's grid, in samples.
class GridSettingsDialog : public QDialog
{
	Q_OBJECT

public:
	GridSettingsDialog(int interval, QWidget* parent = nullptr);
	~GridSettingsDialog() override;
	int getInterval() const;

private:
	std::unique_ptr<Ui::GridSettingsDialog> ui;
};
