#pragma once

// What the latest invoke did to the history. The window keeps a history of its own beside this
// one and follows it entry for entry, so it asks rather than guessing from its own stack.
enum class HistoryEffect
{
	None,    // refused: both stacks are as they were
	Added,   // recorded as a new newest entry
	Merged,  // taken over by the newest entry (a second digit)
};
