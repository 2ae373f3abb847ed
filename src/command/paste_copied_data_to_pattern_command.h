#pragma once

#include <memory>
#include <string>
#include "command/paste_block_command.h"

// Pastes a block of pattern cells: every cell replaces its target, empty ones included. Rows
// that run past a pattern's effective length go on at step 0 of the next order.
// The block comes from the clipboard, which any program can write: a block with a cell out of
// range for its column, or one that does not fit the song, is refused by redo without a change.
class PasteCopiedDataToPatternCommand final : public PasteBlockCommand
{
public:
	PasteCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells);
	bool redo() override;
};
