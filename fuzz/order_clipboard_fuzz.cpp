// Feeds clipboard text to the order list's paste parser. A text either gives a block whose
// cell count is what it declares (and no larger than any song) or is refused; the block
// written back must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gui/order_list_editor/order_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	const auto block = order_clipboard::decode(text);
	if (!block) return 0;
	if (block->empty() || !block->isRectangular()
		|| block->rowSize() * block->columnSize() > order_clipboard::MAX_CELLS) {
		std::abort();
	}
	const auto again = order_clipboard::decode(order_clipboard::encode(*block));
	if (!again || *again != *block) std::abort();
	return 0;
}
