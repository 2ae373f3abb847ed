/*
 * Holds a working list of grooves in seqs_ and lets the widgets show and edit it. A button slot
 * reads the selected row, drops requests that cannot apply, and passes the groove computed by
 * groove_ops to replaceCurrent, which stores it or shows why it was refused. changeSequence then
 * redraws the speeds, the text, the mean and the groove's row. Row n of the groove list stands for
 * seqs_[n], so seqs_ changes before a widget call that can move the selection, as the row-changed
 * slot reads it at once.
 */
#include "gui/module_dialogs/groove_settings_dialog.h"

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include "gui/module_dialogs/groove_operations.h"
#include "ui_groove_settings_dialog.h"

namespace
{
// Limits the Add button only; setGrooveSquences takes a longer list as it is and merely turns Add
// off.
constexpr int MAX_GROOVES = 128;

QString hex2(int v)
{
	return QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
}
}

GrooveSettingsDialog::GrooveSettingsDialog(QWidget* parent) : QDialog(parent), ui(new Ui::GrooveSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->grooveListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
	ui->messageLabel->setStyleSheet("color: #b03030;");
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
GrooveSettingsDialog::~GrooveSettingsDialog() = default;

void GrooveSettingsDialog::setGrooveSquences(std::vector<std::vector<int>> seqs)
{
	seqs_ = std::move(seqs);
	// With no groove given, 6 6 stands in, so row 0 exists for the selection below.
	if (seqs_.empty()) seqs_.push_back({6, 6});
	ui->grooveListWidget->clear();
	for (size_t i = 0; i < seqs_.size(); ++i) ui->grooveListWidget->addItem(grooveRowText(static_cast<int>(i)));
	// clear() left no current row, so this raises currentRowChanged, whose slot fills the speed
	// list and the text.
	ui->grooveListWidget->setCurrentRow(0);
	ui->removeButton->setEnabled(seqs_.size() > 1);
	ui->addButton->setEnabled(seqs_.size() < MAX_GROOVES);
}

std::vector<std::vector<int>> GrooveSettingsDialog::getGrooveSequences() const
{
	return seqs_;
}

void GrooveSettingsDialog::keyPressEvent(QKeyEvent* event)
{
	// Return applies the line edit; it must never close the dialog.
	if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
	QDialog::keyPressEvent(event);
}

QString GrooveSettingsDialog::grooveRowText(int n) const
{
	return hex2(n) + ": " + QString::fromStdString(groove_ops::toText(seqs_.at(static_cast<size_t>(n))));
}

// Redraws the details of groove n without touching its row in the groove list. Returns the text so
// that changeSequence can reuse it for that row. The speed list is rebuilt and ends on row 0, so
// callers that need another row must select it afterwards.
QString GrooveSettingsDialog::updateSequence(size_t n)
{
	const std::vector<int>& seq = seqs_.at(n);
	ui->seqListWidget->clear();
	for (size_t i = 0; i < seq.size(); ++i)
		ui->seqListWidget->addItem(QString("%1: %2").arg(hex2(static_cast<int>(i))).arg(seq[i]));
	ui->seqListWidget->setCurrentRow(0);
	const QString text = QString::fromStdString(groove_ops::toText(seq));
	ui->lineEdit->setText(text);
	ui->speedLabel->setText(tr("Speed: %1").arg(groove_ops::meanSpeed(seq), 0, 'f', 3));
	return text;
}

void GrooveSettingsDialog::changeSequence(int n)
{
	const QString text = updateSequence(static_cast<size_t>(n));
	ui->grooveListWidget->item(n)->setText(hex2(n) + ": " + text);
}

void GrooveSettingsDialog::swapSequenceItem(size_t n, int a, int b)
{
	std::swap(seqs_.at(n).at(static_cast<size_t>(a)), seqs_.at(n).at(static_cast<size_t>(b)));
	changeSequence(static_cast<int>(n));
}

// A refused result leaves both seqs_ and the line edit as they are, so the user can correct the
// typed text.
void GrooveSettingsDialog::replaceCurrent(const std::optional<std::vector<int>>& groove, const QString& refusal)
{
	const int cur = ui->grooveListWidget->currentRow();
	if (cur < 0) return;
	if (!groove) {
		ui->messageLabel->setText(refusal);
		return;
	}
	ui->messageLabel->clear();
	seqs_[static_cast<size_t>(cur)] = *groove;
	changeSequence(cur);
}

void GrooveSettingsDialog::on_grooveListWidget_currentRowChanged(int currentRow)
{
	if (currentRow >= 0 && static_cast<size_t>(currentRow) < seqs_.size()) updateSequence(static_cast<size_t>(currentRow));
}

void GrooveSettingsDialog::on_addButton_clicked()
{
	if (seqs_.size() >= MAX_GROOVES) return;
	const int n = static_cast<int>(seqs_.size());
	ui->grooveListWidget->addItem(hex2(n) + ": 6 6");
	seqs_.push_back({6, 6});
	ui->removeButton->setEnabled(true);
	// Must follow push_back: the slot ignores a row that seqs_ does not have yet.
	ui->grooveListWidget->setCurrentRow(n);
	if (seqs_.size() >= MAX_GROOVES) ui->addButton->setEnabled(false);
}

void GrooveSettingsDialog::on_removeButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	if (cur < 0 || seqs_.size() <= 1) return;
	seqs_.erase(seqs_.begin() + cur);
	delete ui->grooveListWidget->takeItem(cur);
	for (int i = cur; i < ui->grooveListWidget->count(); ++i) ui->grooveListWidget->item(i)->setText(grooveRowText(i));
	// Taking the item moves the selection while the old row numbers still hold, so the slot may
	// have shown a neighbour or skipped a row past the end. Showing the final row again settles
	// it.
	const int now = ui->grooveListWidget->currentRow();
	if (now >= 0) updateSequence(static_cast<size_t>(now));
	ui->addButton->setEnabled(true);
	if (seqs_.size() == 1) ui->removeButton->setEnabled(false);
}

