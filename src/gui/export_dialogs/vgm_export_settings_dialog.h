#pragma once

#include <functional>
#include <QDialog>
#include <QString>
#include "io/gd3_tag.h"

namespace Ui
{
class VgmExportSettingsDialog;
}

// Sets up a VGM export: the chip written for, the SSG part's chip and mix gain, and the GD3
// tag. It holds no handle to the module; its caller reads the settings through the getters.
// OK is refused, with a message, while a tag text holds characters its field cannot store.
class VgmExportSettingsDialog : public QDialog
{
	Q_OBJECT

public:
	explicit VgmExportSettingsDialog(QWidget* parent = nullptr);
	~VgmExportSettingsDialog() override;

	int getExportTarget() const;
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

	// Where a refusal is told; a message box unless a test replaces it.
	void setErrorReporter(std::function<void(const QString&)> reporter) { errorReporter_ = std::move(reporter); }

public slots:
	void accept() override;

private slots:
	void updateSupportInformation();

private:
	Ui::VgmExportSettingsDialog* ui;
	std::function<void(const QString&)> errorReporter_;
};
