// Export flows: WAV (the mix and one file per chosen track), VGM and S98, each under a
// progress dialog with Cancel, with playback and the tick source stopped meanwhile.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/common/gui_utils.h"
#include "gui/export_dialogs/s98_export_settings_dialog.h"
#include "gui/export_dialogs/vgm_export_settings_dialog.h"
#include "gui/export_dialogs/wave_export_settings_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_services.h"
#include "io/binary_container.h"
#include "io/file_io_error.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"
#include "ui_main_window.h"

namespace
{
// Copies the container byte by byte into the form writeFileSafely takes; an empty container gives
// an empty array.
QByteArray toBytes(const io::BinaryContainer& container)
{
	QByteArray bytes;
	bytes.reserve(static_cast<qsizetype>(container.size()));
	// The cast keeps the bit pattern, so 0xFF is still stored as 0xFF even where char is signed.
	for (uint8_t b : container) bytes.append(static_cast<char>(b));
	return bytes;
}

// The returned pointer owns the dialog although it also has a parent: deleting it first removes it
// from the parent's children, so it is not deleted twice. The close button is taken away, while
// Cancel stays.
std::unique_ptr<QProgressDialog> makeProgress(QWidget* parent, const QString& label, int maximum)
{
	auto progress = std::make_unique<QProgressDialog>(label, MainWindow::tr("Cancel"), 0, maximum, parent);
	progress->setValue(0);
	progress->setWindowFlags(progress->windowFlags() & ~Qt::WindowContextHelpButtonHint
							 & ~Qt::WindowCloseButtonHint);
	progress->setWindowModality(Qt::ApplicationModal);
	progress->open();
	return progress;
}

// The standard-layout track name of a solo export.
QString standardTrackName(int t)
{
	// Each range is rebased to its source: t = 7 gives SSG track 1, t = 10 gives RHYTHM track 1,
	// and 15 gives ADPCM track 0.
	if (t < 6) return gui_utils::getTrackName(SongType::Standard, SoundSource::FM, t);
	if (t < 9) return gui_utils::getTrackName(SongType::Standard, SoundSource::SSG, t - 6);
	if (t < 15) return gui_utils::getTrackName(SongType::Standard, SoundSource::RHYTHM, t - 9);
	return gui_utils::getTrackName(SongType::Standard, SoundSource::ADPCM, 0);
}

// The song's tracks that a standard-layout index stands for.
std::vector<int> tracksOf(int t, SongType type)
{
	if (type == SongType::Standard) return { t };
	if (t < 2) return { t };
	// Outside the standard layout, index 2 covers four tracks, which pushes the later ones up by
	// three: index 3 becomes track 6 and index 15 becomes track 18.
	if (t == 2) return { 2, 3, 4, 5 };
	return { t + 3 };
}

// Scope of an export: no live notes, no loads and no second export meanwhile.
class ExportScope
{
public:
	// The destructor clears the flag on any way out of the block, exceptions included. Scopes do
	// not count nesting, so an inner one would clear the flag too early; the exportRunning() test
	// at the start of each export prevents that.
	explicit ExportScope(bool& flag) : flag_(flag) { flag_ = true; }
	~ExportScope() { flag_ = false; }

private:
	bool& flag_;
};
}

// The window's own flag also covers the time around the composer's work, such as writing a file or
// moving on to the next track of a series.
bool MainWindow::exportRunning() const
{
	return isExporting_ || bt_->isExporting();
}

