/*
 * Checks the sentence a user reads when a file cannot be saved. The function under test takes an
 * error number, the path of the file and whether the folder or the file refused, and the first
 * test compares its full text for each listed case. The second sweeps a range of error numbers to
 * show that the system's wording never slips through.
 */
#include "configuration/save_failure_reason.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <gtest/gtest.h>

namespace
{
using io::RefusedBy;

// Messages about the folder use the part before the last slash, /home/someone/music, so both names
// can be told apart in the expected texts.
const QString FILE_PATH = "/home/someone/music/tune.ocm";

// Every error a save can meet, with the words the user reads: the file or the folder is named
// where it helps to act on it.
TEST(SaveFailureReason, EachErrorHasTheProgramsOwnWords)
{
	const struct
	{
		const char* name;
		int error;
		// Changes the answer only for some errors: EACCES names the folder or the file
		// accordingly, whereas ENOENT speaks of the folder and ENOSPC of the disk in both cases.
		// The fallback sentence names the file even when the folder refused, as the EXDEV row
		// shows.
		RefusedBy refused;
		const char* reason;
	} cases[] = {
		{ "a full disk", ENOSPC, RefusedBy::Folder, "The disk is full." },
		{ "a full disk met by the file", ENOSPC, RefusedBy::File, "The disk is full." },
		{ "a spent disk quota", EDQUOT, RefusedBy::File, "The disk is full." },
		{ "past the file-size limit", EFBIG, RefusedBy::File, "The file is larger than the system lets this program write." },
		{ "a folder the user may not write", EACCES, RefusedBy::Folder,
		  "You are not allowed to write to the folder /home/someone/music." },
		{ "a folder the system forbids", EPERM, RefusedBy::Folder,
		  "You are not allowed to write to the folder /home/someone/music." },
		{ "a file the user may not write", EACCES, RefusedBy::File,
		  "You are not allowed to write to the file /home/someone/music/tune.ocm." },
		{ "a file the system forbids", EPERM, RefusedBy::File,
		  "You are not allowed to write to the file /home/someone/music/tune.ocm." },
		{ "a missing folder", ENOENT, RefusedBy::Folder, "The folder /home/someone/music does not exist." },
		{ "a folder gone before the rename", ENOENT, RefusedBy::File, "The folder /home/someone/music does not exist." },
		{ "a file where the folder should be", ENOTDIR, RefusedBy::Folder, "/home/someone/music is not a folder." },
		{ "a name too long", ENAMETOOLONG, RefusedBy::File, "The file name is too long." },
		{ "a name too long for the folder", ENAMETOOLONG, RefusedBy::Folder, "The file name is too long." },
		{ "a read-only disk", EROFS, RefusedBy::Folder, "The disk holding /home/someone/music can only be read." },
		{ "a read-only disk met by the file", EROFS, RefusedBy::File,
		  "The disk holding /home/someone/music can only be read." },
		{ "a disk error", EIO, RefusedBy::File, "The disk reported an error while writing." },
		{ "the target is a folder", EISDIR, RefusedBy::File, "/home/someone/music/tune.ocm is a folder." },
		{ "a loop of links to the file", ELOOP, RefusedBy::File,
		  "/home/someone/music/tune.ocm is a symbolic link that leads round in a loop, not to a file." },
		{ "a loop of links on the way to the folder", ELOOP, RefusedBy::Folder,
		  "The way to the folder /home/someone/music leads round in a loop of symbolic links." },
		{ "too many files open in the program", EMFILE, RefusedBy::Folder, "Too many files are open at once to write one more." },
		{ "too many files open in the system", ENFILE, RefusedBy::Folder, "Too many files are open at once to write one more." },
		{ "no memory", ENOMEM, RefusedBy::Folder, "There is not enough memory to write the file." },
		{ "a file in use", EBUSY, RefusedBy::File, "The file /home/someone/music/tune.ocm is in use by the system." },
		{ "no error given", 0, RefusedBy::File, "The file /home/someone/music/tune.ocm could not be written." },
		{ "an error without words of its own", EXDEV, RefusedBy::Folder,
		  "The file /home/someone/music/tune.ocm could not be written." },
		{ "a number the system does not use", 99999, RefusedBy::File,
		  "The file /home/someone/music/tune.ocm could not be written." },
	};
	for (const auto& c : cases) {
		// The case name is added to the message because the numbers and texts alone would not tell
		// apart rows that share a sentence.
		EXPECT_EQ(io::saveFailureReason(c.error, FILE_PATH, c.refused).toStdString(), c.reason) << "for " << c.name;
	}
}

// Whatever the error, the user never reads the system's own text for it.
TEST(SaveFailureReason, NoErrorPassesTheSystemsTextOn)
{
	// Starts at 1 because 0 means no error. The range also takes in numbers that have no row in
	// the table above.
	for (int error = 1; error < 200; ++error) {
		// Copied into a string at once, since a later strerror call may overwrite the buffer it
		// returns.
		const std::string system = std::strerror(error);
		for (const RefusedBy refused : { RefusedBy::Folder, RefusedBy::File }) {
			const std::string reason = io::saveFailureReason(error, FILE_PATH, refused).toStdString();
			// Searches for the system text anywhere in the sentence, so wrapping it in words of
			// our own would fail as well.
			EXPECT_EQ(reason.find(system), std::string::npos)
				<< "error " << error << " gives the system's \"" << system << "\": " << reason;
		}
	}
}
}
