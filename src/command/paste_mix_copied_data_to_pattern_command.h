#pragma once

#include <memory>
#include <string>
#include "command/abstract_command.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Pastes a block of pattern cells only into empty target cells; empty block cells change nothing.
// The block comes from the clipboard, which any program can write: a block with a cell out of
// range for its column, or one that does not fit the song, is refused by redo without a change.
class PasteMixCopiedDataToPatternCommand : public AbstractCommand
{
public:
	PasteMixCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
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
	Vector2d<std::string> cells_;
	Vector2d<std::string> prevCells_;
	bool isValid_;
};
