#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include "io/binary_container.h"

namespace io
{
// Handlers of one kind by lower-case extension, with the file-dialog filter texts built as
// they are registered. "All files (*)" stays the last filter of both lists.
template <class Handler>
class FileIOHandlerMap
{
public:
	FileIOHandlerMap()
		: loadFilters_{ ALL_FILES }, saveFilters_{ ALL_FILES }
	{
	}

	// Takes ownership; a handler already under the same extension is replaced and deleted.
	// The signatures are the byte strings one of which every file of the format starts with;
	// a format without a fixed start has none.
	void add(Handler* handler, std::vector<std::string> signatures = {})
	{
		std::unique_ptr<Handler> owned(handler);
		const std::string ext = owned->getExtension();
		for (std::string& signature : signatures) signatures_.emplace_back(std::move(signature), ext);
		const std::string filter = owned->getDescription() + " (*." + ext + ")";
		const bool loadable = owned->isLoadable();
		const bool savable = owned->isSavable();
		handlers_[ext] = std::move(owned);
		if (loadable) addFilter(loadFilters_, loadExtensions_, filter, ext);
		if (savable) addFilter(saveFilters_, saveExtensions_, filter, ext);
	}

	// The handler under exactly this extension, or null.
	const Handler* get(const std::string& ext) const
	{
		auto it = handlers_.find(ext);
		return it == handlers_.end() ? nullptr : it->second.get();
	}

	// The loadable handler whose signature the data starts with, in registration order, or null.
	const Handler* findBySignature(const BinaryContainer& data) const
	{
		for (const auto& [signature, ext] : signatures_) {
			if (signature.empty() || data.size() < signature.size()) continue;
			if (data.readString(0, signature.size()) != signature) continue;
			const Handler* h = get(ext);
			if (h && h->isLoadable()) return h;
		}
		return nullptr;
	}

	bool isLoadable(const std::string& ext) const
	{
		const Handler* h = get(ext);
		return h && h->isLoadable();
	}

	bool isSavable(const std::string& ext) const
	{
		const Handler* h = get(ext);
		return h && h->isSavable();
	}

	std::vector<std::string> getLoadFilterList() const { return loadFilters_; }
	std::vector<std::string> getSaveFilterList() const { return saveFilters_; }
	std::string getLoadExtensionList() const { return loadExtensions_; }
	std::string getSaveExtensionList() const { return saveExtensions_; }

private:
	static constexpr const char* ALL_FILES = "All files (*)";

	std::unordered_map<std::string, std::unique_ptr<Handler>> handlers_;
	std::vector<std::pair<std::string, std::string>> signatures_;  // signature, extension
	std::vector<std::string> loadFilters_;
	std::vector<std::string> saveFilters_;
	std::string loadExtensions_;
	std::string saveExtensions_;

	static void addFilter(std::vector<std::string>& filters, std::string& exts,
						  const std::string& filter, const std::string& ext)
	{
		filters.insert(filters.end() - 1, filter);
		if (filters.size() > 2) exts += " ";
		exts += "*." + ext;
	}
};
}
