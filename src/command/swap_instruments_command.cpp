/*
 * Exchanges two instruments in the manager and, if the patterns take part, their numbers in the
 * steps that use them. redo and undo both call swap, which is its own inverse. The list of steps
 * comes from the caller or from findSteps at the first run, and later runs visit just those steps.
 */
#include "command/swap_instruments_command.h"

#include <utility>
#include "module/track.h"

SwapInstrumentsCommand::SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
											   int inst1, int inst2, bool patternChange)
	: AbstractCommand(CommandId::SwapInstruments), manager_(manager), mod_(mod), inst1_(inst1), inst2_(inst2),
	  patternChange_(patternChange)
{
}

// The list counts as known even when it is empty, so swap never searches; it must come from
// findSteps for the same module and the same two numbers.
SwapInstrumentsCommand::SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
											   int inst1, int inst2, std::vector<StepRef> steps)
	: AbstractCommand(CommandId::SwapInstruments), manager_(manager), mod_(mod), inst1_(inst1), inst2_(inst2),
	  patternChange_(true), stepsKnown_(true), steps_(std::move(steps))
{
}

std::vector<SwapInstrumentsCommand::StepRef> SwapInstrumentsCommand::findSteps(const Module& mod, int a, int b)
{
	std::vector<StepRef> found;
	for (size_t s = 0; s < mod.getSongCount(); ++s) {
		const Song& song = mod.getSong(static_cast<int>(s));
		for (size_t t = 0; t < song.getTrackCount(); ++t) {
			const Track& track = song.getTrack(static_cast<int>(t));
			// Patterns are walked by number, not by order, so one that several orders use is
			// listed once; listed twice, its steps would be exchanged and changed straight back.
			for (size_t p = 0; p < Track::PATTERN_COUNT; ++p) {
				// Read through the const view: blank patterns stay unbuilt.
				const Pattern& pattern = track.getPattern(static_cast<int>(p));
				if (!pattern.hasEvent()) continue;
				const int size = static_cast<int>(pattern.getSize());
				for (int i = 0; i < size; ++i) {
					const int inst = pattern.getStep(i).getInstrumentNumber();
					if (inst == a || inst == b) found.push_back({ static_cast<int>(s), static_cast<int>(t), static_cast<int>(p), i });
				}
			}
		}
	}
	return found;
}

void SwapInstrumentsCommand::swap()
{
	// Throws std::bad_weak_ptr when the manager is gone, where lock() would give null.
	std::shared_ptr<InstrumentsManager> manager(manager_);
	// Lock the module first so a dead module fails before the instruments change.
	std::shared_ptr<Module> mod = patternChange_ ? std::shared_ptr<Module>(mod_) : nullptr;
	// Searching before the instruments change means that running out of memory here leaves both
	// sides as they were.
	if (mod && !stepsKnown_) {
		steps_ = findSteps(*mod, inst1_, inst2_);
		stepsKnown_ = true;
	}
	manager->swapInstruments(inst1_, inst2_);
	if (!mod) return;
	// The same steps hold the two numbers, exchanged, after every redo and undo.
	for (const StepRef& r : steps_) {
		Step& step = mod->getSong(r.song).getTrack(r.track).getPattern(r.pattern).getStep(r.row);
		// With 3 and 7, a step holding 3 gets 7 and one holding 7 gets 3; a step that holds
		// another number by now is left alone.
		const int inst = step.getInstrumentNumber();
		if (inst == inst1_) step.setInstrumentNumber(inst2_);
		else if (inst == inst2_) step.setInstrumentNumber(inst1_);
	}
}

bool SwapInstrumentsCommand::redo()
{
	swap();
	return true;
}

bool SwapInstrumentsCommand::undo()
{
	swap();
	return true;
}
