#pragma once

#include <memory>
#include <vector>
#include "command/abstract_command.h"
#include "module/module.h"

// Moves every real note (0-95) of whole tracks over a run of steps by some semitones, held
// within 0-95. Key offs, key cuts, echo references and empty notes stay.
class TransposeNoteInPatternCommand : public AbstractCommand
{
public:
	TransposeNoteInPatternCommand(std::weak_ptr<Module> mod, int songNum, int beginTrack, int beginOrder,
								  int beginStep, int endTrack, int endStep, int seminotes);
	bool redo() override;
	bool undo() override;

private:
	std::weak_ptr<Module> mod_;
	int song_;
	int bTrack_;
	int order_;
	int bStep_;
	int eTrack_;
	int eStep_;
	int seminotes_;
	std::vector<int> prevNotes_;
};
