/*
 * Drives the configuration dialog through its child widgets, looked up by object name, and checks
 * what reaches the Configuration and ColorPalette handed to it. The fixture swaps the dialog's
 * prompts for lambdas over its own fields, so a test sets an answer such as nextOpen, nextColor or
 * execSub, clicks a button, and then reads the recorded messages. Settings meant as a starting
 * point go into config or stream before open(), since the dialog is constructed there. Most tests
 * then press OK, Apply or Cancel and compare the configuration with its earlier state. One test
 * works on the envelope set editor alone, without the fixture.
 */
#include "gui/configuration_dialog/configuration_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QGroupBox>
#include <gtest/gtest.h>
#include "gui/support/widget_lookup.h"
#include "configuration/color_palette.h"
#include "configuration/configuration_handler.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/common/note_name_manager.h"
#include "gui/configuration_dialog/fake_audio_stream.h"
#include "gui/configuration_dialog/fm_envelope_set_edit_dialog.h"
#include "gui/configuration_dialog/font_info_widget.h"

namespace
{
using gui_test::child;

// The fixture shares its configuration, palette and stream with the dialogs it opens and keeps its
// own pointers to them, so a test can read a setting after OK without asking the dialog.
class ConfigurationDialogTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	std::shared_ptr<FakeAudioStream> stream = std::make_shared<FakeAudioStream>();
	QStringList messages;
	// Answers of the two file prompts. Left unset they are null strings, which is also what Qt's
	// own file dialogs return when the user cancels.
	QString nextOpen, nextSave;
	// An empty optional stands for a colour prompt that was closed without a choice.
	std::optional<QColor> nextColor;
	// Runs in place of a sub-dialog's modal loop, so a test cannot hang waiting for a user. The
	// result says whether the sub-dialog was accepted; the default declines.
	std::function<bool(QDialog&)> execSub = [](QDialog&) { return false; };

	void SetUp() override
	{
		ConfigurationDialog::Prompts p;
		// The lambdas capture the fixture, not the values, so an answer may be changed between two
		// clicks of the same dialog.
		p.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return nextOpen; };
		p.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) { return nextSave; };
		p.color = [this](QWidget*, const QColor&) { return nextColor; };
		p.exec = [this](QDialog& d) { return execSub(d); };
		// Errors, notes and warnings share one recorder as "title: text". A test can therefore
		// check the wording and the number of messages, but not which of the three kinds was
		// shown.
		const auto record = [this](QWidget*, const QString& title, const QString& text) {
			messages << title + ": " + text;
		};
		p.critical = record;
		p.information = record;
		p.warning = record;
		// Installed through the class and not through one dialog, so it covers a second or third
		// dialog opened in the same test.
		ConfigurationDialog::setPrompts(p);
	}
	// The installed lambdas point into this fixture, which is destroyed after the test; left in
	// place they would be called with a dangling pointer.
	void TearDown() override { ConfigurationDialog::resetPrompts(); }
	std::unique_ptr<ConfigurationDialog> open()
	{
		// Reads config at the time of the call, which lets the table test put in a fresh
		// Configuration before each dialog.
		return std::make_unique<ConfigurationDialog>(config, palette, stream);
	}
	static QPushButton* button(ConfigurationDialog& d, QDialogButtonBox::StandardButton b)
	{
		// Finds the button by its standard role, so the lookup does not depend on the button's
		// text or its translation.
		return child<QDialogButtonBox>(d, "buttonBox")->button(b);
	}
};

