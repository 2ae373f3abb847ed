// Transport: play and stop, single steps, muting, the tick display and live notes lost on focus.
#include <QLabel>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/main_window/main_window.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "ui_main_window.h"

// The editors get this flag with the first position update after a start, and onNewTickSignaled
// then clears it. It is set last, once playback has begun and the widgets are locked.
void MainWindow::startPlaySong()
{
	bt_->startPlaySong();
	lockWidgets(true);
	firstViewUpdateRequest_ = true;
}

void MainWindow::startPlayFromStart()
{
	bt_->startPlayFromStart();
	lockWidgets(true);
	firstViewUpdateRequest_ = true;
}

void MainWindow::startPlayPattern()
{
	bt_->startPlayPattern();
	lockWidgets(true);
	firstViewUpdateRequest_ = true;
}

void MainWindow::startPlayFromCurrentStep()
{
	bt_->startPlayFromCurrentStep();
	lockWidgets(true);
	firstViewUpdateRequest_ = true;
}

void MainWindow::startPlayFromMarker()
{
	// A false result means playback did not start, so the widgets stay unlocked and no first
	// update is requested.
	if (bt_->startPlayFromMarker()) {
		lockWidgets(true);
		firstViewUpdateRequest_ = true;
	}
}

void MainWindow::stopPlaySong()
{
	bt_->stopPlaySong();
	lockWidgets(false);
	ui->patternEditor->onStoppedPlaySong();
	ui->orderList->onStoppedPlaySong();
}

void MainWindow::haltPlayback()
{
	stopPlaySong();
}

void MainWindow::playStep()
{
	// A single step is refused while the song plays, so it cannot disturb the running playback or
	// its view updates.
	if (bt_->isPlaySong()) return;
	bt_->playStep();
	firstViewUpdateRequest_ = true;
	ui->patternEditor->onPlayStepPressed();
}

void MainWindow::on_actionPlay_triggered()
{
	startPlaySong();
}

void MainWindow::on_actionPlay_Pattern_triggered()
{
	startPlayPattern();
}

void MainWindow::on_actionPlay_From_Start_triggered()
{
	startPlayFromStart();
}

void MainWindow::on_actionPlay_From_Cursor_triggered()
{
	startPlayFromCurrentStep();
}

void MainWindow::on_actionPlay_From_Marker_triggered()
{
	startPlayFromMarker();
}

void MainWindow::on_actionStop_triggered()
{
	stopPlaySong();
}

void MainWindow::on_actionToggle_Track_triggered()
{
	ui->patternEditor->onToggleTrackPressed();
}

void MainWindow::on_actionSolo_Track_triggered()
{
	ui->patternEditor->onSoloTrackPressed();
}

void MainWindow::on_actionKill_Sound_triggered()
{
	bt_->killSound();
}

void MainWindow::onApplicationStateChanged(Qt::ApplicationState state)
{
	// Once the focus is gone, the release of a held key may not arrive here, and its note would go
	// on sounding.
	if (state == Qt::ApplicationHidden || state == Qt::ApplicationInactive) bt_->jamkeyOffAll();
}

void MainWindow::onNewTickSignaledRealChip()
{
	// Here the stream is advanced by this call itself, and the state it returns is handled like
	// any other tick.
	onNewTickSignaled(bt_->streamCountUp());
}

void MainWindow::onNewTickSignaled(int state)
{
	// Only state 0 moves the position display; the tempo text at the end is refreshed whatever the
	// state.
	if (state == 0) {
		const int order = bt_->getPlayingOrderNumber();
		if (order >= 0) {
			// A hidden or minimized window skips the editors but keeps a pending first update for
			// when it is seen again. The status text still follows.
			if (isVisible() && !isMinimized()) {
				ui->orderList->updatePositionByOrderUpdate(firstViewUpdateRequest_);
				ui->patternEditor->updatePositionByStepUpdate(firstViewUpdateRequest_);
				firstViewUpdateRequest_ = false;
			}
			statusPlayPos_->setText(window_rules::positionText(order, bt_->getPlayingStepNumber(),
															   config_.lock()->getShowRowNumberInHex()));
		}
	}
	else if (state == -1 && isPlaying_) {
		// Clearing the flag makes this run once, however many ticks report -1 afterwards.
		isPlaying_ = false;
		ui->songComboBox->setEnabled(true);
	}
	statusBpm_->setText(window_rules::tempoText(bt_->getStreamGrooveEnabled(), bt_->getStreamTempo(),
												bt_->getStreamSpeed(), highlight1_->value(), tr("Groove")));
}
