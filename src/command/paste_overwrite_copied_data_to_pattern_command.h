#pragma once

#include <memory>
#include <string>
#include "command/paste_block_command.h"

// Pastes the filled cells of a block over their targets; empty block cells leave the target.
// The block comes from the clipboard, which any program can write: a block with a cell out of
// range for its column, or one that does not fit the song, is refused by redo without a change.
class PasteOverwriteCopiedDataToPatternCommand final : public PasteBlockCommand
{
public:
	PasteOverwriteCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells);
	bool redo() override;
};
