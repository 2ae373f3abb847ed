#pragma once
#include <memory>
#include <vector>
#include "io/bank.h"
#include "io/wopn_file.h"

// The instruments of a WOPN bank file that hold a voice, melodic banks first, each bank's
// by program number. The bank owns the parsed file its entries point into.
class WopnBank final : public AbstractBank
{
public:
	// Takes ownership of file, also when construction fails.
	explicit WopnBank(io::WOPNFile* file);
	size_t getNumInstruments() const override { return entries.size(); }
	// "M" or "P", then bank MSB, bank LSB and program as three digits: M000:000:000.
	std::string getInstrumentIdentifier(size_t index) const override;
	std::string getInstrumentName(size_t index) const override;
	AbstractInstrument* loadInstrument(size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const override;

	struct WOPNDeleter
	{
		void operator()(io::WOPNFile* f) const { io::wopn::freeFile(f); }
	};

	struct InstEntry
	{
		const io::WOPNInstrument* data;
		unsigned percussive : 1;
		unsigned bankMsb : 7;
		unsigned bankLsb : 7;
		unsigned program : 7;
	};

private:
	std::unique_ptr<io::WOPNFile, WOPNDeleter> file;
	std::vector<InstEntry> entries;
};
