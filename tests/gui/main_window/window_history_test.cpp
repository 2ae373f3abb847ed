// The window's undo history beside the facade's, and the modified mark, driven as a user drives
// them: key presses in the pattern editor and the order list, the menus' actions, Save.
#include <functional>
#include <random>
#include <string>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "core/orris_composer.h"
#include "demo_songs.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "io/binary_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
// A key pressed in a widget the user has clicked into: its shortcuts need the focus.
void press(QWidget* w, Qt::Key key)
{
	w->setFocus();
	QTest::keyClick(w, key);
}

QString bankSample()
{
	return QString(ORRIS_FORMAT_SAMPLES_DIR) + "/ocb/four.ocb";
}

class WindowHistoryTest : public testing::Test
{
protected:
	// A demo song as a musician would have it on disk, opened in the window.
	void open()
	{
		if (songPath.isEmpty()) {
			QDir().mkpath(fx.tempPath("demos/instruments"));
			const std::vector<std::string> written = demo_songs::writeAll(fx.tempPath("demos").toStdString());
			ASSERT_FALSE(written.empty());
			songPath = QString::fromStdString(written.front());
		}
		window = fx.makeWindow(songPath);
		ui = window->form();
		ASSERT_EQ(QString::fromStdString(window->core()->getModulePath()), songPath);
		opened = moduleBytes(core());
		if (core().isJamMode()) ui->actionEdit_Mode->trigger();
		window->show();
		QApplication::setActiveWindow(window.get());
		ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
	}

	OrrisComposer& core() { return *window->core(); }
	PatternEditorPanel* pattern() { return ui->patternEditor->panel(); }
	OrderListPanel* orders() { return ui->orderList->panel(); }

	void typeInPattern(Qt::Key key) { press(pattern(), key); }
	void typeInOrders(Qt::Key key) { press(orders(), key); }

	// Both histories hold the same entries on both sides of their position.
	void expectSameDepths(const std::string& when)
	{
		const QUndoStack* stack = window->undoStack();
		EXPECT_EQ(core().getUndoDepth(), static_cast<size_t>(stack->index())) << "undo side " << when;
		EXPECT_EQ(core().getRedoDepth(), static_cast<size_t>(stack->count() - stack->index())) << "redo side " << when;
		EXPECT_EQ(ui->actionUndo->isEnabled(), core().getUndoDepth() > 0) << when;
		EXPECT_EQ(ui->actionRedo->isEnabled(), core().getRedoDepth() > 0) << when;
	}

	// Undo until the window has nothing more to undo: the module must be the one opened.
	void undoToTheStart()
	{
		for (int guard = 0; ui->actionUndo->isEnabled() && guard < 1000; ++guard) ui->actionUndo->trigger();
		EXPECT_EQ(core().getUndoDepth(), 0u) << "the window's Undo is greyed while the module still holds edits";
		EXPECT_TRUE(moduleBytes(core()) == opened) << "Undo to the start did not give back the module opened";
		EXPECT_TRUE(fx.services->messages.empty()) << "an undo or redo was refused";
	}

	void saveAs()
	{
		fx.services->fileAnswers.push_back({ fx.tempPath("saved.ocm") });
		ASSERT_TRUE(window->on_actionSave_As_triggered());
	}

	WindowFixture fx;
	std::unique_ptr<MainWindow> window;
	Ui::MainWindow* ui = nullptr;
	QString songPath;
	QByteArray opened;
};

using Edit = std::function<void(MainWindow&)>;

struct BetweenDigits
{
	const char* name;
	Edit edit;
	bool inPattern;  // an edit in the pattern editor itself: only typed between order digits
	bool inOrders;	 // the same for the order list
};

