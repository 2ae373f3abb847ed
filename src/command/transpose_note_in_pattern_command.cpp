/*
 * Shifts the notes in a block of tracks and steps of one order and puts the old numbers back on
 * undo. The constructor, redo and undo walk the block through forEachNote in the same sequence, so
 * the k-th saved number belongs to the k-th note visited.
 */
#include "command/transpose_note_in_pattern_command.h"

#include <algorithm>
#include "module/note.h"

namespace
{
template <typename Visit>
void forEachNote(Song& song, int bTrack, int order, int bStep, int eTrack, int eStep, Visit visit)
{
	for (int s = bStep; s <= eStep; ++s) {
		for (int t = bTrack; t <= eTrack; ++t) {
			Step& step = song.getTrack(t).getPatternFromOrderNumber(order).getStep(s);
			// Negative numbers are not visited. redo never produces one, so undo meets the same
			// cells that the constructor saved.
			if (step.getNoteNumber() >= 0) visit(step);
		}
	}
}
}

TransposeNoteInPatternCommand::TransposeNoteInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack,
															 int beginOrder, int beginStep, int endTrack, int endStep,
															 int seminotes)
	: AbstractCommand(CommandId::TransposeNoteInPattern), mod_(mod), song_(songNum), bTrack_(beginTrack),
	  order_(beginOrder), bStep_(beginStep), eTrack_(endTrack), eStep_(endStep), seminotes_(seminotes)
{
	forEachNote(std::shared_ptr<Module>(mod)->getSong(songNum), bTrack_, order_, bStep_, eTrack_, eStep_,
				[this](Step& step) { prevNotes_.push_back(step.getNoteNumber()); });
}

bool TransposeNoteInPatternCommand::redo()
{
	// With a top of 95, note 90 raised by 12 is held at 95; subtracting 12 would give 83, so undo
	// needs the saved numbers.
	const long long top = Note::NOTE_NUMBER_RANGE - 1;
	forEachNote(std::shared_ptr<Module>(mod_)->getSong(song_), bTrack_, order_, bStep_, eTrack_, eStep_,
				[this, top](Step& step) {
		// Added as long long, so a huge shift cannot overflow int before the clamp.
		const long long n = static_cast<long long>(step.getNoteNumber()) + seminotes_;
		step.setNoteNumber(static_cast<int>(std::clamp(n, 0LL, top)));
	});
	return true;
}

bool TransposeNoteInPatternCommand::undo()
{
	size_t k = 0;
	forEachNote(std::shared_ptr<Module>(mod_)->getSong(song_), bTrack_, order_, bStep_, eTrack_, eStep_,
				[this, &k](Step& step) {
		if (k < prevNotes_.size()) step.setNoteNumber(prevNotes_[k++]);
	});
	return true;
}
