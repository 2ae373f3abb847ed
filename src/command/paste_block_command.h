#pragma once

#include <memory>
#include <string>
#include <vector>
#include "command/abstract_command.h"
#include "command/command_utils.h"
#include "command/command_id.h"
#include "command/vector_2d.h"
#include "module/module.h"

// What the commands that paste a block from the clipboard share. The clipboard is outside
// input, so the block is checked first; an invalid block, or one whose snapshot does not fit the
// song, leaves the command invalid and redo refuses it without a change.
class PasteBlockCommand : public AbstractCommand
{
public:
	bool undo() override;
	// Tracks whose cells the paste leaves as they are, though the block spans them.
	void leaveTracksAlone(std::vector<int> tracks) { keptTracks_ = std::move(tracks); }

protected:
	PasteBlockCommand(CommandId id, std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells);

	// Snapshots the cells the block covers; an invalid command stays as it is.
	void takeSnapshot();
	// Writes a whole block along the block walk; false when a cell fails.
	bool writeBlock(const Vector2d<std::string>& cells);
	// Writes only the block's filled cells, and with onlyIntoEmpty only where the target is empty.
	bool writeFilledCells(bool onlyIntoEmpty);
	bool isKeptTrack(int track) const;

	std::weak_ptr<Module> mod_;
	int song_;
	int track_;
	int col_;
	int order_;
	int step_;
	Vector2d<std::string> cells_;
	Vector2d<std::string> prevCells_;
	bool isValid_;
	std::vector<int> keptTracks_;
	// What the last redo wrote, for its undo.
	command_utils::CellJournal journal_;
};
