/*
 * Holds each sample with its delta-N and repeat flag in parallel vectors, so one index picks all
 * three when PziIO builds an instrument from an entry.
 */
#include "io/pzi_bank.h"
#include "io/pzi_io.h"

PziBank::PziBank(const std::vector<int>& ids, const std::vector<int>& deltaNs, const std::vector<bool>& repeatFlags,
				 const std::vector<std::vector<uint8_t>>& samples)
	: NumberedBank(ids, samples), deltaNs(deltaNs), repeatFlags(repeatFlags)
{
}

AbstractInstrument* PziBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
											int instNum) const
{
	// The at() calls throw std::out_of_range on a bad index before anything is built.
	const bool repeat = repeatFlags.at(index);
	const int deltaN = deltaNs.at(index);
	return io::PziIO::loadInstrument(entries.at(index), deltaN, repeat, instMan, instNum);
}
