#pragma once
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/named_numbered_bank.h"

// The voices of a MUCOM88 voice file: per kept record its number, its name as the file's bytes
// (the bank import decodes them and stores them back) and its 25 register bytes.
class Mucom88Bank final : public NamedNumberedBank<io::BinaryContainer>
{
public:
	Mucom88Bank(std::vector<int> ids, std::vector<std::string> names, std::vector<io::BinaryContainer> voices);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;
};
