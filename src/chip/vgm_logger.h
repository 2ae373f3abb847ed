#pragma once
#include <cstdint>
#include <vector>
#include "chip/register_write_logger.h"

namespace chip
{
// VGM command stream: chip writes, waits in samples of 44100 Hz, and the ADPCM data block.
class VgmLogger final : public AbstractRegisterWriteLogger
{
public:
	// rate: the module's tick frequency, which picks the one-tick wait shortcuts.
	VgmLogger(int target, uint32_t rate);
	void recordRegisterChange(uint32_t address, uint8_t value) override;
	void setDataBlock(std::vector<uint8_t> image);

protected:
	void setWait() override;

private:
	uint32_t rate_;
	void putLongWait(size_t samples);
};
}
