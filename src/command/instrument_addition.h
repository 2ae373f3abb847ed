#pragma once

#include <functional>
#include <memory>
#include <optional>
#include "instrument/instruments_manager.h"
#include "instrument/kept_instrument.h"

// What the commands that put an instrument into a free slot share (add, load, import, clone,
// deep clone). The first redo makes the instrument; an undo keeps it as it stands then, with
// its entries, and gives the entries it took back what they held before; every later redo puts
// the kept instrument back, so that each one returns as it stood at that point of the history
// whatever other loads and undos filled or emptied in between.
class InstrumentAddition
{
public:
	InstrumentAddition(std::weak_ptr<InstrumentsManager> manager, int num);
	// The contents of the unused entries from before the instrument's properties were read into
	// the tables, for a load whose reader filled them before the command was made.
	void setUnusedBefore(std::function<void(const KeptInstrument&)> restore);
	// False, changing nothing, when the slot holds an instrument or is no slot: an undo removes what
	// is there, and would lose an instrument the add had replaced.
	bool redo(const std::function<void(InstrumentsManager&)>& make);
	bool undo();

private:
	std::weak_ptr<InstrumentsManager> manager_;
	int num_;
	bool added_ = false;
	std::optional<KeptInstrument> kept_;
	std::function<void(const KeptInstrument&)> unusedBefore_;
};
