#pragma once

#include <QString>
#include "gui/export_dialogs/tag_export_dialog.h"
#include "io/gd3_tag.h"

namespace Ui
{
class VgmExportSettingsDialog;
}

// Sets up a VGM export: the chip written for, the SSG part's chip and mix gain, and the GD3
// tag. It holds no handle to the module; its caller reads the settings through the getters.
// OK is refused, with a message, while a tag text holds characters its field cannot store.
class VgmExportSettingsDialog : public TagExportDialog
{
	Q_OBJECT

public:
	explicit VgmExportSettingsDialog(QWidget* parent = nullptr);
	~VgmExportSettingsDialog() override;

	bool enabledGD3() const;
	io::GD3Tag getGD3Tag() const;
	bool isEnabledMix() const;
	double getGain() const;

	QString getTrackNameEnglish() const;
	QString getTrackNameJapanese() const;
	QString getGameNameEnglish() const;
	QString getGameNameJapanese() const;
	QString getSystemNameEnglish() const;
	QString getSystemNameJapanese() const;
	QString getTrackAuthorEnglish() const;
	QString getTrackAuthorJapanese() const;
	QString getReleaseDate() const;
	QString getVgmCreator() const;
	QString getNotes() const;

public slots:
	void accept() override;

private:
	Ui::VgmExportSettingsDialog* ui;
};
