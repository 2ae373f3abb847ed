#pragma once

#include <cstddef>
#include <deque>
#include <QString>

// The most recently opened or saved module paths, newest first, without duplicates.
class FileHistory
{
public:
	// Moves the path to the front (or puts it there), keeping at most eight entries.
	void addFile(const QString& path);
	void clearHistory();
	// Entry n, 0 being the newest; throws std::out_of_range when n is not below size().
	QString at(std::size_t n) const;
	std::size_t size() const;
	bool empty() const;

private:
	std::deque<QString> history_;
};
