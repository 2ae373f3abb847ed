/*
 * Hands its target buttons and support labels to TagExportDialog, which keeps the summary current
 * and checks the tag texts, and reads the other settings from the form when asked. Pressing OK
 * closes the dialog only if the tag is off or all its texts pass. Texts that pass are put back
 * into the line edits as converted, so getS98Tag then returns what was checked.
 */
#include "gui/export_dialogs/s98_export_settings_dialog.h"

#include "ui_s98_export_settings_dialog.h"

S98ExportSettingsDialog::S98ExportSettingsDialog(QWidget* parent)
	: TagExportDialog(parent), ui(new Ui::S98ExportSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	// The entries follow the order of TargetForm's members, the null standing in the ym2610b
	// place. The widgets exist only after setupUi.
	setTargetForm({ui->ym2608RadioButton, ui->ym2612RadioButton, ui->ym2203RadioButton, nullptr,
				   ui->ay8910PsgRadioButton, ui->ym2149PsgRadioButton, ui->supportFmChannelsLabel, ui->supportSsgLabel,
				   ui->supportRhythmLabel, ui->supportAdpcmLabel});
	// The form's size, or more where the fonts in use need it to show everything; on a screen
	// too short for that (720 pixels high, a title bar above), the body scrolls.
	resize(size().expandedTo(sizeHint()));
}

S98ExportSettingsDialog::~S98ExportSettingsDialog()
{
	delete ui;
}

bool S98ExportSettingsDialog::enabledTag() const
{
	return ui->tagGroupBox->isChecked();
}

io::S98Tag S98ExportSettingsDialog::getS98Tag() const
{
	// Filled whether or not the tag is switched on; enabledTag tells that separately.
	io::S98Tag tag;
	tag.title = ui->titleLineEdit->text().toStdString();
	tag.artist = ui->artistLineEdit->text().toStdString();
	tag.game = ui->gameLineEdit->text().toStdString();
	tag.year = ui->yearLineEdit->text().toStdString();
	tag.genre = ui->genreLineEdit->text().toStdString();
	tag.comment = ui->commentLineEdit->text().toStdString();
	tag.copyright = ui->copyrightLineEdit->text().toStdString();
	tag.s98by = ui->s98byLineEdit->text().toStdString();
	tag.system = ui->systemLineEdit->text().toStdString();
	return tag;
}

int S98ExportSettingsDialog::getResolution() const
{
	return ui->resSpinBox->value();
}

void S98ExportSettingsDialog::accept()
{
	if (enabledTag()) {
		const auto utf8 = TagEncoding::Utf8Line;
		// Success without extra fields returns an empty vector, which still counts as a value, so
		// only a refusal ends up in the return below.
		if (!checkTagTexts({{ui->titleLineEdit, tr("Title"), utf8},
							{ui->artistLineEdit, tr("Artist"), utf8},
							{ui->gameLineEdit, tr("Game"), utf8},
							{ui->yearLineEdit, tr("Year"), utf8},
							{ui->genreLineEdit, tr("Genre"), utf8},
							{ui->commentLineEdit, tr("Comment"), utf8},
							{ui->copyrightLineEdit, tr("Copyright"), utf8},
							{ui->s98byLineEdit, tr("S98by"), utf8},
							{ui->systemLineEdit, tr("System"), utf8}})) {
			return;
		}
	}
	QDialog::accept();
}
