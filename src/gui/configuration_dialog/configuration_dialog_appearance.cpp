// The Appearance tab (colours and fonts) and the Formats tab (FM envelope text sets).
#include <QCoreApplication>
#include <QSettings>
#include <QTreeWidgetItem>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "gui/configuration_dialog/color_scheme_rows.h"
#include "gui/configuration_dialog/configuration_dialog.h"
#include "gui/configuration_dialog/envelope_set_list.h"
#include "gui/configuration_dialog/fm_envelope_set_edit_dialog.h"
#include "gui/configuration_dialog/font_info_widget.h"
#include "ui_configuration_dialog.h"

// Carries colours, fonts and FM envelope sets between the dialog's widgets and the objects that
// hold them. The colour tree is the working copy of the palette: loading a scheme fills it,
// editing changes one cell, and saving reads it back. Its items are found by group and row
// position, so buildColorTree has to run before anything reads or fills the cells. Envelope sets
// live in fmEnvelopeTexts_, where list row i stands for element i; updateEnvelopeSetUi restores
// that match after a set is added or removed.
ConfigurationDialog::Prompts& configurationDialogPrompts();

namespace
{
// The colour fills the cell; its name is written over it in black or white, whichever stands out,
// so a white or a near-background colour still shows as a cell and can be told apart.
void setColorCell(QTreeWidgetItem& item, const QColor& color)
{
	// The background role keeps the full QColor, alpha included, and is what later reads take
	// back; the text is for display only.
	item.setData(1, Qt::BackgroundRole, color);
	const double luma = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
	// Pure green has luma 0.587 and gets black text, pure red has 0.299 and gets white. A colour
	// less than half opaque counts as light whatever its luma.
	const bool light = color.alphaF() < 0.5 || luma > 0.55;
	item.setData(1, Qt::ForegroundRole, QColor(light ? Qt::black : Qt::white));
	// Qt puts alpha first in the long form: red with alpha 128 reads #80ff0000, opaque red
	// #ff0000.
	item.setText(1, color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb));
}

QString schemeFilter()
{
	return ConfigurationDialog::tr("ini file (*.ini)") + ";;" + ConfigurationDialog::tr("All files (*)");
}

QString skinsDir()
{
	return QCoreApplication::applicationDirPath() + "/skins";
}

// A scheme file holds at least one of the palette's colour groups; anything
// else (a settings file of another program, a text file) is no scheme.
bool looksLikeColorScheme(const QString& path)
{
	QSettings settings(path, QSettings::IniFormat);
	// A file that does not exist is no error to QSettings; it has no groups and fails the search
	// below instead.
	if (settings.status() != QSettings::NoError) return false;
	const QStringList groups = settings.childGroups();
	for (const char* g : {"PatternEditor", "OrderList", "InstrumentList", "Oscilloscope"})
		if (groups.contains(g)) return true;
	return false;
}

// Ties a font widget to its getter and setter through member pointers. setupFonts and writeFonts
// walk the same table, so a new row is both loaded and stored.
struct FontRow
{
	FontInfoWidget* Ui::ConfigurationDialog::*widget;
	std::string (Configuration::*get)() const;
	void (Configuration::*set)(const std::string&);
};
const FontRow FONT_ROWS[] = {
	{&Ui::ConfigurationDialog::ptnHdFontInfoWidget, &Configuration::getPatternEditorHeaderFont,
	 &Configuration::setPatternEditorHeaderFont},
	{&Ui::ConfigurationDialog::ptnRowFontInfoWidget, &Configuration::getPatternEditorRowsFont,
	 &Configuration::setPatternEditorRowsFont},
	{&Ui::ConfigurationDialog::odrHdFontInfoWidget, &Configuration::getOrderListHeaderFont,
	 &Configuration::setOrderListHeaderFont},
	{&Ui::ConfigurationDialog::odrRowFontInfoWidget, &Configuration::getOrderListRowsFont,
	 &Configuration::setOrderListRowsFont},
};
}

