#pragma once
#include <cstddef>
#include <stdexcept>
#include <utility>
#include "io/binary_container.h"
#include "io/file_io_error.h"

namespace io
{
// The data cannot be accepted; position is the byte offset the failing check names.
class FileCorruptionError : public FileIOError
{
public:
	FileCorruptionError(FileType type, size_t position)
		: FileIOError("File corruption error", type), position_(position)
	{
	}
	size_t getPosition() const noexcept { return position_; }

private:
	size_t position_;
};

// A file whose model would take more memory than the reader's budget: refused as damaged (no
// real file comes near), but told apart so that the user reads why.
class FileMemoryBudgetError : public FileCorruptionError
{
public:
	FileMemoryBudgetError(FileType type, size_t position, size_t budget)
		: FileCorruptionError(type, position), budget_(budget)
	{
	}
	size_t getBudget() const noexcept { return budget_; }

private:
	size_t budget_;
};

// Runs a reader and turns every refusal that is not yet a file error (a read past the data, a
// value the model refuses) into a corruption error, so that the user always reads the
// program's own words with a position: where reading stopped, or 0 when that is not known.
template <typename Read>
decltype(auto) asFileError(FileType type, Read&& read)
{
	try {
		return read();
	}
	catch (const FileIOError&) {
		throw;
	}
	catch (const ContainerRangeError& e) {
		throw FileCorruptionError(type, e.getPosition());
	}
	catch (const std::logic_error&) {
		throw FileCorruptionError(type, 0);
	}
}
}
