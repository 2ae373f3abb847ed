// Undo and redo of both histories, octave and follow mode, the tool windows and every
// dialog the window opens from its menus.
#include <algorithm>
#include <cmath>
#include <QStringList>
#include <QLabel>
#include <QMessageBox>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/configuration_dialog/configuration_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/text_dialog.h"
#include "gui/main_window/window_services.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/comment_edit_dialog.h"
#include "gui/module_dialogs/go_to_dialog.h"
#include "gui/module_dialogs/groove_settings_dialog.h"
#include "gui/module_dialogs/hide_tracks_dialog.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/module_dialogs/module_properties_dialog.h"
#include "gui/module_dialogs/swap_tracks_dialog.h"
#include "gui/module_dialogs/transpose_song_dialog.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "io/version.h"
#include "io/wav_sample_reader.h"
#include "midi/midi.h"
#include "ui_main_window.h"

// Carries out menu commands that open a dialog or act on a whole song or module. A typical handler
// runs its dialog through services_, leaves unless it was accepted, stops playback, releases the
// widgets with lockWidgets(false) and only then changes data through bt_. Undo steps live in two
// histories, one in bt_ and one in comStack_, which must move and be cleared together. Changes
// made outside them are reported through setModifiedTrue(). setupToolWindows() has to run before
// the bookmark and key signature windows can be shown.
void MainWindow::setupToolWindows()
{
	const bool hex = config_.lock()->getShowRowNumberInHex();
	// With a null parent, Qt deletes neither this form nor the next one; bmManForm_ and ksManForm_
	// own them. The number base given here is only the initial one, as changeConfiguration()
	// passes on later changes.
	auto* bookmarks = new BookmarkManagerForm(bt_, hex, nullptr);
	bmManForm_.reset(bookmarks);
	connect(bookmarks, &BookmarkManagerForm::positionJumpRequested, this, &MainWindow::onPositionJumpRequested);
	connect(bookmarks, &BookmarkManagerForm::modified, this, &MainWindow::setModifiedTrue);
	auto* keys = new KeySignatureManagerForm(bt_, hex, nullptr);
	ksManForm_.reset(keys);
	connect(keys, &KeySignatureManagerForm::positionJumpRequested, this, &MainWindow::onPositionJumpRequested);
	// Changed key signatures also affect the pattern editor, so it is refreshed before the module
	// is marked as modified. Bookmarks only need the mark.
	connect(keys, &KeySignatureManagerForm::modified, this, [this] {
		ui->patternEditor->onPatternDataGlobalChanged();
		setModifiedTrue();
	});
}

// The data is undone first, and comStack_ follows only if that worked. On failure comStack_ stays
// where it was, so the two histories keep the same position.
void MainWindow::on_actionUndo_triggered()
{
	// An open rename ends first: the step undone may take its row away.
	finishRenamingInstrument();
	if (bt_->undo()) comStack_->undo();
	else services_->showMessage(this, QMessageBox::Critical, tr("Error"), tr("Failed to undo the command."));
}

// Mirrors undo: an open rename is ended first, then bt_ leads and comStack_ follows only on
// success.
void MainWindow::on_actionRedo_triggered()
{
	finishRenamingInstrument();
	if (bt_->redo()) comStack_->redo();
	else services_->showMessage(this, QMessageBox::Critical, tr("Error"), tr("Failed to redo the command."));
}

// The menu item's check state is the source. It goes to playback and to the settings before the
// editors are told, so they find the new value if they look it up.
void MainWindow::on_actionFollow_Mode_triggered()
{
	const bool follow = ui->actionFollow_Mode->isChecked();
	bt_->setFollowPlay(follow);
	config_.lock()->setFollowMode(follow);
	ui->orderList->onFollowModeChanged();
	ui->patternEditor->onFollowModeChanged();
}

