// Repaint cost of the ADPCM sample view: a long sample squeezed into the view (one segment per
// column), a close zoom (one segment per sample), and a Direct Draw move, which encodes and
// stores the whole sample each time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "gui/instrument_editor/adpcm/sample_view.h"

namespace
{
std::vector<int16_t> tone(size_t n)
{
	std::vector<int16_t> s(n);
	for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(20000.0 * std::sin(static_cast<double>(i) * 0.05));
	return s;
}

void paint(benchmark::State& state, int viewed)
{
	const std::vector<int16_t> sample = tone(1 << 20);
	const ColorPalette palette;
	QPixmap pixmap(600, 200);
	SampleViewScene scene;
	scene.width = 600;
	scene.height = 200;
	scene.first = 1000;
	scene.viewedCount = viewed;
	scene.repeat = true;
	scene.repeatBegin = 4096;
	scene.repeatEnd = 8191;
	for (auto _ : state) paintSampleView(pixmap, sample, scene, 0, palette);
}
}

static void BM_SampleViewPaintWholeLongSample(benchmark::State& state)
{
	paint(state, (1 << 20) - 1000);
}
BENCHMARK(BM_SampleViewPaintWholeLongSample);

static void BM_SampleViewPaintCloseZoom(benchmark::State& state)
{
	paint(state, 300);
}
BENCHMARK(BM_SampleViewPaintCloseZoom);

// One pointer move with the button held in Direct Draw over a sample of state.range(0) samples.
static void BM_SampleEditorDirectDrawMove(benchmark::State& state)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	ADPCMSampleEditor editor;
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	const auto bytes = adpcm_sample::encodeEdited(tone(static_cast<size_t>(state.range(0))));
	core->storeSampleADPCMRawSample(0, bytes);
	editor.setInstrumentSampleParameters(0, false, {}, 60, 18893, 0, 0, bytes);
	editor.resize(600, 340);
	editor.show();
	QApplication::processEvents();
	editor.findChild<QAction*>("actionDirec_t_Draw")->trigger();
	QWidget* view = editor.findChild<QWidget*>("sampleViewWidget");
	QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
					  Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(view, &press);
	int x = 10;
	for (auto _ : state) {
		x = x >= 500 ? 10 : x + 7;
		QMouseEvent move(QEvent::MouseMove, QPointF(x, 60), view->mapToGlobal(QPointF(x, 60)), Qt::NoButton,
						 Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(view, &move);
	}
}
BENCHMARK(BM_SampleEditorDirectDrawMove)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20);

