#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/named_numbered_bank.h"

// The voices of a MUCOM88 voice file: per kept record its number, its name as the file's bytes
// (the bank import decodes them and stores them back) and where its 25 register bytes start in
// the file, which the bank keeps whole.
class Mucom88Bank final : public NamedNumberedBank<size_t>
{
public:
	Mucom88Bank(std::vector<int> ids, std::vector<std::string> names, io::BinaryContainer file,
				std::vector<size_t> voiceAt);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	io::BinaryContainer file_;
};
