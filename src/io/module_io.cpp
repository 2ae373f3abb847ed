/*
 * Passes module saves and loads to one registered handler, and splits file paths into extension
 * and title. Both save and load look up the fixed key "ocm", so the handler added in the
 * constructor must be filed under it, or handlerFor throws.
 */
#include "io/module_io.h"
#include <stdexcept>
#include <utility>
#include "io/file_corruption_error.h"
#include "io/ocm_io.h"

namespace io
{
std::unique_ptr<ModuleIO> ModuleIO::instance_;

ModuleIO* ModuleIO::getInstance()
{
	// Plain new is needed because std::make_unique cannot reach the private constructor.
	if (!instance_) instance_.reset(new ModuleIO());
	return instance_.get();
}

ModuleIO::ModuleIO()
{
	handlers_.add(new OcmIO());
}

void ModuleIO::saveModule(BinaryContainer& container, std::weak_ptr<Module> mod,
						  std::weak_ptr<InstrumentsManager> instMan) const
{
	handlerFor(handlers_, "ocm").save(container, mod, instMan);
}

void ModuleIO::loadModule(const BinaryContainer& container, std::weak_ptr<Module> mod,
						  std::weak_ptr<InstrumentsManager> instMan) const
{
	asFileError(FileType::Module, [&] { handlerFor(handlers_, "ocm").load(container, mod, instMan); });
}

namespace
{
// Where the file's name starts (after the last "/") and where its extension's dot stands
// (npos when the name has none).
std::pair<size_t, size_t> nameAndDotOf(const std::string& path)
{
	const size_t slash = path.find_last_of('/');
	const size_t begin = slash == std::string::npos ? 0 : slash + 1;
	const size_t dot = path.find_last_of('.');
	// In "a.b/song" the last dot lies before the name, which starts at 4, so it counts as none. In
	// "a/.ocm" the dot at 2 is kept and the title comes out empty.
	return { begin, dot == std::string::npos || dot < begin ? std::string::npos : dot };
}
}

std::string fileExtensionOf(const std::string& path)
{
	const size_t dot = nameAndDotOf(path).second;
	std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
	for (char& c : ext) {
		if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
	}
	return ext;
}

std::string fileTitleOf(const std::string& path)
{
	const auto [begin, dot] = nameAndDotOf(path);
	const size_t end = dot == std::string::npos ? path.size() : dot;
	return path.substr(begin, end - begin);
}
}
