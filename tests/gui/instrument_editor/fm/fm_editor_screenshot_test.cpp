// The FM editor window with a four-operator instrument loaded.
#include <gtest/gtest.h>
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

	auto lfo = rig.open(0);
	lfo->resize(570, 750);
	rig.core->setInstrumentFMLFOEnabled(0, true);
	lfo->setCore(rig.core);
	lfo->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
	gui_test::saveScreenshot(*lfo, "fm_editor_lfo");
}
