/*
 * Carries settings from the configuration and the palette into the dialog's widgets and back. The
 * constructor fills the tabs; the stored settings change only when OK or Apply is pressed. Both
 * ways call validate() first and then reach writeBack() through on_ConfigurationDialog_accepted().
 * File, colour and message boxes go through one shared set of prompt functions, which setPrompts()
 * can replace. The configuration is held weakly and must outlive the dialog.
 */
#include "gui/configuration_dialog/configuration_dialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QMessageBox>
#include <QPushButton>
#include "audio/audio_stream.h"
#include "configuration/color_palette.h"
#include "gui/common/note_name_manager.h"
#include "gui/configuration_dialog/key_layout_rules.h"
#include "ui_configuration_dialog.h"

namespace
{
struct NotationSystemEntry
{
	const char* name;
	NoteNotationSystem system;
};
// The combo box is filled in this order, and its index is used as an index into this array by the
// preview and by writeBack().
const NotationSystemEntry NOTATION_SYSS[] = {
	{QT_TRANSLATE_NOOP("NotationSystem", "English"), NoteNotationSystem::ENGLISH},
	{QT_TRANSLATE_NOOP("NotationSystem", "German"), NoteNotationSystem::GERMAN},
};

// Keeps the getter and setter of one switch together, so that loading and saving a row reach the
// same setting.
struct GeneralFlag
{
	const char* description;
	bool (Configuration::*get)() const;
	void (Configuration::*set)(bool);
};
using C = Configuration;
// Entry n belongs to row n of the list in the form. The loops count the rows of the list and not
// these entries, so the array needs an entry for each row, in the same order; an entry out of
// place would tie a check box to another setting.
const GeneralFlag GENERAL_FLAGS[] = {
	{QT_TR_NOOP("Wrap the cursor around the edges of the pattern editor."), &C::getWarpCursor, &C::setWarpCursor},
	{QT_TR_NOOP("Move to the previous or next order when reaching the top or bottom in the pattern editor."),
	 &C::getWarpAcrossOrders, &C::setWarpAcrossOrders},
	{QT_TR_NOOP("Display row numbers and the playback position on the status bar in hexadecimal."),
	 &C::getShowRowNumberInHex, &C::setShowRowNumberInHex},
	{QT_TR_NOOP("Preview the previous and next orders in the pattern editor."), &C::getShowPreviousNextOrders,
	 &C::setShowPreviousNextOrders},
	{QT_TR_NOOP("Create a backup copy of the existing file when saving a module."), &C::getBackupModule,
	 &C::setBackupModule},
	{QT_TR_NOOP("Don't select the whole track when double-clicking in the pattern editor."),
	 &C::getDontSelectOnDoubleClick, &C::setDontSelectOnDoubleClick},
	{QT_TR_NOOP("Reverse the order of FM volume so that 00 is the quietest in the pattern editor."),
	 &C::getReverseFMVolumeOrder, &C::setReverseFMVolumeOrder},
	{QT_TR_NOOP("Automatically move the cursor right after entering effects in the pattern editor."),
	 &C::getMoveCursorToRight, &C::setMoveCursorToRight},
	{QT_TR_NOOP("Reconstruct the current channel's state from previous orders upon playing."),
	 &C::getRetrieveChannelState, &C::setRetrieveChannelState},
	{QT_TR_NOOP("Translate to your language from the next launch. See readme to check supported languages."),
	 &C::getEnableTranslation, &C::setEnableTranslation},
	{QT_TR_NOOP("Display FM detune values as signed numbers in the FM envelope editor."),
	 &C::getShowFMDetuneAsSigned, &C::setShowFMDetuneAsSigned},
	{QT_TR_NOOP("Automatically fill 00 to the effect value column upon entering an effect ID."),
	 &C::getFill00ToEffectValue, &C::setFill00ToEffectValue},
	{QT_TR_NOOP("Move the cursor with the horizontal scroll bar in the order list and the pattern editor."),
	 &C::getMoveCursorByHScroll, &C::setMoveCursorByHScroll},
	{QT_TR_NOOP("Overwrite unused and unedited instrument properties when creating new properties. If disabled, "
				"override unused properties regardless of editing."),
	 &C::getOverwriteUnusedUnedited, &C::setOverwriteUnusedUnedited},
	{QT_TR_NOOP("Only send samples used by instruments to the ADPCM memory. It is recommended to turn this off if "
				"you change ADPCM samples frequently due to the high cost of rewriting.."),
	 &C::getWriteOnlyUsedSamples, &C::setWriteOnlyUsedSamples},
	{QT_TR_NOOP("Automatically update the instrument number in patterns when an instrument's number is changed."),
	 &C::getReflectInstNumChange, &C::setReflectInstNumChange},
	{QT_TR_NOOP("Set maximum volume during jam mode. When unchecked, the volume is changed by the volume spinbox."),
	 &C::getFixJammingVolume, &C::setFixJammingVolume},
	{QT_TR_NOOP("Automatically mute tracks when they are hidden."), &C::getMuteHiddenTracks, &C::setMuteHiddenTracks},
	{QT_TR_NOOP("Restore the previous track visibility on startup."), &C::getRestoreTrackVisibility,
	 &C::setRestoreTrackVisibility},
	{QT_TR_NOOP("Move pasted pattern data outside the rows of the current frame to subsequent frames."),
	 &C::getOverflowPaste, &C::setOverflowPaste},
};

ConfigurationDialog::Prompts defaultPrompts()
{
	ConfigurationDialog::Prompts p;
	// Qt returns a null string when the user cancels, here and in the save prompt.
	p.openFile = [](QWidget* w, const QString& c, const QString& d, const QString& f) {
		return QFileDialog::getOpenFileName(w, c, d, f);
	};
	p.saveFile = [](QWidget* w, const QString& c, const QString& d, const QString& f) {
		return QFileDialog::getSaveFileName(w, c, d, f);
	};
	// An empty optional means that the user cancelled, so a caller can tell that from a chosen
	// colour.
	p.color = [](QWidget* w, const QColor& initial) -> std::optional<QColor> {
		QColorDialog dialog(initial, w);
		dialog.setOption(QColorDialog::ShowAlphaChannel);
		if (dialog.exec() == QDialog::Accepted) return dialog.currentColor();
		return std::nullopt;
	};
	p.exec = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
	p.critical = [](QWidget* w, const QString& t, const QString& m) { QMessageBox::critical(w, t, m); };
	p.information = [](QWidget* w, const QString& t, const QString& m) { QMessageBox::information(w, t, m); };
	p.warning = [](QWidget* w, const QString& t, const QString& m) { QMessageBox::warning(w, t, m); };
	return p;
}

ConfigurationDialog::Prompts& prompts()
{
	// One set for all dialogs, built on first use. The reference lets setPrompts() and
	// resetPrompts() assign to it.
	static ConfigurationDialog::Prompts p = defaultPrompts();
	return p;
}
}

