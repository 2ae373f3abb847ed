/*
 * Checks the list of recent files in memory and its trip through an INI file. The in-memory tests
 * add paths and compare the whole list, newest first. The file tests create a SettingsSandbox
 * before they save or load, so that QSettings works in a temporary directory, and then go through
 * the io functions. Histories to be loaded into are given an entry beforehand, which shows that
 * loading replaces the content instead of adding to it.
 */
#include "configuration/file_history.h"

#include <memory>
#include <stdexcept>
#include <vector>
#include <QSettings>
#include <gtest/gtest.h>
#include "configuration/configuration_handler.h"
#include "settings_sandbox.h"

namespace
{
std::vector<QString> entries(const FileHistory& h)
{
	std::vector<QString> v;
	for (std::size_t i = 0; i < h.size(); ++i) v.push_back(h.at(i));
	return v;
}

// Counts down with both ends included, so numbered(10, 3) gives the eight paths from 10 to 3, in
// the order of a history that had them added upwards.
std::vector<QString> numbered(int from, int to)
{
	std::vector<QString> v;
	for (int i = from; i >= to; --i) v.push_back(QString("/m/%1.ocm").arg(i));
	return v;
}

TEST(FileHistory, AddingKeepsEightDistinctPathsNewestFirst)
{
	struct Case
	{
		const char* name;
		std::vector<QString> added;
		std::vector<QString> expected;
	};
	std::vector<QString> ten;
	for (int i = 1; i <= 10; ++i) ten.push_back(QString("/m/%1.ocm").arg(i));
	// Paths are compared as plain text: another letter case or separator makes another entry, and
	// the empty text is an entry like others.
	const Case cases[] = {
		{ "re-adding moves to the front", { "A", "B", "A" }, { "A", "B" } },
		{ "re-adding the newest changes nothing", { "A", "B", "B" }, { "B", "A" } },
		{ "ten paths keep the last eight", ten, numbered(10, 3) },
		{ "letter case counts", { "/a/x.ocm", "/a/X.ocm" }, { "/a/X.ocm", "/a/x.ocm" } },
		{ "separators count", { "C:/a/x.ocm", "C:\\a\\x.ocm" }, { "C:\\a\\x.ocm", "C:/a/x.ocm" } },
		{ "empty path is a path", { "", "A", "" }, { "", "A" } },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		FileHistory h;
		for (const QString& p : k.added) h.addFile(p);
		EXPECT_EQ(entries(h), k.expected);
	}
}

TEST(FileHistory, FullHistoryMovesARepeatedPathWithoutDroppingOne)
{
	FileHistory h;
	for (int i = 1; i <= 8; ++i) h.addFile(QString("/m/%1.ocm").arg(i));
	// The list ran from 8 down to 1, so the oldest path jumps to the front and 2 becomes the last.
	h.addFile("/m/1.ocm");
	EXPECT_EQ(h.size(), 8u);
	EXPECT_EQ(h.at(0), "/m/1.ocm");
	EXPECT_EQ(h.at(1), "/m/8.ocm");
	EXPECT_EQ(h.at(7), "/m/2.ocm");
}

TEST(FileHistory, ClearAndIndexing)
{
	FileHistory h;
	EXPECT_TRUE(h.empty());
	EXPECT_THROW(h.at(0), std::out_of_range);
	h.addFile("A");
	EXPECT_FALSE(h.empty());
	// With one entry, index 1 equals the size and is already out of range.
	EXPECT_THROW(h.at(1), std::out_of_range);
	h.clearHistory();
	EXPECT_TRUE(h.empty());
	EXPECT_EQ(h.size(), 0u);
}

TEST(FileHistoryFile, RoundTripKeepsTheOrder)
{
	SettingsSandbox box;
	auto saved = std::make_shared<FileHistory>();
	for (const QString& p : numbered(6, 1)) saved->addFile(p);
	// The bytes are UTF-8 for accented letters, to show that such a path survives the INI
	// encoding.
	saved->addFile("/\xC3\xA9t\xC3\xA9/song.ocm");
	ASSERT_TRUE(io::saveFileHistory(saved));
	auto loaded = std::make_shared<FileHistory>();
	loaded->addFile("/old/one.ocm");
	ASSERT_TRUE(io::loadFileHistory(loaded));
	EXPECT_EQ(entries(*loaded), entries(*saved));

	// A separate QSettings reads the stored keys directly, so the file format is pinned too. Its
	// arrays count from 1, which puts the newest entry, at(0), under 1.
	QSettings raw(box.historyFile(), QSettings::IniFormat);
	EXPECT_EQ(raw.value("fileHistory/size").toInt(), 7);
	EXPECT_EQ(raw.value("fileHistory/1/path").toString(), saved->at(0));
}

TEST(FileHistoryFile, EmptyHistoryIsStoredAsAnEmptyArray)
{
	SettingsSandbox box;
	ASSERT_TRUE(io::saveFileHistory(std::make_shared<FileHistory>()));
	QSettings raw(box.historyFile(), QSettings::IniFormat);
	EXPECT_EQ(raw.value("fileHistory/size").toInt(), 0);
	auto loaded = std::make_shared<FileHistory>();
	loaded->addFile("A");
	ASSERT_TRUE(io::loadFileHistory(loaded));
	EXPECT_TRUE(loaded->empty());
}

TEST(FileHistoryFile, StoredArraysLoadAsAHistory)
{
	// Size is passed apart from the paths so that the two can disagree. A null path writes no line
	// but still uses up its number: A, null, C gives elements 1 and 3.
	auto array = [](const std::vector<QString>& paths, int size) {
		QByteArray text = "[fileHistory]\nsize=" + QByteArray::number(size) + "\n";
		for (std::size_t i = 0; i < paths.size(); ++i) {
			if (!paths[i].isNull()) text += QByteArray::number(int(i) + 1) + "\\path=" + paths[i].toUtf8() + "\n";
		}
		return text;
	};
	std::vector<QString> twelve;
	for (int i = 0; i < 12; ++i) twelve.push_back(QString("/m/%1.ocm").arg(i));
	struct Case
	{
		const char* name;
		QByteArray file;
		std::vector<QString> expected;
	};
	// Elements without a path load as empty ones and then collapse as duplicates, hence a single
	// "" after A and B for the huge size. The length limit counts the leading slash: 4096
	// characters stay, 4097 are dropped.
	const Case cases[] = {
		{ "missing file", QByteArray(), {} },
		{ "duplicate collapses to its newest place", array({ "A", "B", "C", "A" }, 4), { "A", "B", "C" } },
		{ "twelve elements keep the first eight", array(twelve, 12),
		  std::vector<QString>(twelve.begin(), twelve.begin() + 8) },
		{ "element without a path is an empty path", array({ "A", QString(), "C" }, 3), { "A", "", "C" } },
		{ "huge size with few elements", array({ "A", "B" }, 2147483647), { "A", "B", "" } },
		{ "negative size", array({ "A" }, -3), {} },
		{ "a path longer than a file system opens is dropped", array({ "A", "/" + QString(4096, 'p'), "C" }, 3),
		  { "A", "C" } },
		{ "a path of the longest length stays", array({ "/" + QString(4095, 'p') }, 1), { "/" + QString(4095, 'p') } },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		// A null byte array stands for a file that does not exist; loading must still succeed and
		// empty the history.
		if (!k.file.isNull()) SettingsSandbox::writeFile(box.historyFile(), k.file);
		auto h = std::make_shared<FileHistory>();
		h->addFile("/before.ocm");
		ASSERT_TRUE(io::loadFileHistory(h));
		EXPECT_EQ(entries(*h), k.expected);
	}
}
}
