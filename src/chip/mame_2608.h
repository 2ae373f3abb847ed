#pragma once
#include "chip/ym2608_kit_adapter.h"

namespace chip
{
// The core choice "MAME YM2608": the kit's FM part as it is, the SSG part doubled.
class Mame2608 final : public Ym2608KitAdapter
{
public:
	static constexpr Scaling kScaling = {1, 2, 1};

	Mame2608() : Ym2608KitAdapter(kScaling) {}
	// Twice the PSG output, held in 16 bits.
	static int ssgRule(int32_t psg) { return scaleSsg(kScaling, psg); }
};
}
