/*
 * Gives module formats a load and a save that both refuse with FileUnsupportedError, so a handler
 * overrides just the directions its format supports and a call to the other one fails loudly
 * instead of doing nothing.
 */
#pragma once
#include <memory>
#include <string>
#include "io/binary_container.h"
#include "io/file_format_handler.h"
#include "io/file_unsupported_error.h"

class Module;
class InstrumentsManager;

namespace io
{
// Handler of one module file format, picked by its lower-case extension.
class AbstractModuleIO : public FileFormatHandler
{
public:
	using FileFormatHandler::FileFormatHandler;

	virtual void load(const BinaryContainer& container, std::weak_ptr<Module> mod,
					  std::weak_ptr<InstrumentsManager> instMan) const
	{
		throw FileUnsupportedError(FileType::Module);
	}
	virtual void save(BinaryContainer& container, std::weak_ptr<Module> mod,
					  std::weak_ptr<InstrumentsManager> instMan) const
	{
		throw FileUnsupportedError(FileType::Module);
	}
};
}
