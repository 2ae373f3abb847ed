// Repaint cost of a sequence graph (a 64-unit arpeggio with loops and a release) after a value
// change and with nothing changed, of a hover move, and of rewriting the text line.
#include <benchmark/benchmark.h>

#include <memory>
#include <QApplication>
#include <QHoverEvent>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"

namespace
{
struct Rig
{
	ArpeggioMacroEditor graph;
	QWidget* panel;

	Rig()
	{
		graph.setColorPalette(std::make_shared<ColorPalette>());
		for (int i = 0; i < 64; ++i) graph.addSequenceData(48 + (i * 5) % 13 - 6);
		graph.addLoop(0, 31, 4);
		graph.addLoop(8, 15, 1);
		graph.setRelease(InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, 48));
		graph.resize(900, 320);
		graph.show();
		QApplication::processEvents();
		panel = graph.findChild<QWidget*>("panel");
	}
};
}

// A value drawn into a cell: the cached image is redrawn whole.
static void BM_SequenceGraphDataChangeRepaint(benchmark::State& state)
{
	Rig rig;
	int v = 40;
	for (auto _ : state) {
		rig.graph.setSequenceData(v = v == 40 ? 56 : 40, 10);
		rig.panel->repaint();
	}
}
BENCHMARK(BM_SequenceGraphDataChangeRepaint);

// An expose with nothing changed: the cached image is copied.
static void BM_SequenceGraphCachedRepaint(benchmark::State& state)
{
	Rig rig;
	for (auto _ : state) rig.panel->repaint();
}
BENCHMARK(BM_SequenceGraphCachedRepaint);

static void BM_SequenceGraphHoverMove(benchmark::State& state)
{
	Rig rig;
	int x = 60;
	for (auto _ : state) {
		x = x >= 880 ? 60 : x + 13;
		QHoverEvent ev(QEvent::HoverMove, QPointF(x, 40), QPointF(x, 40), QPointF(x - 13, 40));
		QApplication::sendEvent(rig.panel, &ev);
		QApplication::processEvents();
	}
}
BENCHMARK(BM_SequenceGraphHoverMove);

static void BM_SequenceGraphPrintTextLine(benchmark::State& state)
{
	Rig rig;
	for (auto _ : state) rig.graph.printMML();
}
BENCHMARK(BM_SequenceGraphPrintTextLine);