// Each widget that edits a setting, changed in the dialog and written back by OK.
TEST_F(ConfigurationDialogTest, each_page_writes_its_settings)
{
	// One edit and the check of its result. The check must be false for a default Configuration,
	// because it is also evaluated before OK; a new case therefore needs a value that differs from
	// the default.
	struct Case
	{
		const char* what;
		std::function<void(ConfigurationDialog&)> change;
		std::function<bool(const Configuration&)> written;
	};
	// Combo box and list cases select by index, so they also pin the order of the entries: sample
	// rate index 6 has to mean 55466 and layout index 3 AZERTY. The FM slider counts in tenths, 37
	// for 3.7, and is compared with a small tolerance because 3.7 has no exact binary form.
	const Case cases[] = {
		{"a general flag",
		 [](ConfigurationDialog& d) {
			 // This flag is on by default, so the case switches it off; most other cases switch
			 // something on.
			 child<QListWidget>(d, "generalSettingsListWidget")->item(4)->setCheckState(Qt::Unchecked);
		 },
		 [](const Configuration& c) { return !c.getBackupModule(); }},
		{"the last general flag",
		 [](ConfigurationDialog& d) {
			 child<QListWidget>(d, "generalSettingsListWidget")->item(19)->setCheckState(Qt::Checked);
		 },
		 [](const Configuration& c) { return c.getOverflowPaste(); }},
		{"page jump", [](ConfigurationDialog& d) { child<QSpinBox>(d, "pageJumpLengthSpinBox")->setValue(16); },
		 [](const Configuration& c) { return c.getPageJumpLength() == 16; }},
		{"wave view rate", [](ConfigurationDialog& d) { child<QSpinBox>(d, "waveViewRateSpinBox")->setValue(60); },
		 [](const Configuration& c) { return c.getFrameRate() == 60; }},
		{"notation", [](ConfigurationDialog& d) { child<QComboBox>(d, "noteNameComboBox")->setCurrentIndex(1); },
		 [](const Configuration& c) { return c.getNotationSystem() == 1; }},
		{"zero wait", [](ConfigurationDialog& d) { child<QCheckBox>(d, "zeroWaitWriteCheckBox")->setChecked(true); },
		 [](const Configuration& c) { return c.getImmediateWriteModeEnabled(); }},
		{"audio back end and device",
		 [](ConfigurationDialog& d) {
			 // The back end comes first because choosing it refills the device list. "orris_null"
			 // is not PulseAudio's default in the fake stream, so finding it in the configuration
			 // proves that the explicit choice was stored.
			 child<QComboBox>(d, "audioApiComboBox")->setCurrentText("PulseAudio");
			 child<QComboBox>(d, "audioDeviceComboBox")->setCurrentText("orris_null");
		 },
		 [](const Configuration& c) { return c.getSoundAPI() == "PulseAudio" && c.getSoundDevice() == "orris_null"; }},
		{"real chip", [](ConfigurationDialog& d) { child<QComboBox>(d, "realChipComboBox")->setCurrentIndex(2); },
		 [](const Configuration& c) { return c.getRealChipInterface() == 2; }},
		{"midi switch", [](ConfigurationDialog& d) { child<QGroupBox>(d, "midiInputGroupBox")->setChecked(true); },
		 [](const Configuration& c) { return c.getMidiEnabled(); }},
		{"sample rate", [](ConfigurationDialog& d) { child<QComboBox>(d, "sampleRateComboBox")->setCurrentIndex(6); },
		 [](const Configuration& c) { return c.getSampleRate() == 55466; }},
		{"resampler", [](ConfigurationDialog& d) { child<QComboBox>(d, "resamplerComboBox")->setCurrentIndex(2); },
		 [](const Configuration& c) { return c.getResamplerType() == 2; }},
		{"buffer", [](ConfigurationDialog& d) { child<QSlider>(d, "bufferLengthHorizontalSlider")->setValue(250); },
		 [](const Configuration& c) { return c.getBufferLength() == 250; }},
		{"master level", [](ConfigurationDialog& d) { child<LabeledVerticalSlider>(d, "masterMixerSlider")->setValue(150); },
		 [](const Configuration& c) { return c.getMixerVolumeMaster() == 150; }},
		{"fm level", [](ConfigurationDialog& d) { child<LabeledVerticalSlider>(d, "fmMixerSlider")->setValue(37); },
		 [](const Configuration& c) { return std::abs(c.getMixerVolumeFM() - 3.7) < 1e-9; }},
		{"layout", [](ConfigurationDialog& d) { child<QComboBox>(d, "keyboardTypeComboBox")->setCurrentIndex(3); },
		 [](const Configuration& c) { return c.getNoteEntryLayout() == Configuration::KeyboardLayout::AZERTY; }},
		{"a shortcut",
		 [](ConfigurationDialog& d) {
			 // Shortcut rows are addressed by position: row 2 has to be OctaveUp. The key editor
			 // sits inside the widget placed in column 1, hence the search below that widget.
			 auto tree = child<QTreeWidget>(d, "shortcutsTreeWidget");
			 tree->itemWidget(tree->topLevelItem(2), 1)->findChild<QKeySequenceEdit*>()->setKeySequence(
				 QKeySequence(Qt::CTRL | Qt::Key_U));
		 },
		 [](const Configuration& c) { return c.getShortcuts().at(Configuration::ShortcutAction::OctaveUp) == "Ctrl+U"; }},
		{"a cleared shortcut",
		 [](ConfigurationDialog& d) {
			 // Clearing keeps the action in the map with an empty text. Were the entry dropped
			 // instead, at() in the check would throw.
			 auto tree = child<QTreeWidget>(d, "shortcutsTreeWidget");
			 tree->itemWidget(tree->topLevelItem(7), 1)->findChild<QToolButton*>()->click();
		 },
		 [](const Configuration& c) { return c.getShortcuts().at(Configuration::ShortcutAction::PlayFromStart).empty(); }},
		{"a font",
		 [](ConfigurationDialog& d) { child<FontInfoWidget>(d, "ptnRowFontInfoWidget")->setFontInfo(QFont("DejaVu Serif", 13)); },
		 [](const Configuration& c) { return QString::fromStdString(c.getPatternEditorRowsFont()).startsWith("DejaVu Serif,13"); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A new configuration for each case keeps a value written by an earlier case from
		// satisfying a later check. It has to be replaced before open(), which passes the pointer
		// on.
		config = std::make_shared<Configuration>();
		auto d = open();
		c.change(*d);
		// Guards two things at once: the widget does not write straight through to the
		// configuration, and the expected value is not simply the default.
		EXPECT_FALSE(c.written(*config)) << "nothing is written before OK";
		button(*d, QDialogButtonBox::Ok)->click();
		EXPECT_TRUE(c.written(*config));
	}
}

TEST_F(ConfigurationDialogTest, ok_without_changes_keeps_every_setting)
{
	// Levels travel through an integer slider position in tenths, so -7.5 must come back as -7.5
	// and not as a truncated or rounded whole number. One negative and one positive value cover
	// both signs of that conversion.
	config->setMixerVolumeFM(-7.5);
	config->setMixerVolumeSSG(3.0);
	// A copy taken before the dialog exists. Comparing the whole map afterwards catches a shortcut
	// that was lost or respelled on its way through the key editors.
	const auto before = config->getShortcuts();
	auto d = open();
	// The label carries an explicit plus sign for positive levels and one decimal, even when that
	// decimal is zero.
	EXPECT_EQ(child<LabeledVerticalSlider>(*d, "fmMixerSlider")->valueText(), "-7.5dB");
	EXPECT_EQ(child<LabeledVerticalSlider>(*d, "ssgMixerSlider")->valueText(), "+3.0dB");
	EXPECT_EQ(child<QLabel>(*d, "bufferLengthLabel")->text(), QString::number(config->getBufferLength()) + "ms");
	button(*d, QDialogButtonBox::Ok)->click();
	EXPECT_DOUBLE_EQ(config->getMixerVolumeFM(), -7.5);
	EXPECT_DOUBLE_EQ(config->getMixerVolumeSSG(), 3.0);
	EXPECT_EQ(config->getShortcuts(), before);
	// An untouched emulator must not cause the restart note, and untouched custom keys must not
	// cause a complaint about duplicates.
	EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(ConfigurationDialogTest, apply_writes_and_signals_cancel_writes_nothing)
{
	auto d = open();
	// The spy has to be connected before the click, as it counts only signals emitted after its
	// construction.
	QSignalSpy applied(d.get(), &ConfigurationDialog::applyPressed);
	child<QSpinBox>(*d, "pageJumpLengthSpinBox")->setValue(9);
	button(*d, QDialogButtonBox::Apply)->click();
	EXPECT_EQ(applied.count(), 1);
	EXPECT_EQ(config->getPageJumpLength(), 9u);
	// A second edit after Apply separates the two buttons: Cancel drops the 11 but leaves the 9
	// that Apply has already written.
	child<QSpinBox>(*d, "pageJumpLengthSpinBox")->setValue(11);
	button(*d, QDialogButtonBox::Cancel)->click();
	EXPECT_EQ(config->getPageJumpLength(), 9u);
}

TEST_F(ConfigurationDialogTest, a_changed_emulator_is_noted_for_the_next_start)
{
	// The starting value is set explicitly so that index 2 is certain to be a change, whatever the
	// default emulator is.
	config->setEmulator(1);
	auto d = open();
	child<QComboBox>(*d, "emulatorComboBox")->setCurrentIndex(2);
	button(*d, QDialogButtonBox::Ok)->click();
	EXPECT_EQ(config->getEmulator(), 2);
	// Comparing the complete list also proves that the note appears once. The new value is stored
	// at once; the note concerns when it takes effect.
	EXPECT_EQ(messages, (QStringList{"Configuration: The change of emulator will be effective after restarting the program."}));
}

TEST_F(ConfigurationDialogTest, device_lists_follow_the_chosen_back_end)
{
	config->setSoundAPI("PulseAudio");
	config->setSoundDevice("missing");
	// Set before open() so that the dialog starts with a running back end that disagrees with the
	// configured one.
	stream->current = "JACK";
	auto d = open();
	auto api = child<QComboBox>(*d, "audioApiComboBox");
	auto dev = child<QComboBox>(*d, "audioDeviceComboBox");
	// The running back end wins over the configured one; JACK lists nothing here.
	EXPECT_EQ(api->currentText(), "JACK");
	// The fake lists no devices for JACK, and a device box with nothing to choose is disabled.
	EXPECT_FALSE(dev->isEnabled());
	api->setCurrentText("PulseAudio");
	EXPECT_TRUE(dev->isEnabled());
	// "missing" is not among orris_null and orris_other, so the default is taken. That default is
	// the second entry, which tells this rule apart from merely selecting the first row.
	EXPECT_EQ(dev->currentText(), "orris_other") << "the back end's default when the configured one is gone";
	// Back to the empty list before OK: the stored device must become empty, not keep "missing" or
	// the PulseAudio device shown a moment ago.
	api->setCurrentText("JACK");
	button(*d, QDialogButtonBox::Ok)->click();
	EXPECT_EQ(config->getSoundDevice(), "");
}

TEST_F(ConfigurationDialogTest, note_names_preview_without_changing_the_program)
{
	auto d = open();
	// Index 1 names the note B as H. The label inside the dialog follows immediately, while the
	// shared name manager asked below still answers "B" for semitone 11, because OK has not been
	// pressed.
	child<QComboBox>(*d, "noteNameComboBox")->setCurrentIndex(1);
	EXPECT_EQ(child<QLabel>(*d, "lowBLabel")->text(), "H");
	EXPECT_EQ(NoteNameManager::getManager().getNoteName(11, KeySignature::E), "B");
	// Making a row current is enough to show its description; the check mark is not touched. Row 4
	// is the backup flag, as in the table of settings.
	child<QListWidget>(*d, "generalSettingsListWidget")->setCurrentRow(4);
	EXPECT_EQ(child<QPlainTextEdit>(*d, "descPlainTextEdit")->toPlainText(),
			  "Description: Create a backup copy of the existing file when saving a module.");
}

TEST_F(ConfigurationDialogTest, custom_layout_skips_empty_keys_and_refuses_twins)
{
	// Starts from a fixed layout, where the key editors are locked, so that both the unlocking and
	// the later "nothing written" check have a known state to compare with.
	config->setNoteEntryLayout(Configuration::KeyboardLayout::QWERTY);
	auto d = open();
	auto tabs = child<QTabWidget>(*d, "lowHighKeysTabWidget");
	EXPECT_FALSE(tabs->isEnabled());
	// Index 0 is the custom layout, the one choice in this test that unlocks the key tabs.
	child<QComboBox>(*d, "keyboardTypeComboBox")->setCurrentIndex(0);
	EXPECT_TRUE(tabs->isEnabled());
	// Fills the editors with a known set of keys, low C being "Z", so the test does not depend on
	// the default custom layout.
	child<QPushButton>(*d, "customLayoutResetButton")->click();
	EXPECT_EQ(child<QKeySequenceEdit>(*d, "lowCEdit")->keySequence().toString(), "Z");
	// Sets up both rules at once: low D has no key, and high C repeats the "Z" of low C. The empty
	// key must pass in silence while the twin blocks OK.
	child<QKeySequenceEdit>(*d, "lowDEdit")->clear();
	child<QKeySequenceEdit>(*d, "highCEdit")->setKeySequence(QKeySequence("Z"));
	button(*d, QDialogButtonBox::Ok)->click();
	ASSERT_EQ(messages.size(), 1);
	EXPECT_TRUE(messages[0].contains("Z"));
	// The dialog is not shown in this test, so isVisible() is false and the result code decides:
	// it becomes Accepted only if OK went through.
	EXPECT_TRUE(d->isVisible() || d->result() != QDialog::Accepted) << "the dialog stays open";
	EXPECT_EQ(config->getNoteEntryLayout(), Configuration::KeyboardLayout::QWERTY) << "nothing written";

	// Giving high C a key of its own resolves the conflict in the same dialog, which shows that a
	// refused OK leaves it usable.
	child<QKeySequenceEdit>(*d, "highCEdit")->setKeySequence(QKeySequence("Q"));
	button(*d, QDialogButtonBox::Ok)->click();
	const auto custom = config->getCustomLayoutKeys();
	// The stored map runs from key to note, the reverse of the editors. That is why twins have to
	// be refused: one key can hold a single note, and one of the two would be lost.
	EXPECT_EQ(custom.at("Z"), JamKey::LowC);
	EXPECT_EQ(custom.count(""), 0u);
	// The cleared low D has no entry at all. Stored under an empty key it would make 30 entries
	// instead of 29.
	EXPECT_EQ(custom.size(), 29u);
	EXPECT_EQ(config->getNoteEntryLayout(), Configuration::KeyboardLayout::Custom);
}

TEST_F(ConfigurationDialogTest, colour_schemes_save_and_load_and_refuse_other_files)
{
	QTemporaryDir dir;
	auto d = open();
	auto tree = child<QTreeWidget>(*d, "colorsTreeWidget");
	QTreeWidgetItem* mask = tree->topLevelItem(0)->child(21);
	// Rows are found by position, so the label is checked first; inserting a colour above would
	// otherwise make the rest of the test edit a different one.
	ASSERT_EQ(mask->text(0), "Mask");
	tree->setCurrentItem(tree->topLevelItem(0));
	// The answer is ready before the click on the group row, so an unchanged colour means the row
	// was refused and not that the prompt gave nothing.
	nextColor = QColor(1, 2, 3, 100);
	child<QPushButton>(*d, "colorEditPushButton")->click();
	EXPECT_NE(mask->data(1, Qt::BackgroundRole).value<QColor>(), *nextColor) << "a group row has no colour";
	tree->setCurrentItem(mask);
	child<QPushButton>(*d, "colorEditPushButton")->click();
	EXPECT_EQ(mask->data(1, Qt::BackgroundRole).value<QColor>(), *nextColor);
	// The cell names its colour, readable on it (a faint colour over the white base gets black).
	EXPECT_EQ(mask->text(1), "#64010203");
	// Alpha 100 of 255 covers about 39 percent. Over white, the near-black 1, 2, 3 comes out at
	// roughly 155 of 255, light enough for black text, though the same colour at full opacity
	// would need white.
	EXPECT_EQ(mask->data(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

	// The name has no extension; the dialog adds ".ini", as the check for the file shows.
	nextSave = dir.filePath("mine");
	child<QPushButton>(*d, "colorSavePushButton")->click();
	ASSERT_TRUE(QFile::exists(dir.filePath("mine.ini")));
	EXPECT_NE(palette->patternEditorMask, *nextColor) << "saving is no apply";

	// Reloading the scheme into a fresh dialog shows the saved colour.
	auto d2 = open();
	// The palette still holds the old colour when this second dialog is built, so the saved colour
	// can reach its tree only through the file.
	nextOpen = dir.filePath("mine.ini");
	child<QPushButton>(*d2, "colorLoadPushButton")->click();
	auto tree2 = child<QTreeWidget>(*d2, "colorsTreeWidget");
	EXPECT_EQ(tree2->topLevelItem(0)->child(21)->data(1, Qt::BackgroundRole).value<QColor>(), *nextColor);
	button(*d2, QDialogButtonBox::Ok)->click();
	// Loading fills the tree alone; the palette takes the colours when OK is pressed.
	EXPECT_EQ(palette->patternEditorMask, *nextColor);

	// A file with no colour group, and a file that cannot be read, are errors that keep the tree.
	QFile other(dir.filePath("other.ini"));
	ASSERT_TRUE(other.open(QIODevice::WriteOnly));
	other.write("[General]\nfoo=1\n");
	other.close();
	auto d3 = open();
	auto tree3 = child<QTreeWidget>(*d3, "colorsTreeWidget");
	// An edit that is neither in the palette nor in a file. If a failed load cleared the tree or
	// read the palette again, 9, 9, 9 would be gone.
	tree3->setCurrentItem(tree3->topLevelItem(0)->child(21));
	nextColor = QColor(9, 9, 9);
	child<QPushButton>(*d3, "colorEditPushButton")->click();
	// Three kinds of failure share one message: a readable settings file without colours, a file
	// that does not exist, and a folder given as a file.
	for (const QString& bad : {dir.filePath("other.ini"), dir.filePath("none.ini"), dir.path()}) {
		// Without this the messages would pile up over the loop and the exact comparison would
		// fail from the second path on.
		messages.clear();
		nextOpen = bad;
		child<QPushButton>(*d3, "colorLoadPushButton")->click();
		EXPECT_EQ(messages, (QStringList{"Error: An unknown error occurred while loading the color scheme."}))
			<< bad.toStdString();
		EXPECT_EQ(tree3->topLevelItem(0)->child(21)->data(1, Qt::BackgroundRole).value<QColor>(), QColor(9, 9, 9));
	}
	// A save that fails says why, as a failed save of the settings does.
	const struct
	{
		QString name;
		QString reason;
	} refused[] = {
		// Below a regular file: the folder cannot be made.
		{ dir.filePath("other.ini/x.ini"),
		  "The folder " + QDir::toNativeSeparators(dir.filePath("other.ini")) + " cannot be written." },
		{ dir.filePath("taken"), QDir::toNativeSeparators(dir.filePath("taken.ini")) + " is not a file." },
	};
	// The prompt will answer "taken" and the dialog appends ".ini", so the folder must carry the
	// full name for the two to collide.
	ASSERT_TRUE(QDir().mkpath(dir.filePath("taken.ini")));  // a folder in the file's place
	for (const auto& r : refused) {
		messages.clear();
		nextSave = r.name;
		child<QPushButton>(*d3, "colorSavePushButton")->click();
		EXPECT_EQ(messages, (QStringList{"Error: Failed to save the color scheme. " + r.reason}));
	}
}

TEST_F(ConfigurationDialogTest, envelope_sets_are_added_renamed_edited_and_removed)
{
	// Given out of order on purpose: the list shows "Alpha" first, so the dialog sorts the sets by
	// name.
	config->setFMEnvelopeTexts({{"Set 3", {}}, {"Alpha", {FMEnvelopeTextType::AL}}});
	auto d = open();
	auto list = child<QListWidget>(*d, "envelopeTypeListWidget");
	EXPECT_EQ(list->item(0)->text(), "Alpha");
	// No row is selected in a new dialog, so there is nothing to edit yet.
	EXPECT_FALSE(child<QPushButton>(*d, "editEnvelopeSetPushButton")->isEnabled());
	child<QPushButton>(*d, "addEnvelopeSetPushButton")->click();  // a second "Set 3"
	ASSERT_EQ(list->count(), 3);
	// Rows are now Alpha, the old "Set 3" and the new "Set 3". Equal names are allowed and the
	// newcomer goes behind its twin, so a selection made by looking up the name would hit row 1
	// instead.
	EXPECT_EQ(list->currentRow(), 2) << "the twin added last is the one selected";
	// Typing renames the selected row in place. It stays at row 2 although "Beta" sorts before
	// "Set 3"; the sets written by OK come out in name order.
	child<QLineEdit>(*d, "envelopeSetNameLineEdit")->setText("Beta");
	EXPECT_EQ(list->item(2)->text(), "Beta");

	// Runs inside the click on the edit button below. The cast holds because that button opens
	// this editor; returning true accepts it, so the two fields added here are taken over into
	// "Beta".
	execSub = [](QDialog& sub) {
		auto& editor = static_cast<FMEnvelopeSetEditDialog&>(sub);
		EXPECT_EQ(editor.windowTitle(), "Edit FM envelope set: Beta");
		editor.findChild<QPushButton*>("addPushButton")->click();
		editor.findChild<QPushButton*>("addPushButton")->click();
		return true;
	};
	child<QPushButton>(*d, "editEnvelopeSetPushButton")->click();
	// Selects "Alpha" for removal. Afterwards no row is current, so a second click on remove
	// cannot take a neighbour by accident.
	list->setCurrentRow(0);
	child<QPushButton>(*d, "removeEnvelopeSetpushButton")->click();
	EXPECT_EQ(list->currentRow(), -1);
	button(*d, QDialogButtonBox::Ok)->click();
	const auto sets = config->getFMEnvelopeTexts();
	ASSERT_EQ(sets.size(), 2u);
	EXPECT_EQ(sets[0].name, "Beta");
	// Two clicks on add in the editor gave two fields, which proves that the accepted edit went to
	// the renamed set and not to its former twin.
	EXPECT_EQ(sets[0].types.size(), 2u);
	EXPECT_EQ(sets[1].name, "Set 3");
}

// The editors stop where the settings file stops keeping sets: at the most sets, the longest
// name and the most fields of one set.
TEST_F(ConfigurationDialogTest, envelope_sets_stop_at_what_the_settings_file_keeps)
{
	// One set below the limit, so a single click reaches it and both sides of the boundary are
	// seen.
	std::vector<FMEnvelopeText> sets(Configuration::MAX_FM_ENVELOPE_TEXTS - 1, FMEnvelopeText{"S", {}});
	config->setFMEnvelopeTexts(sets);
	auto d = open();
	auto add = child<QPushButton>(*d, "addEnvelopeSetPushButton");
	ASSERT_TRUE(add->isEnabled());
	add->click();
	EXPECT_FALSE(add->isEnabled()) << "at the most sets";
	// A click on a disabled button has no effect in Qt; the count below confirms that the list
	// does not grow past the limit.
	add->click();
	auto list = child<QListWidget>(*d, "envelopeTypeListWidget");
	EXPECT_EQ(list->count(), Configuration::MAX_FM_ENVELOPE_TEXTS);
	list->setCurrentRow(0);
	auto name = child<QLineEdit>(*d, "envelopeSetNameLineEdit");
	// Ten characters too many are cut off at the limit. The name is shortened, not refused.
	name->setText(QString(Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH + 10, 'n'));
	EXPECT_EQ(list->item(0)->text().size(), Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH);
	// Falling below the limit again must enable adding, so the button follows the count in both
	// directions.
	child<QPushButton>(*d, "removeEnvelopeSetpushButton")->click();
	EXPECT_TRUE(add->isEnabled());

	// The editor is built directly with one field below its own limit; no prompt and no
	// configuration is involved.
	FMEnvelopeSetEditDialog editor(
		std::vector<FMEnvelopeTextType>(Configuration::MAX_FM_ENVELOPE_TEXT_TYPES - 1, FMEnvelopeTextType::AL));
	auto addField = editor.findChild<QPushButton*>("addPushButton");
	ASSERT_TRUE(addField->isEnabled());
	addField->click();
	EXPECT_FALSE(addField->isEnabled()) << "at the most fields";
	addField->click();
	EXPECT_EQ(editor.getSet().size(), static_cast<size_t>(Configuration::MAX_FM_ENVELOPE_TEXT_TYPES));
	editor.findChild<QPushButton*>("removePushButton")->click();
	EXPECT_TRUE(addField->isEnabled());
}

TEST(FMEnvelopeSetEditDialogTest, rows_move_and_number_themselves)
{
	using T = FMEnvelopeTextType;
	// Three different types make each position recognisable, so a wrong move cannot look like a
	// right one.
	FMEnvelopeSetEditDialog d({T::AL, T::FB, T::AR1});
	auto tree = d.findChild<QTreeWidget*>("treeWidget");
	tree->setCurrentItem(tree->topLevelItem(2));
	// A new field is a Skip and goes in front of the current row: with AR1 at row 2 current, Skip
	// takes 2 and AR1 moves to 3.
	d.findChild<QPushButton*>("addPushButton")->click();
	EXPECT_EQ(d.getSet(), (std::vector<T>{T::AL, T::FB, T::Skip, T::AR1}));
	// Column 0 shows the position counted from zero. AR1 was numbered 2 before the insertion, so
	// the rows behind the new one were renumbered.
	EXPECT_EQ(tree->topLevelItem(3)->text(0), "3");
	tree->setCurrentItem(tree->topLevelItem(1));
	d.findChild<QToolButton*>("upToolButton")->click();
	EXPECT_EQ(d.getSet(), (std::vector<T>{T::FB, T::AL, T::Skip, T::AR1}));
	// The selection travels with the moved row, so repeated clicks keep moving the same field.
	EXPECT_EQ(tree->currentIndex().row(), 0);
	// Already at the top: the order stays as it is and does not wrap round. The down button is
	// checked the same way on the last row.
	d.findChild<QToolButton*>("upToolButton")->click();
	EXPECT_EQ(d.getSet(), (std::vector<T>{T::FB, T::AL, T::Skip, T::AR1}));
	tree->setCurrentItem(tree->topLevelItem(3));
	d.findChild<QToolButton*>("downToolButton")->click();
	EXPECT_EQ(d.getSet(), (std::vector<T>{T::FB, T::AL, T::Skip, T::AR1}));
	// Row 0 is selected anew in each round because the remaining rows shift up after a removal.
	// Four rounds empty the four rows, and an empty list disables the button.
	for (int i = 0; i < 4; ++i) {
		tree->setCurrentItem(tree->topLevelItem(0));
		d.findChild<QPushButton*>("removePushButton")->click();
	}
	EXPECT_TRUE(d.getSet().empty());
	EXPECT_FALSE(d.findChild<QPushButton*>("removePushButton")->isEnabled());
}
}

TEST_F(ConfigurationDialogTest, shortcut_clear_buttons_show_a_cross_without_the_icon_files)
{
	// This test program registers no icon resources, so each button must fall back to its text.
	auto d = open();
	// Counts the buttons checked; if the tool tip changed, the loop would skip them all and pass
	// without testing anything.
	int buttons = 0;
	for (QToolButton* b : d->findChildren<QToolButton*>()) {
		if (b->toolTip() != "Clear") continue;
		++buttons;
		EXPECT_TRUE(b->icon().isNull());
		EXPECT_EQ(b->text(), QString::fromUtf8("\u00d7"));
	}
	EXPECT_GT(buttons, 10);
}
