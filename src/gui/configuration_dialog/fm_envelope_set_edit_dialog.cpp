/*
 * Edits an ordered list of field types as rows of a tree, with the row number in column 0 and a
 * combo box in column 1. The combo boxes are the only store: the constructor fills them from the
 * given set and getSet reads them back from top to bottom. Adding or removing a row renumbers the
 * rows after it and checks the size limit again, while moving a row exchanges the choices of two
 * neighbours.
 */
#include "gui/configuration_dialog/fm_envelope_set_edit_dialog.h"

#include <QComboBox>
#include "configuration/configuration.h"
#include "ui_fm_envelope_set_edit_dialog.h"

namespace
{
// Three single values plus nine fields for each of four operators, 3 + 4 * 9. The numbers must
// match FMEnvelopeTextType, as getSet casts them straight back.
constexpr int TYPE_COUNT = 39;

QString typeText(int v)
{
	if (v == 0) return FMEnvelopeSetEditDialog::tr("Skip");
	if (v == 1) return "AL";
	if (v == 2) return "FB";
	static const char* const FIELDS[] = {"AR", "DR", "SR", "RR", "SL", "TL", "KS", "ML", "DT"};
	// From 3 on, the values run through all nine fields of one operator before the next: 14 gives
	// (14 - 3) / 9 = 1 and 11 % 9 = 2, so "SR2", and the last, 38, is "DT4".
	const int op = (v - 3) / 9;
	return QString("%1%2").arg(FIELDS[(v - 3) % 9]).arg(op + 1);
}
}

FMEnvelopeSetEditDialog::FMEnvelopeSetEditDialog(std::vector<FMEnvelopeTextType> set, QWidget* parent)
	: QDialog(parent), ui(new Ui::FMEnvelopeSetEditDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	for (size_t i = 0; i < set.size(); ++i) insertRow(static_cast<int>(i), set[i]);
	updateAddButton();
}

FMEnvelopeSetEditDialog::~FMEnvelopeSetEditDialog() = default;

std::vector<FMEnvelopeTextType> FMEnvelopeSetEditDialog::getSet() const
{
	std::vector<FMEnvelopeTextType> set;
	for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
		set.push_back(static_cast<FMEnvelopeTextType>(comboAt(i)->currentData().toInt()));
	return set;
}

QComboBox* FMEnvelopeSetEditDialog::makeCombobox() const
{
	auto box = new QComboBox();
	for (int v = 0; v < TYPE_COUNT; ++v) box->addItem(typeText(v), v);
	return box;
}

QComboBox* FMEnvelopeSetEditDialog::comboAt(int row) const
{
	// The cast holds because insertRow puts nothing but combo boxes in column 1; the row has to
	// exist.
	return static_cast<QComboBox*>(ui->treeWidget->itemWidget(ui->treeWidget->topLevelItem(row), 1));
}

void FMEnvelopeSetEditDialog::insertRow(int pos, FMEnvelopeTextType type)
{
	if (pos == -1) pos = 0;
	auto item = new QTreeWidgetItem();
	item->setText(0, QString::number(pos));
	QComboBox* box = makeCombobox();
	const int idx = box->findData(static_cast<int>(type));
	box->setCurrentIndex(idx < 0 ? 0 : idx);
	ui->treeWidget->insertTopLevelItem(pos, item);
	// The item must already be in the tree, or it has no index to attach the box to. The tree then
	// owns the box.
	ui->treeWidget->setItemWidget(item, 1, box);
	renumberFrom(pos + 1);
}

void FMEnvelopeSetEditDialog::renumberFrom(int row)
{
	for (int i = row; i < ui->treeWidget->topLevelItemCount(); ++i)
		ui->treeWidget->topLevelItem(i)->setText(0, QString::number(i));
}

void FMEnvelopeSetEditDialog::swapset(int upper, int lower)
{
	// Rows keep their combo boxes; exchanging the chosen types is the same move.
	QComboBox* a = comboAt(upper);
	QComboBox* b = comboAt(lower);
	const int ai = a->currentIndex();
	a->setCurrentIndex(b->currentIndex());
	b->setCurrentIndex(ai);
}

void FMEnvelopeSetEditDialog::setRowButtonsEnabled(bool enabled)
{
	ui->upToolButton->setEnabled(enabled);
	ui->downToolButton->setEnabled(enabled);
	ui->removePushButton->setEnabled(enabled);
}

void FMEnvelopeSetEditDialog::updateAddButton()
{
	ui->addPushButton->setEnabled(ui->treeWidget->topLevelItemCount() < Configuration::MAX_FM_ENVELOPE_TEXT_TYPES);
}

void FMEnvelopeSetEditDialog::on_addPushButton_clicked()
{
	if (ui->treeWidget->topLevelItemCount() >= Configuration::MAX_FM_ENVELOPE_TEXT_TYPES) return;
	const QModelIndex cur = ui->treeWidget->currentIndex();
	// The new row goes in front of the current one: with row 1 current, it becomes row 1 and the
	// old row 1 becomes 2.
	const int pos = cur.isValid() ? cur.row() : 0;
	insertRow(pos, FMEnvelopeTextType::Skip);
	ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(pos));
	setRowButtonsEnabled(true);
	updateAddButton();
}

void FMEnvelopeSetEditDialog::on_removePushButton_clicked()
{
	const QModelIndex cur = ui->treeWidget->currentIndex();
	if (!cur.isValid()) return;
	const int row = cur.row();
	// Taking an item out of the tree passes its ownership to the caller, hence the delete. The
	// next row has then moved up to this position, so renumbering starts there.
	delete ui->treeWidget->takeTopLevelItem(row);
	renumberFrom(row);
	updateAddButton();
	if (!ui->treeWidget->topLevelItemCount()) setRowButtonsEnabled(false);
}

void FMEnvelopeSetEditDialog::on_upToolButton_clicked()
{
	const QModelIndex cur = ui->treeWidget->currentIndex();
	if (!cur.isValid() || cur.row() == 0) return;
	const int row = cur.row();
	swapset(row - 1, row);
	ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(row - 1));
}

void FMEnvelopeSetEditDialog::on_downToolButton_clicked()
{
	const QModelIndex cur = ui->treeWidget->currentIndex();
	if (!cur.isValid() || cur.row() >= ui->treeWidget->topLevelItemCount() - 1) return;
	const int row = cur.row();
	swapset(row, row + 1);
	ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(row + 1));
}

void FMEnvelopeSetEditDialog::on_treeWidget_itemSelectionChanged()
{
	setRowButtonsEnabled(ui->treeWidget->currentIndex().isValid());
}
