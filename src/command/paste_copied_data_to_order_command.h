#pragma once

#include <memory>
#include "command/abstract_command.h"
#include "command/vector_2d.h"
#include "module/module.h"

// Writes a block of pattern numbers into the order list: row i is order beginOrder + i,
// column j track beginTrack + j.
class PasteCopiedDataToOrderCommand : public AbstractCommand
{
public:
	// The block comes from the clipboard: a ragged block, or one that reaches past the song's
	// rows or tracks, makes a command whose redo fails without touching the song.
	PasteCopiedDataToOrderCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginOrder,
								  const Vector2d<int>& cells);
	// False, changing nothing, when a number names no pattern (0-255) or the block does not fit.
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int track_;
	int order_;
	Vector2d<int> cells_;
	Vector2d<int> prevCells_;
	bool isValid_;

	void write(const Vector2d<int>& cells);
};
