#include "io/bank_io.h"
#include "io/module_io.h"
#include "io/native_file.h"
#include <functional>
#include <stdexcept>
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/file_corruption_error.h"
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

// Registration order is the order of the file-dialog filters. The formats whose files start
// with a fixed signature are also found by it, for a file whose name has no known extension.
BankIO::BankIO()
{
	handlers_.add(new OcbIO(), { std::string(BANK_MAGIC, NATIVE_MAGIC_SIZE) });
	handlers_.add(new WopnIO(), { std::string("WOPN2-BANK\0", 11), std::string("WOPN2-B2NK\0", 11) });
	handlers_.add(new FfIO());
	handlers_.add(new PpcIO(), { "ADPCM DATA for  PMD ver.4.4-  " });
	handlers_.add(new P86IO(), { std::string("PCM86 DATA\n\0", 12) });
	handlers_.add(new PpsIO());
	handlers_.add(new PviIO(), { "PVI1", "PVI2" });
	handlers_.add(new PziIO(), { "PZI0", "PZI1" });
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
	const AbstractBankIO& handler = importHandlerFor(handlers_, path, container, FileType::Bank);
	return asFileError(FileType::Bank, [&] { return handler.load(container); });
}

AbstractInstrument* BankIO::loadInstrument(const AbstractBank& bank, size_t index,
										   std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	if (index >= bank.getNumInstruments()) throw std::out_of_range("No instrument at this bank index");
	std::shared_ptr<InstrumentsManager> manager = instMan.lock();
	if (!manager) throw std::invalid_argument("No instruments manager");
	// An entry that fails part-way must not leave the properties it read in the tables.
	const std::function<void()> restore = manager->keepAllPropertyContents();
	try {
		return asFileError(FileType::Bank, [&] { return bank.loadInstrument(index, instMan, instNum); });
	}
	catch (...) {
		restore();
		throw;
	}
}
}
