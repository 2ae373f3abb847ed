// Edit actions forwarded to the editors, the menu enabled-state rules, the view and help
// actions, live notes from the window's own keys, and the window's geometry.
#include <cmath>
#include <stdexcept>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/common/window_fitter.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/text_dialog.h"
#include "gui/main_window/wave_visual.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/effect_list_dialog.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/module_dialogs/keyboard_shortcut_list_dialog.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "ui_main_window.h"

using window_rules::MenuAction;

/********** Forwarding to the editors **********/
void MainWindow::on_actionCut_triggered()
{
	// The isEdited flags tell which view last had the focus. Each updateMenuBy method for a focus
	// change sets all three, so at most one is true afterwards. Cut exists for patterns only, so
	// with the order list in focus nothing happens.
	if (isEditedPattern_) ui->patternEditor->cutSelectedCells();
}

void MainWindow::on_actionCopy_triggered()
{
	// With the instrument list in focus neither branch runs, and the same holds for paste.
	if (isEditedPattern_) ui->patternEditor->copySelectedCells();
	else if (isEditedOrder_) ui->orderList->copySelectedCells();
}

void MainWindow::on_actionPaste_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onPastePressed();
	else if (isEditedOrder_) ui->orderList->onPastePressed();
}

void MainWindow::on_actionMix_triggered()
{
	// Mixing, like the overwrite and insert variants below, is offered by the pattern editor
	// alone.
	if (isEditedPattern_) ui->patternEditor->onPasteMixPressed();
}

void MainWindow::on_actionOverwrite_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onPasteOverwritePressed();
}

void MainWindow::on_action_Insert_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onPasteInsertPressed();
}

namespace
{
// Sends a selection command to the view in focus, or to none. The type numbers are passed by the
// handlers below: 0 none, 1 all, 2 row, 3 column, 4 pattern, 5 order. Both onSelectPressed()
// methods receive the same numbers, so a change has to be made in both editors.
template <class P, class O>
void selectIn(bool pattern, bool order, P* pe, O* ol, int type)
{
	if (pattern) pe->onSelectPressed(type);
	else if (order) ol->onSelectPressed(type);
}
}

void MainWindow::on_actionNone_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 0);
}

void MainWindow::on_actionAll_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 1);
}

void MainWindow::on_actionRow_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 2);
}

void MainWindow::on_actionColumn_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 3);
}

void MainWindow::on_actionPattern_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 4);
}

void MainWindow::on_actionOrder_triggered()
{
	selectIn(isEditedPattern_, isEditedOrder_, ui->patternEditor, ui->orderList, 5);
}

void MainWindow::on_actionDecrease_Note_triggered()
{
	// The first flag chooses an octave instead of a note, the second the upward direction. The
	// four transpose actions are the four combinations.
	if (isEditedPattern_) ui->patternEditor->onTransposePressed(false, false);
}

void MainWindow::on_actionIncrease_Note_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onTransposePressed(false, true);
}

void MainWindow::on_actionDecrease_Octave_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onTransposePressed(true, false);
}

void MainWindow::on_actionIncrease_Octave_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onTransposePressed(true, true);
}

void MainWindow::on_actionFine_Decrease_Values_triggered()
{
	// The first flag chooses the coarse step, the second an increase.
	if (isEditedPattern_) ui->patternEditor->onChangeValuesPressed(false, false);
}

void MainWindow::on_actionFine_Increase_Values_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onChangeValuesPressed(false, true);
}

void MainWindow::on_actionCoarse_D_ecrease_Values_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onChangeValuesPressed(true, false);
}

void MainWindow::on_actionCoarse_I_ncrease_Values_triggered()
{
	if (isEditedPattern_) ui->patternEditor->onChangeValuesPressed(true, true);
}

void MainWindow::on_actionExpand_triggered()
{
	// This and the next four actions go to the pattern editor without looking at the focus flags.
	// Whether they can be chosen is decided by the enabled states set in applyMenuStates().
	ui->patternEditor->onExpandPressed();
}