// Items are appended in the order of color_scheme_rows::groups(), which the two copying methods
// below rely on. A second call would append all groups again.
void ConfigurationDialog::buildColorTree()
{
	for (const auto& group : color_scheme_rows::groups()) {
		auto top = new QTreeWidgetItem(ui->colorsTreeWidget);
		top->setText(0, tr(group.label));
		for (const auto& row : group.rows) {
			auto child = new QTreeWidgetItem(top);
			child->setText(0, tr(row.label));
		}
	}
}

void ConfigurationDialog::updateColorTreeFrom(const ColorPalette* palette)
{
	if (!palette) return;
	const auto& groups = color_scheme_rows::groups();
	for (size_t g = 0; g < groups.size(); ++g) {
		QTreeWidgetItem* top = ui->colorsTreeWidget->topLevelItem(static_cast<int>(g));
		for (size_t r = 0; r < groups[g].rows.size(); ++r)
			setColorCell(*top->child(static_cast<int>(r)), palette->*(groups[g].rows[r].member));
	}
}

// The reverse of updateColorTreeFrom; it takes the colours from the background role and does not
// parse the cell text.
void ConfigurationDialog::setPaletteFromColorTree(ColorPalette* palette)
{
	if (!palette) return;
	const auto& groups = color_scheme_rows::groups();
	for (size_t g = 0; g < groups.size(); ++g) {
		QTreeWidgetItem* top = ui->colorsTreeWidget->topLevelItem(static_cast<int>(g));
		for (size_t r = 0; r < groups[g].rows.size(); ++r)
			palette->*(groups[g].rows[r].member) =
				top->child(static_cast<int>(r))->data(1, Qt::BackgroundRole).value<QColor>();
	}
}

void ConfigurationDialog::on_colorEditPushButton_clicked()
{
	QTreeWidgetItem* item = ui->colorsTreeWidget->currentItem();
	// Group headings have no parent and carry no colour, so only child rows can be edited.
	if (!item || !item->parent()) return;
	const QColor initial = item->data(1, Qt::BackgroundRole).value<QColor>();
	if (auto color = configurationDialogPrompts().color(this, initial)) setColorCell(*item, *color);
}

void ConfigurationDialog::on_colorLoadPushButton_clicked()
{
	const QString file = configurationDialogPrompts().openFile(this, tr("Open color scheme"), skinsDir(), schemeFilter());
	if (file.isNull() || file.isEmpty()) return;
	// Loading into a scratch palette leaves the tree and its unsaved edits untouched when the file
	// is rejected.
	ColorPalette fresh;
	// The loader refuses oversized and unreadable files before anything parses them.
	if (!io::loadPalette(file, &fresh) || !looksLikeColorScheme(file)) {
		configurationDialogPrompts().critical(this, tr("Error"),
											  tr("An unknown error occurred while loading the color scheme."));
		return;
	}
	updateColorTreeFrom(&fresh);
}

void ConfigurationDialog::on_colorSavePushButton_clicked()
{
	QString file = configurationDialogPrompts().saveFile(this, tr("Save color scheme"), skinsDir(), schemeFilter());
	if (file.isNull() || file.isEmpty()) return;
	// A name typed as "warm" is saved as "warm.ini".
	if (!file.endsWith(".ini")) file += ".ini";
	ColorPalette fresh;
	// Saves what the tree shows, including edits not yet applied to the program's palette.
	setPaletteFromColorTree(&fresh);
	// The reason is said as for a failed save of the settings.
	QString why;
	if (!io::savePalette(file, &fresh, &why))
		configurationDialogPrompts().critical(this, tr("Error"), tr("Failed to save the color scheme.") + " " + why);
}

void ConfigurationDialog::setupFonts(const Configuration& config)
{
	for (const FontRow& row : FONT_ROWS) {
		// An empty setting (no font chosen yet) shows the default font; QFont would warn on it.
		QFont font;
		const std::string text = (config.*row.get)();
		if (!text.empty()) font.fromString(QString::fromStdString(text));
		(ui.get()->*row.widget)->setFontInfo(font);
	}
}

void ConfigurationDialog::writeFonts(Configuration& config)
{
	for (const FontRow& row : FONT_ROWS)
		(config.*row.set)((ui.get()->*row.widget)->getFontInfo().toString().toStdString());
}

