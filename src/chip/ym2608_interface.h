#pragma once
#include <cstddef>
#include <cstdint>

namespace chip
{
// What the chip needs of an emulation core: start and stop, the two address/data port pairs,
// and the FM part (FM, rhythm, ADPCM) and SSG part rendered at their own rates.
class Ym2608Interface
{
public:
	virtual ~Ym2608Interface() = default;
	// Returns the FM internal rate and sets rateSsg to the SSG one; 0 when the core could not be made.
	virtual int startDevice(int clock, int& rateSsg, uint32_t dramSize) = 0;
	virtual void stopDevice() = 0;
	virtual void resetDevice() = 0;
	virtual void writeAddressToPortA(uint8_t address) = 0;
	virtual void writeAddressToPortB(uint8_t address) = 0;
	virtual void writeDataToPortA(uint8_t data) = 0;
	virtual void writeDataToPortB(uint8_t data) = 0;
	virtual uint8_t readData() = 0;
	// buffers[0] left, buffers[1] right.
	virtual void updateStream(int** buffers, int nSamples) = 0;
	// The same mono value into both channels.
	virtual void updateSsgStream(int** buffers, int nSamples) = 0;
	// The ADPCM sample memory, null without a core.
	virtual uint8_t* adpcmRam() = 0;
	virtual size_t adpcmRamSize() const = 0;
};
}