void MainWindow::on_actionShrink_triggered()
{
	ui->patternEditor->onShrinkPressed();
}

void MainWindow::on_actionInterpolate_triggered()
{
	ui->patternEditor->onInterpolatePressed();
}

void MainWindow::on_actionReverse_triggered()
{
	ui->patternEditor->onReversePressed();
}

void MainWindow::on_actionReplace_Instrument_triggered()
{
	ui->patternEditor->onReplaceInstrumentPressed();
}

void MainWindow::on_actionInsert_Order_triggered()
{
	// The order actions always address the order list, whichever view has the focus.
	ui->orderList->insertOrderBelow();
}

void MainWindow::on_actionRemove_Order_triggered()
{
	ui->orderList->deleteOrder();
}

void MainWindow::on_actionDuplicate_Order_triggered()
{
	ui->orderList->onDuplicatePressed();
}

void MainWindow::on_actionMove_Order_Up_triggered()
{
	// True moves the order up, false moves it down.
	ui->orderList->onMoveOrderPressed(true);
}

void MainWindow::on_actionMove_Order_Down_triggered()
{
	ui->orderList->onMoveOrderPressed(false);
}

void MainWindow::on_actionClone_Patterns_triggered()
{
	ui->orderList->onClonePatternsPressed();
}

void MainWindow::on_actionClone_Order_triggered()
{
	ui->orderList->onCloneOrderPressed();
}

/********** Menu state **********/
window_rules::EditContext MainWindow::editContext() const
{
	// Collects everything the menu rules look at into plain values, so the rules need no access to
	// widgets or to bt_. It is filled anew on every call, so a member flag must be updated before
	// this is called.
	window_rules::EditContext ctx;
	ctx.jamMode = bt_->isJamMode();
	ctx.patternSelected = isSelectedPattern_;
	ctx.orderSelected = isSelectedOrder_;
	// A current row of -1 means that no instrument is selected.
	ctx.hasCurrentInstrument = ui->instrumentList->currentRow() != -1;
	ctx.canAddOrder = bt_->canAddNewOrder(bt_->getCurrentSongNumber());
	// The paste rules judge by the clipboard's text, so it is read at the moment the menus are
	// updated.
	ctx.clipboardText = QApplication::clipboard()->text();
	return ctx;
}

// A rule set lists only the actions it decides on. Actions missing from states keep their present
// state, which lets the focus, selection and track rules be applied one after another without
// resetting each other. A new menu action needs an entry in this table before any rule can reach
// it.
void MainWindow::applyMenuStates(const window_rules::MenuStates& states)
{
	const std::pair<MenuAction, QAction*> actions[] = {
		{ MenuAction::Paste, ui->actionPaste },
		{ MenuAction::PasteMix, ui->actionMix },
		{ MenuAction::PasteOverwrite, ui->actionOverwrite },
		{ MenuAction::PasteInsert, ui->action_Insert },
		{ MenuAction::Delete, ui->actionDelete },
		{ MenuAction::Interpolate, ui->actionInterpolate },
		{ MenuAction::Reverse, ui->actionReverse },
		{ MenuAction::ReplaceInstrument, ui->actionReplace_Instrument },
		{ MenuAction::Expand, ui->actionExpand },
		{ MenuAction::Shrink, ui->actionShrink },
		{ MenuAction::DecreaseNote, ui->actionDecrease_Note },
		{ MenuAction::IncreaseNote, ui->actionIncrease_Note },
		{ MenuAction::DecreaseOctave, ui->actionDecrease_Octave },
		{ MenuAction::IncreaseOctave, ui->actionIncrease_Octave },
		{ MenuAction::FineDecreaseValues, ui->actionFine_Decrease_Values },
		{ MenuAction::FineIncreaseValues, ui->actionFine_Increase_Values },
		{ MenuAction::CoarseDecreaseValues, ui->actionCoarse_D_ecrease_Values },
		{ MenuAction::CoarseIncreaseValues, ui->actionCoarse_I_ncrease_Values },
		{ MenuAction::Copy, ui->actionCopy },
		{ MenuAction::Cut, ui->actionCut },
		{ MenuAction::InsertOrder, ui->actionInsert_Order },
		{ MenuAction::DuplicateOrder, ui->actionDuplicate_Order },
		{ MenuAction::ClonePatterns, ui->actionClone_Patterns },
		{ MenuAction::CloneOrder, ui->actionClone_Order },
		{ MenuAction::NewInstrument, ui->actionNew_Instrument },
		{ MenuAction::NewDrumkit, ui->actionNew_Drumki_t },
	};
	for (const auto& [id, action] : actions) {
		auto it = states.find(id);
		if (it != states.end()) action->setEnabled(it->second);
	}
}

