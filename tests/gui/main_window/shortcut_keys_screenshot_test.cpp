// Every default shortcut of the main window pressed as a user presses it: real key events
// through the X server (xdotool's XTest input on the Xvfb display), not events posted into a
// widget, so the keyboard map, the shortcut map and the editors' own key handling all take
// part. Each key must reach its action.
#include <set>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/main_window_tools.h"
#include "gui/support/screenshot.h"
#include "ui_main_window.h"
#include "window_test_support.h"

namespace
{
using SA = Configuration::ShortcutAction;

// The X key names xdotool types for a Qt key; empty for one this table does not know.
QString xKeyName(Qt::Key key, Qt::KeyboardModifiers mods)
{
	if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return "F" + QString::number(key - Qt::Key_F1 + 1);
	if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar('a' + (key - Qt::Key_A)));
	if (mods & Qt::KeypadModifier) {
		switch (key) {
		case Qt::Key_Asterisk: return "KP_Multiply";
		case Qt::Key_Slash: return "KP_Divide";
		case Qt::Key_Plus: return "KP_Add";
		case Qt::Key_Minus: return "KP_Subtract";
		default: return QString();
		}
	}
	switch (key) {
	case Qt::Key_Return: return "Return";
	case Qt::Key_Enter: return "KP_Enter";
	case Qt::Key_Space: return "space";
	case Qt::Key_Escape: return "Escape";
	case Qt::Key_Left: return "Left";
	case Qt::Key_Right: return "Right";
	case Qt::Key_Up: return "Up";
	case Qt::Key_Down: return "Down";
	case Qt::Key_PageUp: return "Prior";
	case Qt::Key_PageDown: return "Next";
	case Qt::Key_Insert: return "Insert";
	case Qt::Key_Delete: return "Delete";
	case Qt::Key_ScrollLock: return "Scroll_Lock";
	case Qt::Key_Minus: return "minus";
	case Qt::Key_AsciiCircum: return "asciicircum";
	default: return QString();
	}
}

QString xCombo(const QKeySequence& seq)
{
	const QKeyCombination k = seq[0];
	const QString name = xKeyName(k.key(), k.keyboardModifiers());
	if (name.isEmpty()) return QString();
	QString combo;
	if (k.keyboardModifiers() & Qt::ControlModifier) combo += "ctrl+";
	if (k.keyboardModifiers() & Qt::AltModifier) combo += "alt+";
	if (k.keyboardModifiers() & Qt::ShiftModifier) combo += "shift+";
	return combo + name;
}

class ShortcutKeysTest : public testing::Test
{
protected:
	void SetUp() override
	{
		if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
		xdotool_ = QStandardPaths::findExecutable("xdotool");
		if (xdotool_.isEmpty()) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
	}

	bool press(const QString& combo)
	{
		return QProcess::execute(xdotool_, { "key", "--clearmodifiers", combo }) == 0;
	}

