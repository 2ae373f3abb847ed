#include "io/bank_io.h"
#include "io/module_io.h"
#include "io/ocb_io.h"

namespace io
{
std::unique_ptr<BankIO> BankIO::instance_;

BankIO* BankIO::getInstance()
{
	if (!instance_) instance_.reset(new BankIO());
	return instance_.get();
}

// Registration order is the order of the file-dialog filters.
BankIO::BankIO()
{
	handlers_.add(new OcbIO());
}

void BankIO::saveBank(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
					  const std::vector<int>& instNums) const
{
	handlerFor(handlers_, "ocb").save(container, instMan, instNums);
}

AbstractBank* BankIO::loadBank(const BinaryContainer& container, const std::string& path) const
{
	return handlerFor(handlers_, fileExtensionOf(path)).load(container);
}
}
