// The instrument list: selection, adding, renaming in place, cloning, swapping, removing,
// the clean-ups, the sample assignment and opening the instrument editors.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include "audio/audio_stream.h"
#include "audio/precise_timer.h"
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/main_window/instrument_list_commands.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_services.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instrument_adpcm.h"
#include "ui_main_window.h"

// Passes the list's selection on to the engine and the status bar, then sets which actions are
// available. With nothing selected the engine gets -1 as its current instrument.
void MainWindow::on_instrumentList_itemSelectionChanged()
{
	const int row = ui->instrumentList->currentRow();
	const bool selected = row != -1 && ui->instrumentList->currentItem();
	if (!selected) {
		bt_->setCurrentInstrument(-1);
		statusInst_->setText(tr("No instrument"));
	}
	else {
		const int n = ui->instrumentList->currentItem()->data(Qt::UserRole).toInt();
		bt_->setCurrentInstrument(n);
		// The number is shown as two upper-case hexadecimal digits: 10 reads "0A" and 31 reads
		// "1F".
		statusInst_->setText(tr("Instrument: %1").arg(QString("%1").arg(n, 2, 16, QChar('0')).toUpper()));
	}
	// Loading and importing need a free number but no selection, so they are switched apart from
	// the actions below, which work on the selected instrument.
	const bool hasFree = bt_->findFirstFreeInstrumentNumber() != -1;
	ui->actionLoad_From_File->setEnabled(hasFree);
	ui->actionImport_From_Bank_File->setEnabled(hasFree);
	for (QAction* action : { ui->actionRemove_Instrument, ui->actionClone_Instrument, ui->actionDeep_Clone_Instrument,
							 ui->actionSave_To_File, ui->actionExport_To_Bank_File, ui->actionRename_Instrument,
							 ui->actionEdit }) {
		action->setEnabled(selected);
	}
}

// An empty list has no row to select, so the state for no selection is set here by hand, with the
// same two steps as in the selection handler.
void MainWindow::setInitialSelectedInstrument()
{
	if (!bt_->getInstrumentIndices().empty()) {
		ui->instrumentList->setCurrentRow(0);
	}
	else {
		bt_->setCurrentInstrument(-1);
		statusInst_->setText(tr("No instrument"));
	}
}

// Returns the list's count when no item carries the number. That is one past the last row, which
// removeInstrument turns away by its range check.
int MainWindow::findRowFromInstrumentList(int number) const
{
	int row = 0;
	for (; row < ui->instrumentList->count(); ++row) {
		if (ui->instrumentList->item(row)->data(Qt::UserRole).toInt() == number) break;
	}
	return row;
}

void MainWindow::updateInstrumentListColors()
{
	// The colors are written with their alpha part, as #AARRGGBB, so translucent palette entries
	// keep their transparency. A row both selected and hovered has a rule of its own, so its look
	// does not depend on which of the two single rules would win.
	const QString rule = "%1 { color: %2; background: %3; }";
	const QString text = palette_->instrumentListDefaultText.name(QColor::HexArgb);
	ui->instrumentList->setStyleSheet(
		rule.arg("QListWidget", text, palette_->instrumentListBackground.name(QColor::HexArgb))
		+ rule.arg("QListWidget::item:hover", text, palette_->instrumentListHoveredBackground.name(QColor::HexArgb))
		+ rule.arg("QListWidget::item:selected", text, palette_->instrumentListSelectedBackground.name(QColor::HexArgb))
		+ rule.arg("QListWidget::item:selected:hover", text,
				   palette_->instrumentListSelectedHoveredBackground.name(QColor::HexArgb)));
}

