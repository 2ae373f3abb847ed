#pragma once
#include <memory>
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/file_format_handler.h"
#include "io/file_unsupported_error.h"

class InstrumentsManager;
class AbstractBank;

namespace io
{
// Handler of one bank file format, picked by its lower-case extension.
class AbstractBankIO : public FileFormatHandler
{
public:
	using FileFormatHandler::FileFormatHandler;

	// Returns a new bank owned by the caller.
	virtual AbstractBank* load(const BinaryContainer& container) const
	{
		throw FileUnsupportedError(FileType::Bank);
	}
	virtual void save(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
					  const std::vector<int>& instNums) const
	{
		throw FileUnsupportedError(FileType::Bank);
	}
};
}
