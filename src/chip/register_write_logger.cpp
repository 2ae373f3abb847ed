/*
 * Builds the byte stream of an export from register writes and the time between them. elapse()
 * just adds to counters; the format classes call writePendingWait() before storing a write, so the
 * time ahead of it lands first, and their setWait() ends in finishWait(). The loop point follows
 * the end of the latest wait until setLoopPoint() freezes it.
 */
#include "chip/register_write_logger.h"

namespace chip
{
AbstractRegisterWriteLogger::AbstractRegisterWriteLogger(int target)
	: target_(target)
{
}

AbstractRegisterWriteLogger::~AbstractRegisterWriteLogger() = default;

void AbstractRegisterWriteLogger::elapse(size_t count)
{
	wait_ += count;
	sampleLength_ += count;
}

void AbstractRegisterWriteLogger::writePendingWait()
{
	if (wait_ != 0) setWait();
}

void AbstractRegisterWriteLogger::finishWait()
{
	wait_ = 0;
	if (!isSetLoopPoint_) loopPoint_ = static_cast<uint32_t>(data_.size());
}

void AbstractRegisterWriteLogger::flushWait()
{
	writePendingWait();
}

std::vector<uint8_t> AbstractRegisterWriteLogger::getData()
{
	flushWait();
	return data_;
}

size_t AbstractRegisterWriteLogger::getSampleLength() const
{
	return sampleLength_;
}

// On a first call with no wait pending, the result stays ahead of writes made since the last wait:
// a wait ending at byte 10, then one 3-byte write, gives 10, not 13.
uint32_t AbstractRegisterWriteLogger::setLoopPoint()
{
	writePendingWait();
	isSetLoopPoint_ = true;
	return loopPoint_;
}

uint32_t AbstractRegisterWriteLogger::forceMoveLoopPoint()
{
	loopPoint_ = static_cast<uint32_t>(data_.size());
	return loopPoint_;
}

void AbstractRegisterWriteLogger::clear()
{
	data_.clear();
	wait_ = 0;
	sampleLength_ = 0;
	loopPoint_ = 0;
	isSetLoopPoint_ = false;
}

bool AbstractRegisterWriteLogger::isDroppedPortAWrite(uint8_t reg, uint8_t value) const
{
	const int fm = fmChip();
	if (reg == 0x28 && fm == Ym2203 && (value & 7) > 2) return true;  // channels 4-6
	if (reg == 0x29 && fm != Ym2608) return true;
	if (reg >= 0x10 && reg <= 0x1F && fm != Ym2608) return true;  // rhythm
	return false;
}

void AbstractRegisterWriteLogger::put(uint8_t command, uint8_t reg, uint8_t value)
{
	data_.push_back(command);
	data_.push_back(reg);
	data_.push_back(value);
}
}