// The focus flags are set before the rules run, because the forwarding actions above and later
// selection updates rely on them.
void MainWindow::updateMenuByPattern()
{
	isEditedPattern_ = true;
	isEditedOrder_ = false;
	isEditedInstList_ = false;
	applyMenuStates(window_rules::byPatternFocus(editContext()));
}

void MainWindow::updateMenuByPatternSelection(bool isSelected)
{
	// Stored first, because editContext() reads it in the next line. The rules are also told
	// whether the patterns have the focus, since this method does not change the focus flags.
	isSelectedPattern_ = isSelected;
	applyMenuStates(window_rules::byPatternSelection(editContext(), isEditedPattern_));
}

void MainWindow::updateMenuByOrder()
{
	isEditedPattern_ = false;
	isEditedOrder_ = true;
	isEditedInstList_ = false;
	applyMenuStates(window_rules::byOrderFocus(editContext()));
}

void MainWindow::updateMenuByOrderSelection(bool isSelected)
{
	// Kept for later calls of editContext(); the rules applied here need only the new value
	// itself.
	isSelectedOrder_ = isSelected;
	applyMenuStates(window_rules::byOrderSelection(isSelected));
}

void MainWindow::updateMenuByInstrumentList()
{
	isEditedPattern_ = false;
	isEditedOrder_ = false;
	isEditedInstList_ = true;
	applyMenuStates(window_rules::byInstrumentListFocus());
}

void MainWindow::onCurrentTrackChanged()
{
	// A result of -1 means that no instrument number is free. The rules get this as a yes or no,
	// together with the sound source of the current track.
	applyMenuStates(window_rules::byCurrentTrack(bt_->getCurrentTrackAttribute().source,
												 bt_->findFirstFreeInstrumentNumber() != -1));
}

void MainWindow::on_actionEdit_Mode_triggered()
{
	bt_->toggleJamMode();
	ui->orderList->changeEditable();
	ui->patternEditor->changeEditable();
	// Jam mode is part of the edit context, so the rules for the view in focus are applied again
	// after the switch. The instrument list's rules take no context and need no repeat.
	if (isEditedOrder_) updateMenuByOrder();
	else if (isEditedPattern_) updateMenuByPattern();
	const bool jam = bt_->isJamMode();
	ui->statusBar->showMessage(jam ? tr("Change to jam mode") : tr("Change to edit mode"),
								window_rules::STATUS_NOTICE_TIMEOUT_MS);
	ui->action_Toggle_Bookmark->setEnabled(!jam);
}

/********** Small shared helpers **********/
void MainWindow::lockWidgets(bool isLock)
{
	// Both flags follow the same value, so the window counts as playing exactly while it is
	// locked. Handlers that stop the song call this with false right after stopPlaySong(), which
	// frees the song selection again.
	hasLockedWigets_ = isLock;
	isPlaying_ = isLock;
	ui->songComboBox->setEnabled(!isLock);
}

void MainWindow::freezeViews()
{
	ui->orderList->freeze();
	ui->patternEditor->freeze();
}

void MainWindow::unfreezeViews()
{
	ui->orderList->unfreeze();
	ui->patternEditor->unfreeze();
}

