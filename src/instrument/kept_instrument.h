#pragma once

#include <memory>
#include <set>
#include <vector>
#include "instrument/abstract_instrument.h"

// An instrument as it stood at one moment of the history, with a copy of every entry it used
// and the other instruments that shared each entry then, so that an undo or a redo can give it
// back whole after the tables have changed. The uses are listed in the order the manager walks
// an instrument's entries, one element per use.
struct KeptInstrument
{
	struct Use
	{
		std::shared_ptr<const void> copy;  // the entry, of the kind of its table
		std::multiset<int> sharers;
	};
	std::unique_ptr<AbstractInstrument> instrument;
	std::vector<Use> uses;
};
