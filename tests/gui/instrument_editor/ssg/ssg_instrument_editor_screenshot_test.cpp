/*
 * Fills a composer core with two SSG instruments and five sequences, opens the editor on the first
 * instrument and saves one picture for each of five tabs. The data goes into the core before the
 * editor receives it, and the widgets are then set through their object names. Each picture shows
 * whichever tab was selected just before it. The pictures are saved and not compared with anything
 * here.
 */
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "gui/support/screenshot.h"
#include "instrument/instrument_sequence_extend_unit.h"

namespace
{
using Unit = InstrumentSequenceExtendUnit;

TEST(SsgInstrumentEditorScreenshot, EnvelopeArpeggioAndWaveformOfALeadSound)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::SSG, "Chip lead");
	core->addInstrument(2, InstrumentType::SSG, "Chip echo");

	// Envelope #1: a pluck that decays to a sustain loop, a release tail and a hardware buzz.
	core->setInstrumentSSGEnvelopeEnabled(1, true);
	core->setInstrumentSSGEnvelope(1, 1);
	core->setInstrumentSSGEnvelopeEnabled(2, true);
	// Both instruments use envelope 1, so the sequence has more than one user.
	core->setInstrumentSSGEnvelope(2, 1);
	// Column 0 is set rather than added, so the fifteen levels that follow become columns 1 to 15
	// and the two hardware units 16 and 17.
	core->setEnvelopeSSGSequenceData(1, 0, Unit::makeOnlyDataUnit(15));
	for (int v : { 14, 13, 12, 11, 10, 10, 9, 10, 11, 10, 9, 7, 5, 3, 1 })
		core->addEnvelopeSSGSequenceData(1, Unit::makeOnlyDataUnit(v));
	core->addEnvelopeSSGSequenceData(1, Unit::makeRawUnit(20, 1200));
	core->addEnvelopeSSGSequenceData(1, Unit::makeRatioUnit(20, 2, 1));
	// Columns 6 to 10 hold 10, 9, 10, 11, 10; the release at 11 comes straight after the loop and
	// starts the fall 9, 7, 5, 3, 1.
	core->addEnvelopeSSGLoop(1, InstrumentSequenceLoop(6, 10, 1));
	core->setEnvelopeSSGRelease(1, InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 11));

	// Arpeggio #2: a major chord looping, relative.
	core->setInstrumentSSGArpeggioEnabled(1, true);
	core->setInstrumentSSGArpeggio(1, 2);
	core->setArpeggioSSGSequenceData(2, 0, 48);
	for (int r : { 52, 55, 60, 55, 52 }) core->addArpeggioSSGSequenceData(2, r);
	// Six notes, one set and five added, fill columns 0 to 5, so the loop spans the whole chord up
	// and down.
	core->addArpeggioSSGLoop(2, InstrumentSequenceLoop(0, 5, 1));

	// Waveform #3: square, then masked saw with a tone/mask ratio.
	core->setInstrumentSSGWaveformEnabled(1, true);
	core->setInstrumentSSGWaveform(1, 3);
	// The units differ in what they carry besides the waveform number: nothing, a ratio of 2 to 1,
	// or the raw value 300. The sequence mixes all three.
	core->addWaveformSSGSequenceData(3, Unit::makeOnlyDataUnit(0));
	core->addWaveformSSGSequenceData(3, Unit::makeRatioUnit(5, 2, 1));
	core->addWaveformSSGSequenceData(3, Unit::makeRatioUnit(5, 2, 1));
	core->addWaveformSSGSequenceData(3, Unit::makeRawUnit(4, 300));
	core->addWaveformSSGSequenceData(3, Unit::makeOnlyDataUnit(1));
	core->addWaveformSSGLoop(3, InstrumentSequenceLoop(1, 4, 3));

	// Tone/noise #4: a noisy attack settling on the tone; pitch #5: a vibrato, relative.
	core->setInstrumentSSGToneNoiseEnabled(1, true);
	core->setInstrumentSSGToneNoise(1, 4);
	for (int v : { 34, 36, 40, 44, 0 }) core->addToneNoiseSSGSequenceData(4, v);
	core->setInstrumentSSGPitchEnabled(1, true);
	core->setInstrumentSSGPitch(1, 5);
	core->setPitchSSGType(5, SequenceType::Relative);
	// The values swing 4 each way around 127, up to 131 and down to 123, and end on 127 where they
	// began.
	for (int v : { 127, 127, 129, 131, 129, 127, 125, 123, 125, 127 }) core->addPitchSSGSequenceData(5, v);
	core->addPitchSSGLoop(5, InstrumentSequenceLoop(2, 10, 1));

	SsgInstrumentEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	// The window size comes from a fresh configuration, so the pictures follow its default size
	// for this editor.
	editor.resize(config->getInstrumentSSGWindowWidth(), config->getInstrumentSSGWindowHeight());
	// findChild returns null for an unknown object name and the result is used unchecked, so these
	// names must match those in the editor.
	editor.findChild<QRadioButton*>("hardFreqRatioRadioButton")->setChecked(true);
	// The same figures as in the stored units: tone 2 of the 2 to 1 ratio, and 300 as the raw
	// mask.
	editor.findChild<QSpinBox*>("hardFreqToneSpinBox")->setValue(2);
	editor.findChild<QSpinBox*>("squareMaskRawSpinBox")->setValue(300);
	auto tabs = editor.findChild<QTabWidget*>("tabWidget");

	tabs->setCurrentIndex(2);
	// Envelope columns 16 and 17 hold value 20, above the plain levels that end at 15, so the view
	// has to reach higher to include them.
	editor.findChild<VisualizedInstrumentMacroEditor*>("envEditor")->setUpperRow(21);  // the hardware shapes too
	gui_test::saveScreenshot(editor, "ssg_instrument_editor_envelope");
	// The tab index and the picture's file name belong together; reordering the tabs would save
	// pictures under the wrong names without failing the test.
	tabs->setCurrentIndex(3);
	editor.findChild<QComboBox*>("arpTypeComboBox")->setCurrentIndex(2);
	gui_test::saveScreenshot(editor, "ssg_instrument_editor_arpeggio");
	tabs->setCurrentIndex(0);
	gui_test::saveScreenshot(editor, "ssg_instrument_editor_waveform");
	tabs->setCurrentIndex(1);
	gui_test::saveScreenshot(editor, "ssg_instrument_editor_tone_noise");
	tabs->setCurrentIndex(4);
	gui_test::saveScreenshot(editor, "ssg_instrument_editor_pitch");
}
}
