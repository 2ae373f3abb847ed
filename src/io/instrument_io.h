#pragma once
#include <memory>
#include <string>
#include <vector>
#include "io/abstract_instrument_io.h"
#include "io/file_io_handler_map.h"

namespace io
{
// The process-wide registry of instrument file handlers: the native one, which every save
// uses, and the import formats, chosen by the file's extension or signature.
class InstrumentIO
{
public:
	// Built on the first call; GUI thread only.
	static InstrumentIO* getInstance();

	void saveInstrument(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan, int instNum) const;
	// Picks the handler by the lower-cased extension of the file's name, or, for a name without
	// a registered extension, by the signature the bytes start with (FileTypeUnknownError when
	// neither names a format, before anything is read), and names the instrument after the
	// file where the format stores no name. The caller owns the result.
	AbstractInstrument* loadInstrument(const BinaryContainer& container, const std::string& path,
									   std::weak_ptr<InstrumentsManager> instMan, int instNum) const;

	std::vector<std::string> getLoadFilterList() const { return handlers_.getLoadFilterList(); }
	std::vector<std::string> getSaveFilterList() const { return handlers_.getSaveFilterList(); }
	std::string getLoadExtensionList() const { return handlers_.getLoadExtensionList(); }
	std::string getSaveExtensionList() const { return handlers_.getSaveExtensionList(); }
	bool isLoadable(const std::string& ext) const { return handlers_.isLoadable(ext); }

private:
	InstrumentIO();
	static std::unique_ptr<InstrumentIO> instance_;
	FileIOHandlerMap<AbstractInstrumentIO> handlers_;
};
}
