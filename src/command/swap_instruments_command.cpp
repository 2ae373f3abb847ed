#include "command/swap_instruments_command.h"

#include "module/track.h"

SwapInstrumentsCommand::SwapInstrumentsCommand(std::weak_ptr<InstrumentsManager> manager, std::weak_ptr<Module> mod,
											   int inst1, int inst2, bool patternChange)
	: AbstractCommand(CommandId::SwapInstruments), manager_(manager), mod_(mod), inst1_(inst1), inst2_(inst2),
	  patternChange_(patternChange)
{
}

void SwapInstrumentsCommand::swap()
{
	std::shared_ptr<InstrumentsManager> manager(manager_);
	// Lock the module first so a dead module fails before the instruments change.
	std::shared_ptr<Module> mod = patternChange_ ? std::shared_ptr<Module>(mod_) : nullptr;
	manager->swapInstruments(inst1_, inst2_);
	if (!mod) return;

	for (size_t s = 0; s < mod->getSongCount(); ++s) {
		Song& song = mod->getSong(static_cast<int>(s));
		for (const TrackAttribute& attrib : song.getStyle().trackAttribs) {
			Track& track = song.getTrack(attrib.number);
			for (size_t p = 0; p < Track::PATTERN_COUNT; ++p) {
				Pattern& pattern = track.getPattern(static_cast<int>(p));
				// Reading through the const view keeps blank patterns from being built: a song
				// has thousands of them and the swap would cost megabytes and seconds.
				const Pattern& view = pattern;
				const int size = static_cast<int>(view.getSize());
				for (int i = 0; i < size; ++i) {
					const int inst = view.getStep(i).getInstrumentNumber();
					if (inst == inst1_) pattern.getStep(i).setInstrumentNumber(inst2_);
					else if (inst == inst2_) pattern.getStep(i).setInstrumentNumber(inst1_);
				}
			}
		}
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
