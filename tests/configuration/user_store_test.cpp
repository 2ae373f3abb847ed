#include "configuration/user_store.h"

#include <functional>
#include <memory>
#include <vector>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "file_size_limit.h"
#include "settings_sandbox.h"

namespace
{
QByteArray contents(const QString& path)
{
	QFile f(path);
	return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A save that fails leaves nothing waiting to be written: the next one fails for its own reason
// (not "cannot be read"), the loads read the stores as they are on disk and write nothing, and
// a save writes only what it was given.
TEST(UserStore, AFailedSaveLeavesNothingForLaterLoadsAndSaves)
{
	SettingsSandbox box;
	const QByteArray settingsBytes = "[Sound]\nemulator=0\n";
	const QByteArray historyBytes = "[fileHistory]\n1\\path=/kept.ocm\nsize=1\n";
	SettingsSandbox::writeFile(box.settingsFile(), settingsBytes);
	SettingsSandbox::writeFile(box.historyFile(), historyBytes);
	auto failed = std::make_shared<Configuration>();
	failed->setEmulator(2);
	ColorPalette failedColors;
	failedColors.patternEditorBackground = QColor(1, 2, 3);
	auto failedHistory = std::make_shared<FileHistory>();
	failedHistory->addFile("/failed.ocm");
	// Nothing may be written while the limit stands, the test's own report neither: the
	// results are looked at afterwards.
	struct Result
	{
		bool saved;
		QString why;
	};
	const std::function<bool(QString*)> saves[] = {
		[&](QString* why) { return io::saveConfiguration(failed, why); },
		[&](QString* why) { return io::savePalette(&failedColors, why); },
		[&](QString* why) { return io::saveFileHistory(failedHistory, why); },
	};
	std::vector<Result> results;
	{
		const FileSizeLimit limit(0);
		for (int round = 1; round <= 2; ++round) {
			for (const auto& save : saves) {
				Result r;
				r.saved = save(&r.why);
				results.push_back(r);
			}
		}
	}
	ASSERT_EQ(results.size(), 6u);
	for (std::size_t i = 0; i < results.size(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_FALSE(results[i].saved);
		EXPECT_EQ(results[i].why.toStdString(), "The file is larger than the system lets this program write.");
	}

	ColorPalette colors;
	EXPECT_TRUE(io::loadPalette(&colors));
	EXPECT_EQ(colors.patternEditorBackground, ColorPalette().patternEditorBackground);
	auto config = std::make_shared<Configuration>();
	EXPECT_TRUE(io::loadConfiguration(config));
	EXPECT_EQ(config->getEmulator(), 0);
	auto history = std::make_shared<FileHistory>();
	EXPECT_TRUE(io::loadFileHistory(history));
	ASSERT_EQ(history->size(), 1u);
	EXPECT_EQ(history->at(0), "/kept.ocm");
	EXPECT_EQ(contents(box.settingsFile()), settingsBytes) << "a load wrote the failed save";
	EXPECT_EQ(contents(box.historyFile()), historyBytes) << "a load wrote the failed save";
	EXPECT_EQ(QDir(QFileInfo(box.settingsFile()).path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
		<< "no temporary file left";

	ColorPalette saved;
	saved.patternEditorBackground = QColor(4, 5, 6);
	QString why;
	EXPECT_TRUE(io::savePalette(&saved, &why)) << why.toStdString();
	QSettings raw(box.settingsFile(), QSettings::IniFormat);
	EXPECT_EQ(raw.value("PatternEditor/background").toString(), "#ff040506");
	EXPECT_EQ(raw.value("Sound/emulator").toInt(), 0) << "the failed save reached the file";
}

// A colour scheme whose save failed loads as it is on disk, and the load writes nothing.
TEST(UserStore, AFailedSchemeSaveLeavesNothingForItsNextLoad)
{
	SettingsSandbox box;
	const QString scheme = box.directory() + "/skins/dusk.ini";
	const QByteArray bytes = "[PatternEditor]\nbackground=#ff0a0b0c\n";
	SettingsSandbox::writeFile(scheme, bytes);
	ColorPalette failed;
	failed.patternEditorBackground = QColor(1, 2, 3);
	bool saved[2] = {true, true};
	{
		const FileSizeLimit limit(0);
		for (bool& s : saved) s = io::savePalette(scheme, &failed);
	}
	EXPECT_FALSE(saved[0]);
	EXPECT_FALSE(saved[1]);
	ColorPalette loaded;
	EXPECT_TRUE(io::loadPalette(scheme, &loaded));
	EXPECT_EQ(loaded.patternEditorBackground, QColor(10, 11, 12));
	EXPECT_EQ(contents(scheme), bytes) << "the load wrote the failed save";
	EXPECT_EQ(QDir(QFileInfo(scheme).path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

	ColorPalette written;
	written.patternEditorBackground = QColor(4, 5, 6);
	ASSERT_TRUE(io::savePalette(scheme, &written));
	EXPECT_TRUE(io::loadPalette(scheme, &loaded));
	EXPECT_EQ(loaded.patternEditorBackground, QColor(4, 5, 6));
}

// A settings file that is a link into a folder of dotfiles stays a link: the store it leads to
// is written, whether it was sound, too large or too damaged to read, and no temporary file is
// left beside either.
TEST(UserStore, AStoreBehindALinkIsWrittenWhereTheLinkLeads)
{
	const QByteArray sound = "[Sound]\nemulator=0\n";
	const std::pair<const char*, QByteArray> cases[] = {
		{ "a sound store", sound },
		{ "over 16 MiB", sound + QByteArray(17 << 20, ';') },
		{ "a group never closed, then binary bytes", sound + "[Keys\n" + SettingsSandbox::binaryBytes() },
	};
	for (const auto& [name, bytes] : cases) {
		SCOPED_TRACE(name);
		SettingsSandbox box;
		const QString dotfiles = box.directory() + "/dotfiles";
		const QString target = dotfiles + "/orris.ini";
		SettingsSandbox::writeFile(target, bytes);
		ASSERT_TRUE(QDir().mkpath(QFileInfo(box.settingsFile()).path()));
		ASSERT_TRUE(QFile::link(target, box.settingsFile()));

		auto c = std::make_shared<Configuration>();
		c->setEmulator(2);
		QString why;
		EXPECT_TRUE(io::saveConfiguration(c, &why)) << why.toStdString();
		const QFileInfo link(box.settingsFile());
		EXPECT_TRUE(link.isSymLink());
		EXPECT_EQ(link.symLinkTarget(), target);
		EXPECT_LT(QFileInfo(target).size(), 64 << 10);
		EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
		EXPECT_EQ(QDir(link.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
		auto read = std::make_shared<Configuration>();
		EXPECT_TRUE(io::loadConfiguration(read));
		EXPECT_EQ(read->getEmulator(), 2);
	}
}

// A link that leads round in a loop is no store: the save says so and leaves the links alone.
TEST(UserStore, ALinkThatLoopsIsNotWritten)
{
	SettingsSandbox box;
	const QString other = box.directory() + "/OrrisComposer/other.ini";
	ASSERT_TRUE(QDir().mkpath(QFileInfo(box.settingsFile()).path()));
	ASSERT_TRUE(QFile::link(other, box.settingsFile()));
	ASSERT_TRUE(QFile::link(box.settingsFile(), other));
	QString why;
	EXPECT_FALSE(io::saveConfiguration(std::make_shared<Configuration>(), &why));
	EXPECT_TRUE(why.contains("loop")) << why.toStdString();
	EXPECT_TRUE(QFileInfo(box.settingsFile()).isSymLink());
	EXPECT_TRUE(QFileInfo(other).isSymLink());
}

// A save reads the new store back and takes it only when it holds what was written; what the
// old store held is kept, and a value the settings class reads back in another form than it
// had (a list with a text that needs its escaped form comes back as a list of values, a number
// as its text) is still the value written: the save succeeds and keeps it.
TEST(UserStore, AKeptValueThatReadsBackInAnotherFormStillSaves)
{
	const std::pair<const char*, QByteArray> cases[] = {
		{ "a list with a null character", QByteArray("[Sound]\noctave=4`\0,\n", 20) },
		{ "a list with a null character in a damaged section", QByteArray("[Sound\x95To]\noctave=4`\0,\n", 23) },
		{ "lists, bytes and an empty value", "[Misc]\nnumbers=1, 2\nempty=@Invalid()\nbytes=@ByteArray(abc)\n"
										   "rect=@Rect(1 2 3 4)\nat=@@home\nquoted=\"a, b\"\n" },
	};
	for (const auto& [name, bytes] : cases) {
		SCOPED_TRACE(name);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.historyFile(), bytes);
		QSettings before(box.historyFile(), QSettings::IniFormat);
		const QStringList keys = before.allKeys();
		ASSERT_FALSE(keys.isEmpty());
		auto history = std::make_shared<FileHistory>();
		history->addFile("/song.ocm");
		QString why;
		EXPECT_TRUE(io::saveFileHistory(history, &why)) << why.toStdString();
		QSettings after(box.historyFile(), QSettings::IniFormat);
		for (const QString& key : keys) {
			EXPECT_TRUE(after.contains(key)) << key.toStdString();
			EXPECT_EQ(after.value(key).toStringList(), before.value(key).toStringList()) << key.toStdString();
		}
		EXPECT_EQ(after.value("fileHistory/1/path").toString(), "/song.ocm");
	}
}
}