const BetweenDigits EDITS[] = {
	{ "duplicate_order", [](MainWindow& w) { w.form()->actionDuplicate_Order->trigger(); }, false, false },
	{ "new_instrument", [](MainWindow& w) { w.form()->actionNew_Instrument->trigger(); }, false, false },
	{ "order_digit", [](MainWindow& w) { press(w.form()->orderList->panel(), Qt::Key_3); }, false, true },
	{ "pattern_digit",
	  [](MainWindow& w) {
		  // The volume column of the step below: a digit of another cell.
		  PatternEditorPanel* p = w.form()->patternEditor->panel();
		  for (Qt::Key k : { Qt::Key_Down, Qt::Key_Right, Qt::Key_4, Qt::Key_Left, Qt::Key_Up }) press(p, k);
	  },
	  true, false },
	{ "insert_step", [](MainWindow& w) { press(w.form()->patternEditor->panel(), Qt::Key_Insert); }, true, false },
	{ "insert_order", [](MainWindow& w) { w.form()->actionInsert_Order->trigger(); }, false, false },
	{ "rename",
	  [](MainWindow& w) {
		  QListWidget* l = w.form()->instrumentList;
		  l->setCurrentRow(0);
		  w.form()->actionRename_Instrument->trigger();
		  auto* edit = qobject_cast<QLineEdit*>(l->itemWidget(l->item(0)));
		  ASSERT_NE(edit, nullptr);
		  edit->setText("Renamed lead");
		  w.form()->actionRename_Instrument->trigger();
	  },
	  false, false },
	{ "clone",
	  [](MainWindow& w) {
		  w.form()->instrumentList->setCurrentRow(0);
		  w.form()->actionClone_Instrument->trigger();
	  },
	  false, false },
	{ "deep_clone",
	  [](MainWindow& w) {
		  w.form()->instrumentList->setCurrentRow(0);
		  w.form()->actionDeep_Clone_Instrument->trigger();
	  },
	  false, false },
	{ "bank_import", [](MainWindow& w) { w.funcImportInstrumentsFromBank(bankSample()); }, false, false },
};

// The bank import's selection dialog takes the bank's first entry.
int chooseFirstBankEntry(QDialog& dialog)
{
	auto* l = dialog.findChild<QListWidget*>("listWidget");
	if (!l || l->count() == 0) return QDialog::Rejected;
	l->item(0)->setSelected(true);
	return QDialog::Accepted;
}
}

// Type a digit, make another edit and undo it, type two more digits: the second digit starts a
// value of its own and the third merges into it, on both sides alike, and Undo to the start
// gives back the module opened. The same in the order list.
TEST_F(WindowHistoryTest, DigitsAroundAnotherEditAndItsUndoKeepBothHistoriesAlike)
{
	for (const bool inOrders : { false, true }) {
		for (const BetweenDigits& e : EDITS) {
			if (inOrders ? e.inOrders : e.inPattern) continue;
			SCOPED_TRACE(std::string(inOrders ? "order list, " : "pattern, ") + e.name);
			open();
			fx.services->onDialog = chooseFirstBankEntry;
			const auto cell = [&] {
				return inOrders ? core().getOrderData(0, 0).at(0).pattern : core().getStepInstrument(0, 0, 0, 0);
			};
			const auto type = [&](Qt::Key k) { inOrders ? typeInOrders(k) : typeInPattern(k); };
			if (!inOrders) typeInPattern(Qt::Key_Right);  // the instrument column

			type(Qt::Key_1);
			ASSERT_EQ(cell(), 0x01);
			e.edit(*window);
			expectSameDepths("after the edit");
			ui->actionUndo->trigger();
			expectSameDepths("after its undo");
			ASSERT_EQ(cell(), 0x01);
			type(Qt::Key_2);
			EXPECT_EQ(cell(), 0x02) << "the digit after another edit starts a new value";
			expectSameDepths("after the digit");
			type(Qt::Key_3);
			EXPECT_EQ(cell(), 0x23) << "the next digit completes it";
			expectSameDepths("after the second digit");
			EXPECT_EQ(core().getUndoDepth(), 2u) << "the first value and the second";
			undoToTheStart();
			expectSameDepths("at the start");
			fx.services->onDialog = nullptr;
			if (testing::Test::HasFailure()) return;
		}
	}
}

