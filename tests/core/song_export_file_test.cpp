#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include "core/song_exporter.h"
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class AtomicWrite : public ::testing::Test
{
protected:
	fs::path dir;

	void SetUp() override
	{
		std::random_device rd;
		dir = fs::temp_directory_path() / ("orris_export_write_" + std::to_string(rd()));
		fs::create_directories(dir);
	}
	void TearDown() override
	{
		std::error_code ec;
		fs::remove_all(dir, ec);
	}

	static std::vector<uint8_t> read(const fs::path& p)
	{
		std::ifstream in(p, std::ios::binary);
		return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
	}
	static void write(const fs::path& p, const std::vector<uint8_t>& bytes)
	{
		std::ofstream out(p, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	// Names in the folder: a temporary file left behind would show here.
	std::vector<std::string> entries() const
	{
		std::vector<std::string> out;
		for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
		return out;
	}
};

TEST_F(AtomicWrite, WritesNewAndReplacesExistingFiles)
{
	const std::vector<uint8_t> big(300000, 0xA5);
	const struct
	{
		const char* name;
		std::vector<uint8_t> before;  // empty: no file there
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ "new file", {}, { 1, 2, 3 } },
		{ "shorter over longer", { 9, 9, 9, 9, 9, 9 }, { 7 } },
		{ "large image", { 1 }, big },
		{ "empty image", { 1, 2 }, {} },
	};
	int i = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const fs::path target = dir / ("out" + std::to_string(i++) + ".vgm");
		if (!c.before.empty()) write(target, c.before);
		EXPECT_TRUE(song_export::writeFileAtomically(target.string(), c.bytes));
		EXPECT_EQ(read(target), c.bytes);
	}
	EXPECT_EQ(entries().size(), 4u) << "a temporary file was left behind";
}

TEST_F(AtomicWrite, FailureReportsFalseAndKeepsWhatWasThere)
{
	// A folder in the target's place cannot be replaced by a file.
	const fs::path folder = dir / "taken.wav";
	fs::create_directory(folder);
	write(folder / "inside", { 5, 6 });
	EXPECT_FALSE(song_export::writeFileAtomically(folder.string(), { 1, 2, 3 }));
	EXPECT_TRUE(fs::is_directory(folder));
	EXPECT_EQ(read(folder / "inside"), (std::vector<uint8_t>{ 5, 6 }));

	EXPECT_FALSE(song_export::writeFileAtomically((dir / "missing" / "x.s98").string(), { 1 }));
	EXPECT_FALSE(song_export::writeFileAtomically("", { 1 }));
	EXPECT_EQ(entries(), std::vector<std::string>{ "taken.wav" }) << "a temporary file was left behind";
}

// A save keeps the file's identity: a link stays a link to the file written, the mode stays,
// and a file the user may not write is refused with the reason, unchanged.
TEST_F(AtomicWrite, KeepsLinksAndModesAndRefusesReadOnlyFiles)
{
	const fs::path real = dir / "real.ocm";
	const fs::path link = dir / "link.ocm";
	write(real, { 1 });
	fs::create_symlink(real, link);
	std::string why = "unset";
	ASSERT_TRUE(song_export::writeFileAtomically(link.string(), { 2, 3 }, &why)) << why;
	EXPECT_TRUE(why.empty());
	EXPECT_TRUE(fs::is_symlink(link));
	EXPECT_EQ(read(real), (std::vector<uint8_t>{ 2, 3 }));

	const fs::path shared = dir / "shared.ocm";
	write(shared, { 1 });
	::chmod(shared.c_str(), 0640);
	ASSERT_TRUE(song_export::writeFileAtomically(shared.string(), { 4 }));
	struct stat st {};
	ASSERT_EQ(::stat(shared.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640u);

	const fs::path locked = dir / "locked.ocm";
	write(locked, { 9 });
	::chmod(locked.c_str(), 0444);
	if (::geteuid() != 0) {  // root may write any file
		EXPECT_FALSE(song_export::writeFileAtomically(locked.string(), { 5 }, &why));
		EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
		EXPECT_EQ(read(locked), (std::vector<uint8_t>{ 9 }));
	}
	std::vector<std::string> names = entries();
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "link.ocm", "locked.ocm", "real.ocm", "shared.ocm" }))
		<< "a temporary file was left behind";
}

TEST_F(AtomicWrite, AFailureNamesItsReason)
{
	std::string why;
	EXPECT_FALSE(song_export::writeFileAtomically((dir / "missing" / "x.s98").string(), { 1 }, &why));
	EXPECT_FALSE(why.empty());
	EXPECT_FALSE(song_export::writeFileAtomically(dir.string(), { 1 }, &why));
	EXPECT_NE(why.find("folder"), std::string::npos) << why;
}
}
