// Cost of the pattern editor's paints on a busy FM3ch-expanded song (19 tracks) in a
// 1920x1080 window: one step of following playback (the window scrolls what it shows, only
// the rows that changed are drawn and sent, and the scroll bar repaints where its handle
// moved; target under 2 ms), a cursor move to the next column (one row's background and the
// column scroll bar), and a full redraw of every layer.
#include <benchmark/benchmark.h>
#include <memory>
#include <QApplication>
#include <QImage>
#include "../tests/gui/pattern_editor/pattern_editor_rig.h"

namespace
{
std::unique_ptr<pattern_rig::EditorRig> makeRig(bool shown = true)
{
	auto rig = std::make_unique<pattern_rig::EditorRig>(1920, 1080, SongType::FM3chExpanded, 4);
	pattern_rig::fillBusySong(*rig->core);
	rig->load();
	if (!shown) return rig;
	rig->editor->show();
	QApplication::setActiveWindow(rig->editor.get());
	rig->panel->setFocus();
	QApplication::processEvents();
	rig->panel->redrawAll();
	return rig;
}
}

// Steps the facade's position as playback does while following and lets the editor follow.
struct Follower
{
	OrrisComposer& core;
	int orders = static_cast<int>(core.getOrderSize(0));
	int order = 0;
	int step = 0;

	void next()
	{
		if (++step >= static_cast<int>(core.getPatternSizeFromOrderNumber(0, order))) {
			step = 0;
			order = (order + 1) % orders;
		}
		core.setCurrentOrderNumber(order);
		core.setCurrentStepNumber(step);
	}
};

static void BM_FollowingStep(benchmark::State& state)
{
	auto rig = makeRig();
	Follower follow{*rig->core};
	for (auto _ : state) {
		follow.next();
		rig->editor->updatePositionByStepUpdate(false);
	}
}
BENCHMARK(BM_FollowingStep)->Unit(benchmark::kMillisecond);

// The same step with the window system left out: the editor paints its whole size into an
// image, so this is the editor's own drawing plus one copy of all of its image (a shown
// editor copies only the rows that changed).
static void BM_FollowingStepPaintOnly(benchmark::State& state)
{
	auto rig = makeRig(false);
	QImage image(rig->panel->size(), QImage::Format_ARGB32_Premultiplied);
	// The grid paints every pixel itself: no window background under it.
	const auto flags = QWidget::RenderFlags();
	rig->panel->render(&image, QPoint(), QRegion(), flags);
	Follower follow{*rig->core};
	for (auto _ : state) {
		follow.next();
		rig->editor->updatePositionByStepUpdate(false);	 // hidden: only flags what to draw
		rig->panel->render(&image, QPoint(), QRegion(), flags);
	}
}
BENCHMARK(BM_FollowingStepPaintOnly)->Unit(benchmark::kMillisecond);

static void BM_CursorMoveRight(benchmark::State& state)
{
	auto rig = makeRig();
	int n = 1;
	for (auto _ : state) {
		rig->panel->moveCursorToRight(n);	// back and forth within the tracks on screen
		n = -n;
	}
}
BENCHMARK(BM_CursorMoveRight)->Unit(benchmark::kMillisecond);

static void BM_FullRedraw(benchmark::State& state)
{
	auto rig = makeRig();
	for (auto _ : state) rig->panel->redrawAll();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The floor under every paint: a repaint with nothing flagged only copies the finished image
// to the window.
static void BM_RepaintUnchanged(benchmark::State& state)
{
	auto rig = makeRig();
	for (auto _ : state) rig->panel->repaint();
}
BENCHMARK(BM_RepaintUnchanged)->Unit(benchmark::kMillisecond);
