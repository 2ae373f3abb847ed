/*
 * Flattens a parsed bank file into one list of its non-blank instruments and answers lookups by
 * position in that list. The constructor builds the list once; the other methods read it through
 * pointers into the parsed file.
 */
#include "io/wopn_bank.h"
#include <cstdio>
#include <stdexcept>
#include "io/opni_io.h"

WopnBank::WopnBank(io::WOPNFile* f)
	: file(f)
{
	const size_t m = file->melodic.size();
	const size_t p = file->percussion.size();
	entries.reserve((m + p) * 128);
	// Counts slots across both groups: with two melodic banks, i = 300 gives bankIndex 2, so
	// percussion[0], program 44.
	for (size_t i = 0; i < (m + p) * 128; ++i) {
		const size_t bankIndex = i / 128;
		const bool percussive = bankIndex >= m;
		const io::WOPNBank& bank = percussive ? file->percussion[bankIndex - m] : file->melodic[bankIndex];
		const io::WOPNInstrument& ins = bank.instruments[i % 128];
		if (ins.instFlags & io::WOPNInstrument::FLAG_BLANK) continue;
		InstEntry e;
		// Points into the bank vectors, which must not be resized while the entries exist.
		e.data = &ins;
		e.percussive = percussive;
		e.bankMsb = bank.bankMsb & 0x7F;
		e.bankLsb = bank.bankLsb & 0x7F;
		e.program = i % 128;
		entries.push_back(e);
	}
}

std::string WopnBank::getInstrumentIdentifier(size_t index) const
{
	const InstEntry& e = entries.at(index);
	char text[16];
	std::snprintf(text, sizeof(text), "%c%03d:%03d:%03d", e.percussive ? 'P' : 'M', int(e.bankMsb), int(e.bankLsb), int(e.program));
	return text;
}

std::string WopnBank::getInstrumentName(size_t index) const
{
	return entries.at(index).data->name;
}

AbstractInstrument* WopnBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	if (index >= entries.size()) throw std::out_of_range("no such bank entry");
	return io::OpniIO::loadWOPNInstrument(*entries[index].data, instMan, instNum);
}
