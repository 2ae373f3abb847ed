#pragma once
#include <string>
#include "io/abstract_bank_io.h"

class AbstractInstrument;

namespace io
{
// Reads a PMD FF voice file (.ff) as a bank of FM voices; load only.
class FfIO final : public AbstractBankIO
{
public:
	FfIO() : AbstractBankIO("ff", "PMD FF", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;

	// Turns one 25-byte voice record into a new FM instrument named name, owned by the caller.
	static AbstractInstrument* loadInstrument(const BinaryContainer& voice, const std::string& name,
											  std::weak_ptr<InstrumentsManager> instMan, int instNum);
};
}
