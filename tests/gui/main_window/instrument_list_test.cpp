/*
 * Exercises the instrument list of the main window and the core behind it, comparing the two after
 * edits, file loads, bank imports and clean-ups. Tests act through menu actions or window methods,
 * while scripted services answer file dialogs, questions and other dialogs and collect the errors
 * and messages shown. Undo involves two histories, the window's stack and the core's, and a step
 * must move both together or the list and the core drift apart. Table-driven tests make a new
 * window for each case where leftovers from the last one would matter. Dialog handlers that
 * capture local variables by reference are replaced or cleared before those variables go away.
 */
#include <memory>
#include <QDir>
#include <QFontMetrics>
#include <QListWidgetItem>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/instrument_list_commands.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/main_window.h"
#include "instrument/abstract_instrument.h"
#include "io/binary_container.h"
#include "ui_main_window.h"
#include "window_test_support.h"
#include "module/note.h"
#include <QtTest/QTest>

using window_test::WindowFixture;

namespace
{
QStringList listTexts(const QListWidget* list)
{
	QStringList texts;
	for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
	return texts;
}

// Builds from the core the texts the list ought to show, so a comparison with listTexts finds any
// drift between them. Numbers are two hexadecimal digits and only that prefix is put in upper
// case: number 10 named "Bell" gives "0A: Bell".
QStringList facadeTexts(OrrisComposer& core)
{
	QStringList texts;
	for (int n : core.getInstrumentIndices()) {
		texts << QString("%1: ").arg(n, 2, 16, QChar('0')).toUpper() + QString::fromStdString(core.getInstrument(n)->getName());
	}
	return texts;
}

QString sample(const char* dir, const char* file)
{
	return QString(ORRIS_FORMAT_SAMPLES_DIR) + "/" + dir + "/" + file;
}
}

// Gives each test a window with one instrument, "00: Instrument 00". The accessors go through the
// window pointer on every call, so they stay right after a test replaces the window.
class InstrumentListTest : public testing::Test
{
protected:
	// Must stay declared before window: the window is made from it, and members are destroyed in
	// reverse order, so the services outlive the window that uses them.
	WindowFixture fx;
	std::unique_ptr<MainWindow> window = fx.makeWindow();

	Ui::MainWindow* ui() { return window->form(); }
	QListWidget* list() { return window->form()->instrumentList; }
	OrrisComposer& core() { return *window->core(); }
};

