/*
 * Starts the main window with device settings that may not be available and checks what it falls
 * back to, what it stores and what it tells the user; further tests send it configuration changes,
 * MIDI events and shortcut keys. Settings that matter at the start go into fx.config before
 * makeWindow. Messages are collected in fx.services->messages, and those from the start can arrive
 * only once the event loop runs, hence the waitFor calls.
 */
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/text_dialog.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

class WindowDevicesTest : public testing::Test
{
protected:
	// GoogleTest builds a new fixture for each test, so settings and messages do not carry over.
	WindowFixture fx;
};

TEST_F(WindowDevicesTest, FirstLaunchOpensTheWelcomeBoxAndStoresTheDevice)
{
	fx.config->setSoundAPI("Gone");
	fx.config->setSoundDevice("Gone too");
	auto window = fx.makeWindow(QString(), true);
	auto* welcome = window->findChild<TextDialog*>();
	ASSERT_NE(welcome, nullptr);
	EXPECT_FALSE(welcome->isVisible()) << "it waits until the window is on screen";
	EXPECT_TRUE(waitFor([welcome] { return welcome->isVisible(); }));
	EXPECT_EQ(welcome->windowTitle().toStdString(), "Welcome");
	// The stale names are gone from the settings, replaced by the pair that was opened.
	EXPECT_EQ(fx.config->getSoundAPI(), "Test");
	EXPECT_EQ(fx.config->getSoundDevice(), "Test device");
	welcome->close();
}

TEST_F(WindowDevicesTest, AnUnavailableBackendOrDeviceFallsBackAndIsStored)
{
	fx.config->setSoundAPI("Gone");
	fx.config->setSoundDevice("Gone too");
	auto window = fx.makeWindow();
	EXPECT_EQ(fx.config->getSoundAPI(), "Test");
	EXPECT_EQ(fx.config->getSoundDevice(), "Test device");
	EXPECT_TRUE(fx.services->stream->isRunning());
}

TEST_F(WindowDevicesTest, ARealChipThatCannotBeHadPlaysThroughTheEmulationAndSaysSoOnce)
{
	fx.config->setRealChipInterface(1);
	auto window = fx.makeWindow();
	EXPECT_EQ(window->core()->getRealChipInterfaceType(), RealChipInterfaceType::NONE);
	EXPECT_TRUE(fx.services->stream->isRunning()) << "the audio stream drives the ticks";
	ASSERT_TRUE(waitFor([this] { return fx.services->messages.size() == 1; }));
	EXPECT_EQ(fx.services->messages[0].title.toStdString(), "Real chip");
	// Taken before the configuration is applied again, so a repeated message would show as growth.
	const size_t told = fx.services->messages.size();
	window->changeConfiguration();
	EXPECT_EQ(fx.services->messages.size(), told) << "said once per run";
	EXPECT_TRUE(fx.services->stream->isRunning());
}

TEST_F(WindowDevicesTest, ChangingTheConfigurationReopensTheStreamWhilePlaybackGoesOn)
{
	auto window = fx.makeWindow();
	window->form()->actionPlay_From_Start->trigger();
	// Opening the window has already initialized the stream, so only the difference from this
	// count says anything about the change.
	const int before = fx.services->stream->initializeCount();
	fx.config->setSampleRate(48000);
	fx.config->setFrameRate(10);
	// Applies the new rates: the stream must be opened exactly once more, and the core must take
	// over 48000.
	window->changeConfiguration();
	EXPECT_EQ(fx.services->stream->initializeCount(), before + 1);
	EXPECT_TRUE(fx.services->stream->isRunning());
	EXPECT_TRUE(window->core()->isPlaySong());
	EXPECT_EQ(window->core()->getStreamRate(), 48000);
	// Asks the reopened stream for audio, so playback is checked while the stream is in use and
	// not just after the reopening.
	fx.services->stream->pull(4800);
	EXPECT_TRUE(window->core()->isPlaySong());
}

