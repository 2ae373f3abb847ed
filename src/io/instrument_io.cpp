#include "io/instrument_io.h"
#include <functional>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/module_io.h"
#include "io/native_file.h"
#include "io/oci_io.h"
#include "io/dmp_io.h"
#include "io/ins_io.h"
#include "io/opni_io.h"
#include "io/spb_io.h"
#include "io/tfi_io.h"
#include "io/vgi_io.h"
#include "io/y12_io.h"

namespace io
{
std::unique_ptr<InstrumentIO> InstrumentIO::instance_;

InstrumentIO* InstrumentIO::getInstance()
{
	if (!instance_) instance_.reset(new InstrumentIO());
	return instance_.get();
}

// Registration order is the order of the file-dialog filters. The formats whose files start
// with a fixed signature are also found by it, for a file whose name has no known extension.
InstrumentIO::InstrumentIO()
{
	handlers_.add(new OciIO(), { std::string(INSTRUMENT_MAGIC, NATIVE_MAGIC_SIZE) });
	handlers_.add(new DmpIO());
	handlers_.add(new TfiIO());
	handlers_.add(new VgiIO());
	handlers_.add(new OpniIO(), { std::string("WOPN2-INST\0", 11), std::string("WOPN2-IN2T\0", 11) });
	handlers_.add(new Y12IO());
	handlers_.add(new InsIO(), { "MVSI" });
	handlers_.add(new RawAdpcmIO());
}

void InstrumentIO::saveInstrument(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
								  int instNum) const
{
	handlerFor(handlers_, "oci").save(container, instMan, instNum);
}

AbstractInstrument* InstrumentIO::loadInstrument(const BinaryContainer& container, const std::string& path,
												 std::weak_ptr<InstrumentsManager> instMan, int instNum) const
{
	// A reader writes the properties it reads into the manager's tables as it goes; a file it
	// refuses part-way must leave them as they were.
	std::shared_ptr<InstrumentsManager> manager = instMan.lock();
	const std::function<void()> restore = manager ? manager->keepAllPropertyContents() : std::function<void()>();
	try {
		const AbstractInstrumentIO& handler = importHandlerFor(handlers_, path, container, FileType::Instrument);
		return asFileError(FileType::Instrument,
						   [&] { return handler.load(container, fileTitleOf(path), instMan, instNum); });
	}
	catch (...) {
		if (restore) restore();
		throw;
	}
}
}
