#pragma once

#include <memory>
#include <string>
#include "command/paste_block_command.h"

// Inserts a block's rows at the begin step: the later steps of the block's columns move down to
// the end of the begin track's pattern and what passes it is lost (kept for the undo).
// The block comes from the clipboard, which any program can write: a block with a cell out of
// range for its column, or one that does not fit the song, is refused by redo without a change.
class PasteInsertCopiedDataToPatternCommand final : public PasteBlockCommand
{
public:
	PasteInsertCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells);
	// Writes the block's columns from the begin step to the pattern's end: the pasted rows, then
	// the steps they pushed down.
	bool redo() override;
};
