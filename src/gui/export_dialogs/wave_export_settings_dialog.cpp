/*
 * Fills the sample rate list and a checkable list of 16 tracks, and reads the choices back. The
 * constructor adds the tracks in track number order, so a row's index is its track number;
 * getSoloExportTracks relies on that and returns row indices.
 */
#include "gui/export_dialogs/wave_export_settings_dialog.h"

#include <algorithm>
#include <utility>
#include "gui/common/gui_utils.h"
#include "module/sound_source.h"
#include "ui_wave_export_settings_dialog.h"

namespace
{
// Order and counts fix the numbering: FM is 0 to 5, SSG 6 to 8, RHYTHM 9 to 14 and ADPCM 15.
const std::pair<SoundSource, int> SRC_NUMS[] = {
	{SoundSource::FM, 6}, {SoundSource::SSG, 3}, {SoundSource::RHYTHM, 6}, {SoundSource::ADPCM, 1}};
const unsigned int SAMPLE_RATES[] = {8000, 16000, 22050, 32000, 44100, 48000, 55466, 96000, 192000, 249600};
}

WaveExportSettingsDialog::WaveExportSettingsDialog(std::vector<int> defTracks, QWidget* parent)
	: QDialog(parent), ui(new Ui::WaveExportSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	for (unsigned int rate : SAMPLE_RATES) {
		// The rate is stored as the item's data, so getSampleRate does not have to parse the
		// label.
		ui->sampleRateComboBox->addItem(QString("%1Hz").arg(rate), rate);
		if (rate == 44100) ui->sampleRateComboBox->setCurrentIndex(ui->sampleRateComboBox->count() - 1);
	}

	int track = 0;
	for (const auto& [src, count] : SRC_NUMS) {
		// ch restarts for each source while track runs on: SSG channel 2 is track 8.
		for (int ch = 0; ch < count; ++ch, ++track) {
			auto* item = new QListWidgetItem(gui_utils::getTrackName(SongType::Standard, src, ch), ui->tracksListWidget);
			const bool checked = std::find(defTracks.begin(), defTracks.end(), track) != defTracks.end();
			item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
		}
	}
}

WaveExportSettingsDialog::~WaveExportSettingsDialog()
{
	delete ui;
}

int WaveExportSettingsDialog::getSampleRate() const
{
	return static_cast<int>(ui->sampleRateComboBox->currentData().toUInt());
}

int WaveExportSettingsDialog::getLoopCount() const
{
	return ui->loopSpinBox->value();
}

std::vector<int> WaveExportSettingsDialog::getSoloExportTracks() const
{
	std::vector<int> tracks;
	// With the group box off the result is empty, just as when no track is checked, and the check
	// marks stay as they were.
	if (!ui->tracksGroupBox->isChecked()) return tracks;
	for (int i = 0; i < ui->tracksListWidget->count(); ++i) {
		if (ui->tracksListWidget->item(i)->checkState() == Qt::Checked) tracks.push_back(i);
	}
	return tracks;
}

void WaveExportSettingsDialog::on_reversePushButton_clicked()
{
	for (int i = 0; i < ui->tracksListWidget->count(); ++i) {
		QListWidgetItem* item = ui->tracksListWidget->item(i);
		item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
	}
}

void WaveExportSettingsDialog::on_allPushButton_clicked()
{
	for (int i = 0; i < ui->tracksListWidget->count(); ++i) ui->tracksListWidget->item(i)->setCheckState(Qt::Checked);
}
