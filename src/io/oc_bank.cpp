/*
 * Lists the instruments of a native bank and hands a chosen one's stored record, with the property
 * section and the file version, to OcbIO for decoding.
 */
#include "io/oc_bank.h"
#include <stdexcept>
#include "io/ocb_io.h"

OcBank::OcBank(const std::vector<int>& ids, const std::vector<std::string>& names,
			   const std::vector<io::BinaryContainer>& instruments, const io::BinaryContainer& propertySection,
			   uint32_t fileVersion)
	: instruments(instruments), propertySection(propertySection), ids(ids), names(names), fileVersion(fileVersion)
{
}

OcBank::OcBank(const std::vector<int>& ids, const std::vector<std::string>& names)
	: ids(ids), names(names), fileVersion(0)
{
}

size_t OcBank::getNumInstruments() const
{
	return ids.size();
}

std::string OcBank::getInstrumentIdentifier(size_t index) const
{
	return std::to_string(ids.at(index));
}

std::string OcBank::getInstrumentName(size_t index) const
{
	return names.at(index);
}

AbstractInstrument* OcBank::loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	// Compares with the records, not the ids: a bank built by the list-only constructor has
	// entries to show but no records, so each load from it ends here.
	if (index >= instruments.size()) throw std::out_of_range("No instrument record at this bank index");
	return io::OcbIO::loadInstrument(instruments[index], propertySection, instMan, instNum, fileVersion);
}
