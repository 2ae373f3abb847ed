/*
 * Rewrites instrument numbers in place and remembers the old ones as a bare list without
 * positions. The constructor, redo and undo all walk the region through forEachInstrument, and the
 * shared visiting order is what ties each list entry to its cell.
 */
#include "command/replace_instrument_in_pattern_command.h"

namespace
{
// Goes step by step and, within a step, track by track, skipping cells that hold -1. If step 0
// holds 3 and 5 on two tracks and step 1 holds only 7 on the second, the visits give 3, 5, 7.
template <typename Visit>
void forEachInstrument(Song& song, int bTrack, int order, int bStep, int eTrack, int eStep, Visit visit)
{
	for (int s = bStep; s <= eStep; ++s) {
		for (int t = bTrack; t <= eTrack; ++t) {
			Step& step = song.getTrack(t).getPatternFromOrderNumber(order).getStep(s);
			if (step.getInstrumentNumber() != -1) visit(step);
		}
	}
}
}

ReplaceInstrumentInPatternCommand::ReplaceInstrumentInPatternCommand(std::weak_ptr<Module> mod, int songNum,
																	 int beginTrack, int beginOrder, int beginStep,
																	 int endTrack, int endStep, int newInstNum)
	: AbstractCommand(CommandId::ReplaceInstrumentInPattern), mod_(mod), song_(songNum), bTrack_(beginTrack),
	  order_(beginOrder), bStep_(beginStep), eTrack_(endTrack), eStep_(endStep), inst_(newInstNum)
{
	forEachInstrument(std::shared_ptr<Module>(mod)->getSong(songNum), bTrack_, order_, bStep_, eTrack_, eStep_,
					  [this](Step& step) { prevInsts_.push_back(step.getInstrumentNumber()); });
}

bool ReplaceInstrumentInPatternCommand::redo()
{
	forEachInstrument(std::shared_ptr<Module>(mod_)->getSong(song_), bTrack_, order_, bStep_, eTrack_, eStep_,
					  [this](Step& step) { step.setInstrumentNumber(inst_); });
	return true;
}

bool ReplaceInstrumentInPatternCommand::undo()
{
	size_t k = 0;
	forEachInstrument(std::shared_ptr<Module>(mod_)->getSong(song_), bTrack_, order_, bStep_, eTrack_, eStep_,
					  [this, &k](Step& step) {
		// k advances only on filled cells, as the recording did, so inst_ must not be -1: redo
		// would empty the cells and this walk would pass them by.
		if (k < prevInsts_.size()) step.setInstrumentNumber(prevInsts_[k++]);
	});
	return true;
}
