#pragma once
#include <memory>
#include <string>
#include "io/binary_container.h"
#include "io/file_format_handler.h"
#include "io/file_unsupported_error.h"

class InstrumentsManager;
class AbstractInstrument;

namespace io
{
// Handler of one instrument file format, picked by its lower-case extension.
class AbstractInstrumentIO : public FileFormatHandler
{
public:
	using FileFormatHandler::FileFormatHandler;

	// Returns a new instrument numbered instNum, owned by the caller; formats that store no
	// name use the given one.
	virtual AbstractInstrument* load(const BinaryContainer& container, const std::string& name,
									 std::weak_ptr<InstrumentsManager> instMan, int instNum) const
	{
		throw FileUnsupportedError(FileType::Instrument);
	}
	virtual void save(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
					  int instNum) const
	{
		throw FileUnsupportedError(FileType::Instrument);
	}
};
}
