#include "configuration/file_history.h"

#include <algorithm>

namespace
{
constexpr std::size_t MAX_ENTRIES = 8;
}

void FileHistory::addFile(const QString& path)
{
	// Exact comparison: paths differing in case or separators are different files to us.
	auto it = std::find(history_.begin(), history_.end(), path);
	if (it != history_.end()) history_.erase(it);
	history_.push_front(path);
	if (history_.size() > MAX_ENTRIES) history_.pop_back();
}

void FileHistory::clearHistory()
{
	history_.clear();
}

QString FileHistory::at(std::size_t n) const
{
	return history_.at(n);
}

std::size_t FileHistory::size() const
{
	return history_.size();
}

bool FileHistory::empty() const
{
	return history_.empty();
}
