/*
 * Reads, writes, checks and saves pattern cells for the block commands. cellKind maps a column to
 * its kind, and the accessors switch on that to reach the right field of a Step, either as text or
 * as a plain number. Snapshots travel as text through getPreviousCells and restorePattern, which
 * follow the same block walk, while CellJournal remembers exact positions instead. Blocks from
 * outside are meant to pass isValidPastedBlock before setCellText parses them.
 */
#include "command/command_utils.h"

#include <charconv>
#include <initializer_list>
#include "instrument/instruments_manager.h"
#include "module/effect.h"
#include "module/step.h"

namespace command_utils
{
// From column 3 on, odd columns hold ids and even ones values: 5 is the id of effect 1 and 6 its
// value. The range is not checked, so 11 would pass for an id column.
CellKind cellKind(int column) noexcept
{
	switch (column) {
	case 0: return CellKind::Note;
	case 1: return CellKind::Instrument;
	case 2: return CellKind::Volume;
	default: return (column % 2) ? CellKind::EffectId : CellKind::EffectValue;
	}
}

size_t calculateColumnSize(int beginTrack, int beginColumn, int endTrack, int endColumn)
{
	// From track 1 column 9 to track 2 column 2 this gives 11 * 1 + 2 - 9 + 1 = 5, namely columns
	// 9, 10, 0, 1 and 2. The wide type keeps the product from overflowing.
	const long long n = static_cast<long long>(TRACK_COLUMN_COUNT) * (static_cast<long long>(endTrack) - beginTrack)
						+ endColumn - beginColumn + 1;
	return n > 0 ? static_cast<size_t>(n) : 0;
}

std::string getCellText(const Step& step, int column)
{
	switch (cellKind(column)) {
	case CellKind::Note: return std::to_string(step.getNoteNumber());
	case CellKind::Instrument: return std::to_string(step.getInstrumentNumber());
	case CellKind::Volume: return std::to_string(step.getVolume());
	case CellKind::EffectId: return step.getEffectID(effectIndex(column));
	case CellKind::EffectValue: return std::to_string(step.getEffectValue(effectIndex(column)));
	}
	return std::string();
}

// The number is parsed before the setter is called, so a text that throws leaves the cell as it
// was.
void setCellText(Step& step, int column, const std::string& text)
{
	switch (cellKind(column)) {
	case CellKind::Note: step.setNoteNumber(std::stoi(text)); break;
	case CellKind::Instrument: step.setInstrumentNumber(std::stoi(text)); break;
	case CellKind::Volume: step.setVolume(std::stoi(text)); break;
	case CellKind::EffectId: step.setEffectID(effectIndex(column), text); break;
	case CellKind::EffectValue: step.setEffectValue(effectIndex(column), std::stoi(text)); break;
	}
}

bool fitsInOrder(Song& song, int beginTrack, int beginColumn, size_t width, int order, int endStep)
{
	// Without this exit, a width of 0 at column 0 would wrap the unsigned subtraction below to a
	// huge track count.
	if (width == 0) return true;
	// Five columns from column 9 end at (9 + 5 - 1) / 11 = 1, so the begin track and the one after
	// it are tested.
	const size_t lastTrack = (static_cast<size_t>(beginColumn) + width - 1) / TRACK_COLUMN_COUNT;
	for (size_t t = 0; t <= lastTrack; ++t) {
		const Pattern& pattern = song.getTrack(beginTrack + static_cast<int>(t)).getPatternFromOrderNumber(order);
		if (endStep >= static_cast<int>(pattern.getSize())) return false;
	}
	return true;
}

int getCellNumber(const Step& step, int column)
{
	switch (cellKind(column)) {
	case CellKind::Note: return step.getNoteNumber();
	case CellKind::Instrument: return step.getInstrumentNumber();
	case CellKind::Volume: return step.getVolume();
	case CellKind::EffectValue: return step.getEffectValue(effectIndex(column));
	// An effect id has no number, so it reads as -1 just like an empty cell; isEmptyCell therefore
	// tests ids separately.
	default: return -1;
	}
}

void setCellNumber(Step& step, int column, int value)
{
	switch (cellKind(column)) {
	case CellKind::Note: step.setNoteNumber(value); break;
	case CellKind::Instrument: step.setInstrumentNumber(value); break;
	case CellKind::Volume: step.setVolume(value); break;
	case CellKind::EffectValue: step.setEffectValue(effectIndex(column), value); break;
	default: break;
	}
}

bool isEmptyCell(const Step& step, int column)
{
	if (cellKind(column) == CellKind::EffectId) return step.getEffectID(effectIndex(column)) == Step::EFF_ID_NONE;
	return getCellNumber(step, column) == -1;
}

void eraseCell(Step& step, int column)
{
	switch (cellKind(column)) {
	case CellKind::Note: step.setNoteNumber(-1); break;
	case CellKind::Instrument: step.setInstrumentNumber(-1); break;
	case CellKind::Volume: step.setVolume(-1); break;
	case CellKind::EffectId: step.setEffectID(effectIndex(column), Step::EFF_ID_NONE); break;
	case CellKind::EffectValue: step.setEffectValue(effectIndex(column), -1); break;
	}
}

Vector2d<std::string> getPreviousCells(Song& song, size_t width, size_t height, int beginTrack,
									   int beginColumn, int beginOrder, int beginStep)
{
	checkColumn(beginColumn);
	Vector2d<std::string> cells(height, width);
	// The begin column is checked even for a block without columns, but such a block needs no
	// walk.
	if (!width) return cells;
	walkBlock(song, height, [width](size_t) { return width; }, beginTrack, beginColumn, beginOrder, beginStep,
			  [&cells](size_t r, size_t k, Step& step, int column) { cells[r][k] = getCellText(step, column); });
	return cells;
}

// Each row supplies its own length here. The cells land where the snapshot found them only if the
// walk meets the same pattern lengths and order count as it did then.
void restorePattern(Song& song, const Vector2d<std::string>& cells, int beginTrack,
					int beginColumn, int beginOrder, int beginStep)
{
	walkBlock(song, cells.rowSize(), [&cells](size_t r) { return cells[r].size(); },
			  beginTrack, beginColumn, beginOrder, beginStep,
			  [&cells](size_t r, size_t k, Step& step, int column) { setCellText(step, column, cells[r][k]); });
}

// Must be called before the cell is written, since it reads the text from the step as it stands.
void CellJournal::record(const Step& step, int column, int track, int order, int stepIndex)
{
	entries_.push_back({ track, order, stepIndex, column, getCellText(step, column) });
}

void CellJournal::restore(Song& song) const
{
	// When a cell was recorded twice, going backwards writes its oldest text last, which is the
	// one that must remain.
	for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
		Step& step = song.getTrack(it->track).getPatternFromOrderNumber(it->order).getStep(it->step);
		setCellText(step, it->column, it->before);
	}
}

