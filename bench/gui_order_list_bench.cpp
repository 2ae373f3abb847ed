// Repaint cost of the order list: a full redraw of every layer, the quick redraw of a follow
// step (rows scrolled, three rows drawn), and a cursor move (backgrounds and texts redrawn).
#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <QApplication>
#include <QUndoStack>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"

namespace
{
// The editor is declared last, so it is destroyed first, while the core, configuration and undo
// stack it was given still exist.
struct Rig
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	std::shared_ptr<QUndoStack> stack = std::make_shared<QUndoStack>();
	OrderListEditor editor;

	Rig()
	{
		// Order 0 must already exist: each pass inserts below the last row, so 127 passes end with
		// orders 0 to 127.
		for (int o = 1; o < 128; ++o) core->insertOrderBelow(0, o - 1);
		editor.setConfiguration(config);
		editor.setCore(core);
		editor.setColorPallete(std::make_shared<ColorPalette>());
		editor.setCommandStack(stack);
		std::vector<int> all(16);
		std::iota(all.begin(), all.end(), 0);
		editor.setVisibleTracks(all);
		editor.resize(500, 700);
		editor.show();
		editor.onSongLoaded();
		QApplication::processEvents();
	}
};
}

static void BM_OrderListFullRedraw(benchmark::State& state)
{
	Rig rig;
	for (auto _ : state) rig.editor.panel()->redrawAll();
}
BENCHMARK(BM_OrderListFullRedraw);

static void BM_OrderListFollowStep(benchmark::State& state)
{
	Rig rig;
	rig.core->startPlaySong();
	int order = 0;
	for (auto _ : state) {
		// Runs 1, 2 and so on to 119, then 0, staying inside the rig's 128 orders.
		order = (order + 1) % 120;
		rig.core->setCurrentOrderNumber(order);
		// The flag is true only on the wrap from 119 to 0, where the position jumps back instead
		// of advancing one row.
		rig.editor.updatePositionByOrderUpdate(order == 0);
	}
	rig.core->stopPlaySong();
}
BENCHMARK(BM_OrderListFollowStep);

static void BM_OrderListCursorMove(benchmark::State& state)
{
	Rig rig;
	bool next = true;
	for (auto _ : state) {
		rig.editor.onGoOrderRequested(next);
		// Alternating the direction keeps the cursor from drifting to the end of the list, however
		// many iterations run.
		next = !next;
	}
}
BENCHMARK(BM_OrderListCursorMove);
