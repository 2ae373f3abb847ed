#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "core/song_exporter.h"
#include <cerrno>
#include <climits>
#include <sched.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A stand-in for a full disk where no small file system can be mounted: writes to files in
// one folder take from a budget of free bytes and fail with ENOSPC once it is spent, partly
// written where the budget ends, as the system does. Everything else writes as usual. With
// another error it stands in for a disk that fails in other ways.
namespace write_shim
{
std::string folder;  // empty: the shim is off
long long freeBytes = 0;
int error = ENOSPC;  // what a write past the budget meets

bool inFolder(int fd)
{
	char link[64];
	char target[PATH_MAX];
	std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
	const ssize_t n = ::readlink(link, target, sizeof(target) - 1);
	if (n <= 0) return false;
	return std::string(target, static_cast<size_t>(n)).rfind(folder + "/", 0) == 0;
}
}

extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
	if (!write_shim::folder.empty() && count && write_shim::inFolder(fd)) {
		if (write_shim::freeBytes <= 0) {
			errno = write_shim::error;
			return -1;
		}
		count = std::min<size_t>(count, static_cast<size_t>(write_shim::freeBytes));
		const long n = ::syscall(SYS_write, fd, buf, count);
		if (n > 0) write_shim::freeBytes -= n;
		return n;
	}
	return ::syscall(SYS_write, fd, buf, count);
}

namespace
{
// What a child process wrote into its end of a pipe; closes this end.
std::string readToEnd(int fd)
{
	std::string text;
	char buffer[1024];
	for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
	::close(fd);
	return text;
}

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
		EXPECT_EQ(why, "You are not allowed to write to the file " + locked.string() + ".");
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

// A folder on a file system that runs out of space: a small tmpfs where this process may mount
// one (as root, in a mount namespace of its own, so the mount goes with the process), else a
// plain folder behind the write shim.
class FullDisk : public AtomicWrite
{
protected:
	static constexpr size_t kPage = 4096;
	bool mounted = false;
	int chunks = 0;

	void SetUp() override
	{
		AtomicWrite::SetUp();
		if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
		mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
		if (!mounted) {
			write_shim::folder = fs::canonical(dir).string();
			write_shim::freeBytes = 256 * 1024;
		}
	}
	void TearDown() override
	{
		write_shim::folder.clear();
		if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
		AtomicWrite::TearDown();
	}

	// Takes every free block in page-sized files, then gives back the given number of pages.
	void fill(int pagesLeftFree)
	{
		if (!mounted) {
			write_shim::freeBytes = static_cast<long long>(pagesLeftFree) * kPage;
			return;
		}
		const std::vector<char> page(kPage, 'f');
		for (;;) {
			FILE* f = std::fopen((dir / ("filler" + std::to_string(chunks))).c_str(), "wb");
			ASSERT_NE(f, nullptr);
			const bool whole = std::fwrite(page.data(), 1, page.size(), f) == page.size();
			const bool closed = std::fclose(f) == 0;
			++chunks;
			if (!whole || !closed) break;
		}
		// The last chunk may hold part of a page; it and the others given back free whole pages.
		for (int i = 0; i <= pagesLeftFree && chunks > 0; ++i) fs::remove(dir / ("filler" + std::to_string(--chunks)));
	}

