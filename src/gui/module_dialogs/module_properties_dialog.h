#pragma once

#include <memory>
#include <string>
#include <vector>
#include <QDialog>
#include "module/mixer_type.h"
#include "module/song_type.h"

class OrrisComposer;
namespace Ui
{
class ModulePropertiesDialog;
}

// Edits tick frequency, mixer and the song list on the dialog's own widgets;
// nothing reaches the module before onAccepted.
class ModulePropertiesDialog : public QDialog
{
	Q_OBJECT

public:
	ModulePropertiesDialog(std::weak_ptr<OrrisComposer> core, double configFMLevel, double configSSGLevel,
						   QWidget* parent = nullptr);
	~ModulePropertiesDialog() override;

	// A module holds at most this many songs; Insert stops there.
	static constexpr int MAX_SONGS = 255;

	// Whether onAccepted would change anything of the module.
	bool changesModule() const;
	// What accepting would remove with the song types chosen, as a sentence naming the tracks
	// the user wrote into; empty when no such track goes.
	QString removedWorkNotice() const;

public slots:
	void onAccepted();

private slots:
	void on_mixerTypeComboBox_currentIndexChanged(int index);
	void on_customMixerSetPushButton_clicked();
	void on_songTreeWidget_itemSelectionChanged();
	void on_insertPushButton_clicked();
	void on_updateButton_clicked();
	void on_removePushButton_clicked();
	void on_upToolButton_clicked();
	void on_downToolButton_clicked();

private:
	// What the widgets say onAccepted writes.
	struct SongRow
	{
		int prevNum;  // -1 for a song inserted here
		std::string title;
		SongType type;
	};
	struct Choice
	{
		unsigned int tickFrequency;
		MixerType mixer;
		bool writesLevels;  // the custom mixer, whose levels are written with it
		std::vector<SongRow> songs;
	};
	Choice choice() const;

	std::unique_ptr<Ui::ModulePropertiesDialog> ui;
	std::weak_ptr<OrrisComposer> core_;
	double customFMLevel_, customSSGLevel_;
	double configFMLevel_, configSSGLevel_;

	void setCustomMixerLevels(double fm, double ssg);
	void insertSong(int row, QString title, SongType type, int prevNum);
	void swapset(int upper, int lower);
	void checkButtonsEnabled();
	void renumberFrom(int row);
};
