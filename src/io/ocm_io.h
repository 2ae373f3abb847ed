#pragma once
#include <memory>
#include "io/abstract_module_io.h"

namespace io
{
// The native module file (.ocm): texts, mixer, instruments with the properties they use,
// grooves and every song.
//
// load fills the module and the instruments manager it is given and stops at the first
// fault, leaving whatever it had built in them. Callers therefore pass a new module and an
// emptied manager made for this load, and put them in place of the open ones only when load
// returns normally; a failed load then leaves the open module and instruments untouched.
//
// save checks first that everything fits its field (songs, bookmarks and key signatures
// counted in 8 bits, mixer levels in a signed byte of tenths of a dB, grooves) and throws
// std::length_error or std::out_of_range, appending nothing, when it does not.
class OcmIO : public AbstractModuleIO
{
public:
	OcmIO();
	void load(const BinaryContainer& container, std::weak_ptr<Module> mod,
			  std::weak_ptr<InstrumentsManager> instMan) const override;
	void save(BinaryContainer& container, std::weak_ptr<Module> mod,
			  std::weak_ptr<InstrumentsManager> instMan) const override;
};
}