void ConfigurationDialog::setPrompts(Prompts p)
{
	// Gaps are filled from the defaults and not from the set in force, so a caller may give just
	// one function, but those given in an earlier call are dropped.
	const Prompts d = defaultPrompts();
	if (!p.openFile) p.openFile = d.openFile;
	if (!p.saveFile) p.saveFile = d.saveFile;
	if (!p.color) p.color = d.color;
	if (!p.exec) p.exec = d.exec;
	if (!p.critical) p.critical = d.critical;
	if (!p.information) p.information = d.information;
	if (!p.warning) p.warning = d.warning;
	prompts() = std::move(p);
}

void ConfigurationDialog::resetPrompts()
{
	prompts() = defaultPrompts();
}

ConfigurationDialog::ConfigurationDialog(std::weak_ptr<Configuration> config, std::weak_ptr<ColorPalette> palette,
										 std::weak_ptr<const AudioStream> stream, QWidget* parent)
	: QDialog(parent), ui(new Ui::ConfigurationDialog), config_(config), palette_(palette), stream_(stream)
{
	ui->setupUi(this);
	// Takes away the "?" button that Windows puts on the title bar of dialogs.
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	// Apply leaves the dialog open, so done() and the accepted signal play no part, and the check
	// and the saving are called here. The signal comes last, so that its receivers read the new
	// settings.
	connect(ui->buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
		if (!validate()) return;
		on_ConfigurationDialog_accepted();
		emit applyPressed();
	});
	// The combo's index signal carries no text; the handlers take the chosen name.
	connect(ui->audioApiComboBox, &QComboBox::currentTextChanged, this,
			&ConfigurationDialog::on_audioApiComboBox_currentIndexChanged);
	connect(ui->midiApiComboBox, &QComboBox::currentTextChanged, this,
			&ConfigurationDialog::on_midiApiComboBox_currentIndexChanged);

	auto c = config_.lock();
	setupGeneralTab(*c);
	setupKeysTab(*c);
	// Needed here because setupGeneralTab() fills the combo box with its signals blocked, so
	// nothing has named the key labels yet.
	updateNoteNames();
	setupSoundTab(*c);
	setupMixerTab(*c);
	fmEnvelopeTexts_ = c->getFMEnvelopeTexts();
	// The settings file keeps no longer name, nor more sets than the Add button makes.
	ui->envelopeSetNameLineEdit->setMaxLength(Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH);
	updateEnvelopeSetUi();
	ui->colorsTreeWidget->setColumnWidth(0, 250);
	buildColorTree();
	auto p = palette_.lock();
	updateColorTreeFrom(p.get());
	setupFonts(*c);
}

