#pragma once
#include <string>

namespace io
{
// What every file-format handler tells its registry: the lower-case extension it is picked by,
// the description its file-dialog filter shows, and whether it reads and writes the format.
class FileFormatHandler
{
public:
	FileFormatHandler(const std::string& ext, const std::string& desc, bool loadable, bool savable)
		: extension_(ext), description_(desc), loadable_(loadable), savable_(savable)
	{
	}
	virtual ~FileFormatHandler() = default;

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
