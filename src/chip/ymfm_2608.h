#pragma once
#include <cstddef>
#include <cstdint>
#include "chip/ym2608_kit_adapter.h"

namespace chip
{
// The core choice "ymfm": FM part doubled, SSG part at three quarters.
class Ymfm2608 final : public Ym2608KitAdapter
{
public:
	// Access classes of the external memories the chip reads.
	enum class AccessClass : int
	{
		Io = 0,
		AdpcmA = 1,  // the rhythm sounds
		AdpcmB = 2,  // the ADPCM sample RAM
		Pcm = 3,
	};

	// The chip's view of its external memories: the rhythm image (8192 bytes) and the ADPCM RAM.
	class YmfmInterface
	{
	public:
		explicit YmfmInterface(Ymfm2608& owner) : owner_(owner) {}
		uint8_t externalRead(AccessClass type, uint32_t address) const;
		void externalWrite(AccessClass type, uint32_t address, uint8_t data);

	private:
		Ymfm2608& owner_;
	};

	// FM twice the data; SSG 3 * data / 4, truncated toward zero.
	static constexpr Scaling kScaling = {2, 3, 4};

	Ymfm2608();
	YmfmInterface& memoryInterface() { return interface_; }

	static int fmRule(int32_t data) { return kScaling.fmFactor * data; }
	static int ssgRule(int32_t data) { return scaleSsg(kScaling, data); }

private:
	YmfmInterface interface_;
};
}
