/*
 * Points an order cell at a pattern whose number is typed as one or two digits. The number
 * registered before is read at construction, and undo registers it again, also after a merge.
 */
#include "command/set_pattern_to_order_command.h"

#include "command/command_utils.h"

SetPatternToOrderCommand::SetPatternToOrderCommand(std::weak_ptr<Module> mod, int songNum, int trackNum,
												   int orderNum, int patternNum, bool secondEntry)
	: AbstractCommand(CommandId::SetPatternToOrder), mod_(mod), song_(songNum), track_(trackNum), order_(orderNum),
	  pattern_(patternNum), prevPattern_(std::shared_ptr<Module>(mod)->getSong(songNum).getTrack(trackNum)
										 .getPatternFromOrderNumber(orderNum).getNumber()),
	  isSecondEntry_(secondEntry)
{
}

bool SetPatternToOrderCommand::redo()
{
	std::shared_ptr<Module>(mod_)->getSong(song_).getTrack(track_).registerPatternToOrder(order_, pattern_);
	return true;
}

bool SetPatternToOrderCommand::undo()
{
	std::shared_ptr<Module>(mod_)->getSong(song_).getTrack(track_).registerPatternToOrder(order_, prevPattern_);
	// Once undone, the entry takes no further digit, even after a redo.
	isSecondEntry_ = true;
	return true;
}

bool SetPatternToOrderCommand::mergeWith(const AbstractCommand* other)
{
	const auto* o = dynamic_cast<const SetPatternToOrderCommand*>(other);
	// The second digit must address the same song, track and order. Typed 2 and then 3, the cell
	// first shows pattern 2 and after the merge 2 * 16 + 3 = 35.
	const bool follows = o && o->song_ == song_ && o->track_ == track_ && o->order_ == order_ && o->isSecondEntry_;
	return command_utils::takeSecondDigit(isSecondEntry_, follows, pattern_, o ? o->pattern_ : 0) && redo();
}