	std::vector<std::string> strayFiles() const
	{
		std::vector<std::string> out;
		for (const std::string& name : entries()) {
			if (name.rfind("filler", 0) != 0 && name.rfind("old", 0) != 0) out.push_back(name);
		}
		return out;
	}
};

const size_t kSaveSizes[] = { 1, 100, 4095, 4096, 4097, 16383, 16384, 16385, 70000, 300000 };

TEST_F(FullDisk, NoSaveSucceedsOnAFullDiskAndEveryOneKeepsTheOldFile)
{
	RecordProperty("full_disk", mounted ? "tmpfs" : "write shim");
	const std::vector<uint8_t> old(200, 0x11);
	for (size_t size : kSaveSizes) write(dir / ("old" + std::to_string(size) + ".ocm"), old);
	fill(0);
	for (size_t size : kSaveSizes) {
		SCOPED_TRACE("a save of " + std::to_string(size) + " bytes over an old file");
		const fs::path target = dir / ("old" + std::to_string(size) + ".ocm");
		std::string why;
		EXPECT_FALSE(song_export::writeFileAtomically(target.string(), std::vector<uint8_t>(size, 0x22), &why));
		EXPECT_EQ(why, "The disk is full.");
		EXPECT_EQ(read(target), old) << "the old file was not kept";
		EXPECT_TRUE(strayFiles().empty()) << "a temporary file was left behind";
	}
}

// With a little room left, a save that fits is whole and one that does not fails as on a full disk.
TEST_F(FullDisk, ASaveEitherWritesTheWholeFileOrKeepsTheOldOne)
{
	const std::vector<uint8_t> old(200, 0x11);
	for (size_t size : kSaveSizes) write(dir / ("old" + std::to_string(size) + ".ocm"), old);
	fill(3);
	int written = 0, refused = 0;
	for (size_t size : kSaveSizes) {
		SCOPED_TRACE("a save of " + std::to_string(size) + " bytes with three pages free");
		const fs::path target = dir / ("old" + std::to_string(size) + ".ocm");
		const std::vector<uint8_t> bytes(size, 0x22);
		std::string why;
		if (song_export::writeFileAtomically(target.string(), bytes, &why)) {
			++written;
			EXPECT_EQ(read(target), bytes) << "a save that reported success did not write the whole file";
		}
		else {
			++refused;
			EXPECT_EQ(why, "The disk is full.");
			EXPECT_EQ(read(target), old) << "the old file was not kept";
		}
		EXPECT_TRUE(strayFiles().empty()) << "a temporary file was left behind";
	}
	EXPECT_GT(written, 0) << "nothing fitted into three free pages";
	EXPECT_GT(refused, 0) << "everything fitted into three free pages";
}

// A chain of links that loops leads to no file: the save is refused and every link stays a link.
TEST_F(AtomicWrite, ALoopOfLinksIsRefusedAndLeftAlone)
{
	const fs::path a = dir / "a.ocm", b = dir / "b.ocm", self = dir / "self.ocm";
	fs::create_symlink(b, a);
	fs::create_symlink(a, b);
	fs::create_symlink(self, self);
	for (const fs::path& link : { a, b, self }) {
		SCOPED_TRACE(link.filename().string());
		std::string why;
		EXPECT_FALSE(song_export::writeFileAtomically(link.string(), { 1, 2 }, &why));
		EXPECT_NE(why.find("loop"), std::string::npos) << why;
	}
	EXPECT_TRUE(fs::is_symlink(a) && fs::is_symlink(b) && fs::is_symlink(self));
	EXPECT_EQ(fs::read_symlink(a), b);
	EXPECT_EQ(fs::read_symlink(b), a);
	EXPECT_EQ(entries().size(), 3u) << "a temporary file was left behind";

	// A chain that ends in a missing file creates that file and keeps every link.
	const fs::path c = dir / "c.ocm", d = dir / "d.ocm", end = dir / "end.ocm";
	fs::create_symlink(d, c);
	fs::create_symlink(end, d);
	ASSERT_TRUE(song_export::writeFileAtomically(c.string(), { 3 }));
	EXPECT_TRUE(fs::is_symlink(c) && fs::is_symlink(d));
	EXPECT_EQ(read(end), std::vector<uint8_t>{ 3 });
}

// Past the largest file the system lets the process write (SIGXFSZ ignored, so that the write
// fails instead of ending it), a save of a module or an export of a WAV file is refused in the
// program's words, not the system's "File too large", and keeps the old file; one that fits is
// written. The limit is set in a child process, whose results come back through a pipe.
TEST_F(AtomicWrite, PastTheFileSizeLimitASaveSaysSoInTheProgramsWords)
{
	constexpr rlim_t limit = 4096;
	const std::vector<uint8_t> old(200, 0x11);
	const struct
	{
		const char* name;
		size_t size;
	} saves[] = { { "song.ocm", 4097 }, { "mix.wav", 70000 }, { "track.wav", 300000 }, { "small.ocm", 100 } };
	for (const auto& save : saves) write(dir / save.name, old);
	int fds[2];
	ASSERT_EQ(::pipe(fds), 0);
	const pid_t pid = ::fork();
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		::close(fds[0]);
		std::signal(SIGXFSZ, SIG_IGN);
		rlimit lower {};
		::getrlimit(RLIMIT_FSIZE, &lower);
		lower.rlim_cur = limit;
		if (::setrlimit(RLIMIT_FSIZE, &lower) != 0) ::_exit(2);
		std::string report;
		for (const auto& save : saves) {
			std::string why;
			const std::vector<uint8_t> bytes(save.size, 0x22);
			const bool saved = song_export::writeFileAtomically((dir / save.name).string(), bytes, &why);
			report += (saved ? std::string("saved") : why) + "\n";
		}
		const bool sent = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
		::_exit(sent ? 0 : 3);
	}
	::close(fds[1]);
	const std::string report = readToEnd(fds[0]);
	int status = 0;
	ASSERT_EQ(::waitpid(pid, &status, 0), pid);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
	const std::string tooLarge = "The file is larger than the system lets this program write.";
	EXPECT_EQ(report, tooLarge + "\n" + tooLarge + "\n" + tooLarge + "\nsaved\n");
	for (const auto& save : saves) {
		SCOPED_TRACE(save.name);
		EXPECT_EQ(read(dir / save.name), save.size < limit ? std::vector<uint8_t>(save.size, 0x22) : old);
	}
	EXPECT_EQ(entries().size(), 4u) << "a temporary file was left behind";
}

