#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Inserts a block's rows at the begin step: the later steps of the block's columns move down to
// the end of the begin track's pattern and what passes it is lost (kept for the undo).
// The block comes from the clipboard, which any program can write: a block with a cell out of
// range for its column, or one that does not fit the song, is refused by redo without a change.
class PasteInsertCopiedDataToPatternCommand : public AbstractCommand
{
public:
	PasteInsertCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int track_;
	int col_;
	int order_;
	int step_;
	// The new contents of the block's columns from the begin step to the pattern's end.
	Vector2d<std::string> cells_;
	Vector2d<std::string> prevCells_;
	bool isValid_;
};
