#pragma once
#include <memory>
#include <string>
#include "io/binary_container.h"
#include "io/file_unsupported_error.h"

class Module;
class InstrumentsManager;

namespace io
{
// Handler of one module file format, picked by its lower-case extension.
class AbstractModuleIO
{
public:
	AbstractModuleIO(const std::string& ext, const std::string& desc, bool loadable, bool savable)
		: extension_(ext), description_(desc), loadable_(loadable), savable_(savable)
	{
	}
	virtual ~AbstractModuleIO() = default;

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
