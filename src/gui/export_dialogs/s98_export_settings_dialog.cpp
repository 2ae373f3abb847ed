#include "gui/export_dialogs/s98_export_settings_dialog.h"

#include <QMessageBox>
#include "gui/export_dialogs/export_dialog_utils.h"
#include "gui/export_dialogs/export_target.h"
#include "gui/export_dialogs/tag_text_checker.h"
#include "ui_s98_export_settings_dialog.h"

S98ExportSettingsDialog::S98ExportSettingsDialog(QWidget* parent)
	: QDialog(parent), ui(new Ui::S98ExportSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	for (auto* button : {ui->ym2608RadioButton, ui->ym2612RadioButton, ui->ym2203RadioButton, ui->noneFmRadioButton,
						 ui->internalSsgRadioButton, ui->ay8910PsgRadioButton}) {
		connect(button, &QRadioButton::toggled, this, &S98ExportSettingsDialog::updateSupportInformation);
	}
	updateSupportInformation();
}

S98ExportSettingsDialog::~S98ExportSettingsDialog()
{
	delete ui;
}

int S98ExportSettingsDialog::getExportTarget() const
{
	using namespace export_target;
	const Chip chip = ui->ym2608RadioButton->isChecked()   ? YM2608
					  : ui->ym2612RadioButton->isChecked() ? YM2612
					  : ui->ym2203RadioButton->isChecked() ? YM2203
														   : NO_FM;
	const Psg psg = ui->ay8910PsgRadioButton->isChecked()   ? AY8910
					: ui->ym2149PsgRadioButton->isChecked() ? YM2149
															: INTERNAL_SSG;
	return make(chip, psg);
}

bool S98ExportSettingsDialog::enabledTag() const
{
	return ui->tagGroupBox->isChecked();
}

io::S98Tag S98ExportSettingsDialog::getS98Tag() const
{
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

void S98ExportSettingsDialog::updateSupportInformation()
{
	export_dialog_utils::showSupport(export_target::supportOf(getExportTarget()), tr("Yes"), tr("No"),
									 ui->supportFmChannelsLabel, ui->supportSsgLabel, ui->supportRhythmLabel,
									 ui->supportAdpcmLabel);
}

void S98ExportSettingsDialog::accept()
{
	if (enabledTag()) {
		const std::pair<QLineEdit*, QString> lines[] = {
			{ui->titleLineEdit, tr("Title")},		  {ui->artistLineEdit, tr("Artist")},
			{ui->gameLineEdit, tr("Game")},			  {ui->yearLineEdit, tr("Year")},
			{ui->genreLineEdit, tr("Genre")},		  {ui->commentLineEdit, tr("Comment")},
			{ui->copyrightLineEdit, tr("Copyright")}, {ui->s98byLineEdit, tr("S98by")},
			{ui->systemLineEdit, tr("System")},
		};
		std::vector<TagTextChecker::Field> fields;
		for (const auto& l : lines) fields.push_back({l.second, l.first->text(), TagEncoding::Utf8Line, false});
		const auto outcome = TagTextChecker::check(fields);
		if (!outcome.ok()) {
			if (errorReporter_) errorReporter_(outcome.error);
			else QMessageBox::critical(this, tr("Error"), outcome.error);
			return;
		}
		for (size_t i = 0; i < std::size(lines); ++i) {
			if (lines[i].first->text() != outcome.texts[i]) lines[i].first->setText(outcome.texts[i]);
		}
	}
	QDialog::accept();
}
