// Feeds clipboard text from any program to the pattern editor's paste parser. A text either
// gives a block of exactly the declared size whose every cell is valid where it lands, or
// nothing; the block written back as text must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>
#include <QString>

#include "command/command_utils.h"
#include "gui/pattern_editor/pattern_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const QString text = QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
	const auto block = pattern_clipboard::decode(text);
	if (!block) return 0;
	if (block->cells.empty() || block->cells.columnSize() == 0 || !block->cells.isRectangular()
		|| block->startColumn < 0 || block->startColumn > 10
		|| block->cells.rowSize() * block->cells.columnSize() > size
		|| !command_utils::isValidPastedBlock(block->cells, block->startColumn)) {
		std::abort();
	}
	const auto again = pattern_clipboard::decode(pattern_clipboard::encodeBlock(*block));
	if (!again || again->startColumn != block->startColumn || again->cells != block->cells) std::abort();
	return 0;
}
