/*
 * Marks a step's volume as empty by storing -1, and on undo writes back the volume read at
 * construction. The step's other contents are not touched.
 */
#include "command/erase_volume_in_step_command.h"

EraseVolumeInStepCommand::EraseVolumeInStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum, int stepNum)
	: AbstractCommand(CommandId::EraseVolumeInStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  prevVol_(pos_.find(*std::shared_ptr<Module>(mod)).getVolume())
{
}

bool EraseVolumeInStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setVolume(-1);
	return true;
}

bool EraseVolumeInStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setVolume(prevVol_);
	return true;
}