// Every name under the test's folder, its subfolders included (a link is not followed).
std::vector<std::string> tree(const fs::path& root)
{
	std::vector<std::string> out;
	for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
		if (it->is_symlink()) it.disable_recursion_pending();  // a loop of links has no folder to enter
		out.push_back(it->path().lexically_relative(root).string());
	}
	std::sort(out.begin(), out.end());
	return out;
}

// A save of each kind (a module, an instrument, a bank, the three exports) that the system
// refuses says why in the program's words, naming the file or folder where that helps, keeps
// what was there and leaves no temporary file behind.
TEST_F(AtomicWrite, ARefusedSaveSaysWhyInTheProgramsWordsAndKeepsWhatWasThere)
{
	const std::vector<uint8_t> old(200, 0x11);
	const fs::path file = dir / "file.oci";
	write(file, old);
	const fs::path loop = dir / "loop";
	fs::create_symlink(loop, loop);
	const fs::path folder = dir / "taken.ocb";
	fs::create_directory(folder);
	const fs::path failing = dir / "failing";
	fs::create_directory(failing);
	write(failing / "song.ocm", old);
	const struct
	{
		const char* name;
		fs::path target;
		std::string reason;
		fs::path kept;  // an old file that must stay whole, if any
		bool diskError;  // every write in the folder meets a disk error
	} cases[] = {
		{ "a folder that does not exist", dir / "missing" / "mix.wav",
		  "The folder " + (dir / "missing").string() + " does not exist.", {}, false },
		{ "a name of 300 characters", dir / (std::string(296, 'n') + ".ocm"), "The file name is too long.", {}, false },
		{ "a file where the folder should be", file / "x.vgm", file.string() + " is not a folder.", file, false },
		{ "a loop of links on the way to the folder", loop / "x.s98",
		  "The way to the folder " + loop.string() + " leads round in a loop of symbolic links.", {}, false },
		{ "a folder in the file's place", folder, folder.string() + " is a folder.", {}, false },
		{ "a disk that fails the write", failing / "song.ocm", "The disk reported an error while writing.",
		  failing / "song.ocm", true },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		if (c.diskError) {
			write_shim::folder = fs::canonical(failing).string();
			write_shim::freeBytes = 0;
			write_shim::error = EIO;
		}
		std::string why;
		const bool saved = song_export::writeFileAtomically(c.target.string(), std::vector<uint8_t>(4097, 0x22), &why);
		write_shim::folder.clear();
		write_shim::error = ENOSPC;
		EXPECT_FALSE(saved);
		EXPECT_EQ(why, c.reason);
		if (!c.kept.empty()) { EXPECT_EQ(read(c.kept), old) << "the old file was not kept"; }
	}
	EXPECT_EQ(tree(dir), (std::vector<std::string>{ "failing", "failing/song.ocm", "file.oci", "loop", "taken.ocb" }))
		<< "a temporary file was left behind, or a folder taken away";
}

// Runs work in a child process and gives back what it wrote. As root, who may write any file,
// the child takes the identity of an ordinary user first, so that the rights on files and
// folders hold for it; nullopt with the reason in skip where that cannot be done.
std::optional<std::string> runAsOrdinaryUser(const fs::path& reach, const std::function<std::string()>& work,
											 std::string& skip)
{
	constexpr uid_t kNobody = 65534;
	int fds[2];
	if (::pipe(fds) != 0) return std::nullopt;
	const pid_t pid = ::fork();
	if (pid < 0) return std::nullopt;
	if (pid == 0) {
		::close(fds[0]);
		const auto say = [&](const std::string& text, int code) {
			const bool sent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
			::_exit(sent ? code : 3);
		};
		if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
			say("this process may not take an ordinary user's identity", 77);
		if (::access(reach.c_str(), X_OK) != 0) say("an ordinary user cannot reach the test's folder " + reach.string(), 77);
		say(work(), 0);
	}
	::close(fds[1]);
	const std::string report = readToEnd(fds[0]);
	int status = 0;
	if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
	if (WEXITSTATUS(status) == 77) {
		skip = report;
		return std::nullopt;
	}
	if (WEXITSTATUS(status) != 0) return std::nullopt;
	return report;
}

