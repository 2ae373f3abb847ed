#pragma once
#include <memory>
#include <string>
#include "io/binary_container.h"
#include "io/file_unsupported_error.h"

class InstrumentsManager;
class AbstractInstrument;

namespace io
{
// Handler of one instrument file format, picked by its lower-case extension.
class AbstractInstrumentIO
{
public:
	AbstractInstrumentIO(const std::string& ext, const std::string& desc, bool loadable, bool savable)
		: extension_(ext), description_(desc), loadable_(loadable), savable_(savable)
	{
	}
	virtual ~AbstractInstrumentIO() = default;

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

	std::string getExtension() const { return extension_; }
	std::string getDescription() const { return description_; }
	bool isLoadable() const { return loadable_; }
	bool isSavable() const { return savable_; }

private:
	std::string extension_;
	std::string description_;
	bool loadable_;
	bool savable_;
};
}
