/*
 * Encodes register writes and waits as VGM commands. Each write first flushes the time before it,
 * then takes the command byte of the target chip and port, or is dropped when the target has no
 * place for it. setWait() picks short encodings when the tick rate is 50 or 60 and plain 16-bit
 * waits otherwise.
 */
#include "chip/vgm_logger.h"

namespace chip
{
namespace
{
constexpr uint8_t kWait = 0x61;        // wait n samples (16 bits)
constexpr uint8_t kWait60Hz = 0x62;    // wait 735 samples
constexpr uint8_t kWait50Hz = 0x63;    // wait 882 samples
constexpr uint8_t kWaitShort = 0x70;   // 0x7n: wait n + 1 samples
constexpr uint8_t kPsgWrite = 0xA0;

void putLe32(std::vector<uint8_t>& v, uint32_t x)
{
	for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
}

VgmLogger::VgmLogger(int target, uint32_t rate)
	: AbstractRegisterWriteLogger(target), rate_(rate)
{
}

void VgmLogger::recordRegisterChange(uint32_t address, uint8_t value)
{
	writePendingWait();
	const uint8_t reg = static_cast<uint8_t>(address & 0xFF);
	const bool portB = (address & 0x100) != 0;
	const bool ssgReg = !portB && reg < 0x10;
	if (ssgReg && hasSeparatePsg()) {
		put(kPsgWrite, reg, value);
		return;
	}
	if (!portB && isDroppedPortAWrite(reg, value)) return;
	int command = -1;
	switch (fmChip()) {
	case Ym2608: command = portB ? 0x57 : 0x56; break;
	case Ym2612: command = portB ? 0x53 : 0x52; break;
	// This chip has no second port, so -1 makes the check below drop the write.
	case Ym2203: command = portB ? -1 : 0x55; break;
	case Ym2610b: command = portB ? 0x59 : 0x58; break;
	default: break;
	}
	if (command >= 0) put(static_cast<uint8_t>(command), reg, value);
}

void VgmLogger::putLongWait(size_t samples)
{
	data_.push_back(kWait);
	data_.push_back(static_cast<uint8_t>(samples & 0xFF));
	data_.push_back(static_cast<uint8_t>((samples >> 8) & 0xFF));
}

void VgmLogger::setWait()
{
	size_t w = wait_;
	if (rate_ == 60 || rate_ == 50) {
		// One tick in 44100 Hz samples: 44100 / 60 = 735 and 44100 / 50 = 882.
		const size_t f = (rate_ == 60) ? 735 : 882;
		const uint8_t tick = (rate_ == 60) ? kWait60Hz : kWait50Hz;
		while (w != 0) {
			if (w > 65535) {
				// Leave a remainder that the tick shortcuts can finish.
				const size_t d = w - 65535;
				size_t n;
				// Each bound on d keeps n within 16 bits. At 60 Hz, w = 66000 gives d = 465, so n
				// = 65265 and the remaining 735 becomes a single tick byte.
				if (d <= f) n = w - f;
				else if (d <= 2 * f) n = w - 2 * f;
				else if (d <= 3 * f) n = w - 3 * f;
				else n = 65535;
				putLongWait(n);
				w -= n;
			}
			else if (w <= 16) {
				// The low nibble holds w - 1, so 1 to 16 samples fit in one byte, 0x70 to 0x7F.
				data_.push_back(static_cast<uint8_t>(kWaitShort | (w - 1)));
				w = 0;
			}
			else if (w > 3 * f) {
				putLongWait(w);
				w = 0;
			}
			else if (w == 3 * f) {
				data_.insert(data_.end(), 3, tick);
				w = 0;
			}
			else if (w >= 2 * f && w <= 2 * f + 16) {
				// At 60 Hz, w = 1475 is two ticks (1470) plus 5 samples: 0x62 0x62 0x74, the same
				// three bytes a long wait would take.
				data_.insert(data_.end(), 2, tick);
				if (w > 2 * f) data_.push_back(static_cast<uint8_t>(kWaitShort | (w - 2 * f - 1)));
				w = 0;
			}
			else if (w >= f && w <= f + 16) {
				data_.push_back(tick);
				if (w > f) data_.push_back(static_cast<uint8_t>(kWaitShort | (w - f - 1)));
				w = 0;
			}
			else {
				putLongWait(w);
				w = 0;
			}
		}
	}
	else {
		while (w != 0) {
			if (w <= 65535) {
				putLongWait(w);
				w = 0;
			}
			else {
				// Splits what 16 bits cannot hold: 70000 becomes 65535 and then 4465.
				putLongWait(65535);
				w -= 65535;
			}
		}
	}
	finishWait();
}

void VgmLogger::setDataBlock(std::vector<uint8_t> image)
{
	data_.push_back(0x67);
	data_.push_back(0x66);
	data_.push_back(0x81);  // YM2608 ADPCM RAM image
	const uint32_t size = static_cast<uint32_t>(image.size());
	// The block length also counts the two 4-byte fields that follow it, so a 256-byte image is
	// written as 264.
	putLe32(data_, size + 8);
	putLe32(data_, size);
	putLe32(data_, 0);  // start address
	data_.insert(data_.end(), image.begin(), image.end());
}
}
