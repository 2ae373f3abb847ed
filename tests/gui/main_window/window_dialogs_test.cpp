/*
 * Drives the main window through its menu actions and checks what its dialogs do to the module,
 * the undo histories, the modified mark and the messages shown. The fixture's services stand
 * between the window and the user: onDialog receives the dialog an action opens, fills in its
 * widgets and returns the result code, while questionAnswer settles a yes/no question and messages
 * collects the texts shown. A test therefore sets the handler and the answer first, triggers the
 * action next, and then reads the result from the core and the form. The services outlive a single
 * action, so tests that count messages clear the list between steps.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <RtAudio.h>
#include <RtMidi.h>
#include <sndfile.h>
#include <soxr.h>
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/text_dialog.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"
#include "gui/module_dialogs/groove_settings_dialog.h"

using namespace window_test;

class WindowDialogsTest : public testing::Test
{
protected:
	void SetUp() override
	{
	}
	// Declaration order matters here: window is built by fx, and core and ui are taken from
	// window. Members are destroyed in reverse, so the window goes before the fixture that made
	// it.
	WindowFixture fx;
	std::unique_ptr<MainWindow> window = fx.makeWindow();
	// core and ui belong to the window built here. A test that assigns a new window must go
	// through window->core() and window->form() instead, as these two would dangle.
	OrrisComposer& core = *window->core();
	Ui::MainWindow* ui = window->form();
};

TEST_F(WindowDialogsTest, RemovingGroovesNeverLeavesASongPointingAtOne)
{
	core.setGrooves({ { 6, 6 }, { 5, 7 }, { 4, 4, 8 } });
	// Groove numbers start at 0, so 2 is the last of the three and disappears when the dialog
	// hands back a single sequence.
	core.setSongGroove(0, 2);
	fx.services->onDialog = [](QDialog& dialog) {
		static_cast<GrooveSettingsDialog&>(dialog).setGrooveSquences({ { 6, 6 } });
		return static_cast<int>(QDialog::Accepted);
	};
	ui->actionGroove_Settings->trigger();
	EXPECT_EQ(core.getGrooveCount(), 1u);
	// Number 2 no longer exists, so the song has to fall back to 0, the one groove left.
	EXPECT_EQ(core.getSongGroove(0), 0);
	// The highest number offered is the groove count less one: 1 - 1 = 0.
	EXPECT_EQ(ui->grooveSpinBox->maximum(), 0);
	EXPECT_TRUE(window->isWindowModified());
}

TEST_F(WindowDialogsTest, GoToNeverTargetsAStepPastThePattern)
{
	fx.services->onDialog = [](QDialog& dialog) {
		auto* step = dialog.findChild<QSpinBox*>("stepSpinBox");
		if (!step) return static_cast<int>(QDialog::Rejected);
		// A spin box clamps setValue to its own maximum. Raising that limit lets 1000 through, so
		// the check falls on the window's handling of the value and not on the dialog's.
		step->setMaximum(1000);
		step->setValue(step->maximum());
		return static_cast<int>(QDialog::Accepted);
	};
	ui->action_Go_To->trigger();
	// Steps count from 0, so the last one in the pattern is its size less one.
	EXPECT_EQ(core.getCurrentStepNumber(), static_cast<int>(core.getPatternSizeFromOrderNumber(0, 0)) - 1);
}

TEST_F(WindowDialogsTest, TransposeAndSwapAskThenResetTheHistories)
{
	core.setStepNote(0, 0, 0, 0, Note(48));
	// Puts an entry in the undo history, so that the reset after the transposition can be seen.
	ui->actionNew_Instrument->trigger();
	ASSERT_TRUE(ui->actionUndo->isEnabled());
	// One handler serves both actions: it looks for the widgets of each dialog by name and skips
	// those the open dialog lacks.
	fx.services->onDialog = [](QDialog& dialog) {
		if (auto* spin = dialog.findChild<QSpinBox*>("spinBox")) spin->setValue(12);
		auto* t2 = dialog.findChild<QComboBox*>("track2ComboBox");
		if (t2) t2->setCurrentIndex(1);
		return static_cast<int>(QDialog::Accepted);
	};
	fx.services->questionAnswer = QMessageBox::No;
	ui->action_Transpose_Song->trigger();
	EXPECT_EQ(core.getStepNoteNumber(0, 0, 0, 0), 48) << "No changes nothing";
	fx.services->questionAnswer = QMessageBox::Yes;
	ui->action_Transpose_Song->trigger();
	// 48 raised by the 12 semitones set in the dialog gives 60.
	EXPECT_EQ(core.getStepNoteNumber(0, 0, 0, 0), 60);
	EXPECT_FALSE(ui->actionUndo->isEnabled());
	// The answer is still Yes. Only the second track is chosen here, index 1, so the transposed
	// note is expected to move from track 0 to track 1.
	ui->action_Swap_Tracks->trigger();
	EXPECT_EQ(core.getStepNoteNumber(0, 1, 0, 0), 60);
	EXPECT_TRUE(window->isWindowModified());
}

// Type a note, Undo, then paste an order block naming a pattern no track has: the paste is
// refused, and Redo still brings the note back, in the module and in the window's history alike.
TEST_F(WindowDialogsTest, ARefusedPasteLeavesTheUndoneNoteToRedo)
{
	const auto note = [this] { return core.getStepNoteNumber(0, 0, 0, 0); };
	// Keys write notes only in edit mode, so it is switched on before typing.
	ui->actionEdit_Mode->trigger();
	window->updateMenuByPattern();
	QTest::keyClick(ui->patternEditor->panel(), Qt::Key_Z);
	ASSERT_EQ(note(), 48) << "C of octave 4 typed on step 0";
	ui->actionUndo->trigger();
	// A note number of -1 stands for an empty step.
	ASSERT_EQ(note(), -1);

	QApplication::clipboard()->setText("ORDER_COPY:1,1,999");
	// Refreshes the menu as for the order list. Paste is enabled although pattern 999 does not
	// exist, so the refusal has to come from the paste itself.
	window->updateMenuByOrder();
	ASSERT_TRUE(ui->actionPaste->isEnabled());
	ui->actionPaste->trigger();
	ASSERT_EQ(fx.services->messages.size(), 1u) << "the refusal is shown through the window's services";
	EXPECT_EQ(fx.services->messages[0].icon, QMessageBox::Critical);
	EXPECT_EQ(fx.services->messages[0].title, "Error");
	EXPECT_EQ(fx.services->messages[0].text,
			  "Failed to paste the orders. The clipboard names pattern 999, but a track has only patterns 0 to 255.");
	// Emptied so that the check at the end sees only messages from the undo and redo steps.
	fx.services->messages.clear();
	EXPECT_EQ(core.getOrderData(0, 0).at(0).pattern, 0) << "the refused paste changed the order list";

	ASSERT_TRUE(ui->actionRedo->isEnabled());
	ui->actionRedo->trigger();
	EXPECT_EQ(note(), 48) << "Redo did not bring the note back";
	// Index 1 means the note is the one entry done; the refused paste has added none.
	EXPECT_EQ(window->undoStack()->index(), 1);
	EXPECT_FALSE(ui->actionRedo->isEnabled());
	ui->actionUndo->trigger();
	EXPECT_EQ(note(), -1) << "the window and the module undid different edits";
	EXPECT_FALSE(ui->actionUndo->isEnabled());
	EXPECT_TRUE(fx.services->messages.empty()) << "an undo or redo failed";
	// The clipboard is shared by the whole application, so the order text must not reach later
	// tests.
	QApplication::clipboard()->clear();
}

TEST_F(WindowDialogsTest, HidingATrackMutesItWhenSoConfigured)
{
	fx.config->setMuteHiddenTracks(true);
	fx.services->onDialog = [](QDialog& dialog) {
		auto* list = dialog.findChild<QListWidget*>("listWidget");
		if (!list) return static_cast<int>(QDialog::Rejected);
		// Rows of the list stand for tracks in order, so row 3 is track 3. Track 4 is checked
		// below as a neighbour that must stay shown and audible.
		list->item(3)->setCheckState(Qt::Unchecked);
		return static_cast<int>(QDialog::Accepted);
	};
	ui->action_Hide_Tracks->trigger();
	EXPECT_FALSE(core.isVisibleTrack(0, 3));
	EXPECT_TRUE(core.isMute(3));
	EXPECT_TRUE(core.isVisibleTrack(0, 4));
	EXPECT_FALSE(core.isMute(4));
}

// Select All, then hide the last tracks: no selection may go on naming tracks that are no
// longer shown, so Copy and Clone Patterns neither fail nor reach past the visible tracks.
TEST_F(WindowDialogsTest, HidingTracksDropsASelectionThatReachesPastThem)
{
	fx.services->onDialog = [](QDialog& dialog) {
		auto* list = dialog.findChild<QListWidget*>("listWidget");
		if (!list) return static_cast<int>(QDialog::Rejected);
		// Unchecks row 10 and all after it, which leaves tracks 0 to 9 visible.
		for (int t = 10; t < list->count(); ++t) list->item(t)->setCheckState(Qt::Unchecked);
		return static_cast<int>(QDialog::Accepted);
	};
	window->updateMenuByOrder();
	ui->actionAll->trigger();
	ui->actionAll->trigger();  // the second time: the whole list
	ASSERT_TRUE(ui->actionCopy->isEnabled());
	ui->action_Hide_Tracks->trigger();
	ASSERT_FALSE(window->core()->isVisibleTrack(0, 10));
	EXPECT_FALSE(ui->actionCopy->isEnabled()) << "the selection is gone";
	// A marker text: if Copy wrote anything, it would be replaced.
	QApplication::clipboard()->setText("before");
	EXPECT_NO_THROW(ui->actionCopy->trigger());
	EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
	// Taken before cloning, so the patterns of the hidden tracks can be compared one by one
	// afterwards.
	const std::vector<OrderInfo> order = window->core()->getOrderData(0, 0);
	EXPECT_NO_THROW(ui->actionClone_Patterns->trigger());
	const std::vector<OrderInfo> cloned = window->core()->getOrderData(0, 0);
	for (size_t t = 10; t < cloned.size(); ++t) EXPECT_EQ(cloned[t].pattern, order[t].pattern) << "hidden track " << t;
	EXPECT_TRUE(fx.services->messages.empty());
}

// With "Restore track visibility" on, the tracks shown when the window closed are the tracks
// shown at the next start, through the settings file; with it off every track shows.
TEST_F(WindowDialogsTest, TrackVisibilityOfTheLastRunComesBackWhenSoConfigured)
{
	fx.services->onDialog = [](QDialog& dialog) {
		auto* list = dialog.findChild<QListWidget*>("listWidget");
		if (!list) return static_cast<int>(QDialog::Rejected);
		list->item(3)->setCheckState(Qt::Unchecked);
		list->item(10)->setCheckState(Qt::Unchecked);
		return static_cast<int>(QDialog::Accepted);
	};
	for (const bool restore : { true, false }) {
		SCOPED_TRACE(restore ? "restored" : "not restored");
		fx.config->setRestoreTrackVisibility(restore);
		// Replaces the fixture's window, so from here on the test uses only window->core() and
		// window->form().
		window = fx.makeWindow();
		window->form()->action_Hide_Tracks->trigger();
		ASSERT_FALSE(window->core()->isVisibleTrack(0, 3));
		ASSERT_TRUE(window->close());
		// The old window is gone before the settings are written, so nothing it does on closing
		// can come after the save.
		window.reset();
		ASSERT_TRUE(io::saveConfiguration(fx.config));
		// A fresh object proves that the values came from the file and were not simply kept in
		// memory.
		auto next = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(next));
		EXPECT_EQ(next->getRestoreTrackVisibility(), restore);
		fx.config = next;

		window = fx.makeWindow();
		std::vector<int> expected;
		for (int t = 0; t < 16; ++t) {
			// With restoring on, 14 tracks are expected: 0 to 2, 4 to 9 and 11 to 15. With it off,
			// all 16 are.
			if (!restore || (t != 3 && t != 10)) expected.push_back(t);
		}
		EXPECT_EQ(window->form()->patternEditor->getVisibleTracks(), expected);
		EXPECT_EQ(window->core()->isVisibleTrack(0, 3), !restore);
		EXPECT_TRUE(window->core()->isVisibleTrack(0, 4));
		// Bringing back the visibility at start must not count as an edit of the song.
		EXPECT_FALSE(window->isWindowModified());
	}
}

TEST_F(WindowDialogsTest, SongLengthAndAbout)
{
	ui->action_Estimate_Song_Length->trigger();
	ASSERT_FALSE(fx.services->messages.empty());
	EXPECT_TRUE(fx.services->messages.back().text.startsWith("Approximate song length: "));
	int shown = 0;
	QString text;
	fx.services->onDialog = [&shown, &text](QDialog& dialog) {
		auto* box = qobject_cast<TextDialog*>(&dialog);
		if (box && box->text().contains("OrrisComposer v0.6.5")) ++shown;
		if (box) text = box->text();
		return static_cast<int>(QDialog::Accepted);
	};
	ui->actionAbout->trigger();
	// The handler counts only a TextDialog with the program's name and version, so 1 means it was
	// shown exactly once.
	EXPECT_EQ(shown, 1);
	// The libraries the program is linked with, in the versions their headers name, and no
	// link to an address that does not exist.
	const QString libraries[] = { QString("Qt ") + qVersion(), QString("RtAudio ") + RTAUDIO_VERSION,
								  QString("RtMidi ") + RTMIDI_VERSION,
								  QString("libsndfile ") + QString(sf_version_string()).section('-', 1),
								  QString("libsoxr ") + SOXR_THIS_VERSION_STR };
	// The library's version string has its name before a hyphen; section('-', 1) keeps what
	// follows, so the name is not repeated in the expected text.
	for (const QString& lib : libraries) EXPECT_TRUE(text.contains(lib)) << lib.toStdString() << " missing";
	// One list item for each of the five entries above, so an additional library would fail here
	// too.
	EXPECT_EQ(text.count("<li>"), 5) << text.toStdString();
	EXPECT_FALSE(text.contains("<a ")) << text.toStdString();
	EXPECT_FALSE(text.contains("example")) << text.toStdString();
}

TEST_F(WindowDialogsTest, ModulePropertiesAskThenRefreshTheWholeWindow)
{
	// Gives the undo history an entry to lose and the list a second row, which is selected as row
	// 1.
	ui->actionNew_Instrument->trigger();
	ui->instrumentList->setCurrentRow(1);
	fx.services->onDialog = [](QDialog& dialog) {
		dialog.findChild<QRadioButton*>("palRadioButton")->setChecked(true);
		return static_cast<int>(QDialog::Accepted);
	};
	fx.services->questionAnswer = QMessageBox::No;
	ui->actionModule_Properties->trigger();
	EXPECT_TRUE(ui->actionUndo->isEnabled()) << "No changes nothing";
	EXPECT_EQ(core.getModuleTickFrequency(), 60u) << "No changes nothing";
	fx.services->questionAnswer = QMessageBox::Yes;
	ui->actionModule_Properties->trigger();
	EXPECT_FALSE(ui->actionUndo->isEnabled());
	EXPECT_EQ(ui->instrumentList->count(), 2);
	// The selection must survive the refresh on its own; the test does not set it again after the
	// dialog.
	EXPECT_EQ(ui->instrumentList->currentRow(), 1) << "the selected row comes back";
	EXPECT_TRUE(window->isWindowModified());
	EXPECT_TRUE(fx.services->stream->isRunning());
	// The PAL button gives 50 ticks a second in place of the 60 seen after No.
	EXPECT_EQ(core.getModuleTickFrequency(), 50u);
}

// OK on values equal to the module's closes the dialog: no question, no reload, and the
// histories, the place in the song and the modified mark stay as they were.
TEST_F(WindowDialogsTest, ModulePropertiesWithNothingChangedAskNothingAndKeepTheHistories)
{
	struct Case
	{
		const char* name;
		bool modified;  // an undoable edit first
	};
	for (const Case& c : { Case{ "unmodified", false }, Case{ "after_an_edit", true } }) {
		SCOPED_TRACE(c.name);
		// Each case gets a window of its own, but the services are shared, hence the clearing of
		// messages below.
		auto w = fx.makeWindow();
		Ui::MainWindow* form = w->form();
		if (c.modified) form->actionNew_Instrument->trigger();
		// Step 5 serves as a witness: if the module were reloaded, the cursor would not be
		// expected to stay there.
		w->core()->setCurrentStepNumber(5);
		fx.services->messages.clear();
		// With Yes, a question asked by mistake would let the change go ahead, and the checks on
		// undo and step could catch it as well.
		fx.services->questionAnswer = QMessageBox::Yes;
		fx.services->onDialog = [](QDialog& dialog) {
			// Update with what the row already holds: still nothing changed.
			auto* tree = dialog.findChild<QTreeWidget*>("songTreeWidget");
			tree->setCurrentItem(tree->topLevelItem(0));
			dialog.findChild<QPushButton*>("updateButton")->click();
			return static_cast<int>(QDialog::Accepted);
		};
		form->actionModule_Properties->trigger();
		// The streamed text is evaluated only when the check fails, so front() is not called on an
		// empty list.
		EXPECT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
		EXPECT_EQ(form->actionUndo->isEnabled(), c.modified);
		EXPECT_EQ(w->isWindowModified(), c.modified);
		EXPECT_EQ(w->core()->getCurrentStepNumber(), 5) << "nothing was reloaded";
	}
}

// Back from "FM3ch expanded" to "Standard": the operator tracks 2-4 go, and the question names
// those that hold notes before anything changes; No keeps them.
TEST_F(WindowDialogsTest, ASongTypeChangeThatRemovesNotesSaysSoFirst)
{
	// The leading space joins this text to the sentence about lost notes; mid(1) drops it where
	// the question stands alone.
	const QString reset = " Do you want to change song properties? If you execute this command, the command history is reset.";
	// Runs the dialog with the first song set to the given type: index 0 is Standard, 1 is
	// FM3chExpanded. The handler stays in the services after this returns, so it holds type by
	// value. Messages are cleared first, which makes messages[0] the question of this call.
	auto setType = [this](int type) {
		fx.services->onDialog = [type](QDialog& dialog) {
			auto* tree = dialog.findChild<QTreeWidget*>("songTreeWidget");
			tree->setCurrentItem(tree->topLevelItem(0));
			dialog.findChild<QComboBox*>("sngTypeComboBox")->setCurrentIndex(type);
			// The combo box alone changes nothing in the song row; the update button applies it
			// before the dialog is accepted.
			dialog.findChild<QPushButton*>("updateButton")->click();
			return static_cast<int>(QDialog::Accepted);
		};
		fx.services->messages.clear();
		ui->actionModule_Properties->trigger();
	};
	fx.services->questionAnswer = QMessageBox::Yes;
	// Ctrl+D once: both orders play the blank pattern 00 on every track.
	ui->actionDuplicate_Order->trigger();
	ASSERT_EQ(core.getOrderSize(0), 2u);
	setType(1);
	ASSERT_EQ(core.getSongStyle(0).type, SongType::FM3chExpanded);
	ASSERT_EQ(fx.services->messages.size(), 1u);
	EXPECT_EQ(fx.services->messages[0].text, reset.mid(1)) << "a conversion that removes nothing asks as ever";

	// Operator tracks whose orders play only blank patterns go with the question of old.
	setType(0);
	ASSERT_EQ(core.getSongStyle(0).type, SongType::Standard);
	ASSERT_EQ(fx.services->messages.size(), 1u);
	EXPECT_EQ(fx.services->messages[0].text, reset.mid(1));

	// Three orders, notes only in FM3-OP2 and FM3-OP3: FM3-OP4 loses nothing.
	setType(1);
	ui->actionDuplicate_Order->trigger();
	ASSERT_EQ(core.getOrderSize(0), 3u);
	core.setStepNote(0, 3, 0, 0, Note(48));  // FM3-OP2
	core.setStepNote(0, 4, 0, 4, Note(52));  // FM3-OP3
	// The earlier conversions reset the history, so a new entry is needed to show that No keeps
	// it.
	ui->actionNew_Instrument->trigger();
	fx.services->questionAnswer = QMessageBox::No;
	setType(0);
	ASSERT_EQ(fx.services->messages.size(), 1u);
	EXPECT_EQ(fx.services->messages[0].text, "The notes of FM3-OP2 and FM3-OP3 will be removed." + reset);
	EXPECT_EQ(core.getSongStyle(0).type, SongType::FM3chExpanded) << "No changes nothing";
	EXPECT_EQ(core.getStepNoteNumber(0, 3, 0, 0), 48);
	EXPECT_EQ(core.getStepNoteNumber(0, 4, 0, 4), 52);
	EXPECT_TRUE(ui->actionUndo->isEnabled());

	fx.services->questionAnswer = QMessageBox::Yes;
	setType(0);
	EXPECT_EQ(core.getSongStyle(0).type, SongType::Standard);
	// The three operator tracks are gone again, which leaves the standard 16.
	EXPECT_EQ(core.getSongStyle(0).trackAttribs.size(), 16u);
}

TEST_F(WindowDialogsTest, CommentsReachTheModuleAsTheyAreTyped)
{
	ui->actionComments->trigger();
	// The dialog is looked up while it is still open, so this action must return without waiting
	// for it to close.
	auto* dialog = window->findChild<QDialog*>("CommentEditDialog");
	ASSERT_NE(dialog, nullptr);
	// Invoked by name through the meta-object, so the test does not need the dialog's class.
	QMetaObject::invokeMethod(dialog, "commentChanged", Q_ARG(QString, "Written at dawn"));
	EXPECT_EQ(core.getModuleComment(), "Written at dawn");
	EXPECT_TRUE(window->isWindowModified());
	dialog->close();
	ui->actionComments->trigger();
	// Closing must not lead to a second dialog: the window still has a single child of that name
	// after the action is triggered again.
	EXPECT_EQ(window->findChildren<QDialog*>("CommentEditDialog").size(), 1) << "one dialog, shown again";
}