// The box may grow no wider than the order list plus all margins: a list of 200 with margins of 3,
// 3, 9 and 9 gives 224. If the list has no limit of its own, its maximum is already
// QWIDGETSIZE_MAX and the sum exceeds what Qt accepts, so it is cut back. The wide type keeps the
// sum from overflowing before that.
void MainWindow::setOrderListGroupMaximumWidth()
{
	const QMargins groupMargins = ui->orderListGroupBox->contentsMargins();
	const QMargins layoutMargins = ui->orderListGroupBox->layout()->contentsMargins();
	const long long width = static_cast<long long>(groupMargins.left()) + groupMargins.right() + layoutMargins.left()
							+ layoutMargins.right() + ui->orderList->maximumWidth();
	ui->orderListGroupBox->setMaximumWidth(static_cast<int>(std::min<long long>(width, QWIDGETSIZE_MAX)));
}

// For changes that leave no step in comStack_. The flag stays set until markModuleSaved() clears
// it.
void MainWindow::setModifiedTrue()
{
	isModifiedForNotCommand_ = true;
	updateModifiedMark();
}

// The mark has two sources, the flag and the command stack. Both must be reset before the mark is
// worked out again, or it would stay on after saving.
void MainWindow::markModuleSaved()
{
	isModifiedForNotCommand_ = false;
	comStack_->setClean();
	updateModifiedMark();
}

void MainWindow::updateModifiedMark()
{
	// An edit outside the history keeps the mark whatever the undos do: nothing takes it back.
	setWindowModified(isModifiedForNotCommand_ || !comStack_->isClean());
}

void MainWindow::changeOctave(bool upFlag)
{
	if (upFlag) octave_->stepUp();
	else octave_->stepDown();
	// The number is read back from bt_ after the step rather than counted here, so the label shows
	// the octave in use even if the box was already at its limit.
	statusOctave_->setText(tr("Octave: %1").arg(bt_->getCurrentOctave()));
}

// Moves the selection by one row and stops at the ends instead of wrapping. With no row selected,
// next picks the last row and previous the first: in a list of five, rows 4 and 0. An empty list
// is left alone.
void MainWindow::selectNeighbourInstrument(bool next)
{
	const int count = ui->instrumentList->count();
	if (!count) return;
	const int row = ui->instrumentList->currentRow();
	if (row == -1) ui->instrumentList->setCurrentRow(next ? count - 1 : 0);
	else if (next && row < count - 1) ui->instrumentList->setCurrentRow(row + 1);
	else if (!next && row > 0) ui->instrumentList->setCurrentRow(row - 1);
}

// Serves the jumps of the bookmark and key signature windows. Unlike the Go To dialog, it ignores
// a position outside the song instead of moving it to the nearest valid one, and it does nothing
// while a song plays.
void MainWindow::onPositionJumpRequested(int order, int step)
{
	if (bt_->isPlaySong()) return;
	const int song = bt_->getCurrentSongNumber();
	// The order is checked before the pattern size is asked for, so that the size is never looked
	// up for an order that does not exist.
	if (order < 0 || step < 0 || order >= static_cast<int>(bt_->getOrderSize(song))
		|| step >= static_cast<int>(bt_->getPatternSizeFromOrderNumber(song, order))) {
		return;
	}
	bt_->setCurrentOrderNumber(order);
	bt_->setCurrentStepNumber(step);
	ui->orderList->updatePositionByPositionJump(false);
	ui->patternEditor->updatepositionByPositionJump(false);
	// The request came from another window, so the main window is brought forward to show the new
	// position.
	activateWindow();
}

/********** View, masks and help **********/
void MainWindow::on_actionExit_triggered()
{
	// Leaving goes through close(), so the window's close event is handled as it is with the title
	// bar button.
	close();
}

void MainWindow::on_action_Instrument_Mask_triggered()
{
	config_.lock()->setInstrumentMask(ui->action_Instrument_Mask->isChecked());
}