TEST_F(InstrumentListTest, EveryListEditUndoesAndRedoesInBothHistories)
{
	using Step = std::function<void(MainWindow&)>;
	// One edit with its preparation. The list as it stands after setup is what undo must bring
	// back, and after is what both the edit and its redo must give.
	struct Case
	{
		const char* name;
		Step setup;
		Step edit;
		QStringList after;
	};
	const Step none = [](MainWindow&) {};
	// Goes back to row 0 because adding makes the new instrument current, and the removal cases
	// are meant to take the first one, leaving "01: Instrument 1".
	const Step addSecond = [](MainWindow& w) {
		w.form()->actionNew_Instrument->trigger();
		w.form()->instrumentList->setCurrentRow(0);
	};
	const Case cases[] = {
		{ "add", none, [](MainWindow& w) { w.form()->actionNew_Instrument->trigger(); },
		  { "00: Instrument 00", "01: Instrument 1" } },
		{ "add_drumkit_on_adpcm_track",
		  [](MainWindow& w) { w.core()->setCurrentTrack(15); },
		  [](MainWindow& w) { w.addDrumkit(); }, { "00: Instrument 00", "01: Instrument 1" } },
		{ "clone", none, [](MainWindow& w) { w.form()->actionClone_Instrument->trigger(); },
		  { "00: Instrument 00", "01: Instrument 00" } },
		{ "deep_clone", none, [](MainWindow& w) { w.form()->actionDeep_Clone_Instrument->trigger(); },
		  { "00: Instrument 00", "01: Instrument 00" } },
		{ "remove", addSecond, [](MainWindow& w) { w.form()->actionRemove_Instrument->trigger(); },
		  { "01: Instrument 1" } },
		{ "delete_in_the_list", addSecond,
		  [](MainWindow& w) {
			  // Called by hand to bring the menu into the state that belongs to the list, so that
			  // the general Delete action removes an instrument.
			  w.updateMenuByInstrumentList();
			  w.form()->actionDelete->trigger();
		  },
		  { "01: Instrument 1" } },
		{ "rename", none,
		  [](MainWindow& w) {
			  QListWidget* l = w.form()->instrumentList;
			  // The first trigger puts a line edit over the item, which is where the new name is
			  // typed. A failed assertion inside this lambda leaves only the lambda, and the
			  // checks of the loop still run.
			  w.form()->actionRename_Instrument->trigger();
			  auto* edit = qobject_cast<QLineEdit*>(l->itemWidget(l->item(0)));
			  ASSERT_NE(edit, nullptr);
			  edit->setText("Lead");
			  w.form()->actionRename_Instrument->trigger();  // again on the same item: commit
		  },
		  { "00: Lead" } },
		{ "swap", addSecond, [](MainWindow& w) { w.swapInstruments(0, 1); },
		  { "00: Instrument 1", "01: Instrument 00" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// A new window gives every case empty histories and a single instrument, so one failed
		// case cannot spoil the next.
		window = fx.makeWindow();
		c.setup(*window);
		const QStringList before = listTexts(list());
		// The list and the core must agree before the edit, otherwise a later mismatch could not
		// be blamed on it.
		ASSERT_EQ(facadeTexts(core()), before);
		c.edit(*window);
		EXPECT_EQ(listTexts(list()), c.after);
		EXPECT_EQ(facadeTexts(core()), c.after);
		// The modified mark is checked here, before undo, because the edit itself has to set it.
		EXPECT_TRUE(window->isWindowModified());
		ui()->actionUndo->trigger();
		EXPECT_EQ(listTexts(list()), before);
		EXPECT_EQ(facadeTexts(core()), before);
		ui()->actionRedo->trigger();
		EXPECT_EQ(listTexts(list()), c.after);
		EXPECT_EQ(facadeTexts(core()), c.after);
		EXPECT_TRUE(fx.services->messages.empty());
	}
}

// Covers two quiet rules of the list: a rename that changes no text leaves no undo step, and a new
// instrument fills the lowest gap in the numbers rather than following the highest.
TEST_F(InstrumentListTest, RenamingToTheSameTextAddsNoHistoryAndNewTakesTheLowestFreeNumber)
{
	ui()->actionRename_Instrument->trigger();
	ui()->actionRename_Instrument->trigger();
	EXPECT_EQ(window->undoStack()->count(), 0);
	for (int i = 0; i < 3; ++i) ui()->actionNew_Instrument->trigger();
	// Makes a gap without using the menu: of 0 to 3, number 2 is taken from the core, both
	// histories are emptied so no step refers to it, and the row is removed by hand. The next new
	// instrument must take number 2 and row 2.
	core().removeInstrument(2);
	window->undoStack()->clear();
	core().clearCommandHistory();
	// takeItem passes ownership to the caller, so the item has to be deleted here.
	delete list()->takeItem(2);
	ui()->actionNew_Instrument->trigger();
	EXPECT_EQ(list()->item(2)->text(), "02: Instrument 2");
	EXPECT_EQ(list()->currentRow(), 2);
	EXPECT_EQ(window->instrumentLabel()->text(), "Instrument: 02");
}

// While the rename box is open and has the focus, every change that takes the box's row away
// or rebuilds the list first ends the rename (a changed text is kept as one undoable step),
// and the box never hears of its row going.
TEST_F(InstrumentListTest, ChangesUnderAnOpenRenameBoxEndTheRenameFirst)
{
	using Setup = std::function<void(MainWindow&)>;
	using Change = std::function<void(MainWindow&, QLineEdit&)>;
	// One way of disturbing an open rename box. An empty typed leaves the name as it was, so
	// ending the rename adds no undo step of its own.
	struct Case
	{
		const char* name;
		Setup setup;  // leaves the row to rename current
		QString typed;
		Change change;
		QStringList after;  // empty: the list of the module dropped in
	};
	const QString dropped = fx.tempPath("dropped.ocm");
	window_test::writeDemoModule(dropped);
	const Setup firstInstrument = [](MainWindow&) {};
	const Setup newInstrument = [](MainWindow& w) { w.form()->actionNew_Instrument->trigger(); };
	// Removes the added instrument and undoes that, which leaves the removal waiting to be redone.
	// Row 1 is made current so the redo takes away the very row being renamed.
	const Setup removedAndBack = [](MainWindow& w) {
		w.form()->actionNew_Instrument->trigger();
		w.form()->actionRemove_Instrument->trigger();
		w.form()->actionUndo->trigger();
		w.form()->instrumentList->setCurrentRow(1);
	};
	// Clicks the button itself instead of triggering the action, to cover the way a user reaches
	// undo with the mouse while the box has the focus.
	const Change toolbarUndo = [](MainWindow& w, QLineEdit&) {
		QWidget* button = w.form()->mainToolBar->widgetForAction(w.form()->actionUndo);
		ASSERT_NE(button, nullptr);
		QTest::mouseClick(button, Qt::LeftButton);
	};
	// Typing changes what one undo means. Without it, undo takes back the added instrument and one
	// row remains; with "Lead" typed, the rename is kept as a step first and undo takes back only
	// that, so "01: Instrument 1" survives. In the swap case the committed name moves along,
	// giving "00: Lead".
	const Case cases[] = {
		{ "toolbar_undo", newInstrument, "", toolbarUndo, { "00: Instrument 00" } },
		{ "toolbar_undo_after_typing", newInstrument, "Lead", toolbarUndo, { "00: Instrument 00", "01: Instrument 1" } },
		{ "undo_action", newInstrument, "", [](MainWindow& w, QLineEdit&) { w.form()->actionUndo->trigger(); },
		  { "00: Instrument 00" } },
		{ "redo_of_a_removal", removedAndBack, "", [](MainWindow& w, QLineEdit&) { w.form()->actionRedo->trigger(); },
		  { "00: Instrument 00" } },
		{ "new_on_an_unmodified_module", firstInstrument, "",
		  [](MainWindow& w, QLineEdit&) { w.form()->actionNew->trigger(); }, { "00: Instrument 00" } },
		{ "ctrl_n_typed_into_the_box", newInstrument, "Bass",
		  [](MainWindow&, QLineEdit& edit) { QTest::keyClick(&edit, Qt::Key_N, Qt::ControlModifier); },
		  { "00: Instrument 00" } },
		{ "module_dropped_on_the_window", newInstrument, "",
		  [dropped](MainWindow& w, QLineEdit&) {
			  // The drag events only point at this data, so it must live until both have been
			  // sent.
			  QMimeData mime;
			  mime.setUrls({ QUrl::fromLocalFile(dropped) });
			  // The drop goes where the entering drag was accepted.
			  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
			  QApplication::sendEvent(&w, &enter);
			  ASSERT_TRUE(enter.isAccepted());
			  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
			  QApplication::sendEvent(&w, &drop);
		  },
		  {} },
		{ "swap_after_typing", newInstrument, "Lead", [](MainWindow& w, QLineEdit&) { w.swapInstruments(0, 1); },
		  { "00: Lead", "01: Instrument 00" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		window = fx.makeWindow();
		window->show();
		window->activateWindow();
		// Keyboard focus is given only inside the active window, so without this wait the focus
		// check below could fail for reasons outside the list.
		ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
		c.setup(*window);
		ui()->actionRename_Instrument->trigger();
		auto* edit = qobject_cast<QLineEdit*>(list()->itemWidget(list()->currentItem()));
		ASSERT_NE(edit, nullptr);
		ASSERT_TRUE(window_test::waitFor([edit] { return edit->hasFocus(); }));
		if (!c.typed.isEmpty()) {
			// Selects the present name first, so the typed text replaces it instead of being added
			// to it.
			QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
			QTest::keyClicks(edit, c.typed);
		}
		// The change may destroy the box, so the old edit pointer is not used past this call until
		// it is fetched again.
		c.change(*window, *edit);
		// Runs whatever the change left in the event queue before the result is compared.
		QCoreApplication::processEvents();
		if (!c.after.isEmpty()) EXPECT_EQ(listTexts(list()), c.after);
		else EXPECT_EQ(core().getModuleTitle(), "Test tune");
		EXPECT_EQ(facadeTexts(core()), listTexts(list()));
		// No row may keep a widget over it, which would mean that a rename was still open or had
		// been left behind by a rebuilt list.
		for (int row = 0; row < list()->count(); ++row) EXPECT_EQ(list()->itemWidget(list()->item(row)), nullptr);
		EXPECT_TRUE(fx.services->messages.empty());
		// The list still renames.
		list()->setCurrentRow(0);
		ui()->actionRename_Instrument->trigger();
		edit = qobject_cast<QLineEdit*>(list()->itemWidget(list()->item(0)));
		ASSERT_NE(edit, nullptr);
		edit->setText("Again");
		ui()->actionRename_Instrument->trigger();
		EXPECT_TRUE(list()->item(0)->text().endsWith(": Again"));
	}
}

TEST_F(InstrumentListTest, RhythmTrackAddsNothingAndAFullListRefusesQuietly)
{
	// The track is set in the core directly, so the window is told by hand. Besides the disabled
	// action, addInstrument itself must refuse, as it is called here without going through the
	// menu.
	core().setCurrentTrack(9);
	window->onCurrentTrackChanged();
	EXPECT_FALSE(ui()->actionNew_Instrument->isEnabled());
	window->addInstrument();
	EXPECT_EQ(list()->count(), 1);
	core().setCurrentTrack(0);
	// The window starts with one instrument, so 127 additions fill the list to its limit of 128.
	// Adding and cloning beyond that must change nothing and show no message.
	for (int i = 1; i < 128; ++i) window->addInstrument();
	EXPECT_EQ(list()->count(), 128);
	window->addInstrument();
	ui()->actionClone_Instrument->trigger();
	EXPECT_EQ(list()->count(), 128);
	list()->setCurrentRow(3);
	EXPECT_FALSE(ui()->actionLoad_From_File->isEnabled());
	EXPECT_TRUE(fx.services->messages.empty());
}

TEST_F(InstrumentListTest, EveryInstrumentFormatLoadsThroughTheMenu)
{
	const std::pair<const char*, const char*> files[] = {
		{ "oci", "fm.oci" }, { "dmp", "fm.dmp" },	 { "tfi", "voice.tfi" }, { "vgi", "voice.vgi" },
		{ "opni", "voice.opni" }, { "y12", "voice.y12" }, { "ins", "bass.ins" }, { "spb", "short.spb" },
	};
	int expected = 1;
	for (const auto& [dir, file] : files) {
		SCOPED_TRACE(file);
		// Queues the answer for the file dialog that the next action opens.
		fx.services->fileAnswers.push_back({ sample(dir, file) });
		ui()->actionLoad_From_File->trigger();
		EXPECT_TRUE(fx.services->fileErrors.empty()) << fx.services->fileErrors.back().toStdString();
		fx.services->fileErrors.clear();
		// The counter goes up inside the check, so the line after it compares with the new count:
		// the first load gives 2 rows and makes row 1 current.
		EXPECT_EQ(list()->count(), ++expected);
		EXPECT_EQ(list()->currentRow(), expected - 1);
	}
	// The working directory follows the last loaded file, which is the one in the spb folder.
	EXPECT_EQ(fx.config->getWorkingDirectory(), QDir(QString(ORRIS_FORMAT_SAMPLES_DIR) + "/spb").path().toStdString());
	// Each load is one undo step.
	ui()->actionUndo->trigger();
	EXPECT_EQ(list()->count(), expected - 1);
}

// Files loaded one after another, undone and redone through the menu, come back whole: the
// undo of an earlier load used to empty the entries of a later one, which its redo then found
// at their defaults.
TEST_F(InstrumentListTest, LoadsUndoneAndRedoneComeBackWhole)
{
	// Saves an instrument to memory and returns its bytes, so that comparing two results covers
	// everything the file format stores and not just the name.
	const auto instrumentFile = [&](int n) {
		io::BinaryContainer c;
		core().saveInstrument(c, n);
		return c.toVector();
	};
	const char* files[] = { "fm.oci", "adpcm.oci", "drumkit.oci", "ssg.oci" };
	std::vector<std::vector<uint8_t>> loaded;
	for (const char* file : files) {
		window->funcLoadInstrument(sample("oci", file));
		ASSERT_TRUE(fx.services->fileErrors.empty()) << file;
		// Instrument 0 is there from the start, so the file at index i becomes instrument i + 1.
		// The size is read before the push, which gives 1 for the first file.
		loaded.push_back(instrumentFile(static_cast<int>(loaded.size()) + 1));
	}
	// The second round starts from what the first redo rebuilt, so it also finds damage that only
	// shows when restored instruments are undone again.
	for (int round = 0; round < 2; ++round) {
		for (size_t i = 0; i < loaded.size(); ++i) ui()->actionUndo->trigger();
		ASSERT_EQ(list()->count(), 1);
		for (size_t i = 0; i < loaded.size(); ++i) ui()->actionRedo->trigger();
		ASSERT_EQ(list()->count(), 5);
		for (size_t i = 0; i < loaded.size(); ++i) {
			EXPECT_EQ(instrumentFile(static_cast<int>(i) + 1), loaded[i]) << files[i] << " after round " << round;
		}
	}
	EXPECT_EQ(facadeTexts(core()), listTexts(list()));
	EXPECT_TRUE(fx.services->messages.empty());
}

TEST_F(InstrumentListTest, AFailedLoadChangesNothingAndSaysWhy)
{
	// Three ways to fail are prepared: a file with a known extension but broken content, one of an
	// unknown kind, and one that does not exist.
	const QString bad = fx.tempPath("broken.oci");
	QFile f(bad);
	ASSERT_TRUE(f.open(QIODevice::WriteOnly));
	f.write("OrrisComposer instrument file, truncated");
	f.close();
	const QString unknown = fx.tempPath("notes.xyz");
	QFile u(unknown);
	ASSERT_TRUE(u.open(QIODevice::WriteOnly));
	u.write("abc");
	u.close();
	const std::string dirBefore = fx.config->getWorkingDirectory();
	for (const QString& path : { bad, unknown, fx.tempPath("missing.oci") }) {
		SCOPED_TRACE(path.toStdString());
		// Errors pile up in the services, so they are cleared to count just the one this path
		// gives.
		fx.services->fileErrors.clear();
		window->funcLoadInstrument(path);
		ASSERT_EQ(fx.services->fileErrors.size(), 1u);
		EXPECT_TRUE(fx.services->fileErrors[0].startsWith(QString("Failed to load %1.\n").arg(path)))
			<< fx.services->fileErrors[0].toStdString();
		EXPECT_EQ(list()->count(), 1);
		EXPECT_EQ(core().getInstrumentIndices().size(), 1u);
		EXPECT_FALSE(window->isWindowModified());
	}
	// The missing file is last in the list, so the last error belongs to it.
	EXPECT_TRUE(fx.services->fileErrors.back().endsWith("Could not open the file."));
	// Failed loads must not move the working directory either, unlike the successful ones.
	EXPECT_EQ(fx.config->getWorkingDirectory(), dirBefore);
}

// A file whose name carries no extension of a format (none at all, a dot only in a folder's
// name, an extension of another program) is read by the signature its bytes start with; one
// without a signature is refused as of an unknown type, in the program's words.
TEST_F(InstrumentListTest, AFileWithoutAKnownExtensionLoadsByItsSignatureOrIsRefusedAsUnknown)
{
	// The folder's name has a dot while the file in it has none, so searching the whole path for
	// an extension would wrongly find "voices/bell".
	ASSERT_TRUE(QDir().mkpath(fx.tempPath("my.voices")));
	// Copies a sample under another name in the temporary folder and returns the path. An existing
	// target is removed first because QFile::copy does not overwrite.
	const auto copyAs = [this](const QString& from, const QString& name) {
		const QString to = fx.tempPath(name);
		QFile::remove(to);
		EXPECT_TRUE(QFile::copy(from, to)) << name.toStdString();
		return to;
	};
	// A file name and the content to put under it. An empty source stands for the plain text file
	// written below, and loads says whether the content is enough to name the format.
	struct Case
	{
		const char* name;
		QString source;
		bool loads;
	};
	const Case cases[] = {
		{ "bell", sample("oci", "fm.oci"), true },
		{ "my.voices/bell", sample("oci", "fm.oci"), true },
		{ "BELL.OCI", sample("oci", "fm.oci"), true },
		{ "voice.bak", sample("opni", "voice.opni"), true },
		{ "bass", sample("ins", "bass.ins"), true },
		// A DefleMask preset has no signature: only its extension names it.
		{ "lead", sample("dmp", "fm.dmp"), false },
		{ "notes.txt", QString(), false },
	};
	QFile text(fx.tempPath("text"));
	ASSERT_TRUE(text.open(QIODevice::WriteOnly));
	text.write("Notes for the next song: slower, and in D minor.\n");
	text.close();
	int expected = 1;
	// Only successful loads raise expected, so the count after a refused file also shows that it
	// added nothing.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const QString path = copyAs(c.source.isEmpty() ? fx.tempPath("text") : c.source, c.name);
		fx.services->fileErrors.clear();
		window->funcLoadInstrument(path);
		if (c.loads) {
			EXPECT_TRUE(fx.services->fileErrors.empty()) << fx.services->fileErrors.front().toStdString();
			++expected;
		}
		else {
			ASSERT_EQ(fx.services->fileErrors.size(), 1u);
			// The whole text is compared, so a change of wording in the program has to be made
			// here too.
			EXPECT_EQ(fx.services->fileErrors[0],
					  QString("Failed to load %1.\nUnknown file type: no instrument format is named by the "
							  "extension of its name or by its first bytes.")
						  .arg(path));
		}
		EXPECT_EQ(list()->count(), expected);
		EXPECT_EQ(core().getInstrumentIndices().size(), static_cast<size_t>(expected));
	}

	// The bank import goes the same way.
	int offered = -1;
	// Notes how many entries the selection dialog offers and then cancels. The bank can thus be
	// shown to have been recognised without changing the list.
	fx.services->onDialog = [&offered](QDialog& dialog) {
		if (auto* sel = qobject_cast<InstrumentSelectionDialog*>(&dialog)) {
			offered = sel->findChild<QListWidget*>("listWidget")->count();
		}
		return static_cast<int>(QDialog::Rejected);
	};
	fx.services->fileErrors.clear();
	// An extensionless copy in the dotted folder: recognising it depends on its first bytes, and
	// the four offered entries show it was really read.
	window->funcImportInstrumentsFromBank(copyAs(sample("ocb", "four.ocb"), "my.voices/four"));
	EXPECT_TRUE(fx.services->fileErrors.empty());
	EXPECT_EQ(offered, 4);
	// This bank format is refused without its extension, as the preset was above, but with the
	// wording for banks.
	const QString set = copyAs(sample("ff", "four.ff"), "set");
	window->funcImportInstrumentsFromBank(set);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_EQ(fx.services->fileErrors[0],
			  QString("Failed to load %1.\nUnknown file type: no bank format is named by the extension of "
					  "its name or by its first bytes.")
				  .arg(set));
	// The handler refers to the local offered, so it is taken out before the test ends.
	fx.services->onDialog = nullptr;
	EXPECT_EQ(list()->count(), expected);
}

TEST_F(InstrumentListTest, SavingProposesASafeNameAndWritesThroughATemporaryFile)
{
	// A name with path separators in it. The proposed file name must be the single part
	// "_Evil_name.oci", while the instrument keeps its own name, as loading it back shows.
	core().setInstrumentName(0, "../Evil/name");
	fx.services->fileAnswers.push_back({ fx.tempPath("saved") });
	ui()->actionSave_To_File->trigger();
	ASSERT_FALSE(fx.services->dialogStartPaths.empty());
	EXPECT_TRUE(fx.services->dialogStartPaths.back().endsWith("/_Evil_name.oci"))
		<< fx.services->dialogStartPaths.back().toStdString();
	// The dialog's answer had no extension, so finding this file shows that saving added ".oci".
	ASSERT_TRUE(QFile::exists(fx.tempPath("saved.oci")));
	// The saved file loads back as a new instrument.
	window->funcLoadInstrument(fx.tempPath("saved.oci"));
	ASSERT_EQ(list()->count(), 2);
	EXPECT_EQ(list()->item(1)->text(), "01: ../Evil/name");
	// A write that cannot happen reports and keeps the old file.
	fx.services->fileAnswers.push_back({ fx.tempPath("no_such_dir/x.oci") });
	// The folder in the queued answer does not exist, so the file cannot be written there and an
	// error naming the full path is expected.
	ui()->actionSave_To_File->trigger();
	ASSERT_FALSE(fx.services->fileErrors.empty());
	EXPECT_TRUE(fx.services->fileErrors.back().startsWith("Failed to save " + QDir::toNativeSeparators(fx.tempPath("no_such_dir/x.oci")) + ".\n"))
		<< fx.services->fileErrors.back().toStdString();
}

TEST_F(InstrumentListTest, BankImportOfSeveralInstrumentsWithUndo)
{
	struct Case
	{
		const char* dir;
		const char* file;
	};
	const Case banks[] = { { "ocb", "four.ocb" }, { "wopn", "melodic.wopn" }, { "ff", "four.ff" },
						   { "dat", "voices.dat" }, { "ppc", "two.ppc" },	   { "p86", "two.p86" },
						   { "pps", "two.pps" },	{ "pvi", "two.pvi" },	  { "pzi", "one.pzi" },
						   { "pmb", "three.pmb" } };
	for (const Case& c : banks) {
		SCOPED_TRACE(c.file);
		window = fx.makeWindow();
		// Starts at zero for each bank, so a dialog that never opened is caught by the check for
		// at least one entry and cannot pass with the count of the bank before.
		size_t offered = 0;
		// Selects the first entries of the bank and accepts. Any other kind of dialog is rejected,
		// which keeps an unexpected one from passing as a choice of instruments.
		fx.services->onDialog = [&offered](QDialog& dialog) {
			auto* sel = qobject_cast<InstrumentSelectionDialog*>(&dialog);
			if (!sel) return static_cast<int>(QDialog::Rejected);
			auto* l = sel->findChild<QListWidget*>("listWidget");
			// Up to five entries: the big banks hold more than the module has room for.
			offered = static_cast<size_t>(std::min(l->count(), 5));
			for (int i = 0; i < static_cast<int>(offered); ++i) l->item(i)->setSelected(true);
			return static_cast<int>(QDialog::Accepted);
		};
		fx.services->fileErrors.clear();
		window->funcImportInstrumentsFromBank(sample(c.dir, c.file));
		EXPECT_TRUE(fx.services->fileErrors.empty()) << fx.services->fileErrors.front().toStdString();
		ASSERT_GE(offered, 1u);
		// The instrument the window starts with comes on top of the imported ones. With four
		// chosen there are 5 rows and the last imported is current at row 4.
		EXPECT_EQ(static_cast<size_t>(list()->count()), 1 + offered);
		EXPECT_EQ(list()->currentRow(), static_cast<int>(offered));
		EXPECT_EQ(facadeTexts(core()), listTexts(list()));
		// Each imported instrument is an undo step of its own, so as many undos as were chosen
		// lead back to the single first instrument.
		for (size_t i = 0; i < offered; ++i) ui()->actionUndo->trigger();
		EXPECT_EQ(list()->count(), 1);
		EXPECT_EQ(core().getInstrumentIndices().size(), 1u);
	}
	fx.services->onDialog = nullptr;
}

TEST_F(InstrumentListTest, ABankLargerThanTheFreeNumbersImportsWhatFitsAndSaysSo)
{
	fx.services->onDialog = [](QDialog& dialog) {
		auto* l = dialog.findChild<QListWidget*>("listWidget");
		// Selects the whole bank, which holds more than the 127 numbers still free.
		for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(true);
		return static_cast<int>(QDialog::Accepted);
	};
	const QString bank = sample("dat", "voices.dat");
	window->funcImportInstrumentsFromBank(bank);
	// What fits is kept: the list is full and its last row current, although an error is reported
	// as well. Running out of numbers does not roll the import back.
	EXPECT_EQ(list()->count(), 128);
	EXPECT_EQ(list()->currentRow(), 127);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_EQ(fx.services->fileErrors[0], QString("Failed to load %1.\nThe number of instruments has reached the upper limit.").arg(bank));
	fx.services->onDialog = nullptr;
}

TEST_F(InstrumentListTest, CancelledOrFailedBankImportChangesNothing)
{
	// Cancelling the selection must leave the list as it was, even though the bank itself was read
	// without trouble.
	fx.services->onDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
	window->funcImportInstrumentsFromBank(sample("ocb", "four.ocb"));
	EXPECT_EQ(list()->count(), 1);
	const QString bad = fx.tempPath("bad.ocb");
	QFile f(bad);
	ASSERT_TRUE(f.open(QIODevice::WriteOnly));
	// The extension names a bank format but forty equal bytes do not form one, so the failure
	// comes from reading the content and not from an unknown type.
	f.write(QByteArray(40, '\x7f'));
	f.close();
	window->funcImportInstrumentsFromBank(bad);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_TRUE(fx.services->fileErrors[0].startsWith(QString("Failed to load %1.").arg(bad)));
	EXPECT_EQ(list()->count(), 1);
	EXPECT_FALSE(window->isWindowModified());
}

TEST_F(InstrumentListTest, BankExportWritesTheChosenInstrumentsInNumberOrder)
{
	ui()->actionNew_Instrument->trigger();
	ui()->actionNew_Instrument->trigger();
	fx.services->onDialog = [](QDialog& dialog) {
		auto* l = dialog.findChild<QListWidget*>("listWidget");
		// Selected in falling order on purpose: the written order must come from the instrument
		// numbers and not from the order of selection.
		l->item(2)->setSelected(true);
		l->item(0)->setSelected(true);
		return static_cast<int>(QDialog::Accepted);
	};
	fx.services->fileAnswers.push_back({ fx.tempPath("mine") });
	ui()->actionExport_To_Bank_File->trigger();
	ASSERT_TRUE(QFile::exists(fx.tempPath("mine"))) << "the name is used as given";
	// Importing the written bank offers the two instruments, lowest number first.
	std::vector<QString> offered;
	// Records the offered texts and cancels, so the exported bank is inspected without importing
	// it.
	fx.services->onDialog = [&offered](QDialog& dialog) {
		auto* l = dialog.findChild<QListWidget*>("listWidget");
		for (int i = 0; i < l->count(); ++i) offered.push_back(l->item(i)->text());
		return static_cast<int>(QDialog::Rejected);
	};
	// Gives the file the bank's extension before it is read back, since the export wrote it under
	// the bare name.
	QFile::rename(fx.tempPath("mine"), fx.tempPath("mine.ocb"));
	window->funcImportInstrumentsFromBank(fx.tempPath("mine.ocb"));
	ASSERT_EQ(offered.size(), 2u);
	EXPECT_TRUE(offered[0].contains("Instrument 00"));
	EXPECT_TRUE(offered[1].contains("Instrument 2"));
	fx.services->onDialog = nullptr;
}

TEST_F(InstrumentListTest, BankEntriesPreviewFromTheSelectionDialogBeforeAnyImport)
{
	// Find a note key of the configured layout.
	Qt::Key noteKey = Qt::Key_unknown;
	// Tries the letters in order and keeps the first that the configured layout maps. An unmapped
	// key is reported by an exception, which here just means trying the next letter.
	for (int k = Qt::Key_A; k <= Qt::Key_Z && noteKey == Qt::Key_unknown; ++k) {
		try {
			getJamKeyFromLayoutMapping(static_cast<Qt::Key>(k), fx.config);
			noteKey = static_cast<Qt::Key>(k);
		}
		catch (const std::exception&) {
		}
	}
	ASSERT_NE(noteKey, Qt::Key_unknown);
	double level = 0;
	fx.services->onDialog = [&](QDialog& dialog) {
		auto* l = dialog.findChild<QListWidget*>("listWidget");
		// The list has to be in a shown window to take the focus that the key press needs.
		dialog.show();
		l->setFocus();
		// Makes the first entry current without selecting it: the preview is to follow the current
		// row, not the choice made for import.
		l->setCurrentRow(0, QItemSelectionModel::NoUpdate);
		QTest::keyPress(l, noteKey);
		std::vector<int16_t> all;
		// The sound is pulled while the key is still held, as the release afterwards ends the
		// note.
		for (int i = 0; i < 40; ++i) {
			const auto chunk = fx.services->stream->pull(480);
			all.insert(all.end(), chunk.begin(), chunk.end());
		}
		QTest::keyRelease(l, noteKey);
		level = window_test::rms(window_test::mixDown(all));
		// Cancels the dialog, so anything found in the list afterwards could only come from the
		// preview.
		return static_cast<int>(QDialog::Rejected);
	};
	window->funcImportInstrumentsFromBank(sample("ocb", "four.ocb"));
	EXPECT_GT(level, 100.0) << "the previewed bank instrument sounds";
	EXPECT_EQ(list()->count(), 1) << "a preview imports nothing";
	EXPECT_EQ(core().getInstrumentIndices().size(), 1u);
	EXPECT_FALSE(window->isWindowModified());
	fx.services->onDialog = nullptr;
}

// A bank whose one FM entry is cut after its kind byte: the bank lists it, reading it fails.
QByteArray bankWithACutEntry(OrrisComposer& core)
{
	io::BinaryContainer container;
	core.exportInstruments(container, { 0 });
	std::vector<uint8_t> v = container.toVector();
	// Reads four bytes, lowest first. The highest is widened to unsigned before the shift, because
	// a value of 128 or more would otherwise run into the sign bit of an int.
	const auto u32 = [&v](size_t at) { return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24; };
	const auto put32 = [&v](size_t at, uint32_t x) {
		for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
	};
	// The record begins with one byte, followed by its length and the length of its name. The
	// record length counts from its own first byte at record + 1.
	const size_t record = 37;
	const uint32_t recordLen = u32(record + 1), nameLen = u32(record + 5);
	// Kept are two lengths of four bytes, the name and the kind byte. "Instrument 00" has 13
	// characters, so cutLen is 22 and the last byte kept is at 37 + 22 = 59.
	const uint32_t cutLen = 9 + nameLen;
	const uint32_t removed = recordLen - cutLen;
	v.erase(v.begin() + static_cast<long>(record + 1 + cutLen), v.begin() + static_cast<long>(record + 1 + recordLen));
	put32(record + 1, cutLen);
	// The two enclosing lengths shrink by the same number of bytes. Both lie before the cut, so
	// erasing has not moved them; left as they were, the bank itself would no longer add up.
	put32(32, u32(32) - removed);
	put32(16, u32(16) - removed);
	return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Previewing a damaged entry with a note key says what importing it says, in the program's
// words, once; neither imports anything.
TEST_F(InstrumentListTest, ADamagedBankEntrySaysTheSameInPreviewAndImport)
{
	const QString bank = fx.tempPath("cut.ocb");
	{
		// The file lives only in this block, so it is closed and fully written before the window
		// reads it.
		QFile f(bank);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		f.write(bankWithACutEntry(core()));
	}
	const Qt::Key noteKey = Qt::Key_Z;  // C in the QWERTY layout
	fx.services->onDialog = [&](QDialog& dialog) {
		auto* l = dialog.findChild<QListWidget*>("listWidget");
		EXPECT_EQ(l->count(), 1) << "the bank lists its entry";
		dialog.show();
		l->setFocus();
		l->setCurrentRow(0, QItemSelectionModel::NoUpdate);
		// Plays the key twice, so that an error shown for every press would be counted as two.
		for (int i = 0; i < 2; ++i) {
			QTest::keyPress(l, noteKey);
			QTest::keyRelease(l, noteKey);
		}
		return static_cast<int>(QDialog::Rejected);
	};
	window->funcImportInstrumentsFromBank(bank);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u) << "the preview says why, once";
	// Kept aside because the list of errors is cleared before the import, whose text must be
	// exactly the same.
	const QString previewed = fx.services->fileErrors[0];

	fx.services->fileErrors.clear();
	fx.services->onDialog = [](QDialog& dialog) {
		dialog.findChild<QListWidget*>("listWidget")->item(0)->setSelected(true);
		return static_cast<int>(QDialog::Accepted);
	};
	window->funcImportInstrumentsFromBank(bank);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_EQ(previewed, fx.services->fileErrors[0]);
	EXPECT_TRUE(previewed.startsWith(QString("Failed to load %1.").arg(bank))) << previewed.toStdString();
	// The text of the low-level read error must not reach the user.
	EXPECT_FALSE(previewed.contains("buffer range")) << previewed.toStdString();
	EXPECT_EQ(list()->count(), 1);
	EXPECT_EQ(core().getInstrumentIndices().size(), 1u);
	fx.services->onDialog = nullptr;
}

TEST_F(InstrumentListTest, CleanUpsAskFirstAndThenResetBothHistories)
{
	ui()->actionNew_Instrument->trigger();  // instrument 1, used nowhere
	// This note, given instrument 0 by the next call, is what makes that instrument count as used,
	// so only instrument 1 may go.
	core().setStepNote(0, 0, 0, 0, Note(48));
	core().setStepInstrumentDigit(0, 0, 0, 0, 0, false);
	fx.services->questionAnswer = QMessageBox::No;
	ui()->actionRemove_Unused_Instruments->trigger();
	EXPECT_EQ(list()->count(), 2) << "No changes nothing";
	ASSERT_FALSE(fx.services->messages.empty());
	EXPECT_EQ(fx.services->messages.back().text.toStdString(),
			  "Do you want to remove all unused instruments? If you execute this command, the command history is reset.");
	fx.services->questionAnswer = QMessageBox::Yes;
	ui()->actionRemove_Unused_Instruments->trigger();
	EXPECT_EQ(listTexts(list()), QStringList({ "00: Instrument 00" }));
	EXPECT_EQ(facadeTexts(core()), listTexts(list()));
	// With the histories reset there is nothing to undo, but the module must still count as
	// modified: the mark cannot rest on the undo stack alone.
	EXPECT_FALSE(ui()->actionUndo->isEnabled());
	EXPECT_TRUE(window->isWindowModified());
	// The scripted answer is still Yes, so each of these clean-ups really runs. None may leave an
	// undo step or take the one instrument left.
	for (QAction* a : { ui()->actionRemove_Unused_Patterns, ui()->actionRemove_Duplicate_Instruments,
						ui()->actionRemove_Unused_ADPCM_Samples }) {
		SCOPED_TRACE(a->objectName().toStdString());
		a->trigger();
		EXPECT_EQ(window->undoStack()->count(), 0);
		EXPECT_EQ(list()->count(), 1);
	}
}

TEST(InstrumentListItemTest, ALongNameWidensItsItemInsteadOfBeingCut)
{
	const QString longText = gui_command_utils::instrumentItemText(2, "Plucked string with a long tail");
	// The item belongs to no list, so the test owns it and frees it through the pointer.
	std::unique_ptr<QListWidgetItem> item(gui_command_utils::createInstrumentListItem(2, InstrumentType::ADPCM, "Plucked string with a long tail"));
	EXPECT_EQ(item->text(), longText);
	const QFontMetrics fm(item->font());
	// Stored in the item as data, so the width can be checked without a list widget or any layout.
	const QSize hint = item->data(Qt::SizeHintRole).toSize();
	EXPECT_GE(hint.width(), 16 + fm.horizontalAdvance(longText)) << "icon and the whole text";
	EXPECT_GE(hint.height(), fm.height());
	// Changing the text must work out the size again: going from the long name to "Kick" has to
	// bring the width back to 130 instead of keeping the wide one.
	gui_command_utils::setInstrumentItemText(*item, gui_command_utils::instrumentItemText(2, "Kick"));
	EXPECT_EQ(item->data(Qt::SizeHintRole).toSize().width(), 130) << "short names keep the tidy column width";
}
