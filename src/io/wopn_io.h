#pragma once
#include "io/abstract_bank_io.h"

namespace io
{
// Reads a WOPN bank (.wopn) file; load only.
class WopnIO final : public AbstractBankIO
{
public:
	WopnIO() : AbstractBankIO("wopn", "WOPN bank", true, false) {}
	AbstractBank* load(const BinaryContainer& container) const override;
};
}