// Without the right to write the folder a save goes in, or the file it replaces, the save says
// which one refused it and keeps the old file.
TEST_F(AtomicWrite, WithoutTheRightToWriteASaveSaysWhichRefusedAndKeepsTheOldFile)
{
	const std::vector<uint8_t> old(200, 0x11);
	const fs::path locked = dir / "locked";
	const fs::path open = dir / "open";
	fs::create_directory(locked);
	fs::create_directory(open);
	write(locked / "song.ocm", old);
	write(open / "song.ocm", old);
	fs::permissions(dir, fs::perms(0755));
	fs::permissions(locked / "song.ocm", fs::perms(0666));
	fs::permissions(locked, fs::perms(0555));
	fs::permissions(open, fs::perms(0777));
	fs::permissions(open / "song.ocm", fs::perms(0444));
	const struct
	{
		const char* name;
		fs::path target;
		std::string reason;
	} cases[] = {
		{ "a file the user may write in a folder the user may not", locked / "song.ocm",
		  "You are not allowed to write to the folder " + locked.string() + "." },
		{ "a new file in a folder the user may not write", locked / "mix.wav",
		  "You are not allowed to write to the folder " + locked.string() + "." },
		{ "a file the user may not write in a folder the user may", open / "song.ocm",
		  "You are not allowed to write to the file " + (open / "song.ocm").string() + "." },
	};
	std::string skip;
	const std::optional<std::string> report = runAsOrdinaryUser(dir, [&cases] {
		std::string out;
		for (const auto& c : cases) {
			std::string why;
			out += (song_export::writeFileAtomically(c.target.string(), { 1, 2, 3 }, &why) ? "saved" : why) + "\n";
		}
		return out;
	}, skip);
	fs::permissions(locked, fs::perms(0755));
	if (!skip.empty()) GTEST_SKIP() << skip;
	ASSERT_TRUE(report) << "the child did not end well";
	std::string expected;
	for (const auto& c : cases) expected += c.reason + "\n";
	EXPECT_EQ(*report, expected);
	EXPECT_EQ(read(locked / "song.ocm"), old) << "the old file was not kept";
	EXPECT_EQ(read(open / "song.ocm"), old) << "the old file was not kept";
	EXPECT_EQ(tree(dir), (std::vector<std::string>{ "locked", "locked/song.ocm", "open", "open/song.ocm" }))
		<< "a temporary file was left behind";
}

// A save on a disk that can only be read says so, over an old file and for a new one, and
// keeps the old file. The disk is a small file system made read-only in a mount namespace of
// this process's own, so it goes with the process.
TEST_F(AtomicWrite, OnADiskThatCanOnlyBeReadASaveSaysSoAndKeepsTheOldFile)
{
	const fs::path disk = dir / "disk";
	fs::create_directory(disk);
	if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
		GTEST_SKIP() << "this process may not make a mount namespace of its own (it needs root)";
	if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0)
		GTEST_SKIP() << "this process may not mount a small file system";
	const std::vector<uint8_t> old(200, 0x11);
	write(disk / "song.ocm", old);
	write(disk / "mix.wav", old);
	const bool readOnly = ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
	const std::string reason = "The disk holding " + disk.string() + " can only be read.";
	const struct
	{
		const char* name;
		fs::path target;
		bool old;
	} cases[] = {
		{ "a module saved over its old file", disk / "song.ocm", true },
		{ "a WAV file exported over an old one", disk / "mix.wav", true },
		{ "a new VGM file", disk / "new.vgm", false },
	};
	for (const auto& c : cases) {
		if (!readOnly) break;
		SCOPED_TRACE(c.name);
		std::string why;
		EXPECT_FALSE(song_export::writeFileAtomically(c.target.string(), { 1, 2, 3 }, &why));
		EXPECT_EQ(why, reason);
		if (c.old) { EXPECT_EQ(read(c.target), old) << "the old file was not kept"; }
	}
	const std::vector<std::string> names = tree(disk);
	::umount2(disk.c_str(), MNT_DETACH);
	if (!readOnly) GTEST_SKIP() << "this process may not make the small file system read-only";
	EXPECT_EQ(names, (std::vector<std::string>{ "mix.wav", "song.ocm" }));
}
}
