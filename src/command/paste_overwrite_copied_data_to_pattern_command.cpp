/*
 * Builds an overlaying paste on PasteBlockCommand: the snapshot is taken at construction, and redo
 * passes false to writeFilledCells so that filled targets are replaced as well.
 */
#include "command/paste_overwrite_copied_data_to_pattern_command.h"

PasteOverwriteCopiedDataToPatternCommand::PasteOverwriteCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: PasteBlockCommand(CommandId::PasteOverwriteCopiedDataToPattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, cells)
{
	takeSnapshot();
}

bool PasteOverwriteCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	return writeFilledCells(false);
}
