/*
 * Manages the sample's bytes together with a repeat range counted in 32-byte blocks. Both ways of
 * storing data first fit the range to the new size and replace the bytes only if that succeeds.
 * Clearing goes back to a single zero byte, the same state the constructor sets up and the edit
 * check looks for.
 */
#include "instrument/sample_adpcm.h"
#include <algorithm>
#include <stdexcept>

namespace
{
constexpr int DEF_ROOT_KEY = 60;
constexpr int DEF_ROOT_DELTA_N = 0x49cd;
}

SampleADPCM::SampleADPCM(int number)
	: AbstractInstrumentProperty(number),
	  rootKeyNumber(DEF_ROOT_KEY),
	  rootDeltaN(DEF_ROOT_DELTA_N),
	  isRepeated(false),
	  sample(1, 0),
	  startAddress(0),
	  stopAddress(0)
{
}

bool SampleADPCM::setRepeatRange(const SampleRepeatRange& range)
{
	if (range.last > getLastBlock()) return false;
	repeatRange = range;
	return true;
}

bool SampleADPCM::clipRangeFor(std::size_t size)
{
	if (size == 0) return false;
	// Rounds down to a block index: 96 bytes give (96 - 1) / 32 = 2, so a range of 1 to 5 becomes
	// 1 to 2.
	const std::uint64_t lastBlock = (size - 1) / 32;
	SampleRepeatRange clipped { std::min(repeatRange.first, lastBlock), std::min(repeatRange.last, lastBlock) };
	// Thrown before anything is assigned, so the old range and sample stay in place.
	if (clipped.first > clipped.last) throw std::invalid_argument("Invalid range");
	repeatRange = clipped;
	return true;
}

bool SampleADPCM::storeSample(const std::vector<std::uint8_t>& data)
{
	if (!clipRangeFor(data.size())) return false;
	sample = data;
	return true;
}

bool SampleADPCM::storeSample(std::vector<std::uint8_t>&& data)
{
	if (!clipRangeFor(data.size())) return false;
	sample = std::move(data);
	return true;
}

void SampleADPCM::clearSample()
{
	// One byte has to remain, because getLastBlock() subtracts 1 from the unsigned size and would
	// wrap around on an empty vector.
	sample.assign(1, 0);
	repeatRange = SampleRepeatRange();
	startAddress = 0;
	stopAddress = 0;
}

bool SampleADPCM::isEdited() const
{
	return rootKeyNumber != DEF_ROOT_KEY || rootDeltaN != DEF_ROOT_DELTA_N || isRepeated || sample.size() != 1 || sample[0] != 0;
}

void SampleADPCM::clearParameters()
{
	rootKeyNumber = DEF_ROOT_KEY;
	rootDeltaN = DEF_ROOT_DELTA_N;
	isRepeated = false;
	clearSample();
}

std::unique_ptr<SampleADPCM> SampleADPCM::clone() const
{
	// Only the number goes to the base class; the copy gets its own bytes and keeps the chip
	// addresses, although equality ignores them.
	auto copy = std::make_unique<SampleADPCM>(getNumber());
	copy->rootKeyNumber = rootKeyNumber;
	copy->rootDeltaN = rootDeltaN;
	copy->isRepeated = isRepeated;
	copy->repeatRange = repeatRange;
	copy->sample = sample;
	copy->startAddress = startAddress;
	copy->stopAddress = stopAddress;
	return copy;
}

bool operator==(const SampleADPCM& a, const SampleADPCM& b)
{
	// The repeat range is heard only while the sample repeats; the addresses come from where the
	// samples happen to lie in the chip's memory.
	return a.rootKeyNumber == b.rootKeyNumber && a.rootDeltaN == b.rootDeltaN && a.isRepeated == b.isRepeated
		   && (!a.isRepeated || a.repeatRange == b.repeatRange) && a.sample == b.sample;
}
