/*
 * Checks the wording a user sees when a file cannot be read or written. One table builds boxes
 * from error objects, or from a file type and a reason text, and compares head line and reason
 * separately, so a mismatch shows which half is wrong. The second test catches the displayed title
 * and message through a show hook and checks how the two halves are joined. The direction flag is
 * true for loading and false for saving, and the kind of file can change the verb.
 */
#include "gui/common/file_io_error_message_box.h"

#include <gtest/gtest.h>
#include "io/file_corruption_error.h"
#include "io/file_not_exist_error.h"
#include "io/file_unsupported_error.h"
#include "io/file_version_error.h"
#include "io/property_table_full_error.h"

namespace
{
// The file layer's base error has a protected constructor; a bare kind for the last case.
class PlainError : public io::FileIOError
{
public:
	PlainError() : io::FileIOError("plain", io::FileType::Module) {}
};

TEST(FileIOErrorMessageBoxTest, words_each_error_kind_and_direction)
{
	const QString path = "/home/u/song.ocm";
	struct Case
	{
		const char* what;
		// Built by the inner braces of each row, either from an error object or from a file type
		// and a reason text.
		FileIOErrorMessageBox box;
		const char* text;
		const char* reason;
	};
	const io::FileCorruptionError corrupt(io::FileType::Module, 1234);
	// The limit of 512 << 20 is 536,870,912 bytes, which the expected reason gives as 512 MiB. The
	// 99 comes back as the place where reading stopped.
	const io::FileMemoryBudgetError tooLarge(io::FileType::Module, 99, size_t{ 512 } << 20);
	const io::FileVersionError version(io::FileType::Instrument);
	const io::FileUnsupportedError unsupported(io::FileType::Bank);
	const io::FileNotExistError missing(io::FileType::Module);
	// Has no wording of its own, so its reason must come out empty while the head line stays
	// complete.
	const PlainError plain;
	const io::PropertyTableFullError full(io::FileType::Bank, 77, "FM arpeggio");
	// The counts are entries needed, then entries free: 2 and 1 give "no room for 2 more FM
	// arpeggios: only 1 is free". The row with 2 free checks that the verb turns to "are".
	const io::PropertyTableFullError oneFree(io::FileType::Instrument, 60, "FM arpeggio", "FM arpeggios", 2, 1);
	const io::PropertyTableFullError twoFree(io::FileType::Bank, 61, "ADPCM sample", "ADPCM samples", 3, 2);
	// With none free, the text falls back to that of a full table, with the singular noun, even
	// though two entries were needed.
	const io::PropertyTableFullError noneOfTwoFree(io::FileType::Instrument, 62, "FM pitch", "FM pitches", 2, 0);
	// Of the written types, VGM and S98 say "export to", while modules, banks and instruments say
	// "save".
	Case cases[] = {
		{"corrupt module", {path, true, corrupt}, "Failed to load /home/u/song.ocm.",
		 "Could not load the module. It may be corrupted. Stopped at 1234."},
		{"module past the memory budget", {path, true, tooLarge}, "Failed to load /home/u/song.ocm.",
		 "Could not load the module. It would need more than 512 MiB of memory, so it may be corrupted. "
		 "Stopped at 99."},
		{"newer instrument", {path, true, version}, "Failed to load /home/u/song.ocm.",
		 "Could not load /home/u/song.ocm properly. Please make sure that you have the latest version of "
		 "OrrisComposer."},
		{"unsupported on save", {path, false, unsupported}, "Failed to save /home/u/song.ocm.",
		 "Unsupported file format."},
		{"missing path", {path, true, missing}, "Failed to load /home/u/song.ocm.", "Path does not exist."},
		{"bank entry with every arpeggio in use", {path, true, full}, "Failed to load /home/u/song.ocm.",
		 "Could not load the bank. The module has no free FM arpeggio left: all 128 are in use."},
		{"instrument that needs two arpeggios with one free", {path, true, oneFree}, "Failed to load /home/u/song.ocm.",
		 "Could not load the instrument. The module has no room for 2 more FM arpeggios: only 1 is free."},
		{"bank entry that needs three samples with two free", {path, true, twoFree}, "Failed to load /home/u/song.ocm.",
		 "Could not load the bank. The module has no room for 3 more ADPCM samples: only 2 are free."},
		{"instrument that needs two pitches with none free", {path, true, noneOfTwoFree}, "Failed to load /home/u/song.ocm.",
		 "Could not load the instrument. The module has no free FM pitch left: all 128 are in use."},
		{"plain error", {path, true, plain}, "Failed to load /home/u/song.ocm.", ""},
		{"reading a wav", {path, true, io::FileType::WAV, "rate"}, "Failed to load /home/u/song.ocm.", "rate"},
		{"exporting vgm", {path, false, io::FileType::VGM, "r"}, "Failed to export to /home/u/song.ocm.", "r"},
		{"exporting s98", {path, false, io::FileType::S98, "r"}, "Failed to export to /home/u/song.ocm.", "r"},
		{"saving a module by its file name", {"worst_21.ocm", false, io::FileType::Module, "r"}, "Failed to save worst_21.ocm.",
		 "r"},
		{"saving a bank", {path, false, io::FileType::Bank, "r"}, "Failed to save /home/u/song.ocm.", "r"},
		{"saving an instrument", {path, false, io::FileType::Instrument, ""}, "Failed to save /home/u/song.ocm.",
		 ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(c.box.text().toStdString(), c.text);
		EXPECT_EQ(c.box.reason().toStdString(), c.reason);
	}
}

TEST(FileIOErrorMessageBoxTest, shows_head_line_and_reason_in_an_error_box)
{
	QString title, message;
	// The hook captures two locals by reference, so it must be taken out again before this test
	// returns.
	FileIOErrorMessageBox::setShowHook([&](QWidget*, const QString& t, const QString& m) {
		title = t;
		message = m;
	});
	FileIOErrorMessageBox::openError("a.oci", true, io::FileType::Instrument);
	EXPECT_EQ(title, "Error");
	// The caller passes no reason here; openError adds the second line itself.
	EXPECT_EQ(message, "Failed to load a.oci.\nCould not open the file.");
	FileIOErrorMessageBox("b.ocm", true, PlainError()).exec();
	// The line break stays even when the reason is empty.
	EXPECT_EQ(message, "Failed to load b.ocm.\n");
	// An empty hook removes the one above, which would otherwise write to dead strings in a later
	// test.
	FileIOErrorMessageBox::setShowHook({});
}
}
