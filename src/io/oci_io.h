#pragma once
#include <memory>
#include <string>
#include <vector>
#include "io/abstract_instrument_io.h"

namespace io
{
// The native instrument file (.oci): one instrument with every property it uses. Loading
// gives each stored property a free number of its kind in the receiving manager and returns
// the instrument (named as stored, whatever the file is called), not yet added.
class OciIO : public AbstractInstrumentIO
{
public:
	OciIO();
	AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
							 std::weak_ptr<InstrumentsManager> instMan, int instNum) const override;
	void save(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
			  int instNum) const override;
};

// A free number for a property of the record code's kind, not among those already given out
// (taken) while building one instrument; -1 when there is none. The first number of a kind
// comes from the manager's own search (which may reset it for the caller to fill). Samples
// search upwards from one above the last number taken; a further FM arpeggio or pitch takes
// the lowest number that no instrument uses, that holds no edit and that is not taken.
// Shared by the instrument-file and bank readers.
int findFreePropertyNumber(InstrumentsManager& manager, int code, const std::vector<int>& taken);
}
