#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "io/abstract_module_io.h"
#include "io/file_io_handler_map.h"
#include "io/file_type_unknown_error.h"

namespace io
{
// The process-wide registry of module file handlers. Modules are always saved and loaded
// in the native format, whatever the file is called.
class ModuleIO
{
public:
	// Built on the first call; GUI thread only.
	static ModuleIO* getInstance();

	void saveModule(BinaryContainer& container, std::weak_ptr<Module> mod,
					std::weak_ptr<InstrumentsManager> instMan) const;
	// Fills the module and the instruments manager given, which the caller makes new for
	// this load and puts in place of the open ones only when it returns normally: a load
	// that throws leaves its targets part-filled.
	void loadModule(const BinaryContainer& container, std::weak_ptr<Module> mod,
					std::weak_ptr<InstrumentsManager> instMan) const;

	std::vector<std::string> getLoadFilterList() const { return handlers_.getLoadFilterList(); }
	std::vector<std::string> getSaveFilterList() const { return handlers_.getSaveFilterList(); }
	std::string getLoadExtensionList() const { return handlers_.getLoadExtensionList(); }
	std::string getSaveExtensionList() const { return handlers_.getSaveExtensionList(); }
	// The extension as given: callers lower-case it first.
	bool isLoadable(const std::string& ext) const { return handlers_.isLoadable(ext); }

private:
	ModuleIO();
	static std::unique_ptr<ModuleIO> instance_;
	FileIOHandlerMap<AbstractModuleIO> handlers_;
};

// The handler registered under ext, or std::out_of_range "_Map_base::at".
template <class Handler>
const Handler& handlerFor(const FileIOHandlerMap<Handler>& map, const std::string& ext)
{
	const Handler* h = map.get(ext);
	if (!h) throw std::out_of_range("_Map_base::at");
	return *h;
}

// The text after the last "." of the file's name (after the last "/"), ASCII letters
// lower-cased: the key under which import handlers are registered. Empty when the name has
// no ".", even where a folder name has one.
std::string fileExtensionOf(const std::string& path);
// The file's name without folder and extension: from after the last "/" to the last "."
// after it, or to the end.
std::string fileTitleOf(const std::string& path);

// The handler for a file to import: the one under the extension of the file's name, else the
// one whose signature the file's bytes start with. A file that names no format either way is
// refused as of an unknown type, before any handler reads it.
template <class Handler>
const Handler& importHandlerFor(const FileIOHandlerMap<Handler>& map, const std::string& path,
								const BinaryContainer& data, FileType type)
{
	const Handler* h = map.get(fileExtensionOf(path));
	if (!h || !h->isLoadable()) h = map.findBySignature(data);
	if (!h) throw FileTypeUnknownError(type);
	return *h;
}
}
