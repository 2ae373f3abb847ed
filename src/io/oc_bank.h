#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/bank.h"
#include "io/binary_container.h"

// A native bank as read: each instrument's raw record and the whole property section, kept
// undecoded; an instrument is decoded only when it is taken. The id of an entry is the
// instrument number it had in the module it was exported from.
class OcBank : public AbstractBank
{
public:
	OcBank(const std::vector<int>& ids, const std::vector<std::string>& names,
		   const std::vector<io::BinaryContainer>& instruments, const io::BinaryContainer& propertySection,
		   uint32_t fileVersion);
	// Only lists numbers and names (the export dialog's list); it holds no instrument to load.
	OcBank(const std::vector<int>& ids, const std::vector<std::string>& names);

	size_t getNumInstruments() const override;
	std::string getInstrumentIdentifier(size_t index) const override;
	std::string getInstrumentName(size_t index) const override;
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<io::BinaryContainer> instruments;
	io::BinaryContainer propertySection;
	std::vector<int> ids;
	std::vector<std::string> names;
	uint32_t fileVersion;
};
