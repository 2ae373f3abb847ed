/*
 * Drops a single recorded use of a property by an instrument.
 */
#include "instrument/abstract_instrument_property.h"

void AbstractInstrumentProperty::deregisterUserInstrument(int instrument)
{
	auto it = users.find(instrument);
	// Erasing by key would remove every use by this instrument at once.
	if (it != users.end()) users.erase(it);
}
