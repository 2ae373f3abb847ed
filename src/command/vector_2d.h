#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A grid stored as rows of elements: pattern cell blocks (text per cell) and order blocks
// (pattern numbers). Rows built by the constructor are all of one length; code that fills a
// grid from outside data must keep them so (isRectangular tells).
template <typename T>
class Vector2d
{
public:
	using Row = std::vector<T>;

	Vector2d() = default;
	Vector2d(size_t rows, size_t columns) : rows_(rows, Row(columns)) {}

	size_t rowSize() const noexcept { return rows_.size(); }
	// The length of the first row; 0 for a grid without rows.
	size_t columnSize() const noexcept { return rows_.empty() ? 0 : rows_.front().size(); }
	bool empty() const noexcept { return rows_.empty(); }
	bool isRectangular() const noexcept
	{
		for (const auto& row : rows_) {
			if (row.size() != columnSize()) return false;
		}
		return true;
	}

	Row& operator[](size_t row) { return rows_[row]; }
	const Row& operator[](size_t row) const { return rows_[row]; }
	Row& row(size_t row) { return rows_.at(row); }
	const Row& row(size_t row) const { return rows_.at(row); }
	T& at(size_t row, size_t column) { return rows_.at(row).at(column); }
	const T& at(size_t row, size_t column) const { return rows_.at(row).at(column); }

	void appendRow(const Row& row) { rows_.push_back(row); }
	void appendRow(Row&& row) { rows_.push_back(std::move(row)); }

	typename std::vector<Row>::iterator begin() noexcept { return rows_.begin(); }
	typename std::vector<Row>::iterator end() noexcept { return rows_.end(); }
	typename std::vector<Row>::const_iterator begin() const noexcept { return rows_.begin(); }
	typename std::vector<Row>::const_iterator end() const noexcept { return rows_.end(); }

	friend bool operator==(const Vector2d& a, const Vector2d& b) { return a.rows_ == b.rows_; }
	friend bool operator!=(const Vector2d& a, const Vector2d& b) { return !(a == b); }

private:
	std::vector<Row> rows_;
};
