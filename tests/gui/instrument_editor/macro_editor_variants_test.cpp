// The arpeggio, pan and tone/noise graphs: their rows, clicks and text-line tokens.
#include <gtest/gtest.h>
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/macro_editor_rig.h"
#include "gui/instrument_editor/pan_macro_editor.h"
#include "gui/instrument_editor/tone_noise_macro_editor.h"

using namespace macro_rig;

namespace
{
std::vector<int> rowsOf(const VisualizedInstrumentMacroEditor& e)
{
	std::vector<int> r;
	for (int i = 0; i < e.getSequenceLength(); ++i) r.push_back(e.getSequenceAt(i));
	return r;
}
}

TEST(ArpeggioMacroEditor, LabelsOffsetsOrNotesAndReadsEitherInTheTextLine)
{
	Exposed<ArpeggioMacroEditor> a;
	ASSERT_EQ(a.getRowCount(), 96);
	// An offset is the row minus 48, so the 96 rows run from -48 at row 0 to +47 at row 95.
	EXPECT_EQ(a.getLabel(48), "+0");
	EXPECT_EQ(a.getLabel(0), "-48");
	EXPECT_EQ(a.getUpperRow(), 55);
	EXPECT_EQ(a.getDefaultRow(), 48);
	a.addSequenceData(48);
	typeLine(a, "-48 47");
	EXPECT_EQ(rowsOf(a), (std::vector<int>{0, 95}));
	// Offset 48 would be row 96, one past the last, so the text is refused and the old sequence
	// stays.
	typeLine(a, "48");
	EXPECT_EQ(rowsOf(a), (std::vector<int>{0, 95}));

	a.setSequenceType(SequenceType::Fixed);
	EXPECT_EQ(a.getLabel(48), "C-4");
	// Switching the type rewrites the line for the same rows; the stored values do not change.
	EXPECT_EQ(lineText(a), "C-0 B-7 ");
	typeLine(a, "C-4 C#5 B-7");
	// A note's row is octave * 12 plus its semitone: C#5 is 5 * 12 + 1 = 61 and B-7 is 7 * 12 + 11
	// = 95.
	EXPECT_EQ(rowsOf(a), (std::vector<int>{48, 61, 95}));
	// C-8 would be row 96, H is no accepted note name, and a plain number is refused in the fixed
	// type.
	for (const char* bad : {"C-8", "H-4", "48"}) {
		SCOPED_TRACE(bad);
		typeLine(a, bad);
		EXPECT_EQ(rowsOf(a), (std::vector<int>{48, 61, 95}));
	}
	a.setSequenceType(SequenceType::Relative);
	EXPECT_EQ(a.getLabel(48), "+0");
	EXPECT_EQ(lineText(a), "0 13 47 ");
}

TEST(PanMacroEditor, ClicksFlipOneSideAndTheLineUsesLetters)
{
	auto palette = std::make_shared<ColorPalette>();
	Exposed<PanMacroEditor> p;
	show(p, palette);
	p.addSequenceData(3);
	QWidget* w = panel(p);
	// The top lane toggles bit 2 and the bottom lane bit 1: 3 becomes 1, then 3 again, then 2.
	click(w, cell(p, 0, 0));
	EXPECT_EQ(p.getSequenceAt(0), 1);
	click(w, cell(p, 0, 0));
	EXPECT_EQ(p.getSequenceAt(0), 3);
	click(w, cell(p, 0, 1));
	EXPECT_EQ(p.getSequenceAt(0), 2);

	typeLine(p, "c r l n");
	EXPECT_EQ(rowsOf(p), (std::vector<int>{3, 1, 2, 0}));
	EXPECT_EQ(lineText(p), "c r l n ");
	for (const char* bad : {"C", "0_3", "1"}) {
		SCOPED_TRACE(bad);
		typeLine(p, bad);
		EXPECT_EQ(rowsOf(p), (std::vector<int>{3, 1, 2, 0}));
	}
	// A range includes both ends, so 0_2 gives 0, 1, 2.
	typeLine(p, "0_2");
	EXPECT_EQ(rowsOf(p), (std::vector<int>{0, 1, 2}));
}

TEST(ToneNoiseMacroEditor, LanesAndPeriodRowsSwitchTheMixerCode)
{
	auto palette = std::make_shared<ColorPalette>();
	Exposed<ToneNoiseMacroEditor> t;
	show(t, palette, 420, 400);
	EXPECT_EQ(t.getRowCount(), 34);
	EXPECT_EQ(t.getUpperRow(), 15);
	t.addSequenceData(5);
	QWidget* w = panel(t);
	click(w, cell(t, 0, 15));  // Tone lane
	// Codes 1 to 32 are noise with periods 0 to 31, and 33 to 64 are tone with noise. Code 5 is
	// noise period 4, so adding tone gives 33 + 4 = 37; removing the noise then leaves plain tone,
	// 0.
	EXPECT_EQ(t.getSequenceAt(0), 37);
	click(w, cell(t, 0, 14));  // Noise lane
	EXPECT_EQ(t.getSequenceAt(0), 0);
	t.setUpperRow(15);
	click(w, cell(t, 0, 15 - 12));  // period 10 lies on row 12
	// Picking a period while only tone is on brings the noise back: 33 + 10 = 43.
	EXPECT_EQ(t.getSequenceAt(0), 43);

	typeLine(t, "0t t 31n 31tn 31nt u");
	EXPECT_EQ(rowsOf(t), (std::vector<int>{0, 0, 32, 64, 64, 65}));
	// The line is written back in one form: the digit before a lone t is dropped and "nt" becomes
	// "tn".
	EXPECT_EQ(lineText(t), "t t 31n 31tn 31tn u ");
	// 32 is one above the highest period, and the long number does not fit a 32-bit int.
	for (const char* bad : {"32n", "99999999999n", "x"}) {
		SCOPED_TRACE(bad);
		typeLine(t, bad);
		EXPECT_EQ(rowsOf(t).size(), 6u);
	}
}
