/*
 * Writes an effect value typed as one or two digits, converting it from the typed view on its way
 * into the step. effVal_ keeps the typed number and only the step receives the converted one, so a
 * merge works on digits and not on converted values.
 */
#include "command/set_effect_value_to_step_command.h"

#include "command/command_utils.h"

SetEffectValueToStepCommand::SetEffectValueToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
														 int orderNum, int stepNum, int n, int value,
														 EffectDisplayControl ctrl, bool secondEntry)
	: AbstractCommand(CommandId::SetEffectValueToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  n_(StepPosition::checkedEffectColumn(n)), effVal_(value),
	  prevEffVal_(pos_.find(*std::shared_ptr<Module>(mod)).getEffectValue(n_)), ctrl_(ctrl),
	  isSecondEntry_(secondEntry)
{
}

bool SetEffectValueToStepCommand::redo()
{
	int v = effVal_;
	switch (ctrl_) {
	case EffectDisplayControl::ReverseFMVolumeDelay:
		v = command_utils::reverseFMVolume(v);
		break;
	case EffectDisplayControl::ReverseFMBrightness:
		// Typed 1 is stored as 255; when a 0 follows, effVal_ becomes 16 and 240 is stored. Zero
		// stays 0, since 256 would not fit in two hexadecimal digits.
		if (v > 0) v = 256 - v;
		break;
	default:
		break;
	}
	pos_.find(*std::shared_ptr<Module>(mod_)).setEffectValue(n_, v);
	return true;
}

bool SetEffectValueToStepCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setEffectValue(n_, prevEffVal_);
	// Closes the entry, so that a digit typed after a later redo does not join it.
	isSecondEntry_ = true;
	return true;
}

bool SetEffectValueToStepCommand::mergeWith(const AbstractCommand* other)
{
	const auto* o = dynamic_cast<const SetEffectValueToStepCommand*>(other);
	const bool follows = o && o->pos_ == pos_ && o->n_ == n_ && o->isSecondEntry_;
	return command_utils::takeSecondDigit(isSecondEntry_, follows, effVal_, o ? o->effVal_ : 0) && redo();
}