void MainWindow::on_action_Volume_Mask_triggered()
{
	config_.lock()->setVolumeMask(ui->action_Volume_Mask->isChecked());
}

void MainWindow::on_keyRepeatCheckBox_stateChanged(int state)
{
	config_.lock()->setKeyRepetition(state == Qt::Checked);
}

void MainWindow::on_grooveCheckBox_stateChanged(int state)
{
	const bool groove = state == Qt::Checked;
	// Tempo with speed and groove exclude each other, so just one side can be edited.
	ui->tempoSpinBox->setEnabled(!groove);
	ui->speedSpinBox->setEnabled(!groove);
	ui->grooveSpinBox->setEnabled(groove);
	// While the controls are being filled from the module, only their enabled state follows.
	// Without this exit, loading a song would write to it and mark it as modified.
	if (isFillingControls_) return;
	// The second argument is true for tempo, hence the negation.
	bt_->toggleTempoOrGrooveInSong(bt_->getCurrentSongNumber(), !groove);
	setModifiedTrue();
}

void MainWindow::on_action_Status_Bar_triggered()
{
	ui->statusBar->setVisible(ui->action_Status_Bar->isChecked());
}

void MainWindow::on_action_Toolbar_triggered()
{
	const bool visible = ui->action_Toolbar->isChecked();
	ui->mainToolBar->setVisible(visible);
	ui->subToolBar->setVisible(visible);
}

namespace
{
// A window already open may lie behind others, where show() would have no visible effect, so it is
// activated instead.
void showOrActivate(QWidget* widget)
{
	if (widget->isVisible()) widget->activateWindow();
	else widget->show();
}
}

void MainWindow::on_action_Effect_List_triggered()
{
	if (!effListDiag_) {
		// The dialog has both a Qt parent and a unique_ptr. This is no double delete: the window's
		// members are destroyed before its QWidget base, and a deleted child leaves its parent's
		// list.
		effListDiag_ = std::make_unique<EffectListDialog>(this);
		effListDiag_->show();
	}
	else {
		showOrActivate(effListDiag_.get());
	}
}

void MainWindow::on_actionShortcuts_triggered()
{
	if (!shortcutsDiag_) {
		shortcutsDiag_ = std::make_unique<KeyboardShortcutListDialog>(this);
		shortcutsDiag_->show();
	}
	else {
		showOrActivate(shortcutsDiag_.get());
	}
}

void MainWindow::on_action_Bookmark_Manager_triggered()
{
	// The form is dereferenced unchecked, here and for the key signatures, so setupToolWindows()
	// must have run.
	showToolWindow(*bmManForm_);
}

void MainWindow::on_action_Key_Signature_Manager_triggered()
{
	showToolWindow(*ksManForm_);
}

// Centring happens only when the form is hidden, so a window the user has moved is not pulled back
// while it is open.
void MainWindow::showToolWindow(QWidget& form)
{
	// The tool windows have no parent to open over, so they are centred on the window here,
	// as a dialog of the window is.
	if (!form.isVisible()) WindowFitter::centreOn(form, *this);
	showOrActivate(&form);
}

void MainWindow::on_action_Welcome_triggered()
{
	welcomeBox_->open();
}

void MainWindow::on_action_Toggle_Bookmark_triggered()
{
	if (auto* form = bmManForm_.get()) {
		form->onBookmarkToggleRequested(bt_->getCurrentOrderNumber(), bt_->getCurrentStepNumber());
	}
}

void MainWindow::on_action_Next_Bookmark_triggered()
{
	if (auto* form = bmManForm_.get()) {
		// True asks for the next bookmark after the current order and step, false, as used below,
		// for the previous one.
		form->onBookmarkJumpRequested(true, bt_->getCurrentOrderNumber(), bt_->getCurrentStepNumber());
	}
}

void MainWindow::on_action_Previous_Bookmark_triggered()
{
	if (auto* form = bmManForm_.get()) {
		form->onBookmarkJumpRequested(false, bt_->getCurrentOrderNumber(), bt_->getCurrentStepNumber());
	}
}

