/*
 * Tracks playback through nested loops: loops are pushed as their first position is reached, and
 * the end check jumps back to a loop's start or pops it and tests the enclosing one.
 */
#include "instrument/loop_stack.h"

namespace inst_utils
{
LoopStack::StackItem::StackItem(const std::shared_ptr<InstrumentSequenceLoop>& loop)
	: loop(loop), count(loop->getTimes()), isInfinite(loop->getTimes() == 1)
{
}

LoopStack::LoopStack(const std::shared_ptr<InstrumentSequenceLoopRoot>& root)
{
	stack.emplace_back(root);
}

void LoopStack::pushLoopsAtPos(int pos)
{
	while (true) {
		const auto& inner = stack.back().loop->getInnerLoops();
		auto it = inner.find(pos);
		if (it == inner.end()) return;
		stack.emplace_back(it->second);
	}
}

int LoopStack::checkLoopEndAndNextPos(int pos)
{
	while (stack.size() > 1) {
		StackItem& top = stack.back();
		if (pos != top.loop->getEndPos()) break;
		if (top.isInfinite) return top.loop->getBeginPos();
		// With a count of 3, two ends jump back and the third pops the loop, so it plays three
		// times.
		if (top.count-- != 1) return top.loop->getBeginPos();
		stack.pop_back();
	}
	return pos + 1;
}

void LoopStack::clear()
{
	stack.erase(stack.begin() + 1, stack.end());
}
}
