/*
 * Keeps the key-to-sample table of a drum kit and looks up the sample data behind each key. A key
 * counts as assigned exactly when it has an entry in the map, and only setSampleEnabled adds or
 * removes one. The sample getters go in two steps, from key to sample number and from there to the
 * owner, so keys holding the same number read the same sample.
 */
#include "instrument/instrument_drumkit.h"

#include <algorithm>
#include "instrument/instruments_manager.h"

// Shares its sound source with InstrumentADPCM; the instrument type is what tells the two apart.
InstrumentDrumkit::InstrumentDrumkit(int number, const std::string& name, InstrumentsManager* owner)
	: AbstractInstrument(number, SoundSource::ADPCM, InstrumentType::Drumkit, name, owner)
{
}

std::unique_ptr<AbstractInstrument> InstrumentDrumkit::clone()
{
	return std::unique_ptr<AbstractInstrument>(new InstrumentDrumkit(*this));
}

std::vector<int> InstrumentDrumkit::getAssignedKeys() const
{
	std::vector<int> out;
	out.reserve(keys.size());
	for (const auto& pair : keys) out.push_back(pair.first);
	// Ascending, so that equal kits save to equal bytes and compare equal.
	std::sort(out.begin(), out.end());
	return out;
}

void InstrumentDrumkit::setSampleEnabled(int key, bool enabled)
{
	if (enabled) keys[key] = KitProperty();
	else keys.erase(key);
}

void InstrumentDrumkit::setSampleNumber(int key, int n)
{
	// Looked up with find because operator[] would insert the key and thereby assign it.
	auto it = keys.find(key);
	if (it != keys.end()) it->second.sampleNumber = n;
}

void InstrumentDrumkit::setPitch(int key, int pitch)
{
	auto it = keys.find(key);
	if (it != keys.end()) it->second.pitch = pitch;
}

void InstrumentDrumkit::setPan(int key, int pan)
{
	auto it = keys.find(key);
	if (it != keys.end()) it->second.pan = pan;
}

int InstrumentDrumkit::getSampleRootKeyNumber(int key) const
{
	// With key 36 set to sample 5 this asks for sample 5; an unassigned key throws before the
	// owner is asked.
	return owner->getSampleADPCMRootKeyNumber(keys.at(key).sampleNumber);
}

int InstrumentDrumkit::getSampleRootDeltaN(int key) const
{
	return owner->getSampleADPCMRootDeltaN(keys.at(key).sampleNumber);
}

bool InstrumentDrumkit::isSampleRepeatable(int key) const
{
	return owner->isSampleADPCMRepeatable(keys.at(key).sampleNumber);
}

int InstrumentDrumkit::getSampleRepeatFlag(int key) const
{
	return owner->getSampleADPCMRepeatFlag(keys.at(key).sampleNumber);
}

SampleRepeatRange InstrumentDrumkit::getSampleRepeatRange(int key) const
{
	return owner->getSampleADPCMRepeatRange(keys.at(key).sampleNumber);
}

std::vector<std::uint8_t> InstrumentDrumkit::getRawSample(int key) const
{
	return owner->getSampleADPCMRawSample(keys.at(key).sampleNumber);
}

std::uint64_t InstrumentDrumkit::getSampleStartAddress(int key) const
{
	return owner->getSampleADPCMStartAddress(keys.at(key).sampleNumber);
}

std::uint64_t InstrumentDrumkit::getSampleStopAddress(int key) const
{
	return owner->getSampleADPCMStopAddress(keys.at(key).sampleNumber);
}