// Shared by the plain instruments and the drumkit. The engine creates the instrument first, then
// the command that carries it into the list and the undo history is pushed. Without a free number
// nothing happens.
void MainWindow::funcAddInstrument(InstrumentType type)
{
	const int n = bt_->findFirstFreeInstrumentNumber();
	if (n == -1) return;
	// The default name holds the number in decimal, while the status bar shows it in hexadecimal:
	// number 10 is named "Instrument 10" and shown as "0A".
	const QString name = tr("Instrument %1").arg(n);
	bt_->addInstrument(n, type, name.toStdString());
	comStack_->push(new AddInstrumentQtCommand(ui->instrumentList, n, name, type, instForms_, this,
											   config_.lock()->getWriteOnlyUsedSamples(), false));
	ui->instrumentList->setCurrentRow(n);
}

// The new instrument's type follows the sound source of the current track. A source without a case
// here adds nothing, and drumkits have their own action.
void MainWindow::addInstrument()
{
	switch (bt_->getCurrentTrackAttribute().source) {
	case SoundSource::FM: funcAddInstrument(InstrumentType::FM); break;
	case SoundSource::SSG: funcAddInstrument(InstrumentType::SSG); break;
	case SoundSource::ADPCM: funcAddInstrument(InstrumentType::ADPCM); break;
	default: break;
	}
}

void MainWindow::addDrumkit()
{
	funcAddInstrument(InstrumentType::Drumkit);
}

void MainWindow::on_actionNew_Instrument_triggered()
{
	addInstrument();
}

void MainWindow::on_actionNew_Drumki_t_triggered()
{
	addDrumkit();
}

// Needs both a free number and a selected item. The clone's name and type are read back from the
// engine after the copy, so the command records what was really created. The selection is not
// moved to the clone.
void MainWindow::cloneInstrument()
{
	const int n = bt_->findFirstFreeInstrumentNumber();
	QListWidgetItem* item = ui->instrumentList->currentItem();
	if (n == -1 || !item) return;
	bt_->cloneInstrument(n, item->data(Qt::UserRole).toInt());
	std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
	comStack_->push(new CloneInstrumentQtCommand(ui->instrumentList, n, inst->getType(),
												 QString::fromStdString(inst->getName()), instForms_));
}

void MainWindow::deepCloneInstrument()
{
	const int n = bt_->findFirstFreeInstrumentNumber();
	QListWidgetItem* item = ui->instrumentList->currentItem();
	if (n == -1 || !item) return;
	bt_->deepCloneInstrument(n, item->data(Qt::UserRole).toInt());
	std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
	// Unlike the plain clone, this command also receives the window and the setting for writing
	// only used samples.
	comStack_->push(new DeepCloneInstrumentQtCommand(ui->instrumentList, n, inst->getType(),
													 QString::fromStdString(inst->getName()), instForms_, this,
													 config_.lock()->getWriteOnlyUsedSamples()));
}

void MainWindow::on_actionClone_Instrument_triggered()
{
	cloneInstrument();
}

void MainWindow::on_actionDeep_Clone_Instrument_triggered()
{
	deepCloneInstrument();
}

// Puts a line edit over the selected item. Calling it again on the same item ends the edit and
// keeps the text, so the action works as a toggle. A rename open on another item is finished
// first, since only one edit can be tracked at a time.
void MainWindow::renameInstrument()
{
	QListWidgetItem* item = ui->instrumentList->currentItem();
	if (!item) return;
	if (item == renamingInstItem_) {
		finishRenamingInstrument();
		return;
	}
	if (renamingInstItem_) finishRenamingInstrument();
	renamingInstItem_ = item;
	const std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(item->data(Qt::UserRole).toInt());
	renamingInstEdit_ = new QLineEdit(QString::fromStdString(inst->getName()));
	// An edit can end by this signal or by the focus loss seen in eventFilter. Both lead to
	// finishRenamingInstrument, and whichever comes second finds the members cleared and returns.
	connect(renamingInstEdit_, &QLineEdit::editingFinished, this, &MainWindow::finishRenamingInstrument);
	renamingInstEdit_->installEventFilter(this);
	// The list takes ownership of the edit here, so this class never deletes it.
	ui->instrumentList->setItemWidget(item, renamingInstEdit_);
	renamingInstEdit_->selectAll();
	renamingInstEdit_->setFocus(Qt::OtherFocusReason);
}

