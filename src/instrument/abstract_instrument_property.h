#pragma once

#include <set>

// Base of every shared, numbered instrument property: its number and the instruments that use it.
class AbstractInstrumentProperty
{
public:
	explicit AbstractInstrumentProperty(int number) : number(number) {}
	virtual ~AbstractInstrumentProperty() = default;

	virtual bool isEdited() const = 0;
	virtual void clearParameters() = 0;

	int getNumber() const { return number; }
	void setNumber(int n) { number = n; }

	std::multiset<int> getUserInstruments() const { return users; }
	// One occurrence per use: an instrument using the property twice is listed twice.
	void registerUserInstrument(int instrument) { users.insert(instrument); }
	void deregisterUserInstrument(int instrument);
	bool isUserInstrument() const { return !users.empty(); }
	void clearUserInstruments() { users.clear(); }

protected:
	AbstractInstrumentProperty(const AbstractInstrumentProperty&) = default;
	AbstractInstrumentProperty& operator=(const AbstractInstrumentProperty&) = default;

private:
	int number;
	std::multiset<int> users;
};
