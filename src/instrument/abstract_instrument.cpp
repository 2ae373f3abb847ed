/*
 * Sets up an instrument's identity and checks it against its owner's registry.
 */
#include "instrument/abstract_instrument.h"
#include "instrument/instruments_manager.h"

AbstractInstrument::AbstractInstrument(int number, SoundSource source, InstrumentType type, const std::string& name, InstrumentsManager* owner)
	: owner(owner), number(number), name(name), soundSource(source), type(type)
{
}

bool AbstractInstrument::isRegisteredWithManager() const
{
	// Compares addresses, as another instrument may now hold the same number; without an owner the
	// answer is false.
	return owner && owner->getInstrumentSharedPtr(number).get() == this;
}
