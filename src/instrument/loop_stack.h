#pragma once

#include <deque>
#include <memory>
#include "instrument/instrument_sequence_loop_root.h"

namespace inst_utils
{
// The loops a sequence iterator is inside, bottom first. The bottom item is the root and is never popped.
// Items share ownership of their loops, so editing the tree while a note sounds leaves no item dangling.
class LoopStack
{
public:
	struct StackItem
	{
		explicit StackItem(const std::shared_ptr<InstrumentSequenceLoop>& loop);

		std::shared_ptr<InstrumentSequenceLoop> loop;
		int count;
		bool isInfinite;
	};

	explicit LoopStack(const std::shared_ptr<InstrumentSequenceLoopRoot>& root);

	// Enters every loop that begins at pos, outermost first.
	void pushLoopsAtPos(int pos);
	// Called with the position just played; returns the next one.
	int checkLoopEndAndNextPos(int pos);
	void clear();

	std::size_t size() const { return stack.size(); }

private:
	std::deque<StackItem> stack;
};
}
