/*
 * Checks, without opening a dialog, how tag texts are brought into what a file can hold and what
 * an export target supports. TagTextChecker::convert() gets one text per table row, then check()
 * gets several fields at once to see which of them its message names. The gd3_text functions are
 * compared byte by byte, and targets put together by make() go through supportOf().
 */
#include <gtest/gtest.h>

#include <QString>
#include "gui/export_dialogs/export_target.h"
#include "gui/export_dialogs/gd3_text.h"
#include "gui/export_dialogs/tag_text_checker.h"

namespace
{
std::string hex(const std::string& bytes)
{
	static const char* digits = "0123456789ABCDEF";
	std::string out;
	// Reading the bytes as unsigned keeps both table indices within 0 to 15 for values of 0x80 and
	// above.
	for (unsigned char c : bytes) {
		if (!out.empty()) out += ' ';
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}
}

TEST(TagTextCheckerTest, TextsAreBroughtIntoTheirEncodingOrRefused)
{
	const auto L = TagEncoding::Latin1InUtf16;
	const auto U16 = TagEncoding::Utf16;
	const auto U8 = TagEncoding::Utf8Line;
	struct Case
	{
		const char* name;
		QString text;
		TagEncoding encoding;
		// In one-line fields CR and LF each become a space, so CR LF gives two. With multiline
		// set, CR LF, CR and LF each become one LF. Utf8Line ignores the flag and uses spaces.
		bool multiline;
		// What is left once the characters that cannot be held are taken out: "Song " for the
		// Japanese example, not an empty text.
		QString converted;
		// The characters taken out, empty when the text is acceptable. Half of a surrogate pair is
		// listed as U+FFFD, since it is no character that could be shown.
		QString unheld;
	} cases[] = {
		{"plain Latin-1 stays", "Abc \u00e9\u00df", L, false, "Abc \u00e9\u00df", ""},
		{"full-width letters become plain ones", "\uff34\uff49\uff54\uff4c\uff45", L, false, "Title", ""},
		{"accents outside Latin-1 keep their letter", "Ry\u016bky\u016b \u0150", L, false, "Ryukyu O", ""},
		{"a ligature is spelt out", "\ufb01ne", L, false, "fine", ""},
		{"typographic punctuation", "\u201cHi\u201d \u2014 it\u2019s\u2026", L, false, "\"Hi\" - it's...", ""},
		{"Japanese in an English field is refused", "Song \u30a2\u30a4", L, false, "Song ", "\u30a2\u30a4"},
		{"an emoji in an English field is refused", "x\U0001F600", L, false, "x", "\U0001F600"},
		{"Japanese in a Japanese field stays", "\u30a2\u30a4 \U0001F600", U16, false, "\u30a2\u30a4 \U0001F600", ""},
		{"line breaks in a one-line field become spaces", "a\nb\r\nc", L, false, "a b  c", ""},
		{"line breaks in the notes become one LF", "a\r\nb\rc\nd", L, true, "a\nb\nc\nd", ""},
		{"zero characters would end a field early", QString("x") + QChar(0) + "y", U16, false, "xy", ""},
		{"tabs and control characters become spaces", "a\tb\x01", L, false, "a b ", ""},
		{"half of a surrogate pair is refused", QString("a") + QChar(0xD800) + "b", U16, false, "ab", QString(QChar(0xFFFD))},
		{"S98 lines keep any character", "\u65e5\u672c \u00e9 \U0001F600", U8, false, "\u65e5\u672c \u00e9 \U0001F600", ""},
		{"an S98 line has no line break", "a\nb", U8, true, "a b", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Fresh for each row, so characters refused in one row cannot turn up in the next.
		QString unheld;
		// Has to run before the next check, because convert() fills unheld as it goes.
		EXPECT_EQ(TagTextChecker::convert(c.text, c.encoding, c.multiline, unheld).toStdString(), c.converted.toStdString());
		EXPECT_EQ(unheld.toStdString(), c.unheld.toStdString());
	}
}

TEST(TagTextCheckerTest, TheMessageNamesEveryFieldThatCannotBeWritten)
{
	// One field that must be refused, one whose encoding can hold the same text, and one that can
	// be converted. Only the first may appear in the message.
	const auto out = TagTextChecker::check({{"Title (English)", "\u30bf\u30a4\u30c8\u30eb", TagEncoding::Latin1InUtf16},
											{"Title (Japanese)", "\u30bf\u30a4\u30c8\u30eb", TagEncoding::Utf16},
											{"Creator", "\uff2d\uff45", TagEncoding::Latin1InUtf16}});
	ASSERT_FALSE(out.ok());
	EXPECT_TRUE(out.error.contains("Title (English): \"\u30bf\u30a4\u30c8\u30eb\"")) << out.error.toStdString();
	EXPECT_FALSE(out.error.contains("Title (Japanese)"));
	EXPECT_FALSE(out.error.contains("Creator"));
	EXPECT_TRUE(out.error.contains("Japanese fields"));
	// The texts keep the order of the fields and are converted even when another field is refused:
	// index 2 is the full-width "Creator" text made plain.
	EXPECT_EQ(out.texts.at(2), "Me");

	// Accented letters that Latin-1 has are no reason to refuse.
	EXPECT_TRUE(TagTextChecker::check({{"Title", "\u00c9t\u00e9", TagEncoding::Latin1InUtf16}}).ok());
}

TEST(Gd3TextTest, FieldsAreUtf16WithAZeroTerminator)
{
	EXPECT_EQ(hex(gd3_text::latin1AsUtf16("")), "00 00");
	EXPECT_EQ(hex(gd3_text::latin1AsUtf16("Abc")), "41 00 62 00 63 00 00 00");
	// U+00E9 keeps its value as E9 00, while the katakana, which is outside Latin-1, becomes "?"
	// as 3F 00.
	EXPECT_EQ(hex(gd3_text::latin1AsUtf16("\u00e9\u30a2")), "E9 00 3F 00 00 00");
	EXPECT_EQ(hex(gd3_text::latin1AsUtf16("a\nb")), "61 00 0A 00 62 00 00 00");
	EXPECT_EQ(hex(gd3_text::utf16("\u30a2")), "A2 30 00 00");
	// Above U+FFFF a character takes a surrogate pair: U+1F600 is D83D DE00, each unit stored with
	// its low byte first.
	EXPECT_EQ(hex(gd3_text::utf16("\U0001F600")), "3D D8 00 DE 00 00");
}

TEST(ExportTargetTest, SupportSummaryPerChipAndPsg)
{
	using namespace export_target;
	struct Case
	{
		const char* name;
		int target;
		int fm;
		// Rhythm and ADPCM share one expectation as they go together in every row. fmShort is true
		// below six FM channels, so for 3 and for 0.
		bool ssg, rhythmAndAdpcm, fmShort;
	} cases[] = {
		{"YM2608", make(YM2608, INTERNAL_SSG), 6, true, true, false},
		{"YM2612", make(YM2612, INTERNAL_SSG), 6, false, false, false},
		{"YM2612 with a YM2149", make(YM2612, YM2149), 6, true, false, false},
		{"YM2203", make(YM2203, INTERNAL_SSG), 3, true, false, true},
		{"YM2610B", make(YM2610B, INTERNAL_SSG), 6, true, false, false},
		{"none", make(NO_FM, INTERNAL_SSG), 0, false, false, true},
		{"none with an AY-3-8910", make(NO_FM, AY8910), 0, true, false, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const Support s = supportOf(c.target);
		EXPECT_EQ(s.fmChannels, c.fm);
		EXPECT_EQ(s.ssg, c.ssg);
		EXPECT_EQ(s.rhythm, c.rhythmAndAdpcm);
		EXPECT_EQ(s.adpcm, c.rhythmAndAdpcm);
		EXPECT_EQ(s.fmChannelsShort, c.fmShort);
	}
	// The two parts are combined without overlap: 4 and 0x20 give 0x24.
	EXPECT_EQ(make(YM2203, YM2149), 0x24);
	EXPECT_EQ(make(YM2612, YM2149), 0x22);
}