ConfigurationDialog::~ConfigurationDialog() = default;

void ConfigurationDialog::setupGeneralTab(const Configuration& config)
{
	for (int row = 0; row < ui->generalSettingsListWidget->count(); ++row) {
		QListWidgetItem* item = ui->generalSettingsListWidget->item(row);
		const GeneralFlag& flag = GENERAL_FLAGS[row];
		item->setData(Qt::CheckStateRole, (config.*flag.get)() ? Qt::Checked : Qt::Unchecked);
		// Kept with the item, so the selection handler can show the text without going back to the
		// flag array.
		item->setData(Qt::UserRole, tr(flag.description));
	}
	ui->pageJumpLengthSpinBox->setValue(static_cast<int>(config.getPageJumpLength()));
	ui->waveViewRateSpinBox->setValue(config.getFrameRate());

	// The first item added moves the index from -1 to 0. Unblocked, that would run the preview
	// handler while the combo box is still being filled.
	const QSignalBlocker blocker(ui->noteNameComboBox);
	for (const NotationSystemEntry& e : NOTATION_SYSS) {
		ui->noteNameComboBox->addItem(QCoreApplication::translate("NotationSystem", e.name));
		// The item just added is the last one, hence count() - 1 below. If the stored number
		// matches no entry, the first item stays selected.
		if (static_cast<int>(e.system) == config.getNotationSystem())
			ui->noteNameComboBox->setCurrentIndex(ui->noteNameComboBox->count() - 1);
	}
}

void ConfigurationDialog::on_generalSettingsListWidget_itemSelectionChanged()
{
	QListWidgetItem* item = ui->generalSettingsListWidget->currentItem();
	// With no current item the description is left blank.
	const QString text = item ? item->data(Qt::UserRole).toString() : QString();
	ui->descPlainTextEdit->setPlainText(tr("Description: %1").arg(text));
}

void ConfigurationDialog::updateNoteNames()
{
	const NoteNameManager& m = NoteNameManager::getManager();
	// Both arrays run upwards in semitones from C, because the loop below takes the position as
	// the semitone.
	QLabel* const low[] = {ui->lowCLabel, ui->lowCSLabel, ui->lowDLabel, ui->lowDSLabel, ui->lowELabel,
						   ui->lowFLabel, ui->lowFSLabel, ui->lowGLabel, ui->lowGSLabel, ui->lowALabel,
						   ui->lowASLabel, ui->lowBLabel, ui->lowHighCLabel, ui->lowHighCSLabel, ui->lowHighDLabel};
	QLabel* const high[] = {ui->highCLabel, ui->highCSLabel, ui->highDLabel, ui->highDSLabel, ui->highELabel,
							ui->highFLabel, ui->highFSLabel, ui->highGLabel, ui->highGSLabel, ui->highALabel,
							ui->highASLabel, ui->highBLabel, ui->highHighCLabel, ui->highHighCSLabel,
							ui->highHighDLabel};
	for (int i = 0; i < 15; ++i) {
		// Each row covers an octave and three more keys: positions 12, 13 and 14 wrap to semitones
		// 0, 1 and 2. The key signature is fixed, so the black keys are spelled the same way
		// whatever the module uses.
		const QString name = m.getNoteName(i % 12, KeySignature::E);
		low[i]->setText(name);
		high[i]->setText(name);
	}
}

