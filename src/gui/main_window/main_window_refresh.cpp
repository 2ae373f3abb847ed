// Bringing every widget in line with the facade after a module load or a song switch.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include "audio/audio_stream.h"
#include "audio/precise_timer.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/main_window/instrument_list_commands.h"
#include "gui/main_window/main_window.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/comment_edit_dialog.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "instrument/abstract_instrument.h"
#include "ui_main_window.h"

namespace
{
// Marks the window as filling its own controls for the life of the object.
class FillGuard
{
public:
	// The former value is kept because guards nest: loadModule holds one while loadSong makes
	// another. The inner one puts back true, and only the outer one ends the filling.
	explicit FillGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
	~FillGuard() { flag_ = old_; }

private:
	// A reference, so the flag must outlive the guard.
	bool& flag_;
	bool old_;
};
}

// Expects the facade to hold the new module already. The instrument list is filled before loadSong
// runs, and the histories are cleared last, because filling the list pushes commands.
void MainWindow::loadModule()
{
	FillGuard guard(isFillingControls_);
	// The facade holds another module now: a rename still open has nothing left to name.
	dropRenamingInstrument();
	instForms_->removeAll();
	ui->instrumentList->clear();
	// Called directly, since clearing a list that is already empty changes no selection and would
	// signal nothing.
	on_instrumentList_itemSelectionChanged();

	ui->modTitleLineEdit->setText(QString::fromStdString(bt_->getModuleTitle()));
	// Setting the text leaves the cursor at its end; moving it back shows the beginning of a long
	// title.
	ui->modTitleLineEdit->setCursorPosition(0);
	ui->authorLineEdit->setText(QString::fromStdString(bt_->getModuleAuthor()));
	ui->authorLineEdit->setCursorPosition(0);
	ui->copyrightLineEdit->setText(QString::fromStdString(bt_->getModuleCopyright()));
	ui->copyrightLineEdit->setCursorPosition(0);

	{
		// Emptying and refilling the box changes its current index, to -1 and then to 0, which
		// must not pass for a song switch by the user.
		const QSignalBlocker blocker(ui->songComboBox);
		ui->songComboBox->clear();
		for (size_t i = 0; i < bt_->getSongCount(); ++i) {
			const QString title = QString::fromStdString(bt_->getSongTitle(static_cast<int>(i)));
			// Numbers start at 0, so a first song without a title reads "#0 Untitled".
			ui->songComboBox->addItem(QString("#%1 %2").arg(i).arg(title.isEmpty() ? tr("Untitled") : title));
		}
	}
	highlight1_->setValue(static_cast<int>(bt_->getModuleStepHighlight1Distance()));
	highlight2_->setValue(static_cast<int>(bt_->getModuleStepHighlight2Distance()));

	auto cfg = config_.lock();
	for (int n : bt_->getInstrumentIndices()) {
		std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
		// Pushing a command also runs it, which is how the row gets into the list. The undo
		// entries this leaves are dropped at the end.
		comStack_->push(new AddInstrumentQtCommand(ui->instrumentList, n, QString::fromStdString(inst->getName()),
												   inst->getType(), instForms_, this, cfg->getWriteOnlyUsedSamples(),
												   true));
	}
	isSavedModBefore_ = false;
	loadSong();

	const unsigned int tickFreq = bt_->getModuleTickFrequency();
	stream_->setInterruption(tickFreq);
	// The interval is the tick period in microseconds: 60 Hz gives 1000000 / 60 = 16666. A
	// frequency of 0 is skipped, as it would divide by zero.
	if (timer_ && tickFreq) timer_->setInterval(static_cast<int>(1000000 / tickFreq));
	statusIntr_->setText(QString::number(tickFreq) + "Hz");

	struct MixerLevels
	{
		double fm;
		double ssg;
		const char* label;
	};
	// Type 0 takes the levels from the configuration, 1 from the module, and higher types from the
	// table below.
	switch (static_cast<int>(bt_->getModuleMixerType())) {
	case 0:
		bt_->setMasterVolumeFM(cfg->getMixerVolumeFM());
		bt_->setMasterVolumeSSG(cfg->getMixerVolumeSSG());
		statusMixer_->setText("-");
		break;
	case 1:
		bt_->setMasterVolumeFM(bt_->getModuleCustomMixerFMLevel());
		bt_->setMasterVolumeSSG(bt_->getModuleCustomMixerSSGLevel());
		statusMixer_->setText(tr("Custom"));
		break;
	default: {
		static const MixerLevels LEVELS[] = { { 0, -5.5, "PC-9821 with PC-9801-86" },
											  { 0, -3.0, "PC-9821 with Speak Board" },
											  { 0, 1.5, "PC-88VA2" },
											  { 0, 2.5, "NEC PC-8801mkIISR" } };
		// The table starts at type 2, so type 5 gives row 3. A type past the table leaves the
		// volumes alone and empties the label.
		const int i = static_cast<int>(bt_->getModuleMixerType()) - 2;
		if (i >= 0 && i < 4) {
			bt_->setMasterVolumeFM(LEVELS[i].fm);
			bt_->setMasterVolumeSSG(LEVELS[i].ssg);
			statusMixer_->setText(QString::fromLatin1(LEVELS[i].label));
		}
		else {
			statusMixer_->clear();
		}
		break;
	}
	}

	if (commentDiag_) {
		static_cast<CommentEditDialog*>(commentDiag_.get())->setComment(QString::fromStdString(bt_->getModuleComment()));
	}
	clearClipboardOfCells();
	// Both histories are emptied together, so that no undo reaches back into the former module or
	// takes away the instruments just listed.
	comStack_->clear();
	bt_->clearCommandHistory();
}

