// The Keys tab: the 70 shortcuts and the note-entry layouts.
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QToolButton>
#include "gui/configuration_dialog/configuration_dialog.h"
#include "gui/configuration_dialog/key_layout_rules.h"
#include "ui_configuration_dialog.h"

namespace
{
using SA = Configuration::ShortcutAction;
// Key cut was added last but belongs beside key release.
const std::pair<SA, const char*> SHORTCUT_ROWS[] = {
	{SA::KeyOff, QT_TRANSLATE_NOOP("ConfigurationDialog", "Key release")},
	{SA::KeyCut, QT_TRANSLATE_NOOP("ConfigurationDialog", "Key cut")},
	{SA::OctaveUp, QT_TRANSLATE_NOOP("ConfigurationDialog", "Octave up")},
	{SA::OctaveDown, QT_TRANSLATE_NOOP("ConfigurationDialog", "Octave down")},
	{SA::EchoBuffer, QT_TRANSLATE_NOOP("ConfigurationDialog", "Echo buffer")},
	{SA::PlayAndStop, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play and stop")},
	{SA::Play, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play")},
	{SA::PlayFromStart, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play from start")},
	{SA::PlayPattern, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play pattern")},
	{SA::PlayFromCursor, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play from cursor")},
	{SA::PlayFromMarker, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play from marker")},
	{SA::PlayStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Play step")},
	{SA::Stop, QT_TRANSLATE_NOOP("ConfigurationDialog", "Stop")},
	{SA::FocusOnPattern, QT_TRANSLATE_NOOP("ConfigurationDialog", "Focus on pattern editor")},
	{SA::FocusOnOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Focus on order list")},
	{SA::FocusOnInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Focus on instrument list")},
	{SA::ToggleEditJam, QT_TRANSLATE_NOOP("ConfigurationDialog", "Toggle edit/jam mode")},
	{SA::SetMarker, QT_TRANSLATE_NOOP("ConfigurationDialog", "Set marker")},
	{SA::PasteMix, QT_TRANSLATE_NOOP("ConfigurationDialog", "Paste and mix")},
	{SA::PasteOverwrite, QT_TRANSLATE_NOOP("ConfigurationDialog", "Paste and overwrite")},
	{SA::PasteInsert, QT_TRANSLATE_NOOP("ConfigurationDialog", "Paste and insert")},
	{SA::SelectAll, QT_TRANSLATE_NOOP("ConfigurationDialog", "Select all")},
	{SA::Deselect, QT_TRANSLATE_NOOP("ConfigurationDialog", "Deselect")},
	{SA::SelectRow, QT_TRANSLATE_NOOP("ConfigurationDialog", "Select row")},
	{SA::SelectColumn, QT_TRANSLATE_NOOP("ConfigurationDialog", "Select column")},
	{SA::SelectPattern, QT_TRANSLATE_NOOP("ConfigurationDialog", "Select pattern")},
	{SA::SelectOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Select order")},
	{SA::GoToStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Go to step")},
	{SA::ToggleTrack, QT_TRANSLATE_NOOP("ConfigurationDialog", "Toggle track")},
	{SA::SoloTrack, QT_TRANSLATE_NOOP("ConfigurationDialog", "Solo track")},
	{SA::Interpolate, QT_TRANSLATE_NOOP("ConfigurationDialog", "Interpolate")},
	{SA::Reverse, QT_TRANSLATE_NOOP("ConfigurationDialog", "Reverse")},
	{SA::GoToPrevOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Go to previous order")},
	{SA::GoToNextOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Go to next order")},
	{SA::ToggleBookmark, QT_TRANSLATE_NOOP("ConfigurationDialog", "Toggle bookmark")},
	{SA::PrevBookmark, QT_TRANSLATE_NOOP("ConfigurationDialog", "Previous bookmark")},
	{SA::NextBookmark, QT_TRANSLATE_NOOP("ConfigurationDialog", "Next bookmark")},
	{SA::DecreaseNote, QT_TRANSLATE_NOOP("ConfigurationDialog", "Transpose down one semitone")},
	{SA::IncreaseNote, QT_TRANSLATE_NOOP("ConfigurationDialog", "Transpose up one semitone")},
	{SA::DecreaseOctave, QT_TRANSLATE_NOOP("ConfigurationDialog", "Transpose down one octave")},
	{SA::IncreaseOctave, QT_TRANSLATE_NOOP("ConfigurationDialog", "Transpose up one octave")},
	{SA::PrevInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Previous instrument")},
	{SA::NextInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Next instrument")},
	{SA::MaskInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Mask instrument")},
	{SA::MaskVolume, QT_TRANSLATE_NOOP("ConfigurationDialog", "Mask volume")},
	{SA::EditInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Edit instrument")},
	{SA::FollowMode, QT_TRANSLATE_NOOP("ConfigurationDialog", "Follow mode")},
	{SA::DuplicateOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Duplicate order")},
	{SA::ClonePatterns, QT_TRANSLATE_NOOP("ConfigurationDialog", "Clone patterns")},
	{SA::CloneOrder, QT_TRANSLATE_NOOP("ConfigurationDialog", "Clone order")},
	{SA::ReplaceInstrument, QT_TRANSLATE_NOOP("ConfigurationDialog", "Replace instrument")},
	{SA::ExpandPattern, QT_TRANSLATE_NOOP("ConfigurationDialog", "Expand pattern")},
	{SA::ShrinkPattern, QT_TRANSLATE_NOOP("ConfigurationDialog", "Shrink pattern")},
	{SA::FineDecreaseValues, QT_TRANSLATE_NOOP("ConfigurationDialog", "Fine decrease values")},
	{SA::FineIncreaseValues, QT_TRANSLATE_NOOP("ConfigurationDialog", "Fine increase values")},
	{SA::CoarseDecreaseValues, QT_TRANSLATE_NOOP("ConfigurationDialog", "Coarse decrease values")},
	{SA::CoarseIncreaseValues, QT_TRANSLATE_NOOP("ConfigurationDialog", "Coarse increase valuse")},
	{SA::ExpandEffect, QT_TRANSLATE_NOOP("ConfigurationDialog", "Expand effect column")},
	{SA::ShrinkEffect, QT_TRANSLATE_NOOP("ConfigurationDialog", "Shrink effect column")},
	{SA::PrevHighlightedStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Previous highlighted step")},
	{SA::NextHighlightedStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Next highlighted step")},
	{SA::IncPtnSize, QT_TRANSLATE_NOOP("ConfigurationDialog", "Increase pattern size")},
	{SA::DecPtnSize, QT_TRANSLATE_NOOP("ConfigurationDialog", "Decrease pattern size")},
	{SA::IncEditStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Increase edit step")},
	{SA::DecEditStep, QT_TRANSLATE_NOOP("ConfigurationDialog", "Decrease edit step")},
	{SA::DispEffectList, QT_TRANSLATE_NOOP("ConfigurationDialog", "Display effect list")},
	{SA::PrevSong, QT_TRANSLATE_NOOP("ConfigurationDialog", "Previous song")},
	{SA::NextSong, QT_TRANSLATE_NOOP("ConfigurationDialog", "Next song")},
	{SA::JamVolumeUp, QT_TRANSLATE_NOOP("ConfigurationDialog", "Jam volume up")},
	{SA::JamVolumeDown, QT_TRANSLATE_NOOP("ConfigurationDialog", "Jam volume down")},
};

// Turns a stored text into the sequence an edit shows; an empty text gives an empty sequence, that
// is, no key assigned.
QKeySequence keyFromText(const std::string& text)
{
	return QKeySequence(QString::fromStdString(text), QKeySequence::NativeText);
}

// Portable text spells modifiers the same on every platform and in every interface language. An
// edit without a key gives an empty string.
std::string keyToText(const QKeySequenceEdit* edit)
{
	return edit->keySequence().toString(QKeySequence::PortableText).toStdString();
}
}

// Creates the shortcut rows and fills both edit maps. It has to run once, before writeKeysTab,
// customKeys or the layout reset, because those find the edits only through the maps.
void ConfigurationDialog::setupKeysTab(const Configuration& config)
{
	ui->shortcutsTreeWidget->header()->setSectionResizeMode(0, QHeaderView::Stretch);
	// A fixed section ignores dragging by the user but still obeys setColumnWidth below, while the
	// label column takes the remaining width.
	ui->shortcutsTreeWidget->header()->setSectionResizeMode(1, QHeaderView::Fixed);
	// A local copy keeps the iterators from find valid throughout the loop.
	const Configuration::ShortcutMap shortcuts = config.getShortcuts();
	const bool hasIcon = QFile::exists(":/icon/remove_inst");
	const QIcon clearIcon(":/icon/remove_inst");
	for (const auto& [action, label] : SHORTCUT_ROWS) {
		auto item = new QTreeWidgetItem();
		item->setText(0, tr(label));
		// The item must belong to the tree before setItemWidget is called for it, as the tree
		// places the widget by the item's position.
		ui->shortcutsTreeWidget->addTopLevelItem(item);
		auto box = new QWidget();
		auto layout = new QHBoxLayout(box);
		layout->setContentsMargins(0, 0, 0, 0);
		layout->setSpacing(0);
		auto it = shortcuts.find(action);
		// An action with no stored shortcut gets an empty edit instead of being left out, so the
		// user can still assign a key.
		auto edit = new QKeySequenceEdit(keyFromText(it == shortcuts.end() ? std::string() : it->second));
		// The map only borrows the edit: the layout makes it a child of box, and the tree takes
		// ownership of box in setItemWidget.
		shortcutsMap_[action] = edit;
		auto clear = new QToolButton();
		// An icon whose file is missing is not null but draws nothing: fall back to a plain cross.
		if (hasIcon) clear->setIcon(clearIcon);
		else clear->setText(QString::fromUtf8("\u00d7"));
		clear->setToolTip(tr("Clear"));
		// Clears only the widget; the configuration keeps the old shortcut until writeKeysTab
		// runs.
		connect(clear, &QToolButton::clicked, edit, &QKeySequenceEdit::clear);
		layout->addWidget(edit);
		layout->addWidget(clear);
		ui->shortcutsTreeWidget->setItemWidget(item, 1, box);
	}
	ui->shortcutsTreeWidget->setColumnWidth(1, 180);

	// The combo box entries must stand in the order of the KeyboardLayout enum, because the index
	// is cast to the enum here and back in writeKeysTab.
	ui->keyboardTypeComboBox->setCurrentIndex(static_cast<int>(config.getNoteEntryLayout()));
	// Called directly because setCurrentIndex sends no signal when the index stays the same, and
	// the custom key widgets would then keep their initial enabled state.
	on_keyboardTypeComboBox_currentIndexChanged(ui->keyboardTypeComboBox->currentIndex());

	// The position in this array is the JamKey value, so the order must follow that enum: lowCEdit
	// is 0, lowHighCEdit is 12, highCEdit is 15 and highHighDEdit is 29. Swapping two entries
	// would swap the notes their keys play.
	QKeySequenceEdit* const edits[] = {
		ui->lowCEdit, ui->lowCSEdit, ui->lowDEdit, ui->lowDSEdit, ui->lowEEdit, ui->lowFEdit,
		ui->lowFSEdit, ui->lowGEdit, ui->lowGSEdit, ui->lowAEdit, ui->lowASEdit, ui->lowBEdit,
		ui->lowHighCEdit, ui->lowHighCSEdit, ui->lowHighDEdit, ui->highCEdit, ui->highCSEdit, ui->highDEdit,
		ui->highDSEdit, ui->highEEdit, ui->highFEdit, ui->highFSEdit, ui->highGEdit, ui->highGSEdit,
		ui->highAEdit, ui->highASEdit, ui->highBEdit, ui->highHighCEdit, ui->highHighCSEdit, ui->highHighDEdit,
	};
	// The count must equal the length of edits, and customKeys runs over the same range.
	for (int k = 0; k < 30; ++k) {
		customLayoutKeysMap_[static_cast<JamKey>(k)] = edits[k];
		// The narrow key cells cannot show the edit's prompt text; an empty cell says enough.
		if (auto line = edits[k]->findChild<QLineEdit*>()) line->setPlaceholderText(QString());
	}
	// The stored layout maps key text to JamKey, so it is walked as a whole and each entry finds
	// its edit by JamKey. If two texts name the same JamKey, the one visited last is shown; a
	// JamKey without an entry leaves its edit empty.
	for (const auto& [text, key] : config.getCustomLayoutKeys()) {
		auto it = customLayoutKeysMap_.find(key);
		if (it != customLayoutKeysMap_.end()) it->second->setKeySequence(keyFromText(text));
	}
}

// Disabling the custom edits does not clear them: their keys stay visible and are still written by
// writeKeysTab, so a custom layout survives a switch to another one.
void ConfigurationDialog::on_keyboardTypeComboBox_currentIndexChanged(int index)
{
	const bool custom = index == static_cast<int>(Configuration::KeyboardLayout::Custom);
	ui->lowHighKeysTabWidget->setEnabled(custom);
	ui->customLayoutResetButton->setEnabled(custom);
}

void ConfigurationDialog::on_customLayoutResetButton_clicked()
{
	// The configuration must still be alive here. The layouts are copied into a local, so the
	// iterator below stays valid after the temporary lock is released.
	const auto layouts = config_.lock()->getMappingLayouts();
	auto it = layouts.find(Configuration::KeyboardLayout::QWERTY);
	if (it == layouts.end()) return;
	// Copies the QWERTY keys into the custom edits only, so Cancel still discards the reset. An
	// edit whose JamKey the QWERTY layout does not mention keeps its present key.
	for (const auto& [text, key] : it->second) {
		auto e = customLayoutKeysMap_.find(key);
		if (e != customLayoutKeysMap_.end()) e->second->setKeySequence(keyFromText(text));
	}
}

// Lists the edits in JamKey order from 0 to 29, with an empty text where no key is set. The order
// is fixed by the loop, since the unordered map has none of its own.
std::vector<std::pair<JamKey, std::string>> ConfigurationDialog::customKeys() const
{
	std::vector<std::pair<JamKey, std::string>> keys;
	for (int k = 0; k < 30; ++k) {
		const JamKey key = static_cast<JamKey>(k);
		// at() is needed in a const method, and it throws if setupKeysTab has not filled the map.
		keys.emplace_back(key, keyToText(customLayoutKeysMap_.at(key)));
	}
	return keys;
}

void ConfigurationDialog::writeKeysTab(Configuration& config)
{
	// Built from nothing, so the configuration receives exactly the actions listed in
	// SHORTCUT_ROWS; a cleared shortcut is handed over as an empty text, not left out.
	Configuration::ShortcutMap shortcuts;
	for (const auto& [action, edit] : shortcutsMap_) shortcuts[action] = keyToText(edit);
	config.setShortcuts(shortcuts);
	config.setNoteEntryLayout(static_cast<Configuration::KeyboardLayout>(ui->keyboardTypeComboBox->currentIndex()));
	// customKeys gives pairs of JamKey and text, while the configuration wants them the other way
	// round; buildCustomLayout makes that form. This happens whichever layout is chosen in the
	// combo box.
	config.setCustomLayoutKeys(key_layout_rules::buildCustomLayout(customKeys()).layout);
}