void ConfigurationDialog::on_noteNameComboBox_currentIndexChanged(int index)
{
	// The index is -1 when nothing is selected.
	if (index < 0 || index >= static_cast<int>(std::size(NOTATION_SYSS))) return;
	NoteNameManager& m = NoteNameManager::getManager();
	m.setNotationSystem(NOTATION_SYSS[index].system);
	// Has to run before the configured system is put back: the labels take their texts now and
	// keep them afterwards.
	updateNoteNames();
	// Only a preview: the program keeps the configured names until OK or Apply.
	const int configured = config_.lock()->getNotationSystem();
	for (const NotationSystemEntry& e : NOTATION_SYSS)
		if (static_cast<int>(e.system) == configured) m.setNotationSystem(e.system);
}

bool ConfigurationDialog::validate()
{
	// The layout is built from the key fields as they stand, and only its list of duplicates is
	// used here.
	const auto result = key_layout_rules::buildCustomLayout(customKeys());
	if (result.duplicates.empty()) return true;
	QStringList keys;
	for (const std::string& k : result.duplicates) keys << QString::fromStdString(k);
	// Brings the key fields into view before the warning opens, so the user finds them on closing
	// it.
	ui->tabWidget->setCurrentWidget(ui->keysTab);
	prompts().warning(this, tr("Configuration"),
					  tr("The key %1 is set to more than one note of the custom layout. "
						 "Give each note its own key.")
						  .arg(keys.join(", ")));
	return false;
}

void ConfigurationDialog::done(int result)
{
	// OK and Cancel both end here. Returning early keeps the dialog open and the accepted signal
	// unsent, so nothing is saved while a key is used twice. Cancel skips the check, or a
	// duplicate would trap the user in the dialog.
	if (result == QDialog::Accepted && !validate()) return;
	QDialog::done(result);
}

void ConfigurationDialog::on_ConfigurationDialog_accepted()
{
	// OK arrives here through the accepted signal, which Qt connects by the slot's name, and Apply
	// by a direct call.
	writeBack();
}

// Does not validate; both ways in have done so.
bool ConfigurationDialog::writeBack()
{
	auto c = config_.lock();
	// Mirrors the loop of setupGeneralTab(): the same row picks the same flag.
	for (int row = 0; row < ui->generalSettingsListWidget->count(); ++row) {
		const bool on = ui->generalSettingsListWidget->item(row)->checkState() == Qt::Checked;
		(c.get()->*GENERAL_FLAGS[row].set)(on);
	}
	c->setPageJumpLength(static_cast<std::size_t>(ui->pageJumpLengthSpinBox->value()));
	c->setFrameRate(ui->waveViewRateSpinBox->value());
	const int idx = ui->noteNameComboBox->currentIndex();
	// Without a selection the stored system is left as it was.
	if (idx >= 0) c->setNotationSystem(static_cast<int>(NOTATION_SYSS[idx].system));

	writeKeysTab(*c);
	// Only remembered here. The notice opens a modal box, so it waits until the remaining
	// settings, the palette and the fonts have been written.
	const bool emulatorChanged = writeSoundTab(*c);
	writeMixerTab(*c);

	updateEnvelopeSetUi();
	c->setFMEnvelopeTexts(fmEnvelopeTexts_);

	auto p = palette_.lock();
	setPaletteFromColorTree(p.get());
	writeFonts(*c);

	if (emulatorChanged)
		prompts().information(this, tr("Configuration"),
							  tr("The change of emulator will be effective after restarting the program."));
	return true;
}

// Used by the tab files through the shared prompt set.
ConfigurationDialog::Prompts& configurationDialogPrompts()
{
	// The set itself is hidden in the unnamed namespace. This hands out the same object and not a
	// copy, so functions given to setPrompts() take effect in the tab files too.
	return prompts();
}
