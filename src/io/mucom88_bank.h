#pragma once
#include <string>
#include <vector>
#include "io/bank.h"
#include "io/binary_container.h"

// The voices of a MUCOM88 voice file: per kept record its number, its name as the file's bytes
// (the bank import decodes them and stores them back) and its 25 register bytes.
class Mucom88Bank final : public AbstractBank
{
public:
	Mucom88Bank(const std::vector<int>& ids, const std::vector<std::string>& names,
		   const std::vector<io::BinaryContainer>& voices);
	size_t getNumInstruments() const override { return ids.size(); }
	std::string getInstrumentIdentifier(size_t index) const override;
	std::string getInstrumentName(size_t index) const override;
	void setInstrumentName(size_t index, const std::string& name);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<io::BinaryContainer> voices;
};
