#pragma once

#include <memory>
#include <string>
#include "instrument/instrument_type.h"
#include "module/sound_source.h"

class InstrumentsManager;

// An instrument names shared properties by number; the manager that owns it answers for their data.
class AbstractInstrument
{
public:
	AbstractInstrument(int number, SoundSource source, InstrumentType type, const std::string& name, InstrumentsManager* owner);
	virtual ~AbstractInstrument() = default;
	// Same kind, numbers, switches and keys; the manager registers the copy's users.
	virtual std::unique_ptr<AbstractInstrument> clone() = 0;

	InstrumentsManager* getOwner() const { return owner; }
	// For a manager that takes over the instruments of another.
	void setOwner(InstrumentsManager* m) { owner = m; }
	int getNumber() const { return number; }
	void setNumber(int n) { number = n; }
	std::string getName() const { return name; }
	void setName(const std::string& n) { name = n; }
	SoundSource getSoundSource() const { return soundSource; }
	InstrumentType getType() const { return type; }

	// False once the manager has removed or replaced this very object.
	bool isRegisteredWithManager() const;

protected:
	AbstractInstrument(const AbstractInstrument&) = default;
	AbstractInstrument& operator=(const AbstractInstrument&) = default;

	InstrumentsManager* owner;

private:
	int number;
	std::string name;
	SoundSource soundSource;
	InstrumentType type;
};
