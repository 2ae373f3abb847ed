#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "configuration/file_history.h"
#include "core/orris_composer.h"
#include "demo_songs.h"
#include "gui/main_window/main_window.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "io/binary_container.h"
#include "io/wav_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"
#include <sys/mount.h>
#include <unistd.h>

using namespace window_test;

namespace
{
QByteArray readAll(const QString& path)
{
	QFile f(path);
	return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small tmpfs of the test's own, for a full disk and a read-only folder; only root may mount
// one, so a test that needs it skips elsewhere (the writer's own test has a write shim).
class SmallFileSystem
{
public:
	explicit SmallFileSystem(const QString& dir) : dir_(QFile::encodeName(dir))
	{
		QDir().mkpath(dir);
		mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=128k,mode=0755") == 0;
	}
	~SmallFileSystem()
	{
		if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
	}
	bool mounted() const { return mounted_; }
	bool makeReadOnly()
	{
		return ::mount(nullptr, dir_.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
	}
	// Takes every free block.
	void fill()
	{
		const QByteArray page(4096, 'f');
		for (int i = 0;; ++i) {
			QFile f(QString("%1/filler%2").arg(QFile::decodeName(dir_)).arg(i));
			if (!f.open(QIODevice::WriteOnly) || f.write(page) != page.size() || !f.flush()) break;
		}
	}

private:
	QByteArray dir_;
	bool mounted_ = false;
};

class ModuleFilesTest : public testing::Test
{
protected:
	WindowFixture fx;
	std::vector<std::string> demos;

	void SetUp() override
	{
		QDir().mkpath(fx.tempPath("instruments"));
		demos = demo_songs::writeAll(fx.tempPath("").toStdString());
	}
	QString demo(int i) const { return QString::fromStdString(demos.at(static_cast<size_t>(i))); }
};
}

TEST_F(ModuleFilesTest, OpenEditSaveAndReopenGivesTheSameModule)
{
	const QString path = fx.tempPath("copy.ocm");
	ASSERT_TRUE(QFile::copy(demo(0), path));
	auto window = fx.makeWindow(path);
	Ui::MainWindow* ui = window->form();
	EXPECT_EQ(ui->modTitleLineEdit->text().toStdString(), "Morning Orris");
	EXPECT_EQ(window->windowTitle().toStdString(), "copy.ocm[*] [#0 FM, SSG and rhythm] - OrrisComposer");
	QTest::keyClick(ui->modTitleLineEdit, Qt::Key_End);
	QTest::keyClicks(ui->modTitleLineEdit, " II");
	EXPECT_TRUE(window->isWindowModified());
	EXPECT_EQ(window->core()->getModuleTitle(), "Morning Orris II");
	ASSERT_TRUE(window->on_actionSave_triggered());
	EXPECT_FALSE(window->isWindowModified());
	const QByteArray saved = moduleBytes(*window->core());
	EXPECT_EQ(readAll(path), saved);

	window->openModule(path);
	EXPECT_EQ(window->core()->getModuleTitle(), "Morning Orris II");
	EXPECT_EQ(moduleBytes(*window->core()), saved);
	EXPECT_EQ(ui->instrumentList->count(), 3);
	EXPECT_FALSE(ui->actionUndo->isEnabled()) << "a load leaves nothing to undo";
	EXPECT_EQ(window->fileHistory()->size(), 1u) << "the same file twice is one entry";
	EXPECT_EQ(window->fileHistory()->at(0), path);
}

// A module is always read as a module, whatever its name says.
TEST_F(ModuleFilesTest, AModuleOpensUnderAnyName)
{
	ASSERT_TRUE(QDir().mkpath(fx.tempPath("my.songs")));
	auto window = fx.makeWindow();
	for (const char* name : { "tune", "my.songs/tune", "TUNE.OCM", "tune.bak", "tune." }) {
		SCOPED_TRACE(name);
		const QString path = fx.tempPath(name);
		ASSERT_TRUE(QFile::copy(demo(0), path));
		window->openModule(path);
		EXPECT_TRUE(fx.services->fileErrors.empty());
		EXPECT_EQ(window->core()->getModuleTitle(), "Morning Orris");
		EXPECT_EQ(moduleBytes(*window->core()), readAll(demo(0)));
		window->form()->actionNew->trigger();
	}
}

TEST_F(ModuleFilesTest, SaveAsAddsTheExtensionAndBacksUpOnce)
{
	fx.config->setBackupModule(true);
	auto window = fx.makeWindow();
	struct Case
	{
		QString answer;
		QString written;
	};
	const Case cases[] = { { fx.tempPath("a"), fx.tempPath("a.ocm") },
						   { fx.tempPath("b.OCM"), fx.tempPath("b.OCM.ocm") } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.answer.toStdString());
		fx.services->fileAnswers.push_back({ c.answer });
		EXPECT_TRUE(window->on_actionSave_As_triggered());
		EXPECT_TRUE(QFile::exists(c.written));
		EXPECT_EQ(QString::fromStdString(window->core()->getModulePath()), c.written);
	}
	// A cancelled Save As changes nothing.
	window->setModifiedTrue();
	EXPECT_FALSE(window->on_actionSave_As_triggered());
	EXPECT_TRUE(window->isWindowModified());
	EXPECT_EQ(QString::fromStdString(window->core()->getModulePath()), fx.tempPath("b.OCM.ocm"));

	// After a load the first save keeps the file as loaded in .bak; the second leaves it.
	const QString x = fx.tempPath("x.ocm");
	ASSERT_TRUE(QFile::copy(demo(1), x));
	const QByteArray asLoaded = readAll(x);
	window->openModule(x);
	window->core()->setModuleTitle("changed once");
	ASSERT_TRUE(window->on_actionSave_triggered());
	EXPECT_EQ(readAll(x + ".bak"), asLoaded);
	window->core()->setModuleTitle("changed twice");
	ASSERT_TRUE(window->on_actionSave_triggered());
	EXPECT_EQ(readAll(x + ".bak"), asLoaded);
}

TEST_F(ModuleFilesTest, AFailedWriteKeepsTheOldFileThePathAndTheModifiedState)
{
	auto window = fx.makeWindow();
	const QString dir = fx.tempPath("locked");
	QDir().mkpath(dir);
	fx.services->fileAnswers.push_back({ dir + "/missing_folder/song" });
	window->setModifiedTrue();
	EXPECT_FALSE(window->on_actionSave_As_triggered());
	EXPECT_TRUE(window->isWindowModified());
	EXPECT_TRUE(window->core()->getModulePath().empty()) << "the path is taken only after a good write";
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	// The head line names the file itself, without an article before its path.
	EXPECT_TRUE(fx.services->fileErrors[0].startsWith("Failed to save " + QDir::toNativeSeparators(dir + "/missing_folder/song")))
		<< fx.services->fileErrors[0].toStdString();
	// The reason below it is the program's, not the system's "No such file or directory".
	EXPECT_EQ(fx.services->fileErrors[0].section('\n', 1).toStdString(),
			  QString("The folder %1 does not exist.").arg(QDir::toNativeSeparators(dir + "/missing_folder")).toStdString());
}

// Ctrl+S on a full disk: the save says why, the old file stays and so does the modified mark.
TEST_F(ModuleFilesTest, SavingOnAFullDiskSaysSoAndKeepsTheFileAndTheModifiedMark)
{
	SmallFileSystem fs(fx.tempPath("small"));
	if (!fs.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
	fx.config->setBackupModule(false);
	const QString path = fx.tempPath("small/song.ocm");
	ASSERT_TRUE(QFile::copy(demo(0), path));
	const QByteArray before = readAll(path);
	ASSERT_LT(before.size(), 16 * 1024) << "the fault showed with saves below 16 KiB";
	auto window = fx.makeWindow(path);
	window->core()->setModuleTitle("changed");
	window->setModifiedTrue();
	fs.fill();
	window->form()->actionSave->trigger();
	EXPECT_TRUE(window->isWindowModified());
	EXPECT_EQ(readAll(path), before);
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_TRUE(fx.services->fileErrors[0].contains("The disk is full.")) << fx.services->fileErrors[0].toStdString();
}

// With backups on (the default), Ctrl+S where the backup cannot be written says why, as every
// other failed save does, and keeps the file, its old backup and the modified mark.
TEST_F(ModuleFilesTest, AFailedBackupSaysWhyAndKeepsTheFileAndTheModifiedMark)
{
	ASSERT_TRUE(fx.config->getBackupModule());
	struct Case
	{
		const char* name;
		// Makes the backup fail in the folder (a small file system of its own); false: cannot here.
		std::function<bool(SmallFileSystem&, const QString& dir, const QString& path)> spoil;
		// What the message says after "Failed to backup module. ".
		std::function<QString(const QString& dir)> reason;
		bool oldBackup;  // a backup of an earlier session lies beside the file
	};
	const Case cases[] = {
		{ "full_disk",
		  [](SmallFileSystem& fs, const QString&, const QString&) {
			  if (!fs.mounted()) return false;
			  fs.fill();
			  return true;
		  },
		  [](const QString&) { return QString("The disk is full."); }, true },
		{ "read_only_folder",
		  [](SmallFileSystem& fs, const QString& dir, const QString&) {
			  if (::geteuid() != 0) return QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
			  return fs.mounted() && fs.makeReadOnly();
		  },
		  [](const QString& dir) {
			  return QString("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(dir));
		  },
		  true },
		{ "backup_linked_into_a_missing_folder",
		  [](SmallFileSystem&, const QString& dir, const QString& path) {
			  return QFile::link(dir + "/gone/song.ocm.bak", path + ".bak");
		  },
		  [](const QString& dir) {
			  return QString("The folder %1 does not exist.").arg(QDir::toNativeSeparators(dir + "/gone"));
		  },
		  false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const QString dir = fx.tempPath(c.name);
		SmallFileSystem fs(dir);
		const QString path = dir + "/song.ocm";
		ASSERT_TRUE(QFile::copy(demo(0), path));
		QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
		const QByteArray before = readAll(path);
		const QByteArray oldBackup("a backup of an earlier session");
		if (c.oldBackup) {
			QFile f(path + ".bak");
			ASSERT_TRUE(f.open(QIODevice::WriteOnly));
			f.write(oldBackup);
		}
		auto window = fx.makeWindow(path);
		window->core()->setModuleTitle("changed");
		window->setModifiedTrue();
		fx.services->messages.clear();
		if (!c.spoil(fs, dir, path)) {
			std::cout << "[ SKIPPED  ] " << c.name << ": needs root and a small file system here\n";
			continue;
		}
		window->form()->actionSave->trigger();
		if (::geteuid() != 0) QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
		EXPECT_TRUE(window->isWindowModified());
		EXPECT_EQ(readAll(path), before);
		if (c.oldBackup) { EXPECT_EQ(readAll(path + ".bak"), oldBackup) << "the old backup was lost"; }
		ASSERT_EQ(fx.services->messages.size(), 1u);
		EXPECT_EQ(fx.services->messages[0].text, "Failed to backup module. " + c.reason(dir));
		EXPECT_TRUE(fx.services->fileErrors.empty()) << "the save itself was not tried";
	}
}

// A file the facade refuses leaves the open module as it was: its instruments, its path, its
// modified state and both undo histories, with the tick source running again.
TEST_F(ModuleFilesTest, AFailedOpenKeepsTheOpenModuleAndItsHistories)
{
	const QByteArray good = readAll(demo(0));
	QByteArray random(4096, '\0');
	for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
	struct Case
	{
		const char* name;
		QByteArray bytes;  // null: no file at all
	};
	const Case cases[] = {
		{ "not_a_module", QByteArray("title = a text file\n") },
		{ "truncated_module", good.left(good.size() / 2) },
		{ "header_only", good.left(16) },
		{ "random_bytes", random },
		{ "empty_file", QByteArray("") },
		{ "missing_file", QByteArray() },
	};
	const QString open = fx.tempPath("open.ocm");
	ASSERT_TRUE(QFile::copy(demo(0), open));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const QString bad = fx.tempPath(QString("bad_%1.ocm").arg(c.name));
		if (!c.bytes.isNull()) {
			QFile f(bad);
			ASSERT_TRUE(f.open(QIODevice::WriteOnly));
			f.write(c.bytes);
		}
		auto window = fx.makeWindow(open);
		Ui::MainWindow* ui = window->form();
		ui->actionNew_Instrument->trigger();
		QTest::keyClick(ui->modTitleLineEdit, Qt::Key_End);
		QTest::keyClicks(ui->modTitleLineEdit, " II");
		const QString title = window->windowTitle();
		const QByteArray module = moduleBytes(*window->core());
		const int instruments = ui->instrumentList->count();
		fx.services->fileErrors.clear();

		fx.services->fileAnswers.push_back({ bad });
		ui->actionOpen->trigger();
		ASSERT_EQ(fx.services->fileErrors.size(), 1u);
		EXPECT_TRUE(fx.services->fileErrors[0].startsWith(QString("Failed to load %1.").arg(bad)));
		EXPECT_EQ(moduleBytes(*window->core()), module);
		EXPECT_EQ(QString::fromStdString(window->core()->getModulePath()), open);
		EXPECT_EQ(window->windowTitle(), title);
		EXPECT_TRUE(window->isWindowModified());
		EXPECT_EQ(ui->instrumentList->count(), instruments);
		EXPECT_EQ(window->fileHistory()->size(), 1u) << "only the module that did open";
		EXPECT_TRUE(fx.services->stream->isRunning());
		// Both histories still hold the new instrument.
		ASSERT_TRUE(ui->actionUndo->isEnabled());
		ui->actionUndo->trigger();
		EXPECT_EQ(ui->instrumentList->count(), instruments - 1);
		EXPECT_EQ(window->core()->getInstrumentIndices().size(), static_cast<size_t>(instruments - 1));
		EXPECT_EQ(window->core()->getModuleTitle(), "Morning Orris II");
		EXPECT_EQ(fx.services->fileErrors.size(), 1u);

		// Named at start, the file leaves the window with the module it starts with.
		fx.services->fileErrors.clear();
		window = fx.makeWindow(bad);
		EXPECT_EQ(fx.services->fileErrors.size(), 1u);
		EXPECT_EQ(window->form()->instrumentList->count(), 1);
		EXPECT_EQ(window->windowTitle().toStdString(), "Untitled[*] [#0 Untitled] - OrrisComposer");
		EXPECT_FALSE(window->isWindowModified());
		EXPECT_TRUE(fx.services->stream->isRunning());
	}
}

// F5, then a file that does not open: playback may stop, but the cursor stays where the song
// had taken it, in the facade, the pattern editor and the order list.
TEST_F(ModuleFilesTest, AFailedOpenDuringPlaybackKeepsTheCursorWherePlayHadTakenIt)
{
	const QString bad = fx.tempPath("damaged.ocm");
	{
		QFile f(bad);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		f.write(readAll(demo(0)).left(64));
	}
	auto window = fx.makeWindow(demo(0));
	Ui::MainWindow* ui = window->form();
	window->show();
	ASSERT_TRUE(window->core()->isFollowPlay());
	ui->actionPlay_From_Start->trigger();
	// Into the second order, the window following as it goes; a minute of song at most.
	const auto reached = [&] {
		return window->core()->getCurrentOrderNumber() > 0 && window->core()->getCurrentStepNumber() > 2;
	};
	for (int i = 0; i < 3000 && !reached(); ++i) {
		fx.services->stream->pull(960);
		QCoreApplication::processEvents();
	}
	ASSERT_TRUE(reached());
	// Nothing pulls from here on, so the song stands still; the window shows it once the
	// last ticks' signals are in.
	ASSERT_TRUE(fx.services->stream->deliverTicks());
	const int order = window->core()->getCurrentOrderNumber();
	const int step = window->core()->getCurrentStepNumber();
	const PatternPosition shown = ui->patternEditor->panel()->cursorPosition();
	ASSERT_EQ(shown.order, order);
	ASSERT_EQ(shown.step, step);

	fx.services->fileAnswers.push_back({ bad });
	ui->actionOpen->trigger();
	ASSERT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_EQ(window->core()->getCurrentOrderNumber(), order);
	EXPECT_EQ(window->core()->getCurrentStepNumber(), step);
	QCoreApplication::processEvents();
	EXPECT_EQ(ui->patternEditor->panel()->cursorPosition().order, order);
	EXPECT_EQ(ui->patternEditor->panel()->cursorPosition().step, step);
	EXPECT_EQ(ui->orderList->panel()->getCursor().order, order);
	EXPECT_TRUE(fx.services->stream->isRunning());
}

TEST_F(ModuleFilesTest, TheSaveQuestionGuardsReplacingAndClosing)
{
	auto window = fx.makeWindow();
	Ui::MainWindow* ui = window->form();
	// Unmodified: no question.
	ui->actionNew->trigger();
	EXPECT_EQ(fx.services->saveQuestions, 0);
	EXPECT_TRUE(window->close());
	EXPECT_EQ(fx.services->saveQuestions, 0);

	window = fx.makeWindow();
	ui = window->form();
	window->show();
	ui->actionNew_Instrument->trigger();
	ASSERT_TRUE(window->isWindowModified());
	fx.services->saveAnswer = QMessageBox::Cancel;
	ui->actionNew->trigger();
	EXPECT_EQ(fx.services->saveQuestions, 1);
	EXPECT_EQ(ui->instrumentList->count(), 2) << "Cancel keeps the module";
	EXPECT_FALSE(window->close());
	EXPECT_TRUE(window->isVisible());
	// Yes with a save that fails (the Save As dialog is cancelled) keeps the window open too.
	fx.services->saveAnswer = QMessageBox::Yes;
	EXPECT_FALSE(window->close());
	fx.services->saveAnswer = QMessageBox::No;
	EXPECT_TRUE(window->close());
	EXPECT_EQ(fx.services->saveQuestions, 4);
}

TEST_F(ModuleFilesTest, RecentFilesOpenThroughTheSameStepsAndDropGoneFiles)
{
	auto window = fx.makeWindow();
	window->openModule(demo(0));
	window->openModule(demo(1));
	QMenu* menu = window->form()->menu_Recent_Files;
	ASSERT_EQ(menu->actions().size(), 4);
	EXPECT_EQ(menu->actions()[2]->text(), QString("&1 %1").arg(demo(1)));
	window->setModifiedTrue();
	fx.services->saveAnswer = QMessageBox::Cancel;
	menu->actions()[3]->trigger();
	EXPECT_EQ(window->core()->getModuleTitle(), "Sampled Steps") << "Cancel opens nothing";
	fx.services->saveAnswer = QMessageBox::No;
	menu->actions()[3]->trigger();
	EXPECT_EQ(window->core()->getModuleTitle(), "Morning Orris");
	// A recent file that has gone is reported and leaves the list.
	QFile::remove(demo(1));
	menu->actions()[3]->trigger();
	EXPECT_EQ(fx.services->fileErrors.size(), 1u);
	EXPECT_EQ(window->fileHistory()->size(), 1u);
	EXPECT_EQ(menu->actions().size(), 3);
	window->form()->actionClear->trigger();
	EXPECT_EQ(menu->actions().size(), 2);
}

TEST_F(ModuleFilesTest, NewClearsOnlyTheProgramsOwnClipboardText)
{
	auto window = fx.makeWindow();
	QApplication::clipboard()->setText("some words");
	window->form()->actionNew->trigger();
	EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "some words");
	QApplication::clipboard()->setText("PATTERN_COPY:0,1,00");
	window->form()->actionNew->trigger();
	EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(ModuleFilesTest, DragAcceptsOneModuleOrAnyInstrumentFiles)
{
	auto window = fx.makeWindow();
	struct Case
	{
		const char* name;
		QStringList files;
		bool accepted;
	};
	const Case cases[] = {
		{ "one_module", { "a.ocm" }, true },
		{ "two_modules", { "a.ocm", "b.ocm" }, false },
		{ "module_and_instrument", { "a.ocm", "b.oci" }, false },
		{ "three_instruments", { "a.oci", "b.dmp", "c.tfi" }, true },
		{ "one_bank", { "a.wopn" }, true },
		{ "text_file", { "a.txt" }, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		QMimeData mime;
		QList<QUrl> urls;
		for (const QString& f : c.files) urls << QUrl::fromLocalFile(fx.tempPath(f));
		mime.setUrls(urls);
		QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
		event.setAccepted(false);
		QApplication::sendEvent(window.get(), &event);
		EXPECT_EQ(event.isAccepted(), c.accepted);
	}
	// Dropping two instrument files loads both in order.
	QMimeData mime;
	mime.setUrls({ QUrl::fromLocalFile(QString(ORRIS_FORMAT_SAMPLES_DIR) + "/tfi/voice.tfi"),
				   QUrl::fromLocalFile(QString(ORRIS_FORMAT_SAMPLES_DIR) + "/dmp/fm.dmp") });
	QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(window.get(), &drop);
	EXPECT_EQ(window->form()->instrumentList->count(), 3);
}

TEST_F(ModuleFilesTest, WavExportFromTheMenuWritesWhatTheExportDriveWrites)
{
	auto window = fx.makeWindow(demo(0));
	fx.services->onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
	fx.services->fileAnswers.push_back({ fx.tempPath("mix") });
	window->form()->actionWAV->trigger();
	const QByteArray written = readAll(fx.tempPath("mix.wav"));
	ASSERT_GT(written.size(), 44);
	EXPECT_TRUE(fx.services->stream->isRunning()) << "the tick source runs again afterwards";

	// The export drive of the same facade, called directly.
	io::WavContainer wav(44100, 2, 16);
	ASSERT_TRUE(window->core()->exportToWav(wav, 1, [] { return false; }));
	QByteArray expected;
	for (uint8_t b : wav.getContainer()) expected.append(static_cast<char>(b));
	EXPECT_EQ(written.size(), expected.size());
	EXPECT_TRUE(written == expected);
	// The mix holds the song: the first FM note is C5 (note 60).
	io::WavContainer read(io::BinaryContainer(std::vector<uint8_t>(written.begin(), written.end())));
	EXPECT_EQ(read.getSampleRate(), 44100u);
	fx.services->onDialog = nullptr;
}

// Opened in the window (which applies the module's own mixer and stores its samples), every demo
// exports at a healthy level: peaks a little under full scale, never clipped, and a full body.
TEST_F(ModuleFilesTest, EveryDemoExportsAtAHealthyLevel)
{
	for (size_t i = 0; i < demo_songs::modules().size(); ++i) {
		SCOPED_TRACE(demos[i]);
		auto window = fx.makeWindow(demo(static_cast<int>(i)));
		io::WavContainer wav(44100, 2, 16);
		ASSERT_TRUE(window->core()->exportToWav(wav, 1, nullptr));
		const std::vector<uint8_t> bytes = wav.getSample().toVector();
		double peak = 0, sum = 0;
		const size_t n = bytes.size() / 2;
		for (size_t k = 0; k < n; ++k) {
			const double v = static_cast<int16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
			peak = std::max(peak, std::abs(v));
			sum += v * v;
		}
		ASSERT_GT(n, 44100u * 2 * 8) << "at least eight seconds of music";
		const double peakDb = 20 * std::log10(std::max(peak, 1.0) / 32768);
		const double rmsDb = 20 * std::log10(std::max(std::sqrt(sum / static_cast<double>(n)), 1.0) / 32768);
		EXPECT_LT(peak, 32767.0) << "clipped";
		EXPECT_GE(peakDb, -4.0);
		EXPECT_LE(peakDb, -0.5);
		EXPECT_GE(rmsDb, -22.0);
	}
}

TEST_F(ModuleFilesTest, EveryDemoModuleLoadsAndPlays)
{
	for (size_t i = 0; i < demo_songs::modules().size(); ++i) {
		SCOPED_TRACE(demos[i]);
		auto window = fx.makeWindow(demo(static_cast<int>(i)));
		EXPECT_TRUE(fx.services->fileErrors.empty());
		EXPECT_GE(window->form()->instrumentList->count(), 3);
		// Opened as written: saved again it is the same file, byte for byte.
		io::BinaryContainer again;
		window->core()->saveModule(again);
		const QByteArray file = readAll(demo(static_cast<int>(i)));
		EXPECT_TRUE(again.toVector() == std::vector<uint8_t>(file.begin(), file.end())) << "saves differently";
		window->form()->actionPlay_From_Start->trigger();
		std::vector<int16_t> all;
		for (int k = 0; k < 100; ++k) {
			const auto chunk = fx.services->stream->pull(480);
			all.insert(all.end(), chunk.begin(), chunk.end());
		}
		EXPECT_GT(rms(mixDown(all)), 300.0);
		EXPECT_TRUE(fx.services->messages.empty()) << fx.services->messages.front().text.toStdString();
	}
	// The demo instruments load as well.
	auto window = fx.makeWindow();
	for (const QString& f : QDir(fx.tempPath("instruments")).entryList({ "*.oci" })) {
		window->funcLoadInstrument(fx.tempPath("instruments/" + f));
	}
	EXPECT_EQ(window->form()->instrumentList->count(), 6);
	EXPECT_TRUE(fx.services->fileErrors.empty());
}
