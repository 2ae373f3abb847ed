/*
 * Builds a plain paste on PasteBlockCommand: the constructor takes the snapshot before redo can
 * write, and redo hands the whole of cells_ to writeBlock unless isValid_ is false.
 */
#include "command/paste_copied_data_to_pattern_command.h"

PasteCopiedDataToPatternCommand::PasteCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: PasteBlockCommand(CommandId::PasteCopiedDataToPattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, cells)
{
	takeSnapshot();
}

bool PasteCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	return writeBlock(cells_);
}