// A save between the two digits of a value: they stay one entry on both sides (the window's
// stack would not merge into the entry its save marked clean), and what is shown is then no
// longer what the file holds, even after an undo.
TEST_F(WindowHistoryTest, ASaveBetweenTwoDigitsKeepsThemOneEntryAndTheModuleModified)
{
	for (const bool inOrders : { false, true }) {
		SCOPED_TRACE(inOrders ? "order list" : "pattern");
		open();
		const auto cell = [&] {
			return inOrders ? core().getOrderData(0, 0).at(0).pattern : core().getStepInstrument(0, 0, 0, 0);
		};
		const auto type = [&](Qt::Key k) { inOrders ? typeInOrders(k) : typeInPattern(k); };
		if (!inOrders) typeInPattern(Qt::Key_Right);
		type(Qt::Key_1);
		saveAs();
		EXPECT_FALSE(window->isWindowModified());
		type(Qt::Key_2);
		EXPECT_EQ(cell(), 0x12);
		EXPECT_EQ(core().getUndoDepth(), 1u);
		expectSameDepths("after the second digit");
		EXPECT_TRUE(window->isWindowModified()) << "the file holds 01, the cell shows 12";
		ui->actionUndo->trigger();
		EXPECT_TRUE(window->isWindowModified()) << "the file holds 01, the cell is empty";
		ui->actionRedo->trigger();
		EXPECT_TRUE(window->isWindowModified());
		undoToTheStart();
	}
}

namespace
{
struct MarkStep
{
	const char* what;
	Edit act;
	bool modified;
};

struct MarkCase
{
	const char* name;
	std::vector<MarkStep> steps;
};

// A note typed at the cursor, which then moves down a step.
void note(MainWindow& w)
{
	press(w.form()->patternEditor->panel(), Qt::Key_Z);
}

void undo(MainWindow& w) { w.form()->actionUndo->trigger(); }
void redo(MainWindow& w) { w.form()->actionRedo->trigger(); }
}

// The mark says whether what is shown differs from what was last saved or opened, through
// undos and redos on both sides of the save.
TEST_F(WindowHistoryTest, TheModifiedMarkFollowsTheLastSaveThroughUndoAndRedo)
{
	const Edit save = [this](MainWindow&) { saveAs(); };
	const Edit n1 = note, n2 = note, n3 = note, n4 = note;
	const Edit tempo = [](MainWindow& w) { w.form()->tempoSpinBox->setValue(w.form()->tempoSpinBox->value() + 1); };
	const Edit title = [](MainWindow& w) { QTest::keyClicks(w.form()->modTitleLineEdit, " (draft)"); };
	const MarkCase cases[] = {
		{ "undo_back_to_the_save_and_past_it",
		  { { "note", n1, true }, { "note", n2, true }, { "save", save, false }, { "note", n3, true },
			{ "note", n4, true }, { "undo", undo, true }, { "undo", undo, false }, { "undo", undo, true },
			{ "undo", undo, true }, { "redo", redo, true }, { "redo", redo, false }, { "redo", redo, true } } },
		{ "an_edit_outside_the_history_after_the_save",
		  { { "note", n1, true }, { "save", save, false }, { "tempo", tempo, true }, { "undo", undo, true },
			{ "redo", redo, true }, { "save again", save, false }, { "undo", undo, true }, { "redo", redo, false } } },
		{ "a_new_edit_drops_the_saved_state_from_the_redo_side",
		  { { "note", n1, true }, { "note", n2, true }, { "save", save, false }, { "undo", undo, true },
			{ "other note", n3, true }, { "undo", undo, true }, { "undo", undo, true }, { "redo", redo, true },
			{ "redo", redo, true } } },
		{ "the_opened_file_is_the_saved_state",
		  { { "note", n1, true }, { "undo", undo, false }, { "redo", redo, true }, { "undo", undo, false } } },
		{ "an_undoable_edit_after_an_edit_outside_the_history",
		  { { "title", title, true }, { "note", n1, true }, { "undo", undo, true }, { "save", save, false },
			{ "redo", redo, true }, { "undo", undo, false } } },
	};
	for (const MarkCase& c : cases) {
		SCOPED_TRACE(c.name);
		open();
		ASSERT_FALSE(window->isWindowModified()) << "just opened";
		for (size_t i = 0; i < c.steps.size(); ++i) {
			const MarkStep& s = c.steps[i];
			s.act(*window);
			EXPECT_EQ(window->isWindowModified(), s.modified) << "after step " << i << " (" << s.what << ")";
			expectSameDepths(s.what);
		}
		// Closing asks exactly when the mark is shown; Cancel keeps the window.
		const bool modified = window->isWindowModified();
		const int asked = fx.services->saveQuestions;
		fx.services->saveAnswer = QMessageBox::Cancel;
		const bool closed = window->close();
		EXPECT_EQ(closed, !modified);
		EXPECT_EQ(fx.services->saveQuestions - asked, modified ? 1 : 0) << "closing asked a needless question or none";
		fx.services->saveAnswer = QMessageBox::No;
		if (!closed) window->close();
	}
}

