#pragma once
#include <memory>
#include "chip/ym2608_interface.h"

namespace emu
{
class Ym2608;
}

namespace chip
{
// What the three core adapters share: they all drive the program's own YM2608 emulation and
// differ in how they scale its output. Without a core every call is quiet.
class Ym2608KitAdapter : public Ym2608Interface
{
public:
	// How an adapter scales the kit's output: FM samples times fmFactor; SSG samples times
	// ssgNumerator / ssgDenominator (truncated toward zero), held in 16 bits.
	struct Scaling
	{
		int fmFactor;
		int ssgNumerator;
		int ssgDenominator;
	};

	explicit Ym2608KitAdapter(Scaling scaling);
	~Ym2608KitAdapter() override;
	int startDevice(int clock, int& rateSsg, uint32_t dramSize) override;
	void stopDevice() override;
	void resetDevice() override;
	void writeAddressToPortA(uint8_t address) override;
	void writeAddressToPortB(uint8_t address) override;
	void writeDataToPortA(uint8_t data) override;
	void writeDataToPortB(uint8_t data) override;
	uint8_t readData() override;
	void updateStream(int** buffers, int nSamples) override;
	void updateSsgStream(int** buffers, int nSamples) override;
	uint8_t* adpcmRam() override;
	size_t adpcmRamSize() const override;

protected:
	std::unique_ptr<emu::Ym2608> core_;

	static int scaleSsg(const Scaling& s, int32_t coreSample);

private:
	const Scaling scaling_;
};
}
