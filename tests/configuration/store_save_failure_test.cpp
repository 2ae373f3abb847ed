// Saves of the stores (the settings, the colours in them, the recent files, a colour scheme, and
// the save at start that removes the legacy keys) that cannot be written whole: on a small file
// system that is nearly full, past a limit on file sizes, killed half-way. Each either writes
// the whole new store or keeps the old one byte for byte and says why; what a killed save left
// beside the store goes with the next save, and nothing else does.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "child_process.h"
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "file_size_limit.h"
#include "settings_sandbox.h"

namespace
{
const char* const DISK_FULL = "The disk is full.";
const char* const TOO_LARGE = "The file is larger than the system lets this program write.";

QByteArray contents(const QString& path)
{
	QFile f(path);
	return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts bytes in a store's place with a time of their own: the settings class takes a file of
// the size and time it has seen for the one it read, and the test lays the same store down
// again and again.
void layDown(const QString& path, const QByteArray& bytes)
{
	static qint64 stamp = 1000000000;
	SettingsSandbox::writeFile(path, bytes);
	QFile f(path);
	ASSERT_TRUE(f.open(QIODevice::ReadWrite));
	ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp, Qt::UTC), QFileDevice::FileModificationTime));
}

// One store and a save of it that changes it.
struct Store
{
	const char* name;
	QString file;
	std::function<void()> layOld;  // writes the old store, with room to spare
	// The save; false with the reason in why when it fails. The load that removes the legacy keys
	// says nothing: it gives whether the load succeeded.
	std::function<bool(QString* why)> save;
	bool says = true;
};

QString longPath(char letter, int n)
{
	return "/music/" + QString(600, QChar(letter)) + "/song" + QString::number(n) + ".ocm";
}

std::shared_ptr<FileHistory> historyOf(char letter)
{
	auto h = std::make_shared<FileHistory>();
	for (int i = 7; i >= 0; --i) h->addFile(longPath(letter, i));
	return h;
}

ColorPalette changedColors()
{
	ColorPalette p;
	for (QColor ColorPalette::*member : io::storedPaletteColors()) p.*member = QColor(12, 34, 56, 78);
	return p;
}

std::vector<Store> stores(const SettingsSandbox& box)
{
	const QString scheme = box.directory() + "/skins/dusk.ini";
	const auto laySettings = [] { ASSERT_TRUE(io::saveConfiguration(std::make_shared<Configuration>())); };
	return {
		{ "the settings", box.settingsFile(), laySettings,
		  [](QString* why) {
			  auto c = std::make_shared<Configuration>();
			  c->setEmulator(2);
			  c->setWorkingDirectory("/home/someone/modules/" + std::string(300, 'w'));
			  return io::saveConfiguration(c, why);
		  } },
		{ "the colours", box.settingsFile(),
		  [laySettings] {
			  laySettings();
			  ColorPalette p;
			  ASSERT_TRUE(io::savePalette(&p));
		  },
		  [](QString* why) {
			  const ColorPalette p = changedColors();
			  return io::savePalette(&p, why);
		  } },
		{ "the recent files", box.historyFile(), [] { ASSERT_TRUE(io::saveFileHistory(historyOf('a'))); },
		  [](QString* why) { return io::saveFileHistory(historyOf('b'), why); } },
		{ "a colour scheme", scheme,
		  [scheme] {
			  ColorPalette p;
			  ASSERT_TRUE(io::savePalette(scheme, &p));
		  },
		  [scheme](QString* why) {
			  const ColorPalette p = changedColors();
			  return io::savePalette(scheme, &p, why);
		  } },
		{ "the removal of the legacy keys", box.settingsFile(),
		  [laySettings, file = box.settingsFile()] {
			  laySettings();
			  QSettings raw(file, QSettings::IniFormat);
			  raw.setValue("General/autosetInstrument", true);
			  raw.setValue("General/showWaveVisual", false);
			  raw.sync();
			  ASSERT_EQ(raw.status(), QSettings::NoError);
		  },
		  [](QString*) {
			  auto c = std::make_shared<Configuration>();
			  const bool loaded = io::loadConfiguration(c);
			  EXPECT_FALSE(c->getInstrumentMask()) << "the legacy key was not read";
			  return loaded;
		  },
		  false },
	};
}