// Expanding or narrowing a track's effect columns is saved in the module, so it marks it.
TEST_F(WindowHistoryTest, ChangingTheEffectColumnsMarksTheModuleModified)
{
	open();
	const size_t before = core().getEffectDisplayWidth(0, 0);
	pattern()->onExpandEffectColumnPressed(0);
	ASSERT_EQ(core().getEffectDisplayWidth(0, 0), before + 1);
	EXPECT_TRUE(window->isWindowModified());
	saveAs();
	pattern()->onShrinkEffectColumnPressed(0);
	EXPECT_TRUE(window->isWindowModified());
}

// Many edits, undos, redos and saves in a row, chosen at random but the same every run: after
// every step both histories agree, the window never claims that the file holds what is shown
// when it does not, and Undo to the start gives back the module opened.
TEST_F(WindowHistoryTest, ALongRunOfEditsUndosAndSavesKeepsBothHistoriesAndTheMarkTrue)
{
	open();
	fx.services->onDialog = chooseFirstBankEntry;
	QByteArray saved = opened;
	const auto hex = [](int d) { return static_cast<Qt::Key>(d < 10 ? Qt::Key_0 + d : Qt::Key_A + d - 10); };
	std::mt19937 random(20261229);
	const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
	const Qt::Key moves[] = { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right };
	for (int step = 0; step < 400; ++step) {
		const int what = pick(14);
		std::string done;
		switch (what) {
		case 0: case 1: case 2:
			done = "pattern digit";
			typeInPattern(hex(pick(16)));
			break;
		case 3: case 4:
			done = "order digit";
			typeInOrders(hex(pick(4)));
			break;
		case 5:
			done = "pattern move";
			typeInPattern(moves[pick(4)]);
			break;
		case 6:
			done = "order move";
			typeInOrders(moves[pick(2)]);
			break;
		case 7:
			done = "note";
			typeInPattern(Qt::Key_Q);
			break;
		case 8:
			done = "duplicate order";
			if (core().canAddNewOrder(0)) ui->actionDuplicate_Order->trigger();
			break;
		case 9:
			done = "clone";
			if (core().findFirstFreeInstrumentNumber() != -1) {
				ui->instrumentList->setCurrentRow(0);
				ui->actionClone_Instrument->trigger();
			}
			break;
		case 10: case 11:
			done = "undo";
			ui->actionUndo->trigger();
			break;
		case 12:
			done = "redo";
			ui->actionRedo->trigger();
			break;
		case 13:
			done = "save";
			saveAs();
			saved = moduleBytes(core());
			break;
		}
		const std::string when = "step " + std::to_string(step) + " (" + done + ")";
		expectSameDepths(when);
		if (!window->isWindowModified()) {
			EXPECT_TRUE(moduleBytes(core()) == saved) << "unmarked, yet the module is not the file, after " << when;
		}
		if (testing::Test::HasFailure()) return;
	}
	undoToTheStart();
	fx.services->onDialog = nullptr;
}
