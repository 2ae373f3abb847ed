#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <QString>
#include "command/vector_2d.h"
#include "gui/pattern_editor/pattern_position.h"
#include "gui/pattern_editor/pattern_selection.h"

// The pattern clipboard text: "PATTERN_COPY:" (after a cut "PATTERN_CUT:"), the start column,
// width and height each followed by a comma, then width x height cell texts row by row joined
// by single commas. A row runs over the columns of consecutive track numbers (column 10 of a
// track is followed by column 0 of the next).
namespace pattern_clipboard
{
inline constexpr int TRACK_COLUMNS = 11;

// Text of one cell in the block walk: track number, column 0-10, step.
using CellReader = std::function<std::string(int track, int column, int step)>;

// The text of the block from (leftTrack, leftColumn) to (rightTrack, rightColumn) over the
// steps topStep..bottomStep, with track numbers (hidden tracks between are part of it).
QString encode(int leftTrack, int leftColumn, int rightTrack, int rightColumn, int topStep, int bottomStep,
			   const CellReader& read);
// The same text with the cut header.
QString toCutText(const QString& copyText);

struct Block
{
	int startColumn;
	Vector2d<std::string> cells;
};

// The block of a clipboard text; nothing for any text that is not a well-formed block whose
// every cell is valid for its column. Sizes are checked against the text before anything
// is allocated.
std::optional<Block> decode(const QString& text);

// The text of a decoded block (start column, width and height from the block itself).
QString encodeBlock(const Block& block);

// Whether a text claims to be pattern clipboard text (what enables the paste entries).
bool looksLikePatternText(const QString& text);

// Where a block of the start column and width lands for a paste at pos: the selection's
// upper-left corner in paste modes 1 and 2 (with a selection), else pos; the column becomes
// the start column, except that a block of effect columns keeps pos's column when that is
// a slot of the same kind and the row fits in the track from there.
PatternPosition landingPosition(int startColumn, const PatternPosition& pos, std::size_t width, int pasteMode,
								const PatternSelection& selection);

// The block that fill mode tiles over a selection: each source row is padded with empty
// cells to whole tracks and repeated across fillWidth cells; rows repeat the source rows.
// Empty when fillWidth or fillRows is not positive.
Vector2d<std::string> makeFillBlock(int startColumn, const Vector2d<std::string>& source, int fillWidth, int fillRows);
}
