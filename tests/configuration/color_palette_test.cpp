/*
 * Checks that a ColorPalette survives the trip to INI text and back, both through the settings
 * file and through a scheme file given by its path. Two tables of member pointers drive the
 * checks: one pairs the colours a file holds with their group and key, the other lists those that
 * are compared. A typical test gives the stored colours distinct values, saves or loads, and then
 * compares two palettes member by member. A test that touches the disk makes its SettingsSandbox
 * before the first io call, and the overloads without a path then work on the file that its
 * settingsFile() names.
 */
#include "configuration/color_palette.h"

#include <memory>
#include <set>
#include <string>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include "configuration/configuration_handler.h"
#include "settings_sandbox.h"

namespace
{
// One row ties a place in the file to the member holding that colour. Because the member is a
// pointer to member, one loop can name or set the colour in whichever palette it is handed.
struct StoredColor
{
	const char* group;
	const char* key;
	// Points to a QColor that is not const, unlike the entries of ALL, because changeUserColors
	// writes through it.
	QColor ColorPalette::* member;
};

// The user colours as the settings and scheme files name them.
const StoredColor STORED[] = {
	{ "PatternEditor", "defaultStepText", &ColorPalette::patternEditorDefaultStepText },
	{ "PatternEditor", "defaultStepBackground", &ColorPalette::patternEditorDefaultStepBackground },
	{ "PatternEditor", "highlightedStep1Background", &ColorPalette::patternEditorHighlightedStep1Background },
	{ "PatternEditor", "highlightedStep2Background", &ColorPalette::patternEditorHighlightedStep2Background },
	{ "PatternEditor", "currentStepText", &ColorPalette::patternEditorCurrentStepText },
	{ "PatternEditor", "currentStepBackground", &ColorPalette::patternEditorCurrentStepBackground },
	{ "PatternEditor", "currentEditingStepBackground", &ColorPalette::patternEditorCurrentEditingStepBackground },
	{ "PatternEditor", "currentCellBackground", &ColorPalette::patternEditorCurrentCellBackground },
	{ "PatternEditor", "currentPlayingStepBackground", &ColorPalette::patternEditorCurrentPlayingStepBackground },
	{ "PatternEditor", "selectionBackground", &ColorPalette::patternEditorSelectionBackground },
	{ "PatternEditor", "hoveredCellBackground", &ColorPalette::patternEditorHoveredCellBackground },
	{ "PatternEditor", "defaultStepNumber", &ColorPalette::patternEditorDefaultStepNumber },
	{ "PatternEditor", "highlightedStep1Number", &ColorPalette::patternEditorHighlightedStep1Number },
	{ "PatternEditor", "highlightedStep2Number", &ColorPalette::patternEditorHighlightedStep2Number },
	{ "PatternEditor", "noteText", &ColorPalette::patternEditorNoteText },
	{ "PatternEditor", "instrumentText", &ColorPalette::patternEditorInstrumentText },
	{ "PatternEditor", "volumeText", &ColorPalette::patternEditorVolumeText },
	{ "PatternEditor", "effectText", &ColorPalette::patternEditorEffectText },
	{ "PatternEditor", "errorText", &ColorPalette::patternEditorErrorText },
	{ "PatternEditor", "headerText", &ColorPalette::patternEditorHeaderText },
	{ "PatternEditor", "headerBackground", &ColorPalette::patternEditorHeaderBackground },
	{ "PatternEditor", "mask", &ColorPalette::patternEditorMask },
	{ "PatternEditor", "border", &ColorPalette::patternEditorBorder },
	{ "PatternEditor", "headerBorder", &ColorPalette::patternEditorHeaderBorder },
	{ "PatternEditor", "mute", &ColorPalette::patternEditorMute },
	{ "PatternEditor", "unmute", &ColorPalette::patternEditorUnmute },
	{ "PatternEditor", "background", &ColorPalette::patternEditorBackground },
	{ "PatternEditor", "marker", &ColorPalette::patternEditorMarker },
	{ "PatternEditor", "unfocusedShadow", &ColorPalette::patternEditorUnfocusedShadow },
	{ "OrderList", "defaultRowText", &ColorPalette::orderListDefaultRowText },
	{ "OrderList", "defaultRowBackground", &ColorPalette::orderListDefaultRowBackground },
	{ "OrderList", "currentRowText", &ColorPalette::orderListCurrentRowText },
	{ "OrderList", "currentRowBackground", &ColorPalette::orderListCurrentRowBackground },
	{ "OrderList", "currentEditingRowBackground", &ColorPalette::orderListCurrentEditingRowBackground },
	{ "OrderList", "currentCellBackground", &ColorPalette::orderListCurrentCellBackground },
	{ "OrderList", "currentPlayingRowBackground", &ColorPalette::orderListCurrentPlayingRowBackground },
	{ "OrderList", "selectionBackground", &ColorPalette::orderListSelectionBackground },
	{ "OrderList", "hoveredCellBackground", &ColorPalette::orderListHoveredCellBackground },
	{ "OrderList", "rowNumber", &ColorPalette::orderListRowNumber },
	{ "OrderList", "headerText", &ColorPalette::orderListHeaderText },
	{ "OrderList", "headerBackground", &ColorPalette::orderListHeaderBackground },
	{ "OrderList", "border", &ColorPalette::orderListBorder },
	{ "OrderList", "headerBorder", &ColorPalette::orderListHeaderBorder },
	{ "OrderList", "background", &ColorPalette::orderListBackground },
	{ "OrderList", "unfocusedShadow", &ColorPalette::orderListUnfocusedShadow },
	{ "InstrumentList", "defaultText", &ColorPalette::instrumentListDefaultText },
	{ "InstrumentList", "background", &ColorPalette::instrumentListBackground },
	{ "InstrumentList", "selectedBackground", &ColorPalette::instrumentListSelectedBackground },
	{ "InstrumentList", "hoveredBackground", &ColorPalette::instrumentListHoveredBackground },
	{ "InstrumentList", "selectedHoveredBackground", &ColorPalette::instrumentListSelectedHoveredBackground },
	{ "Oscilloscope", "background", &ColorPalette::oscilloscopeBackground },
	{ "Oscilloscope", "foreground", &ColorPalette::oscilloscopeForeground },
};

// The 52 members of STORED and 40 more that no file holds. expectSamePalette sees a colour only
// through this table, so a member added to the palette needs a row here, or a change to it passes
// unnoticed. The position also gives the number printed on a mismatch.
const QColor ColorPalette::* const ALL[] = {
	&ColorPalette::instrumentListDefaultText,
	&ColorPalette::instrumentListBackground,
	&ColorPalette::instrumentListSelectedBackground,
	&ColorPalette::instrumentListHoveredBackground,
	&ColorPalette::instrumentListSelectedHoveredBackground,
	&ColorPalette::fmEnvelopeGraphEnvelopeLine,
	&ColorPalette::fmEnvelopeGraphReleaseLine,
	&ColorPalette::fmEnvelopeGraphSsgEgLine,
	&ColorPalette::fmEnvelopeGraphGrid,
	&ColorPalette::fmEnvelopeGraphBackground,
	&ColorPalette::fmEnvelopeGraphSsgEgBorder,
	&ColorPalette::fmAlgorithmDiagram,
	&ColorPalette::fmAlgorithmDiagramBackground,
	&ColorPalette::sequenceEditorLabelText,
	&ColorPalette::sequenceEditorHoveredCell,
	&ColorPalette::sequenceEditorLoopBackground,
	&ColorPalette::sequenceEditorLoop,
	&ColorPalette::sequenceEditorLoopEdge,
	&ColorPalette::sequenceEditorReleaseBackground,
	&ColorPalette::sequenceEditorRelease,
	&ColorPalette::sequenceEditorReleaseEdge,
	&ColorPalette::sequenceEditorLoopText,
	&ColorPalette::sequenceEditorReleaseText,
	&ColorPalette::sequenceEditorCell,
	&ColorPalette::sequenceEditorCellText,
	&ColorPalette::sequenceEditorBorder,
	&ColorPalette::sequenceEditorShadow,
	&ColorPalette::sequenceEditorAlternateColumn,
	&ColorPalette::sampleMemoryBarUsed,
	&ColorPalette::sampleMemoryBarCurrent,
	&ColorPalette::sampleMemoryBarBackground,
	&ColorPalette::sampleViewWave,
	&ColorPalette::sampleViewBackground,
	&ColorPalette::sampleViewCenterLine,
	&ColorPalette::sampleViewGrid,
	&ColorPalette::sampleViewDrawWave,
	&ColorPalette::sampleViewDirectDrawWave,
	&ColorPalette::sampleViewRepeatBegin,
	&ColorPalette::sampleViewRepeatEnd,
	&ColorPalette::toneNoiseToneCell,
	&ColorPalette::toneNoiseToneText,
	&ColorPalette::toneNoiseNoiseCell,
	&ColorPalette::toneNoiseNoiseText,
	&ColorPalette::toneNoiseToneBackground,
	&ColorPalette::toneNoiseNoiseBackground,
	&ColorPalette::orderListDefaultRowText,
	&ColorPalette::orderListDefaultRowBackground,
	&ColorPalette::orderListCurrentRowText,
	&ColorPalette::orderListCurrentRowBackground,
	&ColorPalette::orderListCurrentEditingRowBackground,
	&ColorPalette::orderListCurrentCellBackground,
	&ColorPalette::orderListCurrentPlayingRowBackground,
	&ColorPalette::orderListSelectionBackground,
	&ColorPalette::orderListHoveredCellBackground,
	&ColorPalette::orderListRowNumber,
	&ColorPalette::orderListHeaderText,
	&ColorPalette::orderListHeaderBackground,
	&ColorPalette::orderListBorder,
	&ColorPalette::orderListHeaderBorder,
	&ColorPalette::orderListBackground,
	&ColorPalette::orderListUnfocusedShadow,
	&ColorPalette::patternEditorDefaultStepText,
	&ColorPalette::patternEditorDefaultStepBackground,
	&ColorPalette::patternEditorHighlightedStep1Background,
	&ColorPalette::patternEditorHighlightedStep2Background,
	&ColorPalette::patternEditorCurrentStepText,
	&ColorPalette::patternEditorCurrentStepBackground,
	&ColorPalette::patternEditorCurrentEditingStepBackground,
	&ColorPalette::patternEditorCurrentCellBackground,
	&ColorPalette::patternEditorCurrentPlayingStepBackground,
	&ColorPalette::patternEditorSelectionBackground,
	&ColorPalette::patternEditorHoveredCellBackground,
	&ColorPalette::patternEditorDefaultStepNumber,
	&ColorPalette::patternEditorHighlightedStep1Number,
	&ColorPalette::patternEditorHighlightedStep2Number,
	&ColorPalette::patternEditorNoteText,
	&ColorPalette::patternEditorInstrumentText,
	&ColorPalette::patternEditorVolumeText,
	&ColorPalette::patternEditorEffectText,
	&ColorPalette::patternEditorErrorText,
	&ColorPalette::patternEditorHeaderText,
	&ColorPalette::patternEditorHeaderBackground,
	&ColorPalette::patternEditorMask,
	&ColorPalette::patternEditorBorder,
	&ColorPalette::patternEditorHeaderBorder,
	&ColorPalette::patternEditorMute,
	&ColorPalette::patternEditorUnmute,
	&ColorPalette::patternEditorBackground,
	&ColorPalette::patternEditorMarker,
	&ColorPalette::patternEditorUnfocusedShadow,
	&ColorPalette::oscilloscopeBackground,
	&ColorPalette::oscilloscopeForeground,
};

// Gives alpha first and then red, green and blue, so opaque blue reads #ff0000ff.
std::string describe(const QColor& c)
{
	// An invalid colour gets a word of its own, since its name would look like that of a black one
	// and a lost colour could then pass for black.
	return c.isValid() ? c.name(QColor::HexArgb).toStdString() : "invalid";
}

// Compares by text, so that a mismatch prints both colours in the form the files use. EXPECT
// rather than ASSERT lets the loop go on and report the other differing colours too.
void expectSamePalette(const ColorPalette& a, const ColorPalette& b)
{
	for (std::size_t i = 0; i < sizeof(ALL) / sizeof(ALL[0]); ++i) {
		// Counted from 1: the first row, instrumentListDefaultText, is reported as colour 1.
		EXPECT_EQ(describe(a.*ALL[i]), describe(b.*ALL[i])) << "colour " << (i + 1);
	}
}

// A distinct colour for each user colour, alpha included.
void changeUserColors(ColorPalette& p)
{
	// The row number alone decides the colour, so two calls fill two palettes alike.
	int i = 0;
	for (const StoredColor& s : STORED) {
		// Row 0 gets red 0, green 255, blue 1, alpha 10, and row 51 gets 153, 204, 103, 61.
		// Components must stay within 0 to 255 or fromRgb gives an invalid colour; red is the
		// first to leave that range, at row 86. No alpha reaches 255, so a path that drops the
		// alpha shows up.
		p.*s.member = QColor::fromRgb(i * 3, 255 - i, i * 2 + 1, 10 + i);
		++i;
	}
}

TEST(ColorPalette, HasNinetyTwoColoursWithTheirBuiltInValues)
{
	// Pins the table sizes that the other tests lean on: a row lost from either table would
	// quietly narrow what they compare.
	EXPECT_EQ(sizeof(ALL) / sizeof(ALL[0]), 92u);
	EXPECT_EQ(sizeof(STORED) / sizeof(STORED[0]), 52u);
	const ColorPalette p;
	// A sample of defaults: opaque ones, translucent ones such as #4bffffff, and one that is fully
	// transparent, because alpha is the part that a six-digit name would lose.
	const std::pair<QColor, const char*> cases[] = {
		{ p.patternEditorDefaultStepText, "#ffb4b4b4" },
		{ p.instrumentListHoveredBackground, "#4bffffff" },
		{ p.fmEnvelopeGraphBackground, "#00ffffff" },
		{ p.sequenceEditorLoop, "#7fd228b4" },
		{ p.toneNoiseNoiseBackground, "#ff191919" },
		{ p.orderListSelectionBackground, "#c06464c8" },
		{ p.patternEditorMarker, "#80ffffff" },
		{ p.oscilloscopeForeground, "#ff52b3d9" },
	};
	for (const auto& [color, text] : cases) {
		SCOPED_TRACE(text);
		EXPECT_EQ(color.name(QColor::HexArgb).toStdString(), text);
	}
}

TEST(ColorPaletteFile, RoundTripKeepsEveryColour)
{
	SettingsSandbox box;
	ColorPalette saved;
	changeUserColors(saved);
	ASSERT_TRUE(io::savePalette(&saved));
	// Starts from the defaults, so a stored colour that was not written or not read shows as a
	// difference. The 40 fixed colours match because neither palette changes them.
	ColorPalette loaded;
	ASSERT_TRUE(io::loadPalette(&loaded));
	expectSamePalette(saved, loaded);

	// The same round trip through the overloads that take a path, this time with a file in a
	// subfolder that the test makes first.
	const QString scheme = box.directory() + "/skins/dark.ini";
	QDir().mkpath(box.directory() + "/skins");
	ASSERT_TRUE(io::savePalette(scheme, &saved));
	ColorPalette fromScheme;
	ASSERT_TRUE(io::loadPalette(scheme, &fromScheme));
	expectSamePalette(saved, fromScheme);
}

TEST(ColorPaletteFile, SavingWritesExactlyTheUserColours)
{
	SettingsSandbox box;
	const QString scheme = box.directory() + "/scheme.ini";
	// The temporary palette lives until the end of the full expression, so the pointer holds for
	// the whole call.
	ASSERT_TRUE(io::savePalette(scheme, std::make_unique<ColorPalette>().get()));
	QSettings raw(scheme, QSettings::IniFormat);
	// Both sides are sets of "group/key" names, so the order in the file does not matter while a
	// missing key and an extra one both fail.
	std::set<std::string> expected;
	for (const StoredColor& s : STORED) expected.insert(std::string(s.group) + "/" + s.key);
	std::set<std::string> written;
	for (const QString& key : raw.allKeys()) written.insert(key.toStdString());
	EXPECT_EQ(written, expected);
	// Colours still at their default are written too, with all eight digits.
	EXPECT_EQ(raw.value("PatternEditor/defaultStepText").toString(), "#ffb4b4b4");
	EXPECT_EQ(raw.value("InstrumentList/hoveredBackground").toString(), "#4bffffff");
}

TEST(ColorPaletteFile, SchemeWithOneColourChangesOnlyThatColour)
{
	SettingsSandbox box;
	const QString scheme = box.directory() + "/one.ini";
	SettingsSandbox::writeFile(scheme, "[PatternEditor]\nbackground=#ff102030\n");

	ColorPalette fresh;
	ASSERT_TRUE(io::loadPalette(scheme, &fresh));
	// Starting from a fresh palette, the other 91 colours must still be the defaults.
	ColorPalette expected;
	expected.patternEditorBackground = QColor::fromRgb(0x10, 0x20, 0x30, 0xff);
	expectSamePalette(fresh, expected);

	// The same file over a changed palette shows that a missing key keeps the current colour and
	// does not bring back the default.
	ColorPalette changed;
	changeUserColors(changed);
	ColorPalette changedExpected = changed;
	changedExpected.patternEditorBackground = QColor::fromRgb(0x10, 0x20, 0x30, 0xff);
	ASSERT_TRUE(io::loadPalette(scheme, &changed));
	expectSamePalette(changed, changedExpected);
}

TEST(ColorPaletteFile, StoredTextsAreReadAsColours)
{
	struct Case
	{
		const char* name;
		const char* text;
		const char* expected;	// what the member holds afterwards
	};
	// The last three rows expect the black that is set before the load. The thirteen digits of the
	// last text fit none of the lengths QColor reads after a #, such as 6, 8, 9 or 12.
	const Case cases[] = {
		{ "alpha, red, green, blue", "#80ff0000", "#80ff0000" },
		{ "six digits are opaque", "#ff0000", "#ffff0000" },
		{ "colour name", "blue", "#ff0000ff" },
		// A text that names no colour is treated like a missing key.
		{ "not a colour", "purple-ish", "#ff000000" },
		{ "empty text", "", "#ff000000" },
		{ "too many digits", "#1234567890abc", "#ff000000" },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		const QString scheme = box.directory() + "/c.ini";
		SettingsSandbox::writeFile(scheme, QByteArray("[Oscilloscope]\nbackground=\"") + k.text + "\"\n");
		ColorPalette p;
		// None of the readable texts gives opaque black, so #ff000000 afterwards means that the
		// load left the member alone.
		p.oscilloscopeBackground = QColor::fromRgb(0, 0, 0, 255);
		// The load still succeeds when a text names no colour: only that one colour is passed
		// over.
		ASSERT_TRUE(io::loadPalette(scheme, &p));
		EXPECT_EQ(describe(p.oscilloscopeBackground), k.expected);
	}
}

TEST(ColorPaletteFile, FixedColoursAreNeitherReadNorStored)
{
	SettingsSandbox box;
	const QString scheme = box.directory() + "/fixed.ini";
	// Names of fixed members, placed under groups that are read and under one that is not. Neither
	// place may let a file reach them.
	SettingsSandbox::writeFile(scheme, "[PatternEditor]\nfmEnvelopeGraphGrid=#ff000000\nsequenceEditorLoop=#ff000000\n"
									   "[Fixed]\nfmAlgorithmDiagram=#ff000000\n[OrderList]\nsampleViewWave=#ff000000\n");
	ColorPalette p;
	ASSERT_TRUE(io::loadPalette(scheme, &p));
	// Covers the reading half; that a save writes none of these names follows from the exact key
	// set checked in SavingWritesExactlyTheUserColours.
	expectSamePalette(p, ColorPalette());
}

TEST(ColorPaletteFile, MissingSchemeChangesNothing)
{
	SettingsSandbox box;
	ColorPalette p;
	changeUserColors(p);
	// A copy of the changed colours, so that a fall back to the defaults would be seen as well.
	const ColorPalette before = p;
	// A missing file counts as success here, unlike in io::loadConfiguration, which returns false
	// for one.
	EXPECT_TRUE(io::loadPalette(box.directory() + "/nothing-here.ini", &p));
	expectSamePalette(p, before);
	// Nothing was saved in this box, so its settings file is missing as well and the overload
	// without a path meets the same case.
	EXPECT_TRUE(io::loadPalette(&p));
	expectSamePalette(p, before);
}

// A scheme path can name anything the user picked; only scheme-sized plain files are used.
TEST(ColorPaletteFile, PathsThatAreNoSchemeFileAreRefused)
{
	SettingsSandbox box;
	const QString big = box.directory() + "/big.wav";
	// The file starts like a good scheme, so a load that read it would change the background.
	// Behind those 37 bytes come 2 MiB of filler, which make it too large for a scheme.
	SettingsSandbox::writeFile(big, QByteArray(2 << 20, '\x7f').prepend("[PatternEditor]\nbackground=#ff102030\n"));
	const QString dir = box.directory() + "/adir";
	QDir().mkpath(dir);
	for (const QString& path : { big, dir }) {
		SCOPED_TRACE(path.toStdString());
		ColorPalette p;
		EXPECT_FALSE(io::loadPalette(path, &p));
		// A refused load must leave the palette at its defaults, not half read.
		expectSamePalette(p, ColorPalette());
		EXPECT_FALSE(io::savePalette(path, &p));
	}
	// 2097152 bytes of filler and the 37 of the heading: the refused save left the user's file as
	// it was.
	EXPECT_EQ(QFile(big).size(), (2 << 20) + 37);
}

TEST(ColorPaletteFile, UnwritableSchemeIsReportedAsAFailure)
{
	SettingsSandbox box;
	// A plain file stands where the path needs a folder. Nothing can be created below it whatever
	// rights the test runs with, which a read-only folder would not ensure.
	const QString blocker = box.directory() + "/plain";
	SettingsSandbox::writeFile(blocker, "x");
	ColorPalette p;
	EXPECT_FALSE(io::savePalette(blocker + "/scheme.ini", &p));
}

TEST(ColorPaletteFile, PaletteGroupsLeaveTheOtherSettingsAlone)
{
	SettingsSandbox box;
	// The settings file holds a group of the palette next to one that belongs to the
	// configuration.
	SettingsSandbox::writeFile(box.settingsFile(), "[Sound]\nemulator=2\n[PatternEditor]\nbackground=#ff010203\n");
	ColorPalette p;
	ASSERT_TRUE(io::loadPalette(&p));
	EXPECT_EQ(describe(p.patternEditorBackground), "#ff010203");
	// Writes the 52 colours into the shared file, where the Sound group has to survive.
	ASSERT_TRUE(io::savePalette(&p));
	QSettings raw(box.settingsFile(), QSettings::IniFormat);
	EXPECT_EQ(raw.value("Sound/emulator").toInt(), 2);
	EXPECT_EQ(raw.value("PatternEditor/background").toString(), "#ff010203");
}
}