// Writes the mix first, then one file per chosen track. Mutes and playback are touched only after
// both dialogs are accepted, so backing out of either changes nothing. A cancel or an error ends
// the series, but files already written stay.
void MainWindow::on_actionWAV_triggered()
{
	if (exportRunning()) return;
	const int song = bt_->getCurrentSongNumber();
	const SongStyle style = bt_->getSongStyle(song);
	// Entry i belongs to style.trackAttribs[i]; the restore at the end relies on this pairing.
	std::vector<bool> muted;
	std::vector<int> unmuted;
	for (const TrackAttribute& attrib : style.trackAttribs) {
		muted.push_back(bt_->isMute(attrib.number));
		if (!muted.back()) unmuted.push_back(attrib.number);
	}
	uint32_t rate = 44100;
	int loops = 1;
	std::vector<int> solo;
	// The dialog is given standard-layout indices, so its answers are standard too and need
	// tracksOf to become tracks of this song.
	WaveExportSettingsDialog dialog(gui_utils::adaptVisibleTrackList(unmuted, style.type, SongType::Standard), this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	rate = static_cast<uint32_t>(dialog.getSampleRate());
	loops = static_cast<int>(dialog.getLoopCount());
	for (int t : dialog.getSoloExportTracks()) solo.push_back(t);
	auto cfg = config_.lock();
	const QString dir = QString::fromStdString(cfg->getWorkingDirectory());
	QString path = services_->getSaveFileName(
		this, tr("Export to WAV"), QString("%1/%2.wav").arg(dir.isEmpty() ? "." : dir, getModuleFileBaseName()),
		tr("WAV signed 16-bit PCM (*.wav)") + ";;" + tr("All files (*)"), nullptr);
	if (path.isEmpty()) return;
	if (!path.endsWith(".wav")) path += ".wav";
	const QString folder = QFileInfo(path).dir().path();

	// Set before the progress callback can process events, so that handlers which test
	// exportRunning() refuse to act during the export.
	ExportScope scope(isExporting_);
	// The cap is applied in size_t, before the cast, so a huge count cannot overflow int. A count
	// of 256 steps gives a maximum of 259.
	auto progress = makeProgress(
		this, QString(), static_cast<int>(std::min<size_t>(bt_->getTotalStepCount(song, static_cast<size_t>(loops)) + 3,
														   INT_MAX)));
	QProgressDialog* bar = progress.get();
	// Events are processed first so that a click on Cancel is noticed in the same call. Returning
	// true asks the exporter to stop.
	auto callback = [bar]() {
		QCoreApplication::processEvents();
		bar->setValue(bar->value() + 1);
		return bar->wasCanceled();
	};
	// -1 stands for the mix, as track indices start at 0.
	std::vector<int> series{ -1 };
	series.insert(series.end(), solo.begin(), solo.end());
	stopPlaySong();
	stopTickSource();
	int previous = -1;
	for (int t : series) {
		bar->setLabelText(t == -1 ? tr("Export to WAV") : tr("Export %1 to WAV").arg(standardTrackName(t)));
		// A progress dialog resets and hides itself by default on reaching its maximum, so it is
		// rewound and opened again for each file.
		bar->setValue(0);
		bar->open();
		if (t != -1) {
			// The mix keeps the user's mutes. The first solo then silences all tracks, and later
			// ones silence only their predecessor. In the expanded layout, solos 0 and 2 mute
			// everything and open track 0, then mute 0 and open 2 to 5.
			if (previous == -1) {
				for (const TrackAttribute& attrib : style.trackAttribs) bt_->setTrackMuteState(attrib.number, true);
			}
			else {
				for (int track : tracksOf(previous, style.type)) bt_->setTrackMuteState(track, true);
			}
			for (int track : tracksOf(t, style.type)) bt_->setTrackMuteState(track, false);
		}
		previous = t;
		// Solo files sit beside the mix and are numbered from one with two digits, so index 0
		// starts with "01 - ".
		const QString file = t == -1 ? path
									 : QString("%1/%2 - %3.wav")
										   .arg(folder)
										   .arg(t + 1, 2, 10, QChar('0'))
										   .arg(standardTrackName(t));
		try {
			io::WavContainer container(rate, 2, 16);
			// A false result leaves the loop before anything is written for this entry.
			if (!bt_->exportToWav(container, loops, callback)) break;
			if (!writeFileSafely(file, toBytes(container.getContainer()), io::FileType::WAV)) break;
			QCoreApplication::processEvents();
			bar->setValue(bar->value() + 1);
			cfg->setWorkingDirectory(folder.toStdString());
		}
		catch (const io::FileIOError& e) {
			// Leaves by break, not return, so the mutes are still restored and the tick source
			// restarted below.
			FileIOErrorMessageBox(file, false, e, this).exec();
			break;
		}
		catch (const std::exception& e) {
			FileIOErrorMessageBox(file, false, io::FileType::WAV, QString::fromUtf8(e.what()), this).exec();
			break;
		}
	}
	for (size_t i = 0; i < style.trackAttribs.size(); ++i) {
		bt_->setTrackMuteState(style.trackAttribs[i].number, muted[i]);
	}
	startTickSource();
}

void MainWindow::on_actionVGM_triggered()
{
	exportRegisterLog(true);
}

void MainWindow::on_actionS98_triggered()
{
	exportRegisterLog(false);
}

// Both formats share this path and differ in dialog, extension and export call. Only the dialog
// matching the flag is created, so later uses must branch on the same flag.
void MainWindow::exportRegisterLog(bool vgm)
{
	if (exportRunning()) return;
	const io::FileType type = vgm ? io::FileType::VGM : io::FileType::S98;
	const QString ext = vgm ? ".vgm" : ".s98";
	// Declared out here because the tag and options are read from the dialog after it has closed.
	std::unique_ptr<VgmExportSettingsDialog> vgmDialog;
	std::unique_ptr<S98ExportSettingsDialog> s98Dialog;
	if (vgm) {
		vgmDialog = std::make_unique<VgmExportSettingsDialog>(this);
		if (services_->execDialog(*vgmDialog) != QDialog::Accepted) return;
	}
	else {
		s98Dialog = std::make_unique<S98ExportSettingsDialog>(this);
		if (services_->execDialog(*s98Dialog) != QDialog::Accepted) return;
	}
	auto cfg = config_.lock();
	const QString dir = QString::fromStdString(cfg->getWorkingDirectory());
	QString path = services_->getSaveFileName(
		this, vgm ? tr("Export to VGM") : tr("Export to S98"),
		QString("%1/%2%3").arg(dir.isEmpty() ? "." : dir, getModuleFileBaseName(), ext),
		(vgm ? tr("VGM file (*.vgm)") : tr("S98 file (*.s98)")) + ";;" + tr("All files (*)"), nullptr);
	if (path.isEmpty()) return;
	if (!path.endsWith(ext)) path += ext;

	ExportScope scope(isExporting_);
	auto progress = makeProgress(this, vgm ? tr("Export to VGM") : tr("Export to S98"),
								 static_cast<int>(std::min<size_t>(
									 bt_->getTotalStepCount(bt_->getCurrentSongNumber(), 1) + 3, INT_MAX)));
	QProgressDialog* bar = progress.get();
	auto callback = [bar]() {
		QCoreApplication::processEvents();
		bar->setValue(bar->value() + 1);
		return bar->wasCanceled();
	};
	stopPlaySong();
	stopTickSource();
	try {
		io::BinaryContainer container;
		bool done = false;
		if (vgm) {
			const io::GD3Tag tag = vgmDialog->getGD3Tag();
			done = bt_->exportToVgm(container, vgmDialog->getExportTarget(), vgmDialog->enabledGD3(), tag,
									vgmDialog->isEnabledMix(), vgmDialog->getGain(), callback);
		}
		else {
			const io::S98Tag tag = s98Dialog->getS98Tag();
			done = bt_->exportToS98(container, s98Dialog->getExportTarget(), s98Dialog->enabledTag(), tag,
									s98Dialog->getResolution(), callback);
		}
		// An export that did not finish writes no file, and the working directory changes only
		// after a successful write.
		if (done && writeFileSafely(path, toBytes(container), type)) {
			QCoreApplication::processEvents();
			bar->setValue(bar->value() + 1);
			cfg->setWorkingDirectory(QFileInfo(path).dir().path().toStdString());
		}
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, false, e, this).exec();
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, false, type, QString::fromUtf8(e.what()), this).exec();
	}
	// Reached after success, cancel and the caught errors alike, pairing with the stop before the
	// export.
	startTickSource();
}
