#pragma once

#include <functional>
#include <QDialog>
#include <QString>
#include "io/s98_tag.h"

namespace Ui
{
class S98ExportSettingsDialog;
}

// Sets up an S98 export: the file's time resolution, the chip written for and the tag. Like
// the VGM dialog it only collects settings; OK is refused, with a message, while a tag text
// holds characters a tag line cannot store.
class S98ExportSettingsDialog : public QDialog
{
	Q_OBJECT

public:
	explicit S98ExportSettingsDialog(QWidget* parent = nullptr);
	~S98ExportSettingsDialog() override;

	int getExportTarget() const;
	bool enabledTag() const;
	io::S98Tag getS98Tag() const;
	int getResolution() const;

	void setErrorReporter(std::function<void(const QString&)> reporter) { errorReporter_ = std::move(reporter); }

public slots:
	void accept() override;

private slots:
	void updateSupportInformation();

private:
	Ui::S98ExportSettingsDialog* ui;
	std::function<void(const QString&)> errorReporter_;
};
