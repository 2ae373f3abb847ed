/*
 * Builds a gap-filling paste on PasteBlockCommand: the snapshot is taken at construction, and redo
 * passes true to writeFilledCells so that targets already filled are kept.
 */
#include "command/paste_mix_copied_data_to_pattern_command.h"

PasteMixCopiedDataToPatternCommand::PasteMixCopiedDataToPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginColumn,
		int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: PasteBlockCommand(CommandId::PasteMixCopiedDataToPattern, mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, cells)
{
	takeSnapshot();
}

bool PasteMixCopiedDataToPatternCommand::redo()
{
	if (!isValid_) return false;
	return writeFilledCells(true);
}
