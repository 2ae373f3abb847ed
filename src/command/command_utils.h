#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include "command/vector_2d.h"
#include "module/song.h"
#include "module/sound_source.h"

class InstrumentsManager;

// The pieces shared by the pattern block commands. A pattern cell block is text, one row per
// step and 11 columns per track (note, instrument, volume, then id and value of the four
// effects), running on from the begin column through consecutive tracks.
namespace command_utils
{
constexpr int TRACK_COLUMN_COUNT = 11;

enum class CellKind
{
	Note,
	Instrument,
	Volume,
	EffectId,
	EffectValue,
};

// Kind of column 0-10 of a track; columns 3-10 are effect (column - 3) / 2.
CellKind cellKind(int column) noexcept;
inline int effectIndex(int column) noexcept { return (column - 3) / 2; }
// std::out_of_range for a column outside 0-10: a step's effect slots are not range-checked.
inline void checkColumn(int column)
{
	if (column < 0 || column >= TRACK_COLUMN_COUNT) throw std::out_of_range("Invalid pattern column");
}

// The FM volume view in which 00 is the quietest: 127 - v below 128; its own inverse.
inline int reverseFMVolume(int v) noexcept { return v < 128 ? 127 - v : v; }

// A value typed as two hex digits arrives as two commands. The first entry takes the digit of
// the command that follows it at once when that one is the second entry of the same cell
// (follows); either way the first entry is closed then. True when the value took the digit.
inline bool takeSecondDigit(bool& isSecondEntry, bool follows, int& value, int digit) noexcept
{
	const bool open = !isSecondEntry;
	isSecondEntry = true;
	if (!open || !follows) return false;
	value = value * 16 + digit;
	return true;
}

// Columns from (beginTrack, beginColumn) to (endTrack, endColumn), both included; 0 when the
// end lies before the begin.
size_t calculateColumnSize(int beginTrack, int beginColumn, int endTrack, int endColumn);

// The text of one cell of a step, as a block holds it.
std::string getCellText(const Step& step, int column);
// Writes a block text into a cell: number columns are read as std::stoi reads them
// (std::invalid_argument / std::out_of_range), id columns are copied.
void setCellText(Step& step, int column, const std::string& text);
// Empties one cell: -1 for numbers, "--" for effect ids.
void eraseCell(Step& step, int column);

// Visits the cells of a block laid at (beginTrack, beginColumn) of step beginStep at order
// beginOrder. A row that reaches the effective length of a track's pattern carries on at step
// 0 of the next order; past the last order the walk stops.
// visit(row, element, step, column, track, order, stepIndex).
template <typename RowLength, typename Visit>
void walkBlockAt(Song& song, size_t rows, RowLength rowLength, int beginTrack, int beginColumn,
				 int beginOrder, int beginStep, Visit visit)
{
	checkColumn(beginColumn);
	int order = beginOrder;
	int step = beginStep;
	for (size_t r = 0; r < rows; ++r, ++step) {
		int track = beginTrack;
		int column = beginColumn;
		const size_t length = rowLength(r);
		for (size_t k = 0; k < length; ++k) {
			Track& t = song.getTrack(track);
			if (step >= static_cast<int>(t.getPatternFromOrderNumber(order).getSize())) {
				++order;
				if (order >= static_cast<int>(t.getOrderSize())) return;
				step = 0;
			}
			visit(r, k, t.getPatternFromOrderNumber(order).getStep(step), column, track, order, step);
			if (++column == TRACK_COLUMN_COUNT) {
				column = 0;
				++track;
			}
		}
	}
}

// The same walk for visitors that need no position: visit(row, element, step, column).
template <typename RowLength, typename Visit>
void walkBlock(Song& song, size_t rows, RowLength rowLength, int beginTrack, int beginColumn,
			   int beginOrder, int beginStep, Visit visit)
{
	walkBlockAt(song, rows, rowLength, beginTrack, beginColumn, beginOrder, beginStep,
				[&visit](size_t r, size_t k, Step& step, int column, int, int, int) { visit(r, k, step, column); });
}

// The cells a block edit wrote, each with its text from before, in the order written. Undo
// puts them back in reverse at the recorded positions: a break the edit wrote or erased moves
// where the walk's later rows fall, so walking again would reach other steps.
class CellJournal
{
public:
	void clear() { entries_.clear(); }
	bool empty() const noexcept { return entries_.empty(); }
	void record(const Step& step, int column, int track, int order, int stepIndex);
	void restore(Song& song) const;

private:
	struct Entry
	{
		int track;
		int order;
		int step;
		int column;
		std::string before;
	};
	std::vector<Entry> entries_;
};

// Visits width consecutive columns of one step from (beginTrack, beginColumn) at the order,
// with no order advance: visit(element, step, column).
template <typename Visit>
void forEachColumn(Song& song, int beginTrack, int beginColumn, size_t width, int order, int step, Visit visit)
{
	checkColumn(beginColumn);
	int track = beginTrack;
	int column = beginColumn;
	for (size_t k = 0; k < width; ++k) {
		visit(k, song.getTrack(track).getPatternFromOrderNumber(order).getStep(step), column);
		if (++column == TRACK_COLUMN_COUNT) {
			column = 0;
			++track;
		}
	}
}

// True when steps up to endStep lie below the effective length of every pattern that the block's
// columns touch at the order, so that addressing its steps directly matches the block walk.
bool fitsInOrder(Song& song, int beginTrack, int beginColumn, size_t width, int order, int endStep);

// The value of a number column (note, instrument, volume, effect value) and its setter.
int getCellNumber(const Step& step, int column);
void setCellNumber(Step& step, int column, int value);
// -1 in a number column, "--" in an id column.
bool isEmptyCell(const Step& step, int column);

// Snapshot of a block of height rows and width columns; cells the walk does not reach stay "".
Vector2d<std::string> getPreviousCells(Song& song, size_t width, size_t height, int beginTrack,
									   int beginColumn, int beginOrder, int beginStep);
// Writes a block back along the same walk; parse errors propagate at the failing cell.
void restorePattern(Song& song, const Vector2d<std::string>& cells, int beginTrack,
					int beginColumn, int beginOrder, int beginStep);

// Reads a whole text as a decimal int ("-" and digits only); false for anything else.
bool parseCellNumber(const std::string& text, int& value) noexcept;
// True when a block from outside (the clipboard) may be pasted at beginColumn: rows of equal
// length, a begin column of 0-10, and every cell in range for its column: notes -7 to 95,
// instruments, volumes and effect values 0-255 (-1 empty everywhere), effect ids "--" or two
// characters of 0-9 and A-Z, as typing stores them. Numbers must be whole decimal texts.
bool isValidPastedBlock(const Vector2d<std::string>& cells, int beginColumn);

// The instrument a note entry writes: the current instrument when its slot holds an
// instrument of the track's sound source, else -1 (none, an empty slot included).
int instrumentForNoteEntry(const InstrumentsManager& manager, int currentInstrument, SoundSource trackSource);
}
