/*
 * Reads the VGM export settings out of the form's widgets and guards the OK button. The chip
 * buttons and support labels go to the base class once, through setTargetForm; the getters read
 * the other widgets at the moment of the call. getGD3Tag encodes the texts but has no way to
 * report a character that does not fit, so accept checks them first and keeps the dialog open when
 * the check fails. The caller should therefore read the tag after the dialog was accepted, and ask
 * enabledGD3 whether it is wanted.
 */
#include "gui/export_dialogs/vgm_export_settings_dialog.h"

#include <algorithm>
#include <QPlainTextEdit>
#include <QTextDocument>
#include "gui/export_dialogs/gd3_text.h"
#include "ui_vgm_export_settings_dialog.h"

VgmExportSettingsDialog::VgmExportSettingsDialog(QWidget* parent)
	: TagExportDialog(parent), ui(new Ui::VgmExportSettingsDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	// The row labels of the three boxes share one width, 70 pixels unless a label's text
	// needs more in the font in use, so that no caption is cut off.
	QLabel* rowLabels[] = {ui->titleLabel,		 ui->authorLabel,  ui->nameLabel,	ui->systemLabel,
						   ui->releaseDateLabel, ui->creatorLabel, ui->notesLabel};
	// Two passes, since the widest label must be known before any is fixed: hints of 52, 84 and 61
	// pixels would set all seven labels to 84.
	int labelWidth = 70;
	for (QLabel* l : rowLabels) labelWidth = std::max(labelWidth, l->sizeHint().width());
	for (QLabel* l : rowLabels) l->setFixedWidth(labelWidth);

	// The notes box may shrink to two lines, and it grows with the dialog.
	QPlainTextEdit* notes = ui->notesPlainTextEdit;
	// Frame and document margin lie above and below the text, hence the doubling: a frame of 1 and
	// a margin of 4 add 10 pixels to the two lines.
	const int inner = 2 * (notes->frameWidth() + static_cast<int>(notes->document()->documentMargin()));
	notes->setMinimumHeight(2 * notes->fontMetrics().lineSpacing() + inner);
	// The form's size, or more where the fonts in use need it to show everything; on a screen
	// too short for that (720 pixels high, a title bar above), the body scrolls.
	resize(size().expandedTo(sizeHint()));

	// The braces fill the form by position, so the widgets must stay in this order.
	setTargetForm({ui->ym2608RadioButton, ui->ym2612RadioButton, ui->ym2203RadioButton, ui->ym2610bRadioButton,
				   ui->ay8910PsgRadioButton, ui->ym2149PsgRadioButton, ui->supportFmChannelsLabel, ui->supportSsgLabel,
				   ui->supportRhythmLabel, ui->supportAdpcmLabel});
}

VgmExportSettingsDialog::~VgmExportSettingsDialog()
{
	// Frees just the struct of pointers; the widgets themselves are children of the dialog and go
	// with it.
	delete ui;
}

bool VgmExportSettingsDialog::enabledGD3() const
{
	return ui->gd3GroupBox->isChecked();
}

// Release date, creator and notes have one field each and are stored as Latin-1. The encodings
// must match those listed in accept: a field checked there as UTF-16 but encoded here as Latin-1
// would pass with characters it cannot hold.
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

void VgmExportSettingsDialog::accept()
{
	// With the GD3 box off the texts are not checked, so text in a disabled tag cannot block the
	// export.
	if (enabledGD3()) {
		const auto latin1 = TagEncoding::Latin1InUtf16;
		const auto utf16 = TagEncoding::Utf16;
		// The notes sit in a multi-line editor, so they go into the second list as a plain text
		// with the multiline flag set. They are its one entry, which is why the result is read
		// with front().
		const auto notes = checkTagTexts({{ui->titleEnLineEdit, tr("Title (English)"), latin1},
										 {ui->titleJpLineEdit, tr("Title (Japanese)"), utf16},
										 {ui->authorEnLineEdit, tr("Author (English)"), latin1},
										 {ui->authorJpLineEdit, tr("Author (Japanese)"), utf16},
										 {ui->nameEnLineEdit, tr("Game name (English)"), latin1},
										 {ui->nameJpLineEdit, tr("Game name (Japanese)"), utf16},
										 {ui->systemEnLineEdit, tr("System (English)"), latin1},
										 {ui->systemJpLineEdit, tr("System (Japanese)"), utf16},
										 {ui->releaseDateLineEdit, tr("Release date"), latin1},
										 {ui->creatorLineEdit, tr("Creator"), latin1}},
										 {{tr("Notes"), getNotes(), latin1, true}});
		if (!notes) return;
		// getGD3Tag reads the editor again later, so the converted notes must be put back. Equal
		// text is left alone because setPlainText clears the undo history.
		if (getNotes() != notes->front()) ui->notesPlainTextEdit->setPlainText(notes->front());
	}
	QDialog::accept();
}
