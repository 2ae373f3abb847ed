// Cost of reloading an open FM editor when another editor changed its envelope (the registry's
// fan-out runs this once per open editor showing it), and of one slider edit through the facade.
#include <benchmark/benchmark.h>

#include <memory>
#include <QApplication>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/labeled_horizontal_slider.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"

namespace
{
struct Rig
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	FmInstrumentEditor editor{0};

	Rig()
	{
		editor.setCore(core);
		editor.setConfiguration(config);
		editor.setColorPalette(std::make_shared<ColorPalette>());
		editor.resize(570, 750);
		editor.show();
		QApplication::processEvents();
	}
};
}

static void BM_FmEditorEnvelopeReload(benchmark::State& state)
{
	Rig rig;
	int tl = 0;
	for (auto _ : state) {
		rig.core->setEnvelopeFMParameter(0, FMEnvelopeParameter::TL1, tl = (tl + 7) % 128);
		rig.editor.onEnvelopeParameterChanged(0);
	}
}
BENCHMARK(BM_FmEditorEnvelopeReload);

static void BM_FmEditorFeedbackEdit(benchmark::State& state)
{
	Rig rig;
	auto* fb = rig.editor.findChild<LabeledHorizontalSlider*>("fbSlider");
	int v = 0;
	for (auto _ : state) fb->setValue(v = (v + 1) % 8);
}
BENCHMARK(BM_FmEditorFeedbackEdit);

