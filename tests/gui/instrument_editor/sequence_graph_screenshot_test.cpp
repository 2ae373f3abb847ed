// Pictures of the sequence graphs with realistic sequences loaded.
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/tone_noise_macro_editor.h"
#include "gui/support/screenshot.h"

TEST(SequenceGraphScreenshot, ArpeggioWithNestedLoopsAndRelease)
{
	auto palette = std::make_shared<ColorPalette>();
	ArpeggioMacroEditor a;
	a.setColorPalette(palette);
	// A major chord arpeggio rising an octave, a trill inside the loop, then a release fall.
	for (int v : {0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 0, -5, -12}) a.addSequenceData(48 + v);
	a.addLoop(0, 9, 3);
	a.addLoop(4, 5, 1);
	a.setRelease(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 10));
	a.setUpperRow(61);
	a.resize(560, 300);
	gui_test::saveScreenshot(a, "sequence_graph_arpeggio");
}

TEST(SequenceGraphScreenshot, ToneNoiseSweep)
{
	auto palette = std::make_shared<ColorPalette>();
	ToneNoiseMacroEditor t;
	t.setColorPalette(palette);
	for (int v : {33, 34, 35, 36, 37, 5, 6, 7, 0, 0, 65, 0}) t.addSequenceData(v);
	t.addLoop(8, 11, 1);
	t.setRelease(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 10));
	t.resize(560, 360);
	gui_test::saveScreenshot(t, "sequence_graph_tone_noise");
}
