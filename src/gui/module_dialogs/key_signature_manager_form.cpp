/*
 * Shows the key signatures of song song_ and sends the user's edits to the composer. Row i of the
 * list stands for entry i of the song, and the slots use the row as the index into the song. An
 * edit changes the song first, then the list is read again or loses the same row, and modified is
 * emitted last. Selecting a row copies its entry into the boxes, from which Create and Update take
 * their values.
 */
#include "gui/module_dialogs/key_signature_manager_form.h"

#include <algorithm>
#include <QShortcut>
#include "core/orris_composer.h"
#include "gui/common/note_name_manager.h"
#include "ui_key_signature_manager_form.h"

KeySignatureManagerForm::KeySignatureManagerForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent)
	: PositionListForm(core, showHex, parent), ui(new Ui::KeySignatureManagerForm)
{
	ui->setupUi(this);
	const NoteNameManager& names = NoteNameManager::getManager();
	// The type is stored as item data, so lookups do not depend on the displayed name.
	for (int t = 0; t < KeySignature::TYPE_COUNT; ++t)
		ui->keyComboBox->addItem(names.getKeyName(static_cast<KeySignature::Type>(t)), t);
	initList();
	attachPositionBoxes(ui->orderSpinBox, ui->stepSpinBox);
	insSc_ = makeListShortcut(ui->listWidget, Qt::Key_Insert, ui->createPushButton);
	delSc_ = makeListShortcut(ui->listWidget, Qt::Key_Delete, ui->removePushButton);
}

KeySignatureManagerForm::~KeySignatureManagerForm() = default;

bool KeySignatureManagerForm::isFull() const
{
	return core_.lock()->getKeySignatureSize(song_) >= static_cast<size_t>(MAX_KEY_SIGNATURES);
}

void KeySignatureManagerForm::initList()
{
	auto core = core_.lock();
	const int n = static_cast<int>(core->getKeySignatureSize(song_));
	for (int i = 0; i < n; ++i) {
		const KeySignature k = core->getKeySignature(song_, i);
		addKeySignature(k.type, k.order, k.step, true);
	}
}

void KeySignatureManagerForm::rebuildList()
{
	ui->listWidget->clear();
	initList();
}

QString KeySignatureManagerForm::createText(KeySignature::Type type, int order, int step) const
{
	return format_.pair(order, step) + ": " + NoteNameManager::getManager().getKeyName(type);
}

// With onlyList set, just a row is appended, which is how initList loads entries the song already
// has. Otherwise the song gets the entry and the whole list is read again, since its place depends
// on the song's sorting. Neither path emits modified; the button slots do, so loading does not
// count as an edit.
void KeySignatureManagerForm::addKeySignature(KeySignature::Type type, int order, int step, bool onlyList)
{
	if (onlyList) {
		ui->listWidget->addItem(createText(type, order, step));
		return;
	}
	core_.lock()->addKeySignature(song_, type, order, step);
	rebuildList();
}

void KeySignatureManagerForm::removeKeySignature(int row)
{
	// Row 0 is the entry at the song's start and is refused, as is -1 for no selection.
	if (row <= 0) return;
	core_.lock()->removeKeySignature(song_, row);
	delete ui->listWidget->takeItem(row);
}

void KeySignatureManagerForm::on_createPushButton_clicked()
{
	if (isFull()) return;
	const auto type = static_cast<KeySignature::Type>(ui->keyComboBox->currentData(Qt::UserRole).toInt());
	addKeySignature(type, ui->orderSpinBox->value(), ui->stepSpinBox->value(), false);
	emit modified();
}

void KeySignatureManagerForm::on_updatePushButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	if (row < 0) return;
	const auto type = static_cast<KeySignature::Type>(ui->keyComboBox->currentData(Qt::UserRole).toInt());
	const int order = ui->orderSpinBox->value();
	const int step = ui->stepSpinBox->value();
	auto core = core_.lock();
	// With row 0 selected, order 2 and step 0 add a second entry, while order 0 and step 0 only
	// change the type of the first.
	if (row == 0 && (order || step)) {
		// The first entry stays at the song's start; moving it adds an entry instead,
		// which the limit holds here as on Create New.
		if (isFull()) return;
		core->addKeySignature(song_, type, order, step);
	}
	else {
		core->changeKeySignature(song_, row, type, order, step);
	}
	// Clears the selection, so another update needs a row to be chosen again.
	rebuildList();
	emit modified();
}

void KeySignatureManagerForm::on_removePushButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	if (row <= 0) return;
	removeKeySignature(row);
	emit modified();
}

void KeySignatureManagerForm::on_clearAllPushButton_clicked()
{
	if (!ui->listWidget->count()) return;
	core_.lock()->clearKeySignature(song_);
	// The first entry survives the clearing, so the list is read again rather than just emptied.
	rebuildList();
	emit modified();
}

void KeySignatureManagerForm::on_listWidget_currentRowChanged(int currentRow)
{
	if (currentRow < 0) return;
	auto core = core_.lock();
	// Rows past the song's last entry are ignored, so the lookup below stays in range.
	if (static_cast<size_t>(currentRow) >= core->getKeySignatureSize(song_)) return;
	const KeySignature k = core->getKeySignature(song_, currentRow);
	const int idx = ui->keyComboBox->findData(static_cast<int>(k.type));
	if (idx >= 0) ui->keyComboBox->setCurrentIndex(idx);
	ui->orderSpinBox->setValue(k.order);
	// The ranges are refreshed between the two values because a spin box clamps what it is given:
	// under a step maximum of 31, step 40 would turn into 31.
	updatePositionRanges();
	ui->stepSpinBox->setValue(k.step);
}

void KeySignatureManagerForm::on_listWidget_itemDoubleClicked(QListWidgetItem* item)
{
	const int row = ui->listWidget->row(item);
	if (row < 0) return;
	const KeySignature k = core_.lock()->getKeySignature(song_, row);
	emit positionJumpRequested(k.order, k.step);
}

void KeySignatureManagerForm::onCurrentSongNumberChanged()
{
	// Comes first, as rebuildList reads the entries of song_.
	song_ = core_.lock()->getCurrentSongNumber();
	rebuildList();
	updatePositionRanges();
}

void KeySignatureManagerForm::onConfigurationChanged(bool showHex)
{
	// Runs in full even when the base stays: the notation system may have changed.
	const NoteNameManager& names = NoteNameManager::getManager();
	for (int t = 0; t < KeySignature::TYPE_COUNT; ++t)
		ui->keyComboBox->setItemText(t, names.getKeyName(static_cast<KeySignature::Type>(t)));
	// Precedes the loop because createText formats positions through format_.
	setPositionBase(showHex);
	auto core = core_.lock();
	for (int i = 0; i < ui->listWidget->count(); ++i) {
		const KeySignature k = core->getKeySignature(song_, i);
		ui->listWidget->item(i)->setText(createText(k.type, k.order, k.step));
	}
}