void MainWindow::loadSong()
{
	FillGuard guard(isFillingControls_);
	const int songCount = static_cast<int>(bt_->getSongCount());
	// With 3 songs, a box index of 3 or more falls back to song 2, the last one.
	if (ui->songComboBox->currentIndex() < songCount) bt_->setCurrentSongNumber(bt_->getCurrentSongNumber());
	else bt_->setCurrentSongNumber(songCount - 1);
	// The cursor goes to the start before the editors load, since the former order, track or step
	// may not exist in this song.
	bt_->setCurrentOrderNumber(0);
	bt_->setCurrentTrack(0);
	bt_->setCurrentStepNumber(0);

	ui->orderList->onSongLoaded();
	setOrderListGroupMaximumWidth();
	ui->patternEditor->onSongLoaded();
	// Ends the freeze that onSongComboBoxChanged begins before it calls here.
	unfreezeViews();

	const int song = bt_->getCurrentSongNumber();
	{
		// Without the blocker, setting the index would signal another song change in the middle of
		// this one.
		const QSignalBlocker blocker(ui->songComboBox);
		ui->songComboBox->setCurrentIndex(song);
	}
	ui->tempoSpinBox->setValue(bt_->getSongTempo(song));
	ui->speedSpinBox->setValue(bt_->getSongSpeed(song));
	ui->patternSizeSpinBox->setValue(static_cast<int>(bt_->getDefaultPatternSize(song)));
	// Range before value, so a groove number past the old maximum is not clipped.
	ui->grooveSpinBox->setMaximum(std::max(0, static_cast<int>(bt_->getGrooveCount()) - 1));
	ui->grooveSpinBox->setValue(bt_->getSongGroove(song));
	// Tempo with speed and groove exclude each other: either the two tempo boxes are enabled or
	// the groove box is.
	const bool tempo = bt_->isUsedTempoInSong(song);
	ui->grooveCheckBox->setChecked(!tempo);
	ui->tempoSpinBox->setEnabled(tempo);
	ui->speedSpinBox->setEnabled(tempo);
	ui->grooveSpinBox->setEnabled(!tempo);

	onCurrentTrackChanged();
	setWindowTitle();
	const SongStyle style = bt_->getSongStyle(song);
	statusStyle_->setText(style.type == SongType::Standard ? tr("Standard") : tr("FM3ch expanded"));
	// The zeros match the position reset above, with two digits in hexadecimal and three in
	// decimal.
	statusPlayPos_->setText(config_.lock()->getShowRowNumberInHex() ? "00/00" : "000/000");

	if (bmManForm_) bmManForm_.get()->onCurrentSongNumberChanged();
	if (ksManForm_) ksManForm_.get()->onCurrentSongNumberChanged();

	std::vector<int> visible;
	for (size_t t = 0; t < style.trackAttribs.size(); ++t) {
		if (bt_->isVisibleTrack(song, static_cast<int>(t))) visible.push_back(static_cast<int>(t));
	}
	ui->orderList->setVisibleTracks(visible);
	// The width is set again because the set of visible tracks may have changed it.
	setOrderListGroupMaximumWidth();
	ui->patternEditor->setVisibleTracks(visible);
}

void MainWindow::onSongComboBoxChanged(int index)
{
	// A combo box reports -1 when it has no current item, so there is no song to load.
	if (index == -1) return;
	freezeViews();
	// Without the timer, the stream is stopped while the song is exchanged and started again only
	// after loadSong has finished.
	if (!timer_) stopStream();
	bt_->setCurrentSongNumber(index);
	loadSong();
	if (!timer_) startStream();
}

void MainWindow::clearClipboardOfCells()
{
	// Only the program's own cell text is dropped; whatever else the user copied stays.
	QClipboard* clipboard = QApplication::clipboard();
	const QString text = clipboard->text();
	// Only the clipboard proper is cleared; on X11 the mouse selection is separate and stays.
	if (text.startsWith("PATTERN_") || text.startsWith("ORDER_")) clipboard->clear(QClipboard::Clipboard);
}