bool parseCellNumber(const std::string& text, int& value) noexcept
{
	if (text.empty()) return false;
	const char* first = text.data();
	const char* last = first + text.size();
	const auto res = std::from_chars(first, last, value);
	// Parsing stops at the first character that does not fit, so "12a" leaves the end pointer
	// short of last and is refused, whereas std::stoi would accept it as 12.
	return res.ec == std::errc() && res.ptr == last;
}

namespace
{
bool inRangeOrEmpty(int v, int lo, int hi) noexcept
{
	return v == -1 || (lo <= v && v <= hi);
}

// Any id the editor lets a user type: two characters of 0-9 and A-Z. Playback treats an id
// the effect table does not know as it does when typed, so only the characters matter here.
bool isStorableEffectId(const std::string& id) noexcept
{
	if (id == Step::EFF_ID_NONE) return true;
	if (id.size() != 2) return false;
	const auto typable = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
	return typable(id[0]) && typable(id[1]);
}

bool isValidCell(const std::string& text, int column) noexcept
{
	const CellKind kind = cellKind(column);
	if (kind == CellKind::EffectId) return isStorableEffectId(text);
	int v = 0;
	if (!parseCellNumber(text, v)) return false;
	switch (kind) {
	// The empty mark -1 already lies within this range, so notes need no separate test for it.
	case CellKind::Note: return Step::NOTE_KEY_CUT <= v && v <= 95;
	// Typing stores two hex digits, so 128-255 are a user's own cells too.
	case CellKind::Instrument: return inRangeOrEmpty(v, 0, 255);
	default: return inRangeOrEmpty(v, 0, 255);
	}
}
}

bool isValidPastedBlock(const Vector2d<std::string>& cells, int beginColumn)
{
	if (beginColumn < 0 || beginColumn >= TRACK_COLUMN_COUNT) return false;
	if (!cells.isRectangular()) return false;
	for (const auto& row : cells) {
		int column = beginColumn;
		for (const auto& text : row) {
			if (!isValidCell(text, column)) return false;
			// Column 10 is followed by column 0 of the next track, so a row starting at column 9
			// is checked as value, note, instrument and so on... the kinds repeat every 11 cells.
			column = (column + 1) % TRACK_COLUMN_COUNT;
		}
	}
	return true;
}

int instrumentForNoteEntry(const InstrumentsManager& manager, int currentInstrument, SoundSource trackSource)
{
	// No selection is turned away before the manager is asked, so -1 never reaches it as a slot
	// number.
	if (currentInstrument == -1) return -1;
	const auto inst = manager.getInstrumentSharedPtr(currentInstrument);
	if (!inst) return -1;
	return inst->getSoundSource() == trackSource ? currentInstrument : -1;
}
}
