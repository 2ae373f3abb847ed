#pragma once
#include "chip/register_write_logger.h"

namespace chip
{
// S98 command stream: device writes and waits in syncs of one sample of the export's rate.
class S98Logger final : public AbstractRegisterWriteLogger
{
public:
	explicit S98Logger(int target);
	void recordRegisterChange(uint32_t address, uint8_t value) override;

protected:
	void setWait() override;
};
}
