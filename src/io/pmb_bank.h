#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "io/bank.h"

// The samples of an FM Towns PMB file, encoded to ADPCM-B, with their 8-byte names.
class PmbBank final : public AbstractBank
{
public:
	PmbBank(const std::vector<int>& ids, const std::vector<std::string>& names,
			const std::vector<std::vector<uint8_t>>& samples);
	size_t getNumInstruments() const override { return ids.size(); }
	std::string getInstrumentIdentifier(size_t index) const override;
	std::string getInstrumentName(size_t index) const override;
	void setInstrumentName(size_t index, const std::string& name);
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

private:
	std::vector<int> ids;
	std::vector<std::string> names;
	std::vector<std::vector<uint8_t>> samples;
};