// Names in the store's folder that are no store: a temporary or lock file left behind.
QStringList strays(const QString& store)
{
	static const QSet<QString> stores = { "OrrisComposer.ini", "FileHistory.ini", "dusk.ini" };
	QStringList out;
	const QStringList names = QDir(QFileInfo(store).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
	for (const QString& name : names) {
		if (!stores.contains(name)) out << name;
	}
	return out;
}

// A store laid down afresh, saved with room to spare: the old and the new whole store.
struct Versions
{
	QByteArray old;
	QByteArray whole;
};

Versions saveWithRoom(const Store& store)
{
	Versions v;
	QFile::remove(store.file);
	store.layOld();
	v.old = contents(store.file);
	layDown(store.file, v.old);
	QString why;
	EXPECT_TRUE(store.save(&why)) << why.toStdString();
	v.whole = contents(store.file);
	EXPECT_NE(v.whole, v.old);
	if (!store.says) { EXPECT_FALSE(v.whole.contains("autosetInstrument")) << "the legacy keys were not removed"; }
	return v;
}

// What one save under a fault left: the whole new store when it says it saved, else the old
// store byte for byte and the reason; and nothing beside the store.
void checkSave(const Store& store, const Versions& v, bool saved, const QString& why, const char* reason)
{
	const QByteArray after = contents(store.file);
	if (!store.says) {
		EXPECT_TRUE(saved) << "the load failed";
		EXPECT_TRUE(after == v.old || after == v.whole)
			<< "the store is neither the old one nor the whole new one: " << after.size() << " bytes of "
			<< v.whole.size();
	}
	else if (saved) {
		EXPECT_TRUE(after == v.whole) << "the save said it saved, and the store is " << after.size() << " bytes of the "
									  << v.whole.size() << " of the whole new one";
	}
	else {
		EXPECT_TRUE(after == v.old) << "a failed save did not keep the old store: " << after.size() << " bytes for "
									<< v.old.size();
		EXPECT_EQ(why.toStdString(), reason);
	}
	EXPECT_EQ(strays(store.file).join(", ").toStdString(), "") << "left beside the store";
}

// A small file system of its own for the child: a mount namespace, in which a 1 MiB tmpfs
// covers the folder. Runs between the fork and the child's start.
const char* mountSmallDisk(const void* folder)
{
	if (::unshare(CLONE_NEWNS) != 0) return "this process may not make a mount namespace of its own (it needs root)";
	if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "the mounts cannot be made private";
	if (::mount("tmpfs", static_cast<const char*>(folder), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0) {
		return "this process may not mount a small file system";
	}
	return nullptr;
}

// Takes the free room of the small file system in page files, leaving a given number of pages.
class Filler
{
public:
	explicit Filler(const QString& folder) : folder_(folder) { QDir().mkpath(folder_); }
	~Filler() { empty(); }

	void fill(int pagesLeftFree)
	{
		const std::vector<char> page(PAGE, 'f');
		for (;;) {
			const QByteArray name = QFile::encodeName(path(count_++));
			const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			ASSERT_GE(fd, 0) << std::strerror(errno);
			const bool whole = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
			::close(fd);
			if (!whole) break;
		}
		// The last file holds nothing; each one before it gives back a page.
		for (int i = 0; i <= pagesLeftFree && count_ > 0; ++i) QFile::remove(path(--count_));
		struct statvfs st {};
		ASSERT_EQ(::statvfs(QFile::encodeName(folder_).constData(), &st), 0);
		ASSERT_EQ(static_cast<long long>(st.f_bavail * st.f_frsize), static_cast<long long>(pagesLeftFree) * PAGE)
			<< "the file system did not fill to the page";
	}

	void empty()
	{
		while (count_ > 0) QFile::remove(path(--count_));
	}

private:
	static constexpr int PAGE = 4096;
	QString path(int i) const { return folder_ + "/page" + QString::number(i); }

	QString folder_;
	int count_ = 0;
};
}

// With a few pages free on a small file system, every save of every store writes the whole new
// store or keeps the old one, says "The disk is full." and leaves no file beside it; a save
// that says it saved has written the store whole.
TEST(StoreSave, OnANearlyFullDiskASaveWritesTheWholeStoreOrKeepsTheOldOne)
{
	if (child_process::role() != "small-disk") {
		QTemporaryDir folder;
		ASSERT_TRUE(folder.isValid());
		const QByteArray mountPoint = QFile::encodeName(folder.path());
		const child_process::Result r = child_process::run(
			"small-disk", { { "ORRIS_TEST_DISK", folder.path().toStdString() } }, mountSmallDisk, mountPoint.constData());
		if (r.skipped()) GTEST_SKIP() << r.output;
		EXPECT_TRUE(r.passed()) << r.output;
		return;
	}
	const QString disk = QString::fromStdString(child_process::variable("ORRIS_TEST_DISK"));
	SettingsSandbox box(disk);
	Filler filler(disk + "/filler");
	for (const Store& store : stores(box)) {
		SCOPED_TRACE(store.name);
		const Versions v = saveWithRoom(store);
		ASSERT_GT(v.whole.size(), 1024) << "too small a store to be cut";
		int refused = 0;
		for (const int pages : { 0, 1, 2, 3, 4, 5, 6, 8, 12 }) {
			SCOPED_TRACE(std::to_string(pages) + " pages of 4 KiB free");
			layDown(store.file, v.old);
			filler.fill(pages);
			QString why;
			const bool saved = store.save(&why);
			filler.empty();
			checkSave(store, v, saved, why, DISK_FULL);
			if (!store.says) continue;
			if (!saved) ++refused;
			if (pages == 0) { EXPECT_FALSE(saved) << "a save on a full disk said it saved"; }
		}
		if (store.says) { EXPECT_GT(refused, 0); }
		// With room again the save goes through.
		layDown(store.file, v.old);
		QString why;
		EXPECT_TRUE(store.save(&why)) << why.toStdString();
		EXPECT_EQ(contents(store.file), v.whole);
	}
}

// The same past a limit on the size of the files the process may write (SIGXFSZ ignored, so
// that the write fails instead of ending it), in a child process whose limit goes with it.
TEST(StoreSave, PastAFileSizeLimitASaveWritesTheWholeStoreOrKeepsTheOldOne)
{
	if (child_process::role() != "file-size-limit") {
		const child_process::Result r = child_process::run("file-size-limit");
		EXPECT_TRUE(r.passed()) << r.output;
		return;
	}
	SettingsSandbox box;
	for (const Store& store : stores(box)) {
		SCOPED_TRACE(store.name);
		const Versions v = saveWithRoom(store);
		int refused = 0, saved = 0;
		for (const rlim_t limit : { 0, 1, 100, 1000, 2048, 4095, 4096, 4097, 6000, 8192, 1 << 20 }) {
			SCOPED_TRACE("at most " + std::to_string(limit) + " bytes a file");
			layDown(store.file, v.old);
			QString why;
			bool ok = false;
			{
				const FileSizeLimit fsize(limit);
				ok = store.save(&why);
			}
			checkSave(store, v, ok, why, TOO_LARGE);
			if (store.says) (ok ? saved : refused) += 1;
			if (store.says && static_cast<int>(limit) < v.whole.size()) {
				EXPECT_FALSE(ok) << "the store is larger than the limit";
			}
		}
		if (store.says) {
			EXPECT_GT(refused, 0);
			EXPECT_GT(saved, 0);
		}
	}
}

// A save killed at any moment leaves the store whole (the old or the new one); what it left
// beside the store goes with the next save.
TEST(StoreSave, WhatAKilledSaveLeftGoesWithTheNextSave)
{
	if (child_process::role() == "saving") {
		SettingsSandbox box(QString::fromStdString(child_process::variable("ORRIS_TEST_STORES")));
		auto one = std::make_shared<Configuration>();
		one->setEmulator(0);
		auto two = std::make_shared<Configuration>();
		two->setEmulator(2);
		std::fputs("saving\n", stdout);
		std::fflush(stdout);
		for (int i = 0;; ++i) io::saveConfiguration(i % 2 ? one : two);	 // until it is killed
	}
	SettingsSandbox box;
	auto first = std::make_shared<Configuration>();
	first->setEmulator(2);
	ASSERT_TRUE(io::saveConfiguration(first));
	const int keys = QSettings(box.settingsFile(), QSettings::IniFormat).allKeys().size();
	std::mt19937 random(70);
	int leftBehind = 0;
	for (int kill = 0; kill < 20; ++kill) {
		SCOPED_TRACE("kill " + std::to_string(kill));
		child_process::Running child =
			child_process::start("saving", { { "ORRIS_TEST_STORES", box.directory().toStdString() } });
		std::string output;
		ASSERT_TRUE(child_process::waitFor(child, output, "saving\n", 120000)) << output;
		std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
		::kill(child.pid, SIGKILL);
		const child_process::Result r = child_process::finish(child, output);
		ASSERT_EQ(r.signal, SIGKILL) << r.output;
		if (!strays(box.settingsFile()).isEmpty()) ++leftBehind;
		EXPECT_EQ(QSettings(box.settingsFile(), QSettings::IniFormat).allKeys().size(), keys) << "the store is not whole";
		auto read = std::make_shared<Configuration>();
		EXPECT_TRUE(io::loadConfiguration(read));
		EXPECT_NE(read->getEmulator(), 1) << "the store is not one the saves wrote";
	}
	EXPECT_GT(leftBehind, 0) << "no kill fell within a save";
	auto last = std::make_shared<Configuration>();
	last->setEmulator(0);
	QString why;
	EXPECT_TRUE(io::saveConfiguration(last, &why)) << why.toStdString();
	EXPECT_EQ(strays(box.settingsFile()).join(", ").toStdString(), "");
	auto read = std::make_shared<Configuration>();
	EXPECT_TRUE(io::loadConfiguration(read));
	EXPECT_EQ(read->getEmulator(), 0);
}

// The next save removes only names of its own store's pattern whose process is gone: a save of
// a process that still runs, another store's leftovers and every other file stay.
TEST(StoreSave, TheNextSaveRemovesTheLeftoversOfItsOwnStoreAndNothingElse)
{
	SettingsSandbox box;
	const pid_t gone = ::fork();
	if (gone == 0) ::_exit(0);
	ASSERT_GT(gone, 0);
	ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
	const QString dead = QString::number(gone);
	const QString self = QString::number(::getpid());
	const QString settings = QFileInfo(box.settingsFile()).path() + "/";
	const QString skins = box.directory() + "/skins/";
	const QString scheme = skins + "dusk.ini";
	const QStringList removed = {
		settings + "OrrisComposer.ini.saving-" + dead + "-AbCdEf",
		settings + "OrrisComposer.ini.saving-" + dead + "-AbCdEf.lock",
		settings + "OrrisComposer.ini.saving-" + dead + "-AbCdEf.GhIjK9",
		settings + "OrrisComposer.ini.saving-" + self + "-QwErTy",	// this process saves nothing now
		settings + "FileHistory.ini.saving-" + dead + "-ZxCvBn",
		skins + "dusk.ini.saving-" + dead + "-PoIuYt",
		skins + "dusk.ini.saving-" + dead + "-PoIuYt.lock",
	};
	const QStringList kept = {
		settings + "OrrisComposer.ini.saving-1-AbCdEf",	 // a save under way in a process that runs
		settings + "OrrisComposer.ini.backup",
		settings + "OrrisComposer.ini.AbCdEf",
		settings + "OrrisComposer.ini.saving-" + dead + "-AbCdEf.txt",
		settings + "OrrisComposer.ini.saving-" + dead + "-AbC",
		settings + "OrrisComposer.ini.saving-" + dead + "-AbCdEf.lock.old",
		settings + "OrrisComposer.ini.saving-x" + dead + "-AbCdEf",
		settings + "Other.ini.saving-" + dead + "-AbCdEf",
		settings + "notes.txt",
		skins + "dawn.ini.saving-" + dead + "-PoIuYt",
	};
	for (const QString& path : removed + kept) SettingsSandbox::writeFile(path, "[General]\nkept=1\n");

	QString why;
	ASSERT_TRUE(io::saveConfiguration(std::make_shared<Configuration>(), &why)) << why.toStdString();
	ASSERT_TRUE(io::saveFileHistory(historyOf('c'), &why)) << why.toStdString();
	const ColorPalette colors;
	ASSERT_TRUE(io::savePalette(scheme, &colors, &why)) << why.toStdString();
	for (const QString& path : removed) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
	for (const QString& path : kept) EXPECT_EQ(contents(path), "[General]\nkept=1\n") << path.toStdString();
	QStringList settingsFolder = QDir(settings).entryList(QDir::Files | QDir::Hidden | QDir::System);
	EXPECT_EQ(settingsFolder.size(), 2 + kept.size() - 1) << settingsFolder.join(", ").toStdString();
}

// A colour scheme that cannot be saved says why, as a failed save of the settings does.
TEST(StoreSave, AFailedSchemeSaveSaysWhy)
{
	SettingsSandbox box;
	const QString dir = box.directory();
	SettingsSandbox::writeFile(dir + "/plain", "not a folder");
	ASSERT_TRUE(QDir().mkpath(dir + "/folder.ini"));
	SettingsSandbox::writeFile(dir + "/large.ini", QByteArray((1 << 20) + 1, ';'));
	const struct
	{
		QString file;
		QString reason;
	} cases[] = {
		{ dir + "/plain/dusk.ini", "The folder " + QDir::toNativeSeparators(dir + "/plain") + " cannot be written." },
		{ dir + "/folder.ini", QDir::toNativeSeparators(dir + "/folder.ini") + " is not a file." },
		{ dir + "/large.ini",
		  "The file " + QDir::toNativeSeparators(dir + "/large.ini") + " is too large to be a color scheme." },
	};
	const ColorPalette colors;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.file.toStdString());
		QString why;
		EXPECT_FALSE(io::savePalette(c.file, &colors, &why));
		EXPECT_EQ(why.toStdString(), c.reason.toStdString());
	}
	EXPECT_EQ(QFileInfo(dir + "/large.ini").size(), (1 << 20) + 1);
}
