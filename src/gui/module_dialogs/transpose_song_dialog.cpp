/*
 * Shows one checkable row per entry of items_ and reports the checked indices in ascending order.
 * items_ only points at the rows, which the list widget owns once they are added, so they must
 * stay in the list while the dialog is in use.
 */
#include "gui/module_dialogs/transpose_song_dialog.h"

#include "ui_transpose_song_dialog.h"

TransposeSongDialog::TransposeSongDialog(QWidget* parent) : QDialog(parent), ui(new Ui::TransposeSongDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	for (size_t i = 0; i < items_.size(); ++i) {
		// Two hex digits padded with zero: index 10 reads "0A".
		auto item = new QListWidgetItem(QString("%1").arg(static_cast<int>(i), 2, 16, QChar('0')).toUpper());
		item->setCheckState(Qt::Unchecked);
		items_[i] = item;
		connect(ui->reversePushButton, &QPushButton::clicked, this, [item] {
			item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
		});
		connect(ui->clearPushButton, &QPushButton::clicked, this, [item] { item->setCheckState(Qt::Unchecked); });
		ui->listWidget->addItem(item);
	}
}

TransposeSongDialog::~TransposeSongDialog() = default;

int TransposeSongDialog::getTransposeSemitones() const
{
	return ui->spinBox->value();
}

std::vector<int> TransposeSongDialog::getExcludeInstruments() const
{
	std::vector<int> out;
	for (size_t i = 0; i < items_.size(); ++i)
		if (items_[i]->checkState() != Qt::Unchecked) out.push_back(static_cast<int>(i));
	return out;
}