// Ends the rename and keeps the typed text. With no rename open it does nothing, so other
// operations can call it without asking first.
void MainWindow::finishRenamingInstrument()
{
	if (!renamingInstItem_ || !renamingInstEdit_) return;
	QListWidgetItem* item = renamingInstItem_;
	QLineEdit* edit = renamingInstEdit_;
	// Read before the editor is dropped, because hiding it takes its focus away.
	const bool hadFocus = edit->hasFocus();
	const int n = item->data(Qt::UserRole).toInt();
	const std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
	if (!inst) {
		// The instrument went without the rename being ended first: there is nothing to name.
		dropRenamingInstrument();
		return;
	}
	const int row = findRowFromInstrumentList(n);
	const QString oldName = QString::fromStdString(inst->getName());
	const QString newName = edit->text();
	// Forget the edit first: removing the editor makes it lose the focus, which calls here again.
	dropRenamingInstrument();
	// An unchanged name leaves no entry in the undo history.
	if (newName != oldName) {
		bt_->setInstrumentName(n, newName.toStdString());
		comStack_->push(
			new ChangeInstrumentNameQtCommand(ui->instrumentList, n, row, instForms_, oldName, newName));
	}
	// The focus returns to the list only if the editor still had it. When the user has already
	// clicked elsewhere, the focus stays there.
	if (hadFocus) ui->instrumentList->setFocus(Qt::OtherFocusReason);
}

// Closes the editor without using its text. finishRenamingInstrument calls it after copying the
// text, while removeInstrument calls it to discard the rename.
void MainWindow::dropRenamingInstrument()
{
	if (!renamingInstItem_ || !renamingInstEdit_) return;
	QListWidgetItem* item = renamingInstItem_;
	QLineEdit* edit = renamingInstEdit_;
	renamingInstItem_ = nullptr;
	renamingInstEdit_ = nullptr;
	// The filter and the signals are cut off before the edit is hidden, so the focus change this
	// causes no longer reaches this window.
	edit->removeEventFilter(this);
	disconnect(edit, nullptr, this, nullptr);
	// The list deletes the box later; hidden now, it does not linger under a question asked next.
	edit->hide();
	ui->instrumentList->setItemWidget(item, nullptr);
}

void MainWindow::on_actionRename_Instrument_triggered()
{
	renameInstrument();
}

// Takes rows, not instrument numbers. Equal rows and rows outside the list are ignored, so a drop
// on the same place or a row of -1 changes nothing.
void MainWindow::swapInstruments(int rowA, int rowB)
{
	const int count = ui->instrumentList->count();
	if (rowA == rowB || rowA < 0 || rowB < 0 || rowA >= count || rowB >= count) return;
	// An open rename is finished first: it pushes its own command, and the names read below must
	// already include the new text.
	finishRenamingInstrument();
	const int a = ui->instrumentList->item(rowA)->data(Qt::UserRole).toInt();
	const int b = ui->instrumentList->item(rowB)->data(Qt::UserRole).toInt();
	const QString nameA = QString::fromStdString(bt_->getInstrument(a)->getName());
	const QString nameB = QString::fromStdString(bt_->getInstrument(b)->getName());
	bt_->swapInstruments(a, b, config_.lock()->getReflectInstNumChange());
	PatternEditor* pe = ui->patternEditor;
	comStack_->push(new SwapInstrumentsQtCommand(ui->instrumentList, rowA, rowB, nameA, nameB, instForms_,
												 [pe] { pe->onPatternDataGlobalChanged(); }));
}

