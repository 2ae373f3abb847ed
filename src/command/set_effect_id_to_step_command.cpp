/*
 * Writes an effect id that may arrive in two commands, one character each. The first is written at
 * once with a leading "0", and mergeWith then joins the second to it and writes the pair. A failed
 * merge or an undo closes the entry, after which effId_ holds the full text and is written as it
 * stands.
 */
#include "command/set_effect_id_to_step_command.h"

SetEffectIDToStepCommand::SetEffectIDToStepCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
												   int orderNum, int stepNum, int n, const std::string& str,
												   bool fillValue00, bool secondEntry)
	: AbstractCommand(CommandId::SetEffectIDToStep), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  n_(StepPosition::checkedEffectColumn(n)), effId_(str), isFillValue_(false), isSecondEntry_(secondEntry)
{
	const Step& step = pos_.find(*std::shared_ptr<Module>(mod));
	prevEffId_ = step.getEffectID(n_);
	// Decided before the first redo, which would itself fill the value; undo relies on this flag
	// to know that -1 was there.
	isFillValue_ = fillValue00 && step.getEffectValue(n_) == -1;
}

bool SetEffectIDToStepCommand::redo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setEffectID(n_, isSecondEntry_ ? effId_ : "0" + effId_);
	if (isFillValue_) step.setEffectValue(n_, 0);
	return true;
}

bool SetEffectIDToStepCommand::undo()
{
	Step& step = pos_.find(*std::shared_ptr<Module>(mod_));
	step.setEffectID(n_, prevEffId_);
	if (isFillValue_) step.setEffectValue(n_, -1);
	close();
	return true;
}

// Closing without a merge fixes the text to what the command has written, so later redos
// write the same "0"-prefixed id.
void SetEffectIDToStepCommand::close()
{
	if (isSecondEntry_) return;
	effId_ = "0" + effId_;
	isSecondEntry_ = true;
}

bool SetEffectIDToStepCommand::mergeWith(const AbstractCommand* other)
{
	const auto* o = dynamic_cast<const SetEffectIDToStepCommand*>(other);
	if (isSecondEntry_ || !o) {
		// Whatever command comes next ends the entry unless it completes it, so "A" becomes "0A"
		// for good.
		close();
		return false;
	}
	if (o->pos_ != pos_ || o->n_ != n_ || !o->isSecondEntry_) {
		close();
		return false;
	}
	effId_ += o->effId_;
	// Must be set before redo, which would otherwise put another "0" in front: "A" and "B" have to
	// give "AB", not "0AB".
	isSecondEntry_ = true;
	return redo();
}
