// What the SSG editor's waveform, envelope and tone/noise graphs show for the units of a loaded
// instrument, read from the grabbed panels: for each named cell, the colour it is filled with
// and the text drawn over it (or that nothing is), and the row labels, each compared pixel for
// pixel with the text drawn in the graph's font where the rules put it. Which cell a value takes
// is written from the rules here; only the cell edges and the baselines come from the graph's
// layout rules.
#include <map>
#include <string>
#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/sequence_graph_geometry.h"
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "gui/support/drawn_cell.h"
#include "instrument/instrument_sequence_extend_unit.h"

namespace
{
using Unit = InstrumentSequenceExtendUnit;
using CP = ColorPalette;

// Waveform rows 0 to 6, bottom to top, all shown: row r on visible row 6 - r.
const Unit WAVE[] = {
	Unit::makeOnlyDataUnit(0),		 // Sq
	Unit::makeOnlyDataUnit(1),		 // Tri
	Unit::makeRawUnit(2, 300),		 // Saw, with a mask value it does not use
	Unit::makeRatioUnit(3, 2, 1),	 // InvSaw, likewise
	Unit::makeRawUnit(4, 300),		 // SMTri
	Unit::makeRatioUnit(5, 2, 1),	 // SMSaw
	Unit::makeRawUnit(6, 4095),		 // SMInvSaw
	Unit::makeRatioUnit(4, 8, 3),	 // SMTri, tone part first
	Unit::makeOnlyDataUnit(5),		 // SMSaw stored without a mask value
	Unit::makeRawUnit(6, 0),		 // SMInvSaw
};
constexpr int wave(int row)
{
	return 6 - row;
}

// Envelope rows 0 to 23, scrolled to the top: rows 23 down to 8, row r on visible row 23 - r.
const Unit ENV[] = {
	Unit::makeOnlyDataUnit(15),
	Unit::makeRawUnit(8, 500),	  // a volume, with a value it does not use
	Unit::makeRawUnit(16, 1000),  // HEnv 0
	Unit::makeRatioUnit(19, 3, 4),
	Unit::makeRawUnit(23, 65535),
	Unit::makeOnlyDataUnit(21),	   // a hardware shape stored without a value
	Unit::makeShiftUnit(17, 3),	   // neither raw nor ratio: its stored value, 0x20003
	Unit::makeRawUnit(18, 0),
};
constexpr int env(int row)
{
	return 23 - row;
}

// Tone/noise codes: 0 tone, 1 + p noise at period p, 33 + p both, 65 neither. The two lowest
// visible rows are the lanes; above them the view opens on periods 13 down to 0.
const int TONE_NOISE[] = {0, 1, 38, 65, 32, 46};
constexpr int TONE_LANE = 15;
constexpr int NOISE_LANE = 14;
constexpr int period(int p)
{
	return 13 - p;
}
constexpr int LABELS = -1;	// the label column

struct Shown
{
	const char* name;
	const char* graph;	// the widget prefix: wave, env, tn
	int col;			// LABELS for the label column
	int visRow;
	QColor CP::*fill;
	const char* text;  // "": nothing drawn over the fill
	QColor CP::*ink;
};

const Shown CASES[] = {
	{"Sq shows no text", "wave", 0, wave(0), &CP::sequenceEditorCell, "", nullptr},
	{"Tri shows no text", "wave", 1, wave(1), &CP::sequenceEditorCell, "", nullptr},
	{"Saw shows no text although it carries a raw value", "wave", 2, wave(2), &CP::sequenceEditorCell, "", nullptr},
	{"InvSaw shows no text although it carries a ratio", "wave", 3, wave(3), &CP::sequenceEditorCell, "", nullptr},
	{"SMTri shows its raw mask", "wave", 4, wave(4), &CP::sequenceEditorCell, "300", &CP::sequenceEditorCellText},
	{"SMSaw shows its ratio", "wave", 5, wave(5), &CP::sequenceEditorCell, "2/1", &CP::sequenceEditorCellText},
	{"SMInvSaw shows its raw mask", "wave", 6, wave(6), &CP::sequenceEditorCell, "4095", &CP::sequenceEditorCellText},
	{"a ratio reads tone part first", "wave", 7, wave(4), &CP::sequenceEditorCell, "8/3", &CP::sequenceEditorCellText},
	{"a masked shape without a mask shows its subdata", "wave", 8, wave(5), &CP::sequenceEditorCell, "-1",
	 &CP::sequenceEditorCellText},
	{"a raw mask of 0 shows 0", "wave", 9, wave(6), &CP::sequenceEditorCell, "0", &CP::sequenceEditorCellText},
	{"an even column's empty cell", "wave", 0, wave(6), nullptr, "", nullptr},
	{"an odd column's empty cell is striped", "wave", 1, wave(6), &CP::sequenceEditorAlternateColumn, "", nullptr},
	{"the label of SMInvSaw", "wave", LABELS, wave(6), nullptr, "SMInvSaw", &CP::sequenceEditorLabelText},
	{"the label of Sq", "wave", LABELS, wave(0), nullptr, "Sq", &CP::sequenceEditorLabelText},

	{"a volume shows no text", "env", 0, env(15), &CP::sequenceEditorCell, "", nullptr},
	{"a volume shows no text although it carries a value", "env", 1, env(8), &CP::sequenceEditorCell, "", nullptr},
	{"HEnv 0 shows its raw frequency", "env", 2, env(16), &CP::sequenceEditorCell, "1000", &CP::sequenceEditorCellText},
	{"HEnv 3 shows its ratio", "env", 3, env(19), &CP::sequenceEditorCell, "3/4", &CP::sequenceEditorCellText},
	{"HEnv 7 shows the largest raw frequency", "env", 4, env(23), &CP::sequenceEditorCell, "65535",
	 &CP::sequenceEditorCellText},
	{"a hardware shape without a value shows its subdata", "env", 5, env(21), &CP::sequenceEditorCell, "-1",
	 &CP::sequenceEditorCellText},
	{"another kind of value shows its stored number", "env", 6, env(17), &CP::sequenceEditorCell, "131075",
	 &CP::sequenceEditorCellText},
	{"a raw frequency of 0 shows 0", "env", 7, env(18), &CP::sequenceEditorCell, "0", &CP::sequenceEditorCellText},
	{"the row below a volume is empty", "env", 0, env(14), nullptr, "", nullptr},
	{"the label of HEnv 7", "env", LABELS, env(23), nullptr, "HEnv 7", &CP::sequenceEditorLabelText},
	{"the label of volume 8", "env", LABELS, env(8), nullptr, "8", &CP::sequenceEditorLabelText},

	{"tone: the Tone lane is filled", "tn", 0, TONE_LANE, &CP::toneNoiseToneCell, "", nullptr},
	{"tone: the Noise lane is empty", "tn", 0, NOISE_LANE, &CP::toneNoiseNoiseBackground, "", nullptr},
	{"tone: no period is filled", "tn", 0, period(0), nullptr, "", nullptr},
	{"noise at period 0: the Noise lane is filled", "tn", 1, NOISE_LANE, &CP::toneNoiseNoiseCell, "", nullptr},
	{"noise at period 0: its period row is filled", "tn", 1, period(0), &CP::sequenceEditorCell, "", nullptr},
	{"noise at period 0: the Tone lane is empty", "tn", 1, TONE_LANE, &CP::toneNoiseToneBackground, "", nullptr},
	{"noise: the stripe stops above the lanes", "tn", 1, period(1), &CP::sequenceEditorAlternateColumn, "", nullptr},
	{"both at period 5: the Tone lane", "tn", 2, TONE_LANE, &CP::toneNoiseToneCell, "", nullptr},
	{"both at period 5: the Noise lane", "tn", 2, NOISE_LANE, &CP::toneNoiseNoiseCell, "", nullptr},
	{"both at period 5: its period row", "tn", 2, period(5), &CP::sequenceEditorCell, "", nullptr},
	{"both at period 5: not the row above", "tn", 2, period(6), nullptr, "", nullptr},
	{"neither: the Tone lane is empty", "tn", 3, TONE_LANE, &CP::toneNoiseToneBackground, "", nullptr},
	{"neither: the Noise lane is empty", "tn", 3, NOISE_LANE, &CP::toneNoiseNoiseBackground, "", nullptr},
	{"neither: no period is filled", "tn", 3, period(0), &CP::sequenceEditorAlternateColumn, "", nullptr},
	{"noise at period 31, out of view: the Noise lane", "tn", 4, NOISE_LANE, &CP::toneNoiseNoiseCell, "", nullptr},
	{"noise at period 31, out of view: the top row is empty", "tn", 4, period(13), nullptr, "", nullptr},
	{"both at period 13: the top row is filled", "tn", 5, period(13), &CP::sequenceEditorCell, "", nullptr},
	{"the Tone lane's label", "tn", LABELS, TONE_LANE, &CP::toneNoiseToneBackground, "Tone", &CP::toneNoiseToneText},
	{"the Noise lane's label", "tn", LABELS, NOISE_LANE, &CP::toneNoiseNoiseBackground, "Noise", &CP::toneNoiseNoiseText},
	{"the label of period 0", "tn", LABELS, period(0), nullptr, "0", &CP::sequenceEditorLabelText},
	{"the label of period 13", "tn", LABELS, period(13), nullptr, "13", &CP::sequenceEditorLabelText},
};

struct GraphView
{
	int tab;
	QStringList labels;
	int visibleRows;
	int columns;
};

QStringList numbered(int from, int to, const QString& format = "%1")
{
	QStringList l;
	for (int i = from; i <= to; ++i) l << format.arg(i);
	return l;
}
}

