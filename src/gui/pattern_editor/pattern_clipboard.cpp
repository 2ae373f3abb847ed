/*
 * Turns rectangles of pattern cells into clipboard text and back, and works out where and in what
 * shape a decoded block is put down. A copy walks the cells through the caller's reader, and a cut
 * uses the same text under another header. Pasted text has to go through decode, which checks
 * sizes and cells before it returns a block. The placing functions only compute a result and leave
 * the writing to the caller.
 */
#include "gui/pattern_editor/pattern_clipboard.h"

#include <QRegularExpression>
#include <QStringList>
#include "command/command_utils.h"

namespace pattern_clipboard
{
QString encode(int leftTrack, int leftColumn, int rightTrack, int rightColumn, int topStep, int bottomStep,
			   const CellReader& read)
{
	// Columns are counted across tracks: from track 1, column 3 to track 2, column 0 the width is
	// 22 - 14 + 1 = 9. The right end must not lie before the left, or the walk below would never
	// meet it.
	const int width = (rightTrack * TRACK_COLUMNS + rightColumn) - (leftTrack * TRACK_COLUMNS + leftColumn) + 1;
	const int height = bottomStep - topStep + 1;
	QString text = QString("PATTERN_COPY:%1,%2,%3,").arg(leftColumn).arg(width).arg(height);
	for (int step = topStep; step <= bottomStep; ++step) {
		int track = leftTrack;
		int column = leftColumn;
		while (true) {
			text += QString::fromStdString(read(track, column, step));
			const bool rowEnd = track == rightTrack && column == rightColumn;
			if (rowEnd && step == bottomStep) return text;
			text += ',';
			if (rowEnd) break;
			if (++column == TRACK_COLUMNS) {
				column = 0;
				++track;
			}
		}
	}
	return text;
}

QString toCutText(const QString& copyText)
{
	QString text = copyText;
	if (text.startsWith("PATTERN_COPY")) text.replace(0, 12, "PATTERN_CUT");
	return text;
}

QString encodeBlock(const Block& block)
{
	QString text = QString("PATTERN_COPY:%1,%2,%3,")
					   .arg(block.startColumn)
					   .arg(block.cells.columnSize())
					   .arg(block.cells.rowSize());
	bool first = true;
	for (const auto& row : block.cells) {
		for (const auto& cell : row) {
			if (!first) text += ',';
			text += QString::fromStdString(cell);
			first = false;
		}
	}
	return text;
}

bool looksLikePatternText(const QString& text)
{
	return text.startsWith("PATTERN_COPY") || text.startsWith("PATTERN_CUT");
}

std::optional<Block> decode(const QString& text)
{
	static const QRegularExpression re(
		R"(^PATTERN_(COPY|CUT):(?<startCol>\d+),(?<width>\d+),(?<height>\d+),(?<data>.+)$)");
	const QRegularExpressionMatch m = re.match(text);
	if (!m.hasMatch()) return std::nullopt;

	bool ok = false;
	const int startCol = m.captured("startCol").toInt(&ok);
	if (!ok || startCol < 0 || startCol >= TRACK_COLUMNS) return std::nullopt;
	const unsigned width = m.captured("width").toUInt(&ok);
	if (!ok || width == 0) return std::nullopt;
	const unsigned height = m.captured("height").toUInt(&ok);
	if (!ok || height == 0) return std::nullopt;

	// The cells can be no more than the data has fields, so compare before multiplying.
	const QStringList fields = m.captured("data").split(',', Qt::KeepEmptyParts);
	const auto count = static_cast<unsigned long long>(fields.size());
	if (width > count || height > count || static_cast<unsigned long long>(width) * height != count) {
		return std::nullopt;
	}
	for (const QString& f : fields) {
		// Empty parts were kept in the split so that "a,,b" is refused here instead of closing up
		// into two cells.
		if (f.isEmpty()) return std::nullopt;
	}

	Block block{startCol, Vector2d<std::string>(height, width)};
	qsizetype i = 0;
	for (unsigned r = 0; r < height; ++r) {
		for (unsigned c = 0; c < width; ++c) block.cells[r][c] = fields[i++].toStdString();
	}
	if (!command_utils::isValidPastedBlock(block.cells, startCol)) return std::nullopt;
	return block;
}

PatternPosition landingPosition(int startColumn, const PatternPosition& pos, std::size_t width, int pasteMode,
								const PatternSelection& selection)
{
	if ((pasteMode == 1 || pasteMode == 2) && selection.exists()) {
		PatternPosition p = selection.upperLeft;
		p.column = startColumn;
		return p;
	}
	PatternPosition p = pos;
	// From column 3 up, odd columns hold effect ids and even ones their values, so equal parity
	// means the same kind. A block from column 3, two cells wide, stays at column 7, where four
	// cells remain; six cells wide, it goes back to 3.
	const bool sameKindSlot = startColumn >= 3 && pos.column >= 3 && (pos.column - startColumn) % 2 == 0;
	const bool fits = pos.column >= 0 && static_cast<std::size_t>(TRACK_COLUMNS - pos.column) >= width;
	if (!(sameKindSlot && fits)) p.column = startColumn;
	return p;
}

Vector2d<std::string> makeFillBlock(int startColumn, const Vector2d<std::string>& source, int fillWidth, int fillRows)
{
	if (fillWidth <= 0 || fillRows <= 0 || source.empty()) return {};
	const std::size_t b = source.columnSize();
	// Rounds up to whole tracks of 11 columns: 4 cells become 11, and 12 become 22. Each repeat of
	// the tile then starts on the same column, which keeps ids and values in their own columns.
	const std::size_t a = b == 0 ? TRACK_COLUMNS : (b + TRACK_COLUMNS - 1) / TRACK_COLUMNS * TRACK_COLUMNS;

	// One tile per source row: its cells, then empty cells up to whole tracks.
	std::vector<std::vector<std::string>> tiles;
	tiles.reserve(source.rowSize());
	for (const auto& row : source) {
		std::vector<std::string> tile(row.begin(), row.end());
		for (std::size_t k = b; k < a; ++k) {
			// With start column 3 and two source cells, k = 2 is column 5, an id, and k = 3 is
			// column 6, a value.
			const int column = static_cast<int>((static_cast<std::size_t>(startColumn) + k) % TRACK_COLUMNS);
			const bool isId = column >= 3 && column % 2 == 1;
			tile.push_back(isId ? "--" : "-1");
		}
		tiles.push_back(std::move(tile));
	}

	Vector2d<std::string> fill(static_cast<std::size_t>(fillRows), static_cast<std::size_t>(fillWidth));
	for (int r = 0; r < fillRows; ++r) {
		const auto& tile = tiles[static_cast<std::size_t>(r) % tiles.size()];
		for (int c = 0; c < fillWidth; ++c) fill[r][c] = tile[static_cast<std::size_t>(c) % a];
	}
	return fill;
}
}