TEST_F(WindowDevicesTest, MidiNotesSetTheOctaveAndProgramChangesSelectInstruments)
{
	auto window = fx.makeWindow();
	window->form()->actionNew_Instrument->trigger();
	window->form()->actionNew_Instrument->trigger();
	// 0x90 is a note-on. The octave is the key divided by twelve, less one: 60 gives 4, while 0
	// gives -1 and is clamped to 0.
	window->midiKeyEvent(0x90, 60, 100);
	EXPECT_EQ(window->octaveSpinBox()->value(), 4);
	window->midiKeyEvent(0x80, 60, 0);
	window->midiKeyEvent(0x90, 0, 100);
	EXPECT_EQ(window->octaveSpinBox()->value(), 0) << "a negative octave is clamped";
	// 0xC3 is a program change on the fourth channel and 0xC0 one on the first. Program 2 selects
	// row 2, which the two added instruments make available.
	window->midiProgramEvent(0xC3, 2);
	EXPECT_EQ(window->form()->instrumentList->currentRow(), 2);
	window->midiProgramEvent(0xC0, 99);
	EXPECT_EQ(window->form()->instrumentList->currentRow(), 2) << "no such instrument: the selection stays";
}

TEST_F(WindowDevicesTest, UndoWithBothHistoriesEmptySaysNothing)
{
	auto window = fx.makeWindow();
	window->form()->actionUndo->trigger();
	window->form()->actionRedo->trigger();
	EXPECT_TRUE(fx.services->messages.empty());
}

TEST_F(WindowDevicesTest, ConfiguredKeysTriggerTheirActions)
{
	auto window = fx.makeWindow();
	window->show();
	window->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000)) << "shortcuts reach only an active window";
	Ui::MainWindow* ui = window->form();
	struct Case
	{
		const char* name;
		QAction* action;
		QWidget* focus;
	};
	// The focus is on the list on purpose: an item view handles Space itself, so that row shows
	// the shortcut winning over the focused widget. The names only label failures; the keys sent
	// come from the actions.
	const Case cases[] = {
		{ "F5 on the instrument list", ui->actionPlay_From_Start, ui->instrumentList },
		{ "F8 on the instrument list", ui->actionStop, ui->instrumentList },
		{ "Space anywhere", ui->actionEdit_Mode, ui->instrumentList },
		{ "Ctrl+K", ui->action_Toggle_Bookmark, ui->instrumentList },
		{ "Alt+F9", ui->actionToggle_Track, ui->instrumentList },
		{ "F1", ui->action_Effect_List, ui->instrumentList },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// A disabled action ignores its shortcut, and some may be disabled in the window's present
		// state.
		c.action->setEnabled(true);
		c.focus->setFocus();
		int triggered = 0;
		auto conn = QObject::connect(c.action, &QAction::triggered, [&triggered] { ++triggered; });
		// Reads the shortcut from the action, so the test follows the configured keys. An action
		// without one would not trigger, and the count would stay 0.
		QTest::keySequence(c.focus, c.action->shortcut());
		// The lambda refers to this round's counter, so it must be gone before the counter is. A
		// later trigger of the action would otherwise write to a dead variable.
		QObject::disconnect(conn);
		EXPECT_EQ(triggered, 1);
	}
	// Closes whatever windows the triggered actions have opened. The list is a copy, so closing
	// windows while walking it does not disturb the loop.
	for (QWidget* w : QApplication::topLevelWidgets()) {
		if (w != window.get() && w->isVisible()) w->close();
	}
}

TEST_F(WindowDevicesTest, MidiSettingsThatCannotWorkSwitchOffOrSaySo)
{
	fx.config->setMidiEnabled(true);
	fx.config->setMidiAPI("");
	{
		// The inner scope destroys this window before the settings change for the second one.
		auto window = fx.makeWindow();
		EXPECT_FALSE(fx.config->getMidiEnabled()) << "an empty back end name switches MIDI off quietly";
		EXPECT_TRUE(fx.services->messages.empty());
	}
	// Needed again, as the first window has just switched the setting off.
	fx.config->setMidiEnabled(true);
	fx.config->setMidiAPI("No such MIDI system");
	auto window = fx.makeWindow();
	ASSERT_TRUE(waitFor([this] { return !fx.services->messages.empty(); }));
	EXPECT_EQ(fx.services->messages[0].text.toStdString(), "Could not initialize MIDI input.\n\nInvalid API name.");
	// Unlike the empty name, a name that is merely unknown leaves MIDI enabled in the settings.
	EXPECT_TRUE(fx.config->getMidiEnabled());
}
