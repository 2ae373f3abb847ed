#include "chip/s98_logger.h"

namespace chip
{
namespace
{
constexpr uint8_t kSyncOne = 0xFF;
constexpr uint8_t kSyncMany = 0xFE;  // followed by n - 2 as a variable-length number
}

S98Logger::S98Logger(int target)
	: AbstractRegisterWriteLogger(target)
{
}

void S98Logger::recordRegisterChange(uint32_t address, uint8_t value)
{
	writePendingWait();
	const uint8_t reg = static_cast<uint8_t>(address & 0xFF);
	const bool portB = (address & 0x100) != 0;
	const int fm = fmChip();
	// Command byte = 2 * device + port; the FM chip is device 0, a separate PSG follows it.
	if (!portB && reg < 0x10 && hasSeparatePsg()) {
		put((fm == NoFm) ? 0x00 : 0x02, reg, value);
		return;
	}
	if (fm == NoFm) return;
	if (portB) {
		if (fm == Ym2608 || fm == Ym2612) put(0x01, reg, value);
		return;
	}
	if (isDroppedPortAWrite(reg, value)) return;
	put(0x00, reg, value);
}

void S98Logger::setWait()
{
	if (wait_ == 1) {
		data_.push_back(kSyncOne);
	}
	else {
		data_.push_back(kSyncMany);
		size_t n = wait_ - 2;
		do {
			uint8_t b = static_cast<uint8_t>(n & 0x7F);
			n >>= 7;
			if (n != 0) b |= 0x80;
			data_.push_back(b);
		} while (n != 0);
	}
	finishWait();
}
}
