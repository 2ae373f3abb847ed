#pragma once
#include "chip/ym2608_kit_adapter.h"

namespace chip
{
// The core choice "MAME YM2608": the kit's FM part as it is, the SSG part doubled.
class Mame2608 final : public Ym2608KitAdapter
{
public:
	// Twice the PSG output, held in 16 bits.
	static int ssgRule(int32_t psg);

protected:
	int fmValue(int32_t coreSample) const override { return coreSample; }
	int ssgValue(int32_t coreSample) const override { return ssgRule(coreSample); }
};
}
