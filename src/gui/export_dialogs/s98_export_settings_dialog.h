#pragma once

#include <QString>
#include "gui/export_dialogs/tag_export_dialog.h"
#include "io/s98_tag.h"

namespace Ui
{
class S98ExportSettingsDialog;
}

// Sets up an S98 export: the file's time resolution, the chip written for and the tag. Like
// the VGM dialog it only collects settings; OK is refused, with a message, while a tag text
// holds characters a tag line cannot store.
class S98ExportSettingsDialog : public TagExportDialog
{
	Q_OBJECT

public:
	explicit S98ExportSettingsDialog(QWidget* parent = nullptr);
	~S98ExportSettingsDialog() override;

	bool enabledTag() const;
	io::S98Tag getS98Tag() const;
	int getResolution() const;

public slots:
	void accept() override;

private:
	Ui::S98ExportSettingsDialog* ui;
};
