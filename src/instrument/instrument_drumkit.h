#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include "instrument/abstract_instrument.h"
#include "instrument/sample_repeat_range.h"

// An ADPCM drum kit: each assigned key plays its own sample with its own pitch and pan.
class InstrumentDrumkit : public AbstractInstrument
{
public:
	struct KitProperty
	{
		int sampleNumber = 0;
		int pitch = 0;
		int pan = 3;  // both outputs
	};

	InstrumentDrumkit(int number, const std::string& name, InstrumentsManager* owner);
	std::unique_ptr<AbstractInstrument> clone() override;

	// In ascending key order.
	std::vector<int> getAssignedKeys() const;
	bool getSampleEnabled(int key) const { return keys.count(key) != 0; }
	// Assigning (again) gives the key sample 0, pitch 0 and pan 3.
	void setSampleEnabled(int key, bool enabled);
	// The setters ignore unassigned keys; the getters throw std::out_of_range for them.
	void setSampleNumber(int key, int n);
	int getSampleNumber(int key) const { return keys.at(key).sampleNumber; }
	void setPitch(int key, int pitch);
	int getPitch(int key) const { return keys.at(key).pitch; }
	void setPan(int key, int pan);
	int getPan(int key) const { return keys.at(key).pan; }

	int getSampleRootKeyNumber(int key) const;
	int getSampleRootDeltaN(int key) const;
	bool isSampleRepeatable(int key) const;
	int getSampleRepeatFlag(int key) const;
	SampleRepeatRange getSampleRepeatRange(int key) const;
	std::vector<std::uint8_t> getRawSample(int key) const;
	std::uint64_t getSampleStartAddress(int key) const;
	std::uint64_t getSampleStopAddress(int key) const;

private:
	std::unordered_map<int, KitProperty> keys;
};