void MainWindow::on_actionSet_Ro_w_Marker_triggered()
{
	bt_->setMarker(bt_->getCurrentOrderNumber(), bt_->getCurrentStepNumber());
	// The marker is stored in bt_ first; the editor is told afterwards so that it can show the new
	// place.
	ui->patternEditor->changeMarker();
}

/********** Oscilloscope **********/
void MainWindow::updateVisuals()
{
	// Room for 1024 stereo frames of two samples each. The count given to the view is in frames,
	// so the two numbers must change together, along with what getOutputHistory() writes.
	int16_t history[2048];
	bt_->getOutputHistory(history);
	ui->waveVisual->setStereoSamples(history, 1024);
}

void MainWindow::startVisualTimer()
{
	// Turns frames per second into a whole number of milliseconds: 60 gives 17 and 30 gives 33. A
	// rate of zero or below counts as 30, which also avoids a division by zero.
	const int rate = config_.lock()->getFrameRate();
	visualTimer_->start(static_cast<int>(std::lround(1000.0 / (rate > 0 ? rate : 30))));
}

/********** Window events **********/
void MainWindow::keyPressEvent(QKeyEvent* event)
{
	// Shortcuts are tried before the auto-repeat test, so a held key can repeat a shortcut but not
	// a note. During an export both are off.
	if (!exportRunning() && triggerMissedShortcut(event)) return;
	if (event->isAutoRepeat() || exportRunning()) return;
	// Most keys have no note. The lookup reports that by throwing, and the empty handlers simply
	// let such a key pass.
	try {
		const JamKey key = getJamKeyFromLayoutMapping(static_cast<Qt::Key>(event->key()), config_);
		bt_->jamKeyOn(key, !config_.lock()->getFixJammingVolume());
	}
	catch (const std::invalid_argument&) {
	}
	catch (const std::out_of_range&) {
	}
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
	// A held key can produce repeated release events too. Without this test the note would be cut
	// off while the key is still down.
	if (event->isAutoRepeat() || exportRunning()) return;
	try {
		const JamKey key = getJamKeyFromLayoutMapping(static_cast<Qt::Key>(event->key()), config_);
		bt_->jamKeyOff(key);
	}
	catch (const std::invalid_argument&) {
	}
	catch (const std::out_of_range&) {
	}
}

void MainWindow::moveEvent(QMoveEvent* event)
{
	QMainWindow::moveEvent(event);
	// The place and size of a maximised window are not stored, so the settings keep those of the
	// normal window. resizeEvent() follows the same rule.
	if (isMaximized()) return;
	auto cfg = config_.lock();
	cfg->setMainWindowX(event->pos().x());
	cfg->setMainWindowY(event->pos().y());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
	QMainWindow::resizeEvent(event);
	if (isMaximized()) return;
	auto cfg = config_.lock();
	cfg->setMainWindowWidth(event->size().width());
	cfg->setMainWindowHeight(event->size().height());
}

void MainWindow::showEvent(QShowEvent* event)
{
	QMainWindow::showEvent(event);
	// The split is restored on the first showing only; later ones must not undo what the user has
	// dragged since. It is done here because the splitter has its real height only once the window
	// is laid out.
	if (hasShownOnce_) return;
	auto cfg = config_.lock();
	const int split = cfg->getMainWindowVerticalSplit();
	// The handle takes up room that belongs to neither pane. With a height of 505 and a handle of
	// 5, total is 500, and a stored split of 180 gives panes of 180 and 320.
	const int total = ui->splitter->height() - ui->splitter->handleWidth();
	// A stored split that does not fit the splitter keeps the layout's proportions.
	if (split < 0 || split > total) {
		cfg->setMainWindowVerticalSplit(ui->splitter->sizes().value(0));
	}
	else {
		ui->splitter->setSizes({ split, total - split });
	}
	hasShownOnce_ = true;
}
