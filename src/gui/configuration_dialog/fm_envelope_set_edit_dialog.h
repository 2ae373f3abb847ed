#pragma once

#include <memory>
#include <vector>
#include <QDialog>
#include "configuration/fm_envelope_text_type.h"

class QComboBox;
namespace Ui
{
class FMEnvelopeSetEditDialog;
}

// Arranges the field types of one FM envelope text set: one row per number
// of the text, in the order the numbers appear.
class FMEnvelopeSetEditDialog : public QDialog
{
	Q_OBJECT

public:
	FMEnvelopeSetEditDialog(std::vector<FMEnvelopeTextType> set, QWidget* parent = nullptr);
	~FMEnvelopeSetEditDialog() override;
	std::vector<FMEnvelopeTextType> getSet() const;

private slots:
	void on_addPushButton_clicked();
	void on_removePushButton_clicked();
	void on_upToolButton_clicked();
	void on_downToolButton_clicked();
	void on_treeWidget_itemSelectionChanged();

private:
	std::unique_ptr<Ui::FMEnvelopeSetEditDialog> ui;

	QComboBox* makeCombobox() const;
	QComboBox* comboAt(int row) const;
	void insertRow(int pos, FMEnvelopeTextType type);
	void swapset(int upper, int lower);
	void renumberFrom(int row);
	// Add stops at the most fields a set keeps in the settings file.
	void updateAddButton();
	void setRowButtonsEnabled(bool enabled);
};