void ConfigurationDialog::updateEnvelopeSetUi()
{
	// Sorting must come before the list is filled, or the rows would no longer match the vector's
	// indexes.
	envelope_set_list::sortByName(fmEnvelopeTexts_);
	// Clearing also drops the current row, so a caller that wants a set selected must select it
	// again afterwards.
	ui->envelopeTypeListWidget->clear();
	for (const FMEnvelopeText& set : fmEnvelopeTexts_)
		ui->envelopeTypeListWidget->addItem(QString::fromStdString(set.name));
	ui->addEnvelopeSetPushButton->setEnabled(fmEnvelopeTexts_.size()
											 < static_cast<size_t>(Configuration::MAX_FM_ENVELOPE_TEXTS));
}

void ConfigurationDialog::on_addEnvelopeSetPushButton_clicked()
{
	if (fmEnvelopeTexts_.size() >= static_cast<size_t>(Configuration::MAX_FM_ENVELOPE_TEXTS)) return;
	// The number comes from the count, so names can repeat: with "Set 1" removed from three sets,
	// the next one is a second "Set 3".
	const QString name = tr("Set %1").arg(fmEnvelopeTexts_.size() + 1);
	fmEnvelopeTexts_.push_back({name.toStdString(), {}});
	updateEnvelopeSetUi();
	// The sort keeps equal names in order, so the last twin is the set just added.
	for (int row = ui->envelopeTypeListWidget->count() - 1; row >= 0; --row) {
		if (ui->envelopeTypeListWidget->item(row)->text() == name) {
			ui->envelopeTypeListWidget->setCurrentRow(row);
			break;
		}
	}
}

void ConfigurationDialog::on_removeEnvelopeSetpushButton_clicked()
{
	const int row = ui->envelopeTypeListWidget->currentRow();
	// With nothing selected the row is -1; it is tested before the cast, which would turn it into
	// a huge index.
	if (row < 0 || static_cast<size_t>(row) >= fmEnvelopeTexts_.size()) return;
	fmEnvelopeTexts_.erase(fmEnvelopeTexts_.begin() + row);
	updateEnvelopeSetUi();
}

void ConfigurationDialog::on_editEnvelopeSetPushButton_clicked()
{
	const int row = ui->envelopeTypeListWidget->currentRow();
	if (row < 0 || static_cast<size_t>(row) >= fmEnvelopeTexts_.size()) return;
	FMEnvelopeSetEditDialog dialog(fmEnvelopeTexts_[static_cast<size_t>(row)].types, this);
	dialog.setWindowTitle(dialog.windowTitle() + ": " + ui->envelopeSetNameLineEdit->text());
	// The sub-dialog runs between the first range check and this one, so the row is checked again
	// before the accepted set replaces the old one.
	if (configurationDialogPrompts().exec(dialog) && static_cast<size_t>(row) < fmEnvelopeTexts_.size())
		fmEnvelopeTexts_[static_cast<size_t>(row)].types = dialog.getSet();
}

void ConfigurationDialog::on_envelopeSetNameLineEdit_textChanged(const QString& text)
{
	const int row = ui->envelopeTypeListWidget->currentRow();
	if (row < 0 || static_cast<size_t>(row) >= fmEnvelopeTexts_.size()) return;
	// The list is not sorted again while the user types, so the row keeps pointing at the same set
	// until the next updateEnvelopeSetUi.
	fmEnvelopeTexts_[static_cast<size_t>(row)].name = text.toStdString();
	ui->envelopeTypeListWidget->item(row)->setText(text);
}

void ConfigurationDialog::on_envelopeTypeListWidget_currentRowChanged(int currentRow)
{
	const bool on = currentRow >= 0;
	ui->editEnvelopeSetPushButton->setEnabled(on);
	ui->removeEnvelopeSetpushButton->setEnabled(on);
	ui->envelopeSetNameLineEdit->setEnabled(on);
	// Setting the text fires the edit's textChanged, which writes the same name back to the row
	// that has just become current.
	if (on) ui->envelopeSetNameLineEdit->setText(ui->envelopeTypeListWidget->item(currentRow)->text());
}
