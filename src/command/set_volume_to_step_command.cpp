/*
 * Writes a volume typed as one or two digits, undoing the reversed FM view only at the moment of
 * writing. vol_ stays in the typed view, which lets mergeWith join the digits before redo converts
 * the result.
 */
#include "command/set_volume_to_step_command.h"

#include "command/command_utils.h"

SetVolumeToStepCommand::SetVolumeToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum, int orderNum,
											   int stepNum, int volume, bool isFMReversed, bool secondEntry)
	: AbstractCommand(CommandId::SetVolumeToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  vol_(volume), prevVol_(pos_.find(*std::shared_ptr<Module>(mod)).getVolume()), isFMReversed_(isFMReversed),
	  isSecondEntry_(secondEntry)
{
}

bool SetVolumeToStepCommand::redo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setVolume(isFMReversed_ ? command_utils::reverseFMVolume(vol_) : vol_);
	return true;
}

bool SetVolumeToStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setVolume(prevVol_);
	isSecondEntry_ = true;
	return true;
}

bool SetVolumeToStepCommand::mergeWith(const AbstractCommand* other)
{
	const auto* o = dynamic_cast<const SetVolumeToStepCommand*>(other);
	// The view is not compared: the merged value is converted by this command's own isFMReversed_,
	// whatever the second one carries.
	const bool follows = o && o->pos_ == pos_ && o->isSecondEntry_;
	return command_utils::takeSecondDigit(isSecondEntry_, follows, vol_, o ? o->vol_ : 0) && redo();
}
