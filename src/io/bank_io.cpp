#include "io/bank_io.h"
#include "io/module_io.h"
#include "io/ocb_io.h"
#include "io/dat_io.h"
#include "io/ff_io.h"
#include "io/p86_io.h"
#include "io/pmb_io.h"
#include "io/ppc_io.h"
#include "io/pps_io.h"
#include "io/pvi_io.h"
#include "io/pzi_io.h"
#include "io/wopn_io.h"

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
	handlers_.add(new WopnIO());
	handlers_.add(new FfIO());
	handlers_.add(new PpcIO());
	handlers_.add(new P86IO());
	handlers_.add(new PpsIO());
	handlers_.add(new PviIO());
	handlers_.add(new PziIO());
	handlers_.add(new DatIO());
	handlers_.add(new PmbIO());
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