// Takes a row, and ignores -1 (no current item) as well as the count that
// findRowFromInstrumentList returns for an unknown number.
void MainWindow::removeInstrument(int row)
{
	if (row < 0 || row >= ui->instrumentList->count()) return;
	QListWidgetItem* item = ui->instrumentList->item(row);
	const int n = item->data(Qt::UserRole).toInt();
	// Fetched before the removal, because the command below still needs the name and type once the
	// engine no longer has the instrument.
	const std::unique_ptr<AbstractInstrument> copy = bt_->getInstrument(n);
	bool reassign = false;
	if (config_.lock()->getWriteOnlyUsedSamples() && copy->getType() == InstrumentType::ADPCM) {
		const auto* adpcm = static_cast<const InstrumentADPCM*>(copy.get());
		// When only used samples are written, removing a sample's last user changes what belongs
		// in the sample memory. One user means this instrument alone, so a reassignment is needed;
		// with two users the other still needs the sample.
		reassign = bt_->getSampleADPCMUsers(adpcm->getSampleNumber()).size() == 1;
	}
	// Removing the edited instrument drops its rename; any other rename is kept first.
	if (item == renamingInstItem_) dropRenamingInstrument();
	else finishRenamingInstrument();
	bt_->removeInstrument(n);
	comStack_->push(new RemoveInstrumentQtCommand(ui->instrumentList, n, row, QString::fromStdString(copy->getName()),
												  copy->getType(), instForms_, this, reassign));
}

void MainWindow::on_actionRemove_Instrument_triggered()
{
	removeInstrument(ui->instrumentList->currentRow());
}

// Sends the delete to whichever part is marked as being edited. The pattern is asked first, then
// the order list, then the instrument list, and with none of them marked nothing happens.
void MainWindow::on_actionDelete_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onDeletePressed();
	else if (isEditedOrder_) ui->orderList->deleteOrder();
	else if (isEditedInstList_) removeInstrument(ui->instrumentList->currentRow());
}

// Frame for the clean-ups: ask, stop the song, do the work, then drop the undo history. If the
// user declines, the work is not run and nothing changes.
void MainWindow::cleanUp(const QString& question, const std::function<void()>& work)
{
	if (!showUndoResetWarningDialog(question)) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	work();
	// The engine's history and the window's command stack are cleared together. They describe the
	// same steps, so clearing only one would leave undo entries without their counterpart.
	// Commands pushed by the work itself, such as removals, go as well.
	bt_->clearCommandHistory();
	comStack_->clear();
	setModifiedTrue();
}

void MainWindow::on_actionRemove_Unused_Instruments_triggered()
{
	cleanUp(tr("Do you want to remove all unused instruments?"), [this] {
		// The row is looked up again for every number because each removal moves the later rows
		// up. Removing rows 1 and 2 by fixed positions would take the item once at row 3 instead
		// of the one once at row 2.
		for (int n : bt_->getUnusedInstrumentIndices()) removeInstrument(findRowFromInstrumentList(n));
		bt_->clearUnusedInstrumentProperties();
	});
}

void MainWindow::on_actionRemove_Duplicate_Instruments_triggered()
{
	bool removed = false;
	cleanUp(tr("Do you want to remove all duplicate instruments?"), [this, &removed] {
		// The engine redirects the patterns to the kept instruments and returns the pairs before
		// the loop begins, so by the time a duplicate is removed the patterns already use its
		// replacement.
		for (const auto& [dup, kept] : bt_->replaceDuplicateInstrumentsInPatterns()) {
			removeInstrument(findRowFromInstrumentList(dup));
		}
		bt_->clearUnusedInstrumentProperties();
		removed = true;
	});
	// The flag stays false when the question is declined, so the pattern editor is told only about
	// a clean-up that took place.
	if (removed) ui->patternEditor->onDuplicateInstrumentsRemoved();
}

void MainWindow::on_actionRemove_Unused_Patterns_triggered()
{
	cleanUp(tr("Do you want to remove all unused patterns?"), [this] { bt_->clearUnusedPatterns(); });
}

