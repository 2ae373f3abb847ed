/*
 * Swaps one step's note number for an echo buffer reference and back, looking the step up afresh
 * through pos_ each time.
 */
#include "command/set_echo_buffer_access_command.h"

SetEchoBufferAccessCommand::SetEchoBufferAccessCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
													   int orderNum, int stepNum, int bufNum)
	: AbstractCommand(CommandId::SetEchoBufferAccess), mod_(mod), pos_{songNum, trackNum, orderNum, stepNum},
	  buf_(bufNum), prevNote_(pos_.find(*std::shared_ptr<Module>(mod)).getNoteNumber())
{
}

bool SetEchoBufferAccessCommand::redo()
{
	// The numbers run downwards from NOTE_ECHO0, which is -3: buffer 2 is stored as -5.
	pos_.find(*std::shared_ptr<Module>(mod_)).setNoteNumber(Step::NOTE_ECHO0 - buf_);
	return true;
}

bool SetEchoBufferAccessCommand::undo()
{
	pos_.find(*std::shared_ptr<Module>(mod_)).setNoteNumber(prevNote_);
	return true;
}
