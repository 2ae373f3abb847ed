#include "gui/export_dialogs/vgm_export_settings_dialog.h"

#include <algorithm>
#include <QMessageBox>
#include "gui/export_dialogs/export_dialog_utils.h"
#include "gui/export_dialogs/export_target.h"
#include "gui/export_dialogs/gd3_text.h"
#include "gui/export_dialogs/tag_text_checker.h"
#include "ui_vgm_export_settings_dialog.h"

VgmExportSettingsDialog::VgmExportSettingsDialog(QWidget* parent)
	: QDialog(parent), ui(new Ui::VgmExportSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	// The row labels of the three boxes share one width, 70 pixels unless a label's text
	// needs more in the font in use, so that no caption is cut off.
	QLabel* rowLabels[] = {ui->titleLabel,		 ui->authorLabel,  ui->nameLabel,	ui->systemLabel,
						   ui->releaseDateLabel, ui->creatorLabel, ui->notesLabel};
	int labelWidth = 70;
	for (QLabel* l : rowLabels) labelWidth = std::max(labelWidth, l->sizeHint().width());
	for (QLabel* l : rowLabels) l->setFixedWidth(labelWidth);

	for (auto* button : {ui->ym2608RadioButton, ui->ym2612RadioButton, ui->ym2203RadioButton, ui->noneFmRadioButton,
						 ui->internalSsgRadioButton, ui->ay8910PsgRadioButton}) {
		connect(button, &QRadioButton::toggled, this, &VgmExportSettingsDialog::updateSupportInformation);
	}
	updateSupportInformation();
}

VgmExportSettingsDialog::~VgmExportSettingsDialog()
{
	delete ui;
}

int VgmExportSettingsDialog::getExportTarget() const
{
	using namespace export_target;
	const Chip chip = ui->ym2608RadioButton->isChecked()   ? YM2608
					  : ui->ym2612RadioButton->isChecked() ? YM2612
					  : ui->ym2203RadioButton->isChecked() ? YM2203
					  : ui->ym2610bRadioButton->isChecked() ? YM2610B
															: NO_FM;
	const Psg psg = ui->ay8910PsgRadioButton->isChecked()   ? AY8910
					: ui->ym2149PsgRadioButton->isChecked() ? YM2149
															: INTERNAL_SSG;
	return make(chip, psg);
}

bool VgmExportSettingsDialog::enabledGD3() const
{
	return ui->gd3GroupBox->isChecked();
}

io::GD3Tag VgmExportSettingsDialog::getGD3Tag() const
{
	io::GD3Tag tag;
	tag.titleEn = gd3_text::latin1AsUtf16(getTrackNameEnglish());
	tag.titleJp = gd3_text::utf16(getTrackNameJapanese());
	tag.gameNameEn = gd3_text::latin1AsUtf16(getGameNameEnglish());
	tag.gameNameJp = gd3_text::utf16(getGameNameJapanese());
	tag.systemEn = gd3_text::latin1AsUtf16(getSystemNameEnglish());
	tag.systemJp = gd3_text::utf16(getSystemNameJapanese());
	tag.authorEn = gd3_text::latin1AsUtf16(getTrackAuthorEnglish());
	tag.authorJp = gd3_text::utf16(getTrackAuthorJapanese());
	tag.releaseDate = gd3_text::latin1AsUtf16(getReleaseDate());
	tag.creator = gd3_text::latin1AsUtf16(getVgmCreator());
	tag.notes = gd3_text::latin1AsUtf16(getNotes());
	return tag;
}

bool VgmExportSettingsDialog::isEnabledMix() const
{
	return ui->mixGroupBox->isChecked();
}

double VgmExportSettingsDialog::getGain() const
{
	return ui->gainDoubleSpinBox->value();
}

QString VgmExportSettingsDialog::getTrackNameEnglish() const
{
	return ui->titleEnLineEdit->text();
}

QString VgmExportSettingsDialog::getTrackNameJapanese() const
{
	return ui->titleJpLineEdit->text();
}

QString VgmExportSettingsDialog::getGameNameEnglish() const
{
	return ui->nameEnLineEdit->text();
}

QString VgmExportSettingsDialog::getGameNameJapanese() const
{
	return ui->nameJpLineEdit->text();
}

QString VgmExportSettingsDialog::getSystemNameEnglish() const
{
	return ui->systemEnLineEdit->text();
}

QString VgmExportSettingsDialog::getSystemNameJapanese() const
{
	return ui->systemJpLineEdit->text();
}

QString VgmExportSettingsDialog::getTrackAuthorEnglish() const
{
	return ui->authorEnLineEdit->text();
}

QString VgmExportSettingsDialog::getTrackAuthorJapanese() const
{
	return ui->authorJpLineEdit->text();
}

QString VgmExportSettingsDialog::getReleaseDate() const
{
	return ui->releaseDateLineEdit->text();
}

QString VgmExportSettingsDialog::getVgmCreator() const
{
	return ui->creatorLineEdit->text();
}

QString VgmExportSettingsDialog::getNotes() const
{
	return ui->notesPlainTextEdit->toPlainText();
}

void VgmExportSettingsDialog::updateSupportInformation()
{
	export_dialog_utils::showSupport(export_target::supportOf(getExportTarget()), tr("Yes"), tr("No"),
									 ui->supportFmChannelsLabel,
									 ui->supportSsgLabel, ui->supportRhythmLabel, ui->supportAdpcmLabel);
}

void VgmExportSettingsDialog::accept()
{
	if (enabledGD3()) {
		const auto latin1 = TagEncoding::Latin1InUtf16;
		const auto utf16 = TagEncoding::Utf16;
		struct Entry
		{
			QLineEdit* edit;
			QString label;
			TagEncoding encoding;
		};
		const Entry lines[] = {
			{ui->titleEnLineEdit, tr("Title (English)"), latin1},
			{ui->titleJpLineEdit, tr("Title (Japanese)"), utf16},
			{ui->authorEnLineEdit, tr("Author (English)"), latin1},
			{ui->authorJpLineEdit, tr("Author (Japanese)"), utf16},
			{ui->nameEnLineEdit, tr("Game name (English)"), latin1},
			{ui->nameJpLineEdit, tr("Game name (Japanese)"), utf16},
			{ui->systemEnLineEdit, tr("System (English)"), latin1},
			{ui->systemJpLineEdit, tr("System (Japanese)"), utf16},
			{ui->releaseDateLineEdit, tr("Release date"), latin1},
			{ui->creatorLineEdit, tr("Creator"), latin1},
		};
		std::vector<TagTextChecker::Field> fields;
		for (const auto& e : lines) fields.push_back({e.label, e.edit->text(), e.encoding, false});
		fields.push_back({tr("Notes"), getNotes(), latin1, true});

		const auto outcome = TagTextChecker::check(fields);
		if (!outcome.ok()) {
			if (errorReporter_) errorReporter_(outcome.error);
			else QMessageBox::critical(this, tr("Error"), outcome.error);
			return;
		}
		// The texts as they will be written, so the user sees what the file holds.
		for (size_t i = 0; i < std::size(lines); ++i) {
			if (lines[i].edit->text() != outcome.texts[i]) lines[i].edit->setText(outcome.texts[i]);
		}
		if (getNotes() != outcome.texts.back()) ui->notesPlainTextEdit->setPlainText(outcome.texts.back());
	}
	QDialog::accept();
}