	// The main window active and an editor holding the focus, as after a click into it.
	void focusEditor(MainWindow& window, QWidget& editor)
	{
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (w != &window && w->isVisible()) w->close();
		}
		window.activateWindow();
		window.raise();
		ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 3000));
		editor.setFocus(Qt::MouseFocusReason);
		gui_test::settle(20);
	}

	// Presses every default key of the window with the focus in the editor, but those of the
	// actions left out; returns how many.
	int pressEveryKeyFrom(MainWindow& window, QWidget& editor, const std::set<SA>& leftOut = {})
	{
		int checked = 0;
		for (int sa = 0; sa < Configuration::SHORTCUT_ACTION_COUNT; ++sa) {
			if (leftOut.count(static_cast<SA>(sa))) continue;
			QAction* action = main_window_tools::formShortcutAction(*window.form(), sa);
			if (!action) action = window.shortcutAction(sa);
			QShortcut* shortcut = action ? nullptr : window.focusShortcut(sa);
			if (!action && !shortcut) continue;  // a key the editors read themselves
			const QKeySequence key = action ? action->shortcut() : shortcut->key();
			if (key.isEmpty()) continue;  // no default key
			const QString combo = xCombo(key);
			EXPECT_FALSE(combo.isEmpty()) << "no X name for " << key.toString().toStdString();
			if (combo.isEmpty()) continue;

			focusEditor(window, editor);
			// The rule of the moment may disable an action (no selection, jam mode): the key is
			// what is tried here, so the action is made available first.
			if (action) action->setEnabled(true);
			// What the action does is tested elsewhere; here only whether the key gets there, so
			// no dialog, editor or paste runs in between.
			if (action) QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
			else QObject::disconnect(shortcut, &QShortcut::activated, nullptr, nullptr);
			int reached = 0;
			QMetaObject::Connection c =
				action ? QObject::connect(action, &QAction::triggered, [&reached] { ++reached; })
					   : QObject::connect(shortcut, &QShortcut::activated, [&reached] { ++reached; });
			EXPECT_TRUE(press(combo)) << "xdotool failed on " << combo.toStdString();
			window_test::waitFor([&reached] { return reached > 0; }, 1500);
			QObject::disconnect(c);
			EXPECT_EQ(reached, 1) << key.toString().toStdString() << " (" << combo.toStdString()
								  << ") does not reach shortcut action " << sa << " from "
								  << editor.objectName().toStdString();
			++checked;
		}
		return checked;
	}

	window_test::WindowFixture fx;
	QString xdotool_;
};

TEST_F(ShortcutKeysTest, every_default_key_reaches_its_action_from_the_editors_and_the_instrument_list)
{
	auto window = fx.makeWindow();
	gui_test::saveScreenshot(*window, "shortcut_keys_main_window");
	// The keys that move in the song or step the editors' values are the editors' alone; from
	// the instrument list every other key reaches its action, the keypad's / and * (octave)
	// and Scroll Lock (follow mode) among them, though the list searches by typed characters.
	const std::set<SA> editorsOnly = { SA::GoToPrevOrder, SA::GoToNextOrder, SA::PrevInstrument, SA::NextInstrument,
									   SA::IncPtnSize,	  SA::DecPtnSize,	 SA::IncEditStep,	 SA::DecEditStep,
									   SA::PrevSong,	  SA::NextSong,		 SA::JamVolumeUp,	 SA::JamVolumeDown };
	const struct
	{
		QWidget* focus;
		std::set<SA> leftOut;
		int atLeast;
	} focuses[] = { { window->form()->patternEditor, {}, 40 },
					{ window->form()->orderList, {}, 40 },
					{ window->form()->instrumentList, editorsOnly, 36 } };
	for (const auto& f : focuses) {
		EXPECT_GE(pressEveryKeyFrom(*window, *f.focus, f.leftOut), f.atLeast)
			<< "the window's default keys were not found from " << f.focus->objectName().toStdString();
	}
	focusEditor(*window, *window->form()->patternEditor);
}
}

namespace
{
TEST_F(ShortcutKeysTest, escape_typed_into_a_tool_window_closes_it)
{
	auto window = fx.makeWindow();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
	for (QAction* action : { window->form()->action_Bookmark_Manager, window->form()->action_Key_Signature_Manager }) {
		SCOPED_TRACE(action->objectName().toStdString());
		action->trigger();
		QWidget* form = nullptr;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (w != window.get() && w->isVisible()) form = w;
		}
		ASSERT_NE(form, nullptr);
		form->activateWindow();
		ASSERT_TRUE(QTest::qWaitForWindowActive(form, 3000));
		const QPoint offset = form->frameGeometry().center() - window->frameGeometry().center();
		EXPECT_LE(offset.manhattanLength(), 2) << "not centred on the window";
		ASSERT_TRUE(press("Escape"));
		EXPECT_TRUE(window_test::waitFor([form] { return !form->isVisible(); }, 1500)) << "Escape left it open";
	}
}
}
