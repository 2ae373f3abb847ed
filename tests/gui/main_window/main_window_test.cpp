/*
 * Checks the main window at two levels: the bare generated form, compared with a table of actions
 * and menu titles, and the complete window that WindowFixture builds. Tests of start-up settings
 * write them to fx.config before makeWindow, because the window takes them up while it is built;
 * shortcuts changed later are applied with changeConfiguration. The tests then trigger actions,
 * spin boxes or the clipboard and compare the widgets with the core and the configuration.
 * Playback moves on as a test pulls frames from the fixture's stream, and the position display is
 * read after the pending ticks have been delivered.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/wave_visual.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using window_test::WindowFixture;

namespace
{
// Expected start state of one action as the form alone defines it. The complete window may enable
// or disable the same action later, so these values say nothing about its state there.
struct ActionRow
{
	// Object name used to look the action up; it is also the trace label when a check fails.
	const char* name;
	// Compared exactly, including the ampersand that marks the mnemonic letter.
	const char* text;
	// Parsed into a QKeySequence before comparing, so "Ctrl+N" is matched as keys and not as a
	// string.
	const char* shortcut;
	bool hasIcon;
	bool checkable;
	bool checked;
	bool enabled;
};

// One row for each of the 97 actions the form test counts. A new action in the form needs a row
// here and a higher count there. Rows are looked up by name, so their order does not matter to the
// test.
const ActionRow ACTIONS[] = {
	{ "actionNew", "&New...", "Ctrl+N", true, false, false, true },
	{ "actionOpen", "&Open...", "Ctrl+O", true, false, false, true },
	{ "actionSave", "&Save", "Ctrl+S", true, false, false, true },
	{ "actionSave_As", "Save &As...", "", false, false, false, true },
	{ "actionConfiguration", "&Configuration...", "", true, false, false, true },
	{ "actionExit", "E&xit", "", false, false, false, true },
	{ "actionWAV", "&WAV...", "", false, false, false, true },
	{ "actionVGM", "&VGM...", "", false, false, false, true },
	{ "actionS98", "&S98...", "", false, false, false, true },
	{ "actionClear", "&Clear", "", false, false, false, true },
	{ "actionUndo", "&Undo", "Ctrl+Z", true, false, false, false },
	{ "actionRedo", "&Redo", "Ctrl+Y", true, false, false, false },
	{ "actionCut", "Cu&t", "Ctrl+X", true, false, false, true },
	{ "actionCopy", "&Copy", "Ctrl+C", true, false, false, true },
	{ "actionPaste", "&Paste", "Ctrl+V", true, false, false, true },
	{ "actionDelete", "&Delete", "Del", false, false, false, true },
	{ "action_Go_To", "&Go To...", "Alt+G", false, false, false, true },
	{ "action_Instrument_Mask", "&Instrument Mask", "", false, true, false, true },
	{ "action_Volume_Mask", "&Volume Mask", "", false, true, false, true },
	{ "actionAll", "&All", "Ctrl+A", false, false, false, true },
	{ "actionNone", "&None", "Esc", false, false, false, true },
	{ "actionRow", "&Row", "", false, false, false, true },
	{ "actionColumn", "&Column", "", false, false, false, true },
	{ "actionPattern", "&Pattern", "", false, false, false, true },
	{ "actionOrder", "&Order", "", false, false, false, true },
	{ "actionMix", "&Mix", "Ctrl+M", false, false, false, true },
	{ "actionOverwrite", "&Overwrite", "", false, false, false, true },
	{ "action_Insert", "&Insert", "", false, false, false, true },
	{ "action_Cursor", "&Cursor", "", false, true, false, true },
	{ "action_Selection", "&Selection", "", false, true, false, true },
	{ "action_Fill", "&Fill", "", false, true, false, true },
	{ "action_Toggle_Bookmark", "&Toggle Bookmark", "Ctrl+K", false, false, false, false },
	{ "action_Next_Bookmark", "&Next Bookmark", "Ctrl+PgDown", false, false, false, true },
	{ "action_Previous_Bookmark", "&Previous Bookmark", "Ctrl+PgUp", false, false, false, true },
	{ "actionInterpolate", "&Interpolate", "Ctrl+G", false, false, false, false },
	{ "actionReverse", "&Reverse", "Ctrl+R", false, false, false, false },
	{ "actionReplace_Instrument", "R&eplace Instrument", "Alt+S", false, false, false, false },
	{ "actionExpand", "E&xpand", "", false, false, false, false },
	{ "actionShrink", "S&hrink", "", false, false, false, false },
	{ "actionDecrease_Note", "&Decrease Note", "Ctrl+F1", false, false, false, true },
	{ "actionIncrease_Note", "&Increase Note", "Ctrl+F2", false, false, false, true },
	{ "actionDecrease_Octave", "D&ecrease Octave", "Ctrl+F3", false, false, false, true },
	{ "actionIncrease_Octave", "I&ncrease Octave", "Ctrl+F4", false, false, false, true },
	{ "actionFine_Decrease_Values", "Fine &Decrease Values", "Shift+F1", false, false, false, true },
	{ "actionFine_Increase_Values", "Fine &Increase Values", "Shift+F2", false, false, false, true },
	{ "actionCoarse_D_ecrease_Values", "Coarse D&ecrease Values", "Shift+F3", false, false, false, true },
	{ "actionCoarse_I_ncrease_Values", "Coarse I&ncrease Values", "Shift+F4", false, false, false, true },
	{ "actionInsert_Order", "&Insert Order", "", true, false, false, true },
	{ "actionRemove_Order", "&Remove Order", "", true, false, false, true },
	{ "actionDuplicate_Order", "&Duplicate Order", "Ctrl+D", true, false, false, true },
	{ "actionClone_Patterns", "&Clone Patterns", "Alt+D", false, false, false, true },
	{ "actionClone_Order", "Clone &Order", "", false, false, false, true },
	{ "actionMove_Order_Up", "Move Order &Up", "", true, false, false, true },
	{ "actionMove_Order_Down", "Move Order Do&wn", "", true, false, false, true },
	{ "action_Transpose_Song", "&Transpose Song...", "", false, false, false, true },
	{ "action_Swap_Tracks", "&Swap Tracks...", "", false, false, false, true },
	{ "action_Hide_Tracks", "&Hide Tracks...", "", false, false, false, true },
	{ "action_Estimate_Song_Length", "&Estimate Song Length...", "", false, false, false, true },
	{ "actionModule_Properties", "&Module Properties...", "Ctrl+P", true, false, false, true },
	{ "actionComments", "&Comments...", "", false, false, false, true },
	{ "actionGroove_Settings", "&Groove Settings...", "", false, false, false, true },
	{ "action_Bookmark_Manager", "&Bookmark Manager...", "", false, false, false, true },
	{ "action_Key_Signature_Manager", "&Key Signature Manager...", "", false, false, false, true },
	{ "actionRemove_Unused_Instruments", "Remove Unused &Instruments", "", false, false, false, true },
	{ "actionRemove_Unused_Patterns", "Remove Unused &Patterns", "", false, false, false, true },
	{ "actionRemove_Duplicate_Instruments", "Remove &Duplicate Instruments", "", false, false, false, true },
	{ "actionRemove_Unused_ADPCM_Samples", "Remove Unused &ADPCM Samples", "", false, false, false, true },
	{ "actionNew_Instrument", "&New Instrument", "", true, false, false, true },
	{ "actionNew_Drumki_t", "New Drumki&t", "", false, false, false, false },
	{ "actionRemove_Instrument", "&Remove Instrument", "", true, false, false, false },
	{ "actionClone_Instrument", "&Clone Instrument", "", true, false, false, false },
	{ "actionDeep_Clone_Instrument", "&Deep Clone Instrument", "", false, false, false, false },
	{ "actionLoad_From_File", "&Load From File...", "", true, false, false, true },
	{ "actionSave_To_File", "&Save To File...", "", true, false, false, false },
	{ "actionImport_From_Bank_File", "&Import From Bank File...", "", false, false, false, true },
	{ "actionExport_To_Bank_File", "E&xport To Bank File...", "", false, false, false, false },
	{ "actionRename_Instrument", "Re&name Instrument", "", true, false, false, false },
	{ "actionEdit", "&Edit...", "Ctrl+I", true, false, false, false },
	{ "actionPlay", "&Play", "", true, false, false, true },
	{ "actionPlay_Pattern", "Play P&attern", "F6", true, false, false, true },
	{ "actionPlay_From_Start", "Play &From Start", "F5", false, false, false, true },
	{ "actionPlay_From_Cursor", "Play From C&ursor", "F7", false, false, false, true },
	{ "actionPlay_From_Marker", "Play From &Marker", "Ctrl+F7", false, false, false, true },
	{ "actionStop", "&Stop", "F8", true, false, false, true },
	{ "actionEdit_Mode", "&Edit Mode", "Space", true, true, false, true },
	{ "actionSet_Ro_w_Marker", "Set Ro&w Marker", "Ctrl+B", false, false, false, true },
	{ "actionToggle_Track", "To&ggle Track", "Alt+F9", false, false, false, true },
	{ "actionSolo_Track", "S&olo Track", "Alt+F10", false, false, false, true },
	{ "actionKill_Sound", "&Kill Sound", "F12", false, false, false, true },
	{ "action_Toolbar", "&Toolbar", "", false, true, true, true },
	{ "action_Status_Bar", "&Status Bar", "", false, true, true, true },
	{ "action_Wave_View", "&Wave View", "", false, true, true, true },
	{ "actionFollow_Mode", "Fo&llow Mode", "ScrollLock", false, true, true, true },
	{ "action_Effect_List", "&Effect List...", "F1", false, false, false, true },
	{ "actionShortcuts", "&Shortcuts...", "", false, false, false, true },
	{ "actionAbout", "&About...", "", false, false, false, true },
	{ "action_Welcome", "&Welcome...", "", false, false, false, true },
};
}

// Works in two passes. The count catches an action added to the form without being listed, which
// the walk through the table could not notice; the walk catches one that is missing or has
// changed.
TEST(MainWindowFormTest, EveryActionHasItsTextShortcutIconAndStartState)
{
	QMainWindow window;
	Ui::MainWindow ui;
	ui.setupUi(&window);
	// Looking at direct children leaves out the actions that menus and toolbars own themselves,
	// such as a toolbar's own show/hide action, which would otherwise be searched as well.
	const QList<QAction*> all = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
	int named = 0;
	for (const QAction* a : all) {
		if (a->objectName().startsWith("action")) ++named;
	}
	EXPECT_EQ(named, 97);
	for (const ActionRow& row : ACTIONS) {
		SCOPED_TRACE(row.name);
		auto* action = window.findChild<QAction*>(row.name);
		// Stops the test here, since the checks below dereference the pointer.
		ASSERT_NE(action, nullptr);
		EXPECT_EQ(action->text(), row.text);
		EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
		EXPECT_EQ(!action->icon().isNull(), row.hasIcon);
		// An icon built from a file name is not null even when the file cannot be found, so a
		// pixmap has to be requested to prove that the image loads.
		if (row.hasIcon) { EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << "the icon resource does not load"; }
		EXPECT_EQ(action->isCheckable(), row.checkable);
		EXPECT_EQ(action->isChecked(), row.checked);
		EXPECT_EQ(action->isEnabled(), row.enabled);
	}
}

// The menu bar returns its actions in display order and each carries its menu's title, so one list
// comparison covers the number of menus, their order and their mnemonics.
TEST(MainWindowFormTest, NineMenusInOrder)
{
	QMainWindow window;
	Ui::MainWindow ui;
	ui.setupUi(&window);
	QStringList titles;
	for (QAction* a : ui.menuBar->actions()) titles << a->text();
	EXPECT_EQ(titles, QStringList({ "&File", "&Edit", "Patter&n", "S&ong", "&Module", "&Instrument", "&Tracker",
									"Vie&w", "&Help" }));
}

// The test framework creates a new fixture object for each test, so every test starts with its own
// WindowFixture and sets up the configuration it needs.
class MainWindowTest : public testing::Test
{
protected:
	WindowFixture fx;
};

// Covers the whole life of a window on a new module: the state after building, the limits of two
// spin boxes, and a teardown that reports no messages.
TEST_F(MainWindowTest, BuildsAndTearsDownWithANewModule)
{
	// A Qt warning while the window is built fails the test (the shared test main checks).
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	EXPECT_EQ(ui->instrumentList->count(), 1);
	EXPECT_EQ(ui->instrumentList->currentRow(), 0);
	EXPECT_EQ(window->instrumentLabel()->text(), "Instrument: 00");
	EXPECT_EQ(ui->songComboBox->count(), 1);
	EXPECT_FALSE(window->isWindowModified());
	EXPECT_FALSE(ui->actionUndo->isEnabled());
	EXPECT_TRUE(fx.services->stream->isRunning());
	// "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced, so it
	// belongs in the expected text.
	EXPECT_EQ(window->windowTitle(), "Untitled[*] [#0 Untitled] - OrrisComposer");
	// The width depends on the number base: two digits per part in hexadecimal, three in decimal.
	EXPECT_EQ(window->positionLabel()->text(), fx.config->getShowRowNumberInHex() ? "00/00" : "000/000");
	// Octave stays in 0..7, volume in 0..255 and shows in upper-case hex.
	window->octaveSpinBox()->setValue(9);
	// 9 is above the range, so the spin box clamps it to 7.
	EXPECT_EQ(window->octaveSpinBox()->value(), 7);
	window->volumeSpinBox()->setValue(127);
	// 127 is 7 * 16 + 15, hence "7F". Converting to upper case keeps this check independent of the
	// letter case.
	EXPECT_EQ(window->volumeSpinBox()->text().toUpper(), "7F");
	EXPECT_EQ(window->core()->getCurrentVolume(), 127);
	// Destroys the window before the messages are read, so one raised during teardown fails the
	// test too. The text after << is evaluated on failure alone, so front() is not called on an
	// empty list.
	window.reset();
	EXPECT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
}

// Mixes valid settings, which must show up in the actions and the core, with unusable ones, which
// must be replaced by something workable instead of being applied as they are.
TEST_F(MainWindowTest, SettingsDecideViewStateAndBadValuesFallBack)
{
	fx.config->setPasteMode(1);
	fx.config->setVisibleStatusBar(false);
	fx.config->setFollowMode(false);
	// The cast forces the number 9 into the position setting; the toolbar is then expected in the
	// top area.
	fx.config->getMainToolbarConfiguration().setPosition(
		static_cast<Configuration::ToolbarConfiguration::Position>(9));
	fx.config->setMainWindowX(-50000);
	fx.config->setMainWindowY(-50000);
	fx.config->setMainWindowVerticalSplit(100000);
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	EXPECT_TRUE(ui->action_Selection->isChecked());
	EXPECT_FALSE(ui->action_Status_Bar->isChecked());
	EXPECT_FALSE(ui->actionFollow_Mode->isChecked());
	EXPECT_FALSE(window->core()->isFollowPlay());
	EXPECT_EQ(window->toolBarArea(ui->mainToolBar), Qt::TopToolBarArea);
	// Reads the configuration and not the window: the corrected position must have been written
	// back over the stored -50000.
	EXPECT_NE(fx.config->getMainWindowX(), -50000);
	window->show();
	// The splitter gets its real height once the window is shown and events have run, so the
	// stored split of 100000 can be compared with it after this wait.
	QTest::qWait(20);
	EXPECT_LE(fx.config->getMainWindowVerticalSplit(), ui->splitter->height());
}

// Both toolbars share one area, so their order and the line break between them decide the layout.
// The sub toolbar has number 0 and comes first; the break pushes the main toolbar onto a line of
// its own.
TEST_F(MainWindowTest, BothToolbarsAtTheBottomWithTheSecondFirst)
{
	auto& mainTb = fx.config->getMainToolbarConfiguration();
	auto& subTb = fx.config->getSubToolbarConfiguration();
	mainTb.setPosition(Configuration::ToolbarConfiguration::Position::Bottom);
	mainTb.setHasBreakBefore(true);
	subTb.setPosition(Configuration::ToolbarConfiguration::Position::Bottom);
	subTb.setNumber(0);
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	window->show();
	// Lets the layout run; the y positions compared below mean nothing before that.
	QTest::qWait(20);
	EXPECT_EQ(window->toolBarArea(ui->mainToolBar), Qt::BottomToolBarArea);
	EXPECT_EQ(window->toolBarArea(ui->subToolBar), Qt::BottomToolBarArea);
	EXPECT_TRUE(window->toolBarBreak(ui->mainToolBar));
	// The first line of the bottom area is the one at the window's edge.
	EXPECT_GT(ui->subToolBar->y(), ui->mainToolBar->y());
}

// Walks through all shortcut actions by index, so a newly added one is checked without editing
// this test, provided the window offers a shortcut or an action for it.
TEST_F(MainWindowTest, ConfiguredShortcutsReachTheirActions)
{
	using SA = Configuration::ShortcutAction;
	// A local copy: edits to it reach the configuration when setShortcuts is called. It also
	// serves as the list of expected keys in the loop.
	auto shortcuts = fx.config->getShortcuts();
	shortcuts[SA::OctaveUp] = "Ctrl+Alt+U";
	shortcuts[SA::Play] = "Ctrl+Alt+P";
	shortcuts[SA::PasteOverwrite] = "";
	fx.config->setShortcuts(shortcuts);
	auto window = fx.makeWindow();
	// The loop demands a QShortcut or a QAction for each index it visits, so these entries are
	// passed over.
	const SA skipped[] = { SA::KeyOff, SA::EchoBuffer, SA::ExpandEffect, SA::ShrinkEffect, SA::PrevHighlightedStep,
						   SA::NextHighlightedStep, SA::KeyCut };
	for (int i = 0; i < Configuration::SHORTCUT_ACTION_COUNT; ++i) {
		const SA sa = static_cast<SA>(i);
		if (std::find(std::begin(skipped), std::end(skipped), sa) != std::end(skipped)) continue;
		SCOPED_TRACE(i);
		// Uses the GUI's own conversion from text, so both sides of the comparison are in the same
		// form.
		const QKeySequence expected = gui_utils::strToKeySeq(shortcuts.at(sa));
		// An index is served either by a focus shortcut or by an action. A null result here means
		// that the action has to exist, which the assertion below enforces.
		if (QShortcut* sc = window->focusShortcut(i)) {
			EXPECT_EQ(sc->key(), expected);
			continue;
		}
		QAction* action = window->shortcutAction(i);
		ASSERT_NE(action, nullptr);
		EXPECT_EQ(action->shortcut(), expected);
	}
	// The fixed keys stay.
	EXPECT_EQ(window->form()->actionSave->shortcut(), QKeySequence("Ctrl+S"));
	EXPECT_EQ(window->form()->actionKill_Sound->shortcut(), QKeySequence("F12"));

	// A changed configuration replaces the keys.
	shortcuts[SA::OctaveUp] = "Ctrl+Alt+O";
	fx.config->setShortcuts(shortcuts);
	// The window is already built, so it has to be told to take up the new keys. The check after
	// this call uses the same action as before, now with the letter O in place of U.
	window->changeConfiguration();
	EXPECT_EQ(window->shortcutAction(static_cast<int>(SA::OctaveUp))->shortcut(), QKeySequence("Ctrl+Alt+O"));
}

// Triggers the actions directly, without key presses, and reads the results from the core where
// possible, which shows that a step passes through the control into the core.
TEST_F(MainWindowTest, ShortcutActionsStepTheControls)
{
	using SA = Configuration::ShortcutAction;
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	const int octave = window->octaveSpinBox()->value();
	window->shortcutAction(static_cast<int>(SA::OctaveUp))->trigger();
	// Holds while the starting octave is below 7. At the top of the range the spin box would stay
	// where it is and the expected octave + 1 would be wrong.
	EXPECT_EQ(window->core()->getCurrentOctave(), octave + 1);
	window->volumeSpinBox()->setValue(255);
	window->shortcutAction(static_cast<int>(SA::JamVolumeUp))->trigger();
	// 255 is the upper limit, so stepping up from it must leave the value alone and not wrap round
	// to 0.
	EXPECT_EQ(window->volumeSpinBox()->value(), 255);
	const int size = ui->patternSizeSpinBox->value();
	window->shortcutAction(static_cast<int>(SA::DecPtnSize))->trigger();
	// The step down arrives in the core as the default pattern size, and unlike an octave or
	// volume step it is expected to leave the module modified.
	EXPECT_EQ(window->core()->getDefaultPatternSize(0), static_cast<size_t>(size - 1));
	EXPECT_TRUE(window->isWindowModified());
	// prevInstrument with no selection selects the first row.
	ui->instrumentList->setCurrentRow(-1);
	window->shortcutAction(static_cast<int>(SA::PrevInstrument))->trigger();
	EXPECT_EQ(ui->instrumentList->currentRow(), 0);
}

// Each way of starting must lock the song selector and stopping must unlock it. Every pass ends
// with a stop, so the next one begins from the same idle state.
TEST_F(MainWindowTest, PlayAndStopFromActionsLockTheSongSelector)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	struct Case
	{
		// Trace label that tells which of the four actions failed, as the loop body is shared.
		const char* name;
		QAction* action;
	};
	const Case cases[] = { { "play", ui->actionPlay },
						   { "play_pattern", ui->actionPlay_Pattern },
						   { "play_from_start", ui->actionPlay_From_Start },
						   { "play_from_cursor", ui->actionPlay_From_Cursor } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		c.action->trigger();
		EXPECT_TRUE(window->core()->isPlaySong());
		EXPECT_TRUE(window->isPlaying());
		EXPECT_FALSE(ui->songComboBox->isEnabled());
		ui->actionStop->trigger();
		EXPECT_FALSE(window->core()->isPlaySong());
		EXPECT_TRUE(ui->songComboBox->isEnabled());
	}
	// No marker: nothing starts.
	ui->actionPlay_From_Marker->trigger();
	// Guards against a start that fails halfway: neither may the song play nor may the selector
	// stay locked.
	EXPECT_FALSE(window->core()->isPlaySong());
	EXPECT_TRUE(ui->songComboBox->isEnabled());
	// The play/stop toggle.
	QAction* toggle = window->shortcutAction(static_cast<int>(Configuration::ShortcutAction::PlayAndStop));
	// The same action is triggered twice, so its effect depends on the playing state: the first
	// call starts the song and the second stops it.
	toggle->trigger();
	EXPECT_TRUE(window->core()->isPlaySong());
	toggle->trigger();
	EXPECT_FALSE(window->core()->isPlaySong());
}

TEST_F(MainWindowTest, PlayingASecondMovesTheShownPosition)
{
	auto window = fx.makeWindow();
	window->show();
	window->form()->actionPlay_From_Start->trigger();
	// 50 pulls of 960 frames make 48000 frames.
	for (int i = 0; i < 50; ++i) fx.services->stream->pull(960);  // one second at 48 kHz
	// Changed after the window was built but before the ticks are delivered, so the label
	// refreshed by those ticks must already be in decimal.
	fx.config->setShowRowNumberInHex(false);
	// Pulling frames advances the song; the label is checked after this delivery. A false result
	// would leave nothing to check, so the test stops.
	ASSERT_TRUE(fx.services->stream->deliverTicks());
	const QString shown = window->positionLabel()->text();
	// At 150 BPM one second is 2.5 beats, so the song is still in order 0. The prefix accepts rows
	// up to 99, and the second condition rejects row 0, where playback began.
	EXPECT_TRUE(shown.startsWith("000/0") && shown != "000/000") << shown.toStdString();
	EXPECT_EQ(window->tempoLabel()->text(), "150.00 BPM");
	EXPECT_GT(window->core()->getPlayingStepNumber(), 0);
}

// Filling the controls from a song changes their values just as an edit would. The window has to
// tell the two apart, or choosing a song would mark the module modified.
TEST_F(MainWindowTest, SelectingASongFillsTheControlsWithoutModifying)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// These calls go straight to the core, past the window, so they do not mark the module
	// modified and the selector does not gain an entry from them.
	window->core()->addSong(SongType::Standard, "Second");
	window->core()->setSongTempo(1, 100);
	// Passing false switches song 1 from tempo to groove, which is why the groove box is checked
	// and the tempo box disabled below.
	window->core()->toggleTempoOrGrooveInSong(1, false);
	// Added by hand to match the song created in the core. The entry's position has to equal the
	// song number, here 1.
	ui->songComboBox->addItem("#1 Second");
	ui->songComboBox->setCurrentIndex(1);
	EXPECT_EQ(ui->tempoSpinBox->value(), 100);
	EXPECT_TRUE(ui->grooveCheckBox->isChecked());
	EXPECT_FALSE(ui->tempoSpinBox->isEnabled());
	EXPECT_FALSE(window->isWindowModified());
	EXPECT_FALSE(window->core()->isUsedTempoInSong(1));
	// Typing the song's own tempo does not modify either.
	ui->songComboBox->setCurrentIndex(0);
	ui->tempoSpinBox->setValue(window->core()->getSongTempo(0));
	EXPECT_FALSE(window->isWindowModified());
	// One above the song's tempo is a real edit, in contrast to the equal value set before it.
	ui->tempoSpinBox->setValue(window->core()->getSongTempo(0) + 1);
	EXPECT_TRUE(window->isWindowModified());
}

// The distances are module data, yet changing them does not mark the module modified.
TEST_F(MainWindowTest, StepHighlightChangesReachTheModuleWithoutMarkingItModified)
{
	// The cases below hold pointers into this window, so it has to outlive them.
	auto window = fx.makeWindow();
	struct Case
	{
		const char* name;
		WheelSpinBox* box;
		// A function and not a stored number, so the core is asked after the key press and not
		// while the table is being built.
		std::function<size_t()> distance;
	};
	OrrisComposer* core = window->core().get();
	const Case cases[] = {
		{ "first", window->highlight1SpinBox(), [core] { return core->getModuleStepHighlight1Distance(); } },
		{ "second", window->highlight2SpinBox(), [core] { return core->getModuleStepHighlight2Distance(); } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const int before = c.box->value();
		// Sends a real key event to the box, so the change takes the route of user input and not
		// that of a setValue call.
		QTest::keyClick(c.box, Qt::Key_Up);
		ASSERT_EQ(c.box->value(), before + 1);
		EXPECT_EQ(c.distance(), static_cast<size_t>(before + 1));
		EXPECT_FALSE(window->isWindowModified());
		// An empty undo stack shows that the change is not recorded as an undoable step either.
		EXPECT_EQ(window->undoStack()->count(), 0);
	}
}

TEST_F(MainWindowTest, StatusBarNoticesClearThemselves)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// Compares the beginning alone, so the version number that follows can change freely.
	EXPECT_TRUE(ui->statusBar->currentMessage().startsWith("Welcome to OrrisComposer v"));
	ui->actionEdit_Mode->trigger();
	EXPECT_EQ(ui->statusBar->currentMessage(), "Change to edit mode");
	// A notice goes after the status bar's usual time-out, not when the next one comes.
	const int timeout = window_rules::STATUS_NOTICE_TIMEOUT_MS;
	// qWaitFor runs the event loop, which the status bar's timer needs, and returns as soon as the
	// message is gone. The extra 2000 ms are slack for a slow machine.
	EXPECT_TRUE(QTest::qWaitFor([ui] { return ui->statusBar->currentMessage().isEmpty(); }, timeout + 2000))
		<< "still shows \"" << ui->statusBar->currentMessage().toStdString() << '"';
}

// Paste depends on three things at once: the mode, the part of the window whose menu update ran
// last, and the kind of text on the clipboard. The steps build on each other, so their order
// matters.
TEST_F(MainWindowTest, MenuStatesFollowFocusJamModeAndClipboard)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// The prefix before the colon names the kind of data. Pattern data would suit the pattern
	// editor, so jam mode is what keeps Paste disabled here.
	QApplication::clipboard()->setText("PATTERN_COPY:0,1,00");
	window->updateMenuByPattern();
	EXPECT_FALSE(ui->actionPaste->isEnabled()) << "jam mode";
	EXPECT_FALSE(ui->actionDelete->isEnabled());
	ui->actionEdit_Mode->trigger();
	EXPECT_FALSE(window->core()->isJamMode());
	// No update call comes between the mode switch and this check, so switching the mode has to
	// refresh the menu by itself.
	EXPECT_TRUE(ui->actionPaste->isEnabled());
	EXPECT_TRUE(ui->actionDelete->isEnabled());
	EXPECT_EQ(ui->statusBar->currentMessage(), "Change to edit mode");
	EXPECT_TRUE(ui->action_Toggle_Bookmark->isEnabled());
	// Passing true reports an existing selection, which enables the actions that work on one.
	window->updateMenuByPatternSelection(true);
	EXPECT_TRUE(ui->actionInterpolate->isEnabled());
	EXPECT_TRUE(ui->actionReplace_Instrument->isEnabled());
	QApplication::clipboard()->setText("ORDER_COPY:1,1,00");
	EXPECT_FALSE(ui->actionPaste->isEnabled()) << "the clipboard change recomputes the states";
	// The clipboard text is unchanged, yet Paste becomes available because order data fits the
	// order list. Interpolate goes off again, as it belongs to the pattern editor.
	window->updateMenuByOrder();
	EXPECT_TRUE(ui->actionPaste->isEnabled());
	EXPECT_FALSE(ui->actionInterpolate->isEnabled());
	window->updateMenuByInstrumentList();
	// The instrument list takes neither kind of clipboard data, but Delete stays available there.
	EXPECT_FALSE(ui->actionPaste->isEnabled());
	EXPECT_TRUE(ui->actionDelete->isEnabled());
	// The clipboard belongs to the application and not to the window, so text left on it would
	// reach later tests.
	QApplication::clipboard()->clear();
}

TEST_F(MainWindowTest, OscilloscopeShowsTheLastOutput)
{
	auto window = fx.makeWindow();
	window->core()->jamKeyOn(JamKey::LowA, false);
	// Pulls 10 * 1024 = 10240 frames so that the held note has produced output before the display
	// is refreshed.
	for (int i = 0; i < 10; ++i) fx.services->stream->pull(1024);
	// Called directly, so the test does not depend on a timer to refresh the oscilloscope.
	window->updateVisuals();
	const auto& shown = window->findChild<WaveVisual*>("waveVisual")->shownSamples();
	ASSERT_EQ(shown.size(), 1024u);
	// Silence would be all zeros, so a single non-zero sample is enough to show that the note got
	// through.
	EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int16_t s) { return s != 0; }));
}

TEST_F(MainWindowTest, AFloatingToolbarAndThePasteModeFollowTheSettings)
{
	auto& mainTb = fx.config->getMainToolbarConfiguration();
	mainTb.setPosition(Configuration::ToolbarConfiguration::Position::Floating);
	mainTb.setX(40);
	mainTb.setY(50);
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// A floating toolbar is a window of its own, so the position checked next is the configured
	// 40, 50 and not a place inside the main window.
	EXPECT_TRUE(ui->mainToolBar->windowFlags() & Qt::FramelessWindowHint);
	EXPECT_EQ(ui->mainToolBar->pos(), QPoint(40, 50));
	ui->action_Fill->trigger();
	// The stored modes are 0 for Cursor, 1 for Selection and 2 for Fill. The three actions exclude
	// each other, so choosing Fill must uncheck Cursor.
	EXPECT_EQ(fx.config->getPasteMode(), 2);
	EXPECT_FALSE(ui->action_Cursor->isChecked());
	ui->action_Cursor->trigger();
	EXPECT_EQ(fx.config->getPasteMode(), 0);
	ui->action_Instrument_Mask->trigger();
	// Compares the setting with the action's state and not with a fixed value, so the check holds
	// whatever the mask was at the start.
	EXPECT_EQ(fx.config->getInstrumentMask(), ui->action_Instrument_Mask->isChecked());
	ui->action_Wave_View->trigger();
	EXPECT_FALSE(fx.config->getVisibleWaveView());
	// isHidden() reports an explicit hide. The window is not shown in this test, so isVisible()
	// would be false in either case and prove nothing.
	EXPECT_TRUE(ui->waveVisual->isHidden());
}
