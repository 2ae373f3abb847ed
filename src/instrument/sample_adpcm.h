#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "instrument/abstract_instrument_property.h"
#include "instrument/sample_repeat_range.h"

// A shared ADPCM sample: encoded bytes (never empty), root key and rate, repeat region and chip addresses.
class SampleADPCM : public AbstractInstrumentProperty
{
public:
	explicit SampleADPCM(int number);

	int getRootKeyNumber() const { return rootKeyNumber; }
	void setRootKeyNumber(int n) { rootKeyNumber = n; }
	int getRootDeltaN() const { return rootDeltaN; }
	void setRootDeltaN(int dn) { rootDeltaN = dn; }
	bool isRepeatable() const { return isRepeated; }
	void setRepeatEnabled(bool enabled) { isRepeated = enabled; }
	SampleRepeatRange getRepeatRange() const { return repeatRange; }
	// Refuses a range that ends beyond the sample's last block.
	bool setRepeatRange(const SampleRepeatRange& range);
	std::vector<std::uint8_t> getSamples() const { return sample; }
	std::size_t getSampleSize() const { return sample.size(); }
	// False for empty data; the repeat range is clipped to the new data ("Invalid range" when that inverts it).
	bool storeSample(const std::vector<std::uint8_t>& data);
	bool storeSample(std::vector<std::uint8_t>&& data);
	void clearSample();
	std::uint64_t getStartAddress() const { return startAddress; }
	void setStartAddress(std::uint64_t a) { startAddress = a; }
	std::uint64_t getStopAddress() const { return stopAddress; }
	void setStopAddress(std::uint64_t a) { stopAddress = a; }
	// Index of the last 32-byte block.
	std::uint64_t getLastBlock() const { return (sample.size() - 1) / 32; }

	bool isEdited() const override;
	void clearParameters() override;
	std::unique_ptr<SampleADPCM> clone() const;

	// Equal when they sound the same: root key, rate, repeat switch, bytes and, when it repeats,
	// the repeat range. Number, users and chip addresses do not count.
	friend bool operator==(const SampleADPCM& a, const SampleADPCM& b);
	friend bool operator!=(const SampleADPCM& a, const SampleADPCM& b) { return !(a == b); }

private:
	int rootKeyNumber;
	int rootDeltaN;
	bool isRepeated;
	SampleRepeatRange repeatRange;
	std::vector<std::uint8_t> sample;
	std::uint64_t startAddress;
	std::uint64_t stopAddress;

	bool clipRangeFor(std::size_t size);
};
