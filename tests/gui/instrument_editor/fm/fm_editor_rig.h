/*
 * Sets up a real composer core, one shared configuration and a palette, and opens FM editors on
 * them. Instrument data goes straight into the core, so fill an envelope before opening the window
 * that should load it.
 */
#pragma once

#include <memory>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "instrument/fm_envelope_parameter.h"

namespace fm_rig
{
struct Rig
{
	// Declared before core: members are initialised in declaration order, and the core is built
	// from config.
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();

	// Opens an editor as the main window does.
	std::unique_ptr<FmInstrumentEditor> open(int num)
	{
		auto e = std::make_unique<FmInstrumentEditor>(num);
		e->setCore(core);
		e->setConfiguration(config);
		e->setColorPalette(palette);
		return e;
	}

	// An electric piano: AL 4 (two pairs), feedback 5, bright modulators, SSG-EG on operator 2.
	void writePiano(int env)
	{
		using P = FMEnvelopeParameter;
		const int ops[4][10] = {
			{31, 12, 3, 7, 2, 35, 1, 2, 5, -1},
			{28, 8, 0, 6, 3, 0, 0, 1, 7, 4},
			{25, 5, 2, 5, 1, 28, 2, 4, 6, -1},
			{31, 10, 4, 8, 4, 2, 3, 1, 0, -1},
		};
		core->setEnvelopeFMParameter(env, P::AL, 4);
		core->setEnvelopeFMParameter(env, P::FB, 5);
		for (int op = 0; op < 4; ++op) {
			// Operator op starts at parameter 2 + 9 * op, so the third row (op 2) fills 20 to 28;
			// its tenth column goes to 38 + op.
			for (int i = 0; i < 9; ++i) core->setEnvelopeFMParameter(env, static_cast<P>(2 + 9 * op + i), ops[op][i]);
			core->setEnvelopeFMParameter(env, static_cast<P>(38 + op), ops[op][9]);
		}
	}
};
}
