// The FM editor window with a four-operator instrument loaded.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include "gui/instrument_editor/fm/fm_editor_rig.h"
#include "gui/support/screenshot.h"

TEST(FmEditorScreenshot, FourOperatorInstrument)
{
	fm_rig::Rig rig;
	rig.core->setInstrumentName(0, "E.Piano");
	rig.writePiano(0);
	rig.core->addInstrument(1, InstrumentType::FM, "Bell");
	rig.core->setInstrumentFMEnvelope(1, 0);
	auto e = rig.open(0);
	e->resize(570, 750);
	gui_test::saveScreenshot(*e, "fm_editor");

	// The sequence tabs with an arpeggio and a pitch sequence.
	// The sequences start with one unit; the rest is appended.
	for (int v : {4, 7, 12}) rig.core->addArpeggioFMSequenceData(0, 48 + v);
	rig.core->setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
	rig.core->addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 3, 1));
	for (int v : {2, 4, 2, 0, -2, -4, -2}) rig.core->addPitchFMSequenceData(0, 127 + v);
	rig.core->setInstrumentFMPitchEnabled(0, FMOperatorType::All, true);
	auto seq = rig.open(0);
	seq->resize(570, 750);
	seq->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
	gui_test::saveScreenshot(*seq, "fm_editor_arpeggio_pitch");

	// An auto-pan swinging left and right, centred on release.
	rig.core->setPanFMSequenceData(0, 0, 2);
	for (int v : {2, 3, 1, 1, 3, 3}) rig.core->addPanFMSequenceData(0, v);
	rig.core->addPanFMLoop(0, InstrumentSequenceLoop(0, 4, 1));
	rig.core->setPanFMRelease(0, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 5));
	rig.core->setInstrumentFMPanEnabled(0, true);
	auto pan = rig.open(0);
	pan->resize(570, 750);
	pan->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
	gui_test::saveScreenshot(*pan, "fm_editor_panning");

	// A vibrato with tremolo on the two carriers, starting after a delay, and a looping
	// brightness sweep of the first modulator's total level.
	rig.core->setInstrumentFMLFO(0, 0);
	rig.core->setLFOFMParameter(0, FMLFOParameter::FREQ, 5);
	rig.core->setLFOFMParameter(0, FMLFOParameter::PMS, 3);
	rig.core->setLFOFMParameter(0, FMLFOParameter::AMS, 1);
	rig.core->setLFOFMParameter(0, FMLFOParameter::AM2, 1);
	rig.core->setLFOFMParameter(0, FMLFOParameter::AM4, 1);
	rig.core->setLFOFMParameter(0, FMLFOParameter::COUNT, 12);
	rig.core->setInstrumentFMLFOEnabled(0, true);
	const FMEnvelopeParameter tl = FMEnvelopeParameter::TL1;
	rig.core->setInstrumentFMOperatorSequence(0, tl, 0);
	rig.core->setOperatorSequenceFMSequenceData(tl, 0, 0, 2);
	for (int v : {4, 6, 8, 10, 12, 14, 12, 10, 8, 6}) rig.core->addOperatorSequenceFMSequenceData(tl, 0, v);
	rig.core->addOperatorSequenceFMLoop(tl, 0, InstrumentSequenceLoop(2, 10, 1));
	rig.core->setInstrumentFMOperatorSequenceEnabled(0, tl, true);
	auto lfo = rig.open(0);
	lfo->resize(570, 750);
	auto* opSeqType = lfo->findChild<QComboBox*>("opSeqTypeComboBox");
	ASSERT_NE(opSeqType, nullptr);
	opSeqType->setCurrentIndex(opSeqType->findData(static_cast<int>(tl)));
	lfo->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
	// What the tab shows is what was loaded.
	EXPECT_TRUE(lfo->findChild<QGroupBox*>("lfoGroupBox")->isChecked());
	EXPECT_TRUE(lfo->findChild<QGroupBox*>("opSeqEditGroupBox")->isChecked());
	gui_test::saveScreenshot(*lfo, "fm_editor_lfo");
}