void MainWindow::on_actionRemove_Unused_ADPCM_Samples_triggered()
{
	cleanUp(tr("Do you want to remove all unused ADPCM samples?"), [this] {
		bt_->clearUnusedADPCMSamples();
		// The remaining samples are assigned again after the unused ones are gone, so the sample
		// memory matches the module.
		assignADPCMSamples();
	});
}

// Stops the song before the upload. assignEditedADPCMSamples does the upload itself and is the one
// to call when the song should play on.
void MainWindow::assignADPCMSamples()
{
	bt_->stopPlaySong();
	lockWidgets(false);
	assignEditedADPCMSamples();
}

void MainWindow::assignEditedADPCMSamples()
{
	// The song is heard on with the new sample. Only the tick source pauses while the memory is
	// written, so neither the tick nor the render of the audio thread meets the upload, and the
	// song resumes where it was (a sample sounding then ends; its next note plays the new one).
	stopTickSource();
	const bool ok = bt_->assignSampleADPCMRawSamples();
	// The editors are told in either case, since a failed assignment may also have changed what
	// the memory holds.
	instForms_->onInstrumentADPCMSampleMemoryUpdated();
	if (!ok) {
		showNotice(QMessageBox::Warning, tr("Warning"),
							   tr("Insufficient memory size to load ADPCM samples. Please delete the unused samples."));
	}
	startTickSource();
}

// The menu shows the window's own actions, so the enabled states set by the selection handler
// apply here too.
void MainWindow::on_instrumentList_customContextMenuRequested(const QPoint& pos)
{
	QMenu menu;
	menu.addActions({ ui->actionNew_Instrument, ui->actionNew_Drumki_t, ui->actionRemove_Instrument });
	menu.addSeparator();
	menu.addAction(ui->actionRename_Instrument);
	menu.addSeparator();
	menu.addActions({ ui->actionClone_Instrument, ui->actionDeep_Clone_Instrument });
	menu.addSeparator();
	menu.addActions({ ui->actionLoad_From_File, ui->actionSave_To_File });
	menu.addSeparator();
	menu.addActions({ ui->actionImport_From_Bank_File, ui->actionExport_To_Bank_File });
	menu.addSeparator();
	menu.addAction(ui->actionEdit);
	// The position arrives in the list's coordinates, while exec expects screen coordinates.
	menu.exec(ui->instrumentList->mapToGlobal(pos));
}

void MainWindow::on_instrumentList_itemDoubleClicked(QListWidgetItem*)
{
	openInstrumentEditor();
}

void MainWindow::on_actionEdit_triggered()
{
	openInstrumentEditor();
}

// Watches the rename editor and the instrument list. It returns false almost everywhere so that
// the events still reach their widgets; true is returned only for a key that has triggered an
// action, which keeps the list from also using it for its search.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
	if (watched == renamingInstEdit_ && event->type() == QEvent::FocusOut) {
		finishRenamingInstrument();
		return false;
	}
	if (watched == ui->instrumentList && event->type() == QEvent::FocusIn) {
		updateMenuByInstrumentList();
		return false;
	}
	if (watched == ui->instrumentList && event->type() == QEvent::KeyPress) {
		// The list takes every key with a character for its search by name, so a shortcut key the
		// shortcut map missed (the keypad's / and *) would never reach the window. Such a key is
		// the action's; the list keeps the keys without a character (moves, Insert) and every
		// character no action in reach has.
		auto* key = static_cast<QKeyEvent*>(event);
		// The call that triggers the action stands last, so it is not made for keys without text
		// or while an export is running.
		if (!key->text().isEmpty() && !exportRunning() && triggerMissedShortcut(key)) return true;
	}
	filterInstrumentEditorEvent(watched, event);
	return false;
}

// Opens the editor by the number stored in the item, not by its row, and does nothing when no item
// is current.
void MainWindow::openInstrumentEditor()
{
	QListWidgetItem* item = ui->instrumentList->currentItem();
	if (!item) return;
	openInstrumentEditorOf(item->data(Qt::UserRole).toInt());
}