// The dialog is made on the first call and kept. Later calls only show it or bring it forward, so
// the comment text is read from the module at creation alone.
void MainWindow::on_actionComments_triggered()
{
	if (commentDiag_) {
		if (commentDiag_->isVisible()) commentDiag_->activateWindow();
		else commentDiag_->show();
		return;
	}
	auto* dialog = new CommentEditDialog(QString::fromStdString(bt_->getModuleComment()), this);
	commentDiag_.reset(dialog);
	// The comment is written straight to the module and has no undo step, hence the explicit mark.
	connect(dialog, &CommentEditDialog::commentChanged, this, [this](const QString& text) {
		bt_->setModuleComment(text.toStdString());
		setModifiedTrue();
	});
	dialog->show();
}

// All the ways out come before the first change: a rejected dialog, no difference, or a refused
// warning leave the module, playback and both histories untouched.
void MainWindow::on_actionModule_Properties_triggered()
{
	auto cfg = config_.lock();
	ModulePropertiesDialog dialog(bt_, cfg->getMixerVolumeFM(), cfg->getMixerVolumeSSG(), this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	// Nothing to write, nothing to reload: the histories and the modified mark stay as they are.
	if (!dialog.changesModule()) return;
	// Tracks a change of song type removes are named before anything changes.
	QString question = tr("Do you want to change song properties?");
	const QString removed = dialog.removedWorkNotice();
	if (!removed.isEmpty()) question = removed + " " + question;
	if (!showUndoResetWarningDialog(question)) return;
	finishRenamingInstrument();
	// The row is read before loadModule() and selected again afterwards, so the user keeps the
	// same place in the instrument list.
	const int row = ui->instrumentList->currentRow();
	bt_->stopPlaySong();
	lockWidgets(false);
	dialog.onAccepted();
	freezeViews();
	// Without timer_ the audio stream drives the ticks, so it has to stand still while the module
	// is reloaded. With a timer the stream is left alone, here and at the restart below.
	if (!timer_) stopStream();
	loadModule();
	setModifiedTrue();
	setWindowTitle();
	ui->instrumentList->setCurrentRow(row);
	if (!timer_) startStream();
	assignADPCMSamples();
}

void MainWindow::on_actionGroove_Settings_triggered()
{
	// The dialog works on copies of the grooves, so cancelling it needs no clean-up.
	std::vector<std::vector<int>> grooves;
	for (size_t i = 0; i < bt_->getGrooveCount(); ++i) grooves.push_back(bt_->getGroove(static_cast<int>(i)));
	GrooveSettingsDialog dialog(this);
	dialog.setGrooveSquences(grooves);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	bt_->setGrooves(dialog.getGrooveSequences());
	// No song may keep pointing at a groove that is gone.
	const int last = std::max(0, static_cast<int>(bt_->getGrooveCount()) - 1);
	// With three grooves left, last is 2, and a song that used groove 5 is moved to 2. Songs at or
	// below last keep their groove.
	for (size_t s = 0; s < bt_->getSongCount(); ++s) {
		if (bt_->getSongGroove(static_cast<int>(s)) > last) bt_->setSongGroove(static_cast<int>(s), last);
	}
	ui->grooveSpinBox->setMaximum(last);
	setModifiedTrue();
}

// Apply puts the settings into effect while the dialog is still open but writes no file. Only
// accepting the dialog applies them again and saves them, colours included.
void MainWindow::on_actionConfiguration_triggered()
{
	ConfigurationDialog dialog(config_, palette_, stream_, this);
	connect(&dialog, &ConfigurationDialog::applyPressed, this, &MainWindow::changeConfiguration);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	changeConfiguration();
	saveSettings(true);
}

// Returns true only if there is nothing to report. A failure to save the recent files, kept
// earlier in historySaveFailure_, is shown in the same message box and makes the result false even
// when the settings were written. The text is cleared so that it is shown once.
bool MainWindow::saveSettings(bool withColors)
{
	QString why;
	// One write failing is enough: the other would only fail for the same reason.
	const bool saved = io::saveConfiguration(config_, &why) && (!withColors || io::savePalette(palette_.get(), &why));
	// A settings change the user made must not vanish without a word.
	QStringList failures;
	if (!saved) failures << tr("Failed to save the settings.") + " " + why;
	if (!historySaveFailure_.isEmpty()) failures << tr("Failed to save the recent files.") + " " + historySaveFailure_;
	historySaveFailure_.clear();
	if (failures.isEmpty()) return true;
	services_->showMessage(this, QMessageBox::Critical, tr("Error"), failures.join('\n'));
	return false;
}

void MainWindow::on_action_Go_To_triggered()
{
	GoToDialog dialog(bt_, this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	// While playback leads the cursor, a jump is ignored.
	if (bt_->isPlaySong() && bt_->isFollowPlay()) return;
	const int song = bt_->getCurrentSongNumber();
	// With 10 orders, a request for 15 becomes 9. The inner max keeps the upper bound from falling
	// below 0, which std::clamp does not allow.
	const int order = std::clamp(dialog.getOrder(), 0, std::max(0, static_cast<int>(bt_->getOrderSize(song)) - 1));
	// The order must be clamped before this, since the step limit depends on the pattern found
	// there. With 64 steps, 70 becomes 63.
	const int size = static_cast<int>(bt_->getPatternSizeFromOrderNumber(song, order));
	bt_->setCurrentOrderNumber(order);
	bt_->setCurrentStepNumber(std::clamp(dialog.getStep(), 0, std::max(0, size - 1)));
	bt_->setCurrentTrack(dialog.getTrack());
	ui->orderList->updatePositionByPositionJump(true);
	ui->patternEditor->updatepositionByPositionJump(true);
}

void MainWindow::on_action_Transpose_Song_triggered()
{
	TransposeSongDialog dialog(this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	if (!showUndoResetWarningDialog(tr("Do you want to transpose a song?"))) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	bt_->transposeSong(bt_->getCurrentSongNumber(), dialog.getTransposeSemitones(), dialog.getExcludeInstruments());
	ui->patternEditor->onPatternDataGlobalChanged();
	// Recorded steps describe the notes before the transposition and no longer fit them, so both
	// histories are emptied. The modified mark then rests on the flag that setModifiedTrue() sets,
	// not on comStack_.
	bt_->clearCommandHistory();
	comStack_->clear();
	setModifiedTrue();
}

void MainWindow::on_action_Swap_Tracks_triggered()
{
	SwapTracksDialog dialog(bt_->getSongStyle(bt_->getCurrentSongNumber()), this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	const int track1 = dialog.getTrack1();
	const int track2 = dialog.getTrack2();
	// Swapping a track with itself changes nothing, so it ends before the user is warned about
	// losing the undo history.
	if (track1 == track2) return;
	if (!showUndoResetWarningDialog(tr("Do you want to swap tracks?"))) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	bt_->swapTracks(bt_->getCurrentSongNumber(), track1, track2);
	// Unlike transposition, a swap has the order list refreshed as well as the patterns.
	ui->orderList->onOrderDataGlobalChanged();
	ui->patternEditor->onPatternDataGlobalChanged();
	bt_->clearCommandHistory();
	comStack_->clear();
	setModifiedTrue();
}

void MainWindow::on_action_Hide_Tracks_triggered()
{
	const int song = bt_->getCurrentSongNumber();
	const SongStyle style = bt_->getSongStyle(song);
	HideTracksDialog dialog(style, ui->patternEditor->getVisibleTracks(), this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	const std::vector<int> visible = dialog.getVisibleTracks();
	// The order list gets its tracks first because setOrderListGroupMaximumWidth() computes the
	// group box from the list's maximum width.
	ui->orderList->setVisibleTracks(visible);
	setOrderListGroupMaximumWidth();
	ui->patternEditor->setVisibleTracks(visible);
	applyTrackVisibility(song, visible);
	setModifiedTrue();
}

// Every track of the song is set to shown or hidden by whether its number is in the list. Hidden
// tracks are muted as well if the setting asks for it; showing a track again does not lift its
// mute here.
void MainWindow::applyTrackVisibility(int song, const std::vector<int>& visible)
{
	const bool mute = config_.lock()->getMuteHiddenTracks();
	for (const TrackAttribute& attrib : bt_->getSongStyle(song).trackAttribs) {
		const bool shown = std::find(visible.begin(), visible.end(), attrib.number) != visible.end();
		bt_->setTrackVisibility(song, attrib.number, shown);
		if (!shown && mute) bt_->setTrackMuteState(attrib.number, true);
	}
}

// Applies the stored track list to song 0 only, and only if the setting is on and a list was
// stored.
void MainWindow::restoreLastTrackVisibility()
{
	auto cfg = config_.lock();
	if (!cfg->getRestoreTrackVisibility() || cfg->getLastVisibleTracks().empty()) return;
	const SongType type = bt_->getSongStyle(0).type;
	// A stored 1 means the expanded FM3 layout; any other number is read as the standard one. The
	// list is then adapted from that layout to the one of the loaded song.
	const SongType stored = cfg->getLastVisibleTracksSongType() == 1 ? SongType::FM3chExpanded : SongType::Standard;
	std::vector<int> visible = gui_utils::adaptVisibleTrackList(cfg->getLastVisibleTracks(), stored, type);
	const int count = static_cast<int>(bt_->getSongStyle(0).trackAttribs.size());
	// Numbers outside the song are dropped: with 10 tracks, only 0 to 9 remain.
	visible.erase(std::remove_if(visible.begin(), visible.end(), [count](int t) { return t < 0 || t >= count; }),
				  visible.end());
	if (!visible.empty()) applyTrackVisibility(0, visible);  // at least one track stays shown
}

void MainWindow::on_action_Estimate_Song_Length_triggered()
{
	// Rounding to whole seconds comes before the split, so the seconds cannot show as 60. An
	// estimate of 125.6 becomes 126 and is shown as 2m06s.
	const int seconds = static_cast<int>(std::lround(bt_->estimateSongLength(bt_->getCurrentSongNumber())));
	services_->showMessage(nullptr, QMessageBox::Information, QString(),
						   tr("Approximate song length: %1m%2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0')));
}

void MainWindow::on_actionAbout_triggered()
{
	// The static texts are built on the first call and reused, so they keep the language that was
	// active then. FORMATTED_TEXT is put together from the others and must stay after them.
	static const QString APP_NAME = "OrrisComposer v" + QString::fromStdString(Version::toString(0, 6, 5));
	static const QString APP_DESC = tr("YM2608 Music Tracker");
	static const QString COPY = tr("Copyright (C) the OrrisComposer developers");
	// The program has no web site of its own: the README that comes with it is the place to look.
	static const QString WEB = tr("Help and how to report a bug: see the README that comes with the program.");
	static const QString LIB_HEAD = tr("Libraries:");
	// Only what the program is linked with, each in the version it reports at run time.
	static const QStringList LIBS = {
		tr("Qt %1 by The Qt Company (GPL v2+ or LGPL v3)").arg(QString::fromLatin1(qVersion())),
		tr("RtAudio %1 by Gary P. Scavone (RtAudio License)").arg(AudioStreamRtAudio::libraryVersion()),
		tr("RtMidi %1 by Gary P. Scavone (RtMidi License)").arg(QString::fromStdString(MidiInterface::libraryVersion())),
		tr("libsndfile %1 by Erik de Castro Lopo (LGPL v2.1+)")
			.arg(QString::fromStdString(io::WavSampleReader::decoderVersion())),
		tr("libsoxr %1 by Rob Sykes (LGPL v2.1+)").arg(QString::fromStdString(io::WavSampleReader::resamplerVersion())),
	};
	static const QString ACKNOWLEGEMENT =
		tr("Thank you to everyone who reports bugs, makes suggestions, and contributes to this project!");
	// join() puts its separator only between entries. The empty entry in front therefore gives the
	// first library its list tag too: an empty text, A and B become "<li>A<li>B".
	static const QString FORMATTED_TEXT = "<h2>" + APP_NAME + "</h2><p><strong>" + APP_DESC + "</strong></p><p><b>"
										  + COPY + "</b></p><p>" + WEB + "</p><hr><p>" + LIB_HEAD
										  + "<ul style=\"margin-left: 16px; -qt-list-indent: 0;\">"
										  + (QStringList{ QString() } + LIBS).join("<li>") + "</li></ul></p><p>"
										  + ACKNOWLEGEMENT + "</p>";
	TextDialog box(tr("About"), FORMATTED_TEXT, QIcon(":/icon/app_icon").pixmap(44, 44), this);
	services_->execDialog(box);
}