// Runs on Return and also when the field loses focus. Text of blanks alone is dropped without a
// message and the groove stays.
void GrooveSettingsDialog::on_lineEdit_editingFinished()
{
	if (ui->grooveListWidget->currentRow() < 0) return;
	const std::string text = ui->lineEdit->text().toStdString();
	if (text.find_first_not_of(' ') == std::string::npos) return;
	replaceCurrent(groove_ops::parse(text),
				   tr("Type speeds from 1 to 255 separated by spaces, at most 255 of them."));
}

void GrooveSettingsDialog::on_genPushButton_clicked()
{
	const int num = ui->numeratorSpinBox->value();
	const int den = ui->denominatorSpinBox->value();
	if (num < den) return;
	// The empty refusal means that a groove which cannot be generated only blanks the message. A
	// 13 over 4 request gives 3 3 3 4.
	replaceCurrent(groove_ops::generate(num, den), QString());
}

void GrooveSettingsDialog::on_shrinkPushButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	// An odd length leaves quietly, so the message below is about sums only: 200 and 100 would
	// make 300.
	if (cur < 0 || seqs_[static_cast<size_t>(cur)].size() % 2) return;
	replaceCurrent(groove_ops::shrink(seqs_[static_cast<size_t>(cur)]), tr("A speed would exceed 255."));
}

void GrooveSettingsDialog::on_expandPushButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	if (cur < 0) return;
	const auto& seq = seqs_[static_cast<size_t>(cur)];
	// A speed of 1 would split into 1 and 0, and 0 is not storable. Otherwise 7 becomes 4 and 3,
	// and the length doubles, so 128 speeds are refused as 256.
	if (std::find(seq.begin(), seq.end(), 1) != seq.end()) return;
	replaceCurrent(groove_ops::expand(seq), tr("A groove holds at most 255 speeds."));
}

void GrooveSettingsDialog::on_padPushButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	if (cur < 0) return;
	const int amount = ui->padSpinBox->value();
	const auto& seq = seqs_[static_cast<size_t>(cur)];
	for (int f : seq)
		if (f <= amount) return;
	replaceCurrent(groove_ops::pad(seq, amount), tr("A groove holds at most 255 speeds."));
}

void GrooveSettingsDialog::on_upToolButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	const int row = ui->seqListWidget->currentRow();
	if (cur < 0 || row <= 0) return;
	swapSequenceItem(static_cast<size_t>(cur), row - 1, row);
	// The swap rebuilt the list and put the selection on row 0; this returns it to the moved
	// speed, so repeated clicks carry it on.
	ui->seqListWidget->setCurrentRow(row - 1);
}

void GrooveSettingsDialog::on_downToolButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	const int row = ui->seqListWidget->currentRow();
	if (cur < 0 || row < 0 || row >= ui->seqListWidget->count() - 1) return;
	swapSequenceItem(static_cast<size_t>(cur), row, row + 1);
	ui->seqListWidget->setCurrentRow(row + 1);
}

void GrooveSettingsDialog::on_copyPushButton_clicked()
{
	const int cur = ui->grooveListWidget->currentRow();
	if (cur < 0) return;
	QApplication::clipboard()->setText(
		QString::fromStdString(groove_ops::toPatternClipboardText(seqs_[static_cast<size_t>(cur)])));
}
