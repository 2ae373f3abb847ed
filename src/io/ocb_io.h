#pragma once
#include <memory>
#include <vector>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// The native bank file (.ocb): chosen instruments with only the stored properties they use.
// Loading keeps each instrument's record and the property section raw in an OcBank; each
// instrument is decoded when it is taken, into free property numbers of the receiving manager.
class OcbIO : public AbstractBankIO
{
public:
	OcbIO();
	AbstractBank* load(const BinaryContainer& container) const override;
	// instNums: existing instruments, ascending, without repeats (std::invalid_argument
	// for an empty slot, before anything is written).
	void save(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
			  const std::vector<int>& instNums) const override;

	// Builds one kept record into a new instrument numbered instNum, not yet added. Positions
	// of its errors are offsets within the record or within the property section.
	static AbstractInstrument* loadInstrument(const BinaryContainer& instCtr, const BinaryContainer& propCtr,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum,
											  unsigned int bankVersion);
};
}