TEST(SsgSequenceDrawing, EachLoadedValueShowsItsTextAndFillWhereTheRulesPutThem)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::SSG, "ssg");
	// On, so that no graph is shaded as disabled; all on sequence number 0.
	core->setInstrumentSSGWaveformEnabled(1, true);
	core->setInstrumentSSGEnvelopeEnabled(1, true);
	core->setInstrumentSSGToneNoiseEnabled(1, true);
	core->setWaveformSSGSequenceData(0, 0, WAVE[0]);
	for (std::size_t i = 1; i < std::size(WAVE); ++i) core->addWaveformSSGSequenceData(0, WAVE[i]);
	core->setEnvelopeSSGSequenceData(0, 0, ENV[0]);
	for (std::size_t i = 1; i < std::size(ENV); ++i) core->addEnvelopeSSGSequenceData(0, ENV[i]);
	core->setToneNoiseSSGSequenceData(0, 0, TONE_NOISE[0]);
	for (std::size_t i = 1; i < std::size(TONE_NOISE); ++i) core->addToneNoiseSSGSequenceData(0, TONE_NOISE[i]);

	auto palette = sequence_graph::distinctPalette();
	SsgInstrumentEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(palette);
	editor.resize(1000, 820);
	editor.show();
	QApplication::processEvents();
	auto* tabs = editor.findChild<QTabWidget*>("tabWidget");
	ASSERT_NE(tabs, nullptr);

	const std::map<std::string, GraphView> views = {
		{"wave", {0, {"Sq", "Tri", "Saw", "InvSaw", "SMTri", "SMSaw", "SMInvSaw"}, 7, static_cast<int>(std::size(WAVE))}},
		{"tn", {1, QStringList{"Tone", "Noise"} + numbered(0, 31), 16, static_cast<int>(std::size(TONE_NOISE))}},
		{"env", {2, numbered(0, 15) + numbered(0, 7, "HEnv %1"), 16, static_cast<int>(std::size(ENV))}},
	};
	editor.findChild<VisualizedInstrumentMacroEditor*>("envEditor")->setUpperRow(23);

	for (const auto& [prefix, view] : views) {
		SCOPED_TRACE(prefix);
		tabs->setCurrentIndex(view.tab);
		QApplication::processEvents();
		auto* graph = editor.findChild<VisualizedInstrumentMacroEditor*>(QString::fromStdString(prefix) + "Editor");
		ASSERT_NE(graph, nullptr);
		QWidget* panel = graph->findChild<QWidget*>("panel");
		const sequence_graph::Geometry geo(panel->size(), view.labels, view.visibleRows, view.columns);
		ASSERT_GE(geo.rowH(0), geo.fontHeight) << "the fixture wants rows a line of text high";
		const QImage shot = panel->grab().toImage();
		for (const Shown& c : CASES) {
			if (prefix != c.graph) continue;
			SCOPED_TRACE(c.name);
			// Below the line at the row's top; the label column ends at its separator.
			const QRect whole = c.col == LABELS ? QRect(0, geo.rowTop(c.visRow), geo.labelWidth, geo.rowH(c.visRow))
												: geo.cell(c.col, c.visRow);
			const QRect cell = whole.adjusted(0, 1, 0, 0);
			const QColor fill = c.fill ? palette.get()->*c.fill : QColor(Qt::black);
			drawn_cell::expectColours(shot, {{"the cell's fill", drawn_cell::spot(cell), fill}});
			if (*c.text) {
				// Labels at x = 1, cell texts at x = 2, both on the row's baseline.
				const int x = c.col == LABELS ? 1 : 2;
				drawn_cell::expectShows(shot, cell,
										drawn_cell::textAt(c.text, x, geo.rowBaseline(c.visRow) - cell.top(),
														   palette.get()->*c.ink, geo.font));
			}
			else {
				const drawn_cell::Result r = drawn_cell::compare(shot, cell, [](QPainter&) {});
				EXPECT_EQ(r.wrong, 0) << "something is drawn over the fill; " << r.where;
			}
		}
	}
}
