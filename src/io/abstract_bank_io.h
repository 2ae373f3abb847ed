#pragma once
#include <memory>
#include <string>
#include <vector>
#include "io/binary_container.h"
#include "io/file_unsupported_error.h"

class InstrumentsManager;
class AbstractBank;

namespace io
{
// Handler of one bank file format, picked by its lower-case extension.
class AbstractBankIO
{
public:
	AbstractBankIO(const std::string& ext, const std::string& desc, bool loadable, bool savable)
		: extension_(ext), description_(desc), loadable_(loadable), savable_(savable)
	{
	}
	virtual ~AbstractBankIO() = default;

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
