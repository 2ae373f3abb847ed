#pragma once
#include <memory>
#include <string>
#include <vector>
#include "io/abstract_bank_io.h"
#include "io/file_io_handler_map.h"

class AbstractInstrument;

namespace io
{
// The process-wide registry of bank file handlers: the native one, which every export uses,
// and the import formats, chosen by the file's extension or signature.
class BankIO
{
public:
	// Built on the first call; GUI thread only.
	static BankIO* getInstance();

	void saveBank(BinaryContainer& container, std::weak_ptr<InstrumentsManager> instMan,
				  const std::vector<int>& instNums) const;
	// Picks the handler as the instrument registry does: by the name's extension, else by the
	// file's signature, else FileTypeUnknownError. The caller owns the bank.
	AbstractBank* loadBank(const BinaryContainer& container, const std::string& path) const;
	// Builds entry index of the bank into the manager; a refusal is a file error and leaves the
	// manager's tables as they were. std::out_of_range for an index past the bank's end.
	AbstractInstrument* loadInstrument(const AbstractBank& bank, size_t index, std::weak_ptr<InstrumentsManager> instMan,
									   int instNum) const;

	std::vector<std::string> getLoadFilterList() const { return handlers_.getLoadFilterList(); }
	std::vector<std::string> getSaveFilterList() const { return handlers_.getSaveFilterList(); }
	std::string getLoadExtensionList() const { return handlers_.getLoadExtensionList(); }
	std::string getSaveExtensionList() const { return handlers_.getSaveExtensionList(); }
	bool isLoadable(const std::string& ext) const { return handlers_.isLoadable(ext); }

private:
	BankIO();
	static std::unique_ptr<BankIO> instance_;
	FileIOHandlerMap<AbstractBankIO> handlers_;
};
}
