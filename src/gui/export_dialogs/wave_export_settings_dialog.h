#pragma once

#include <vector>
#include <QDialog>

namespace Ui
{
class WaveExportSettingsDialog;
}

// Sets up a WAV export: the sample rate, how often the song's loop plays, and which tracks of
// the 16-track layout also go to files of their own.
class WaveExportSettingsDialog : public QDialog
{
	Q_OBJECT

public:
	WaveExportSettingsDialog(std::vector<int> defTracks, QWidget* parent = nullptr);
	~WaveExportSettingsDialog() override;

	int getSampleRate() const;
	int getLoopCount() const;
	std::vector<int> getSoloExportTracks() const;

private slots:
	void on_reversePushButton_clicked();
	void on_allPushButton_clicked();

private:
	Ui::WaveExportSettingsDialog* ui;
};
