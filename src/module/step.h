#pragma once

#include <array>
#include <atomic>
#include <string>

// One row of one track: a note, an instrument, a volume and four effect columns.
// A step stores what it is given; ranges depend on the track and are checked elsewhere.
// Songs hold millions of steps, so an effect id is kept as a pointer to one shared copy of
// its text (see EffectIdPool in step.cpp) rather than as a string of its own.
class Step
{
public:
	static constexpr int NOTE_NONE = -1;
	static constexpr int NOTE_KEY_OFF = -2;
	static constexpr int NOTE_ECHO0 = -3;
	static constexpr int NOTE_ECHO1 = -4;
	static constexpr int NOTE_ECHO2 = -5;
	static constexpr int NOTE_ECHO3 = -6;
	static constexpr int NOTE_KEY_CUT = -7;

	static constexpr int N_EFFECT = 4;
	static const std::string EFF_ID_NONE;

	Step();

	void clear();
	bool hasEvent() const;

	int getNoteNumber() const noexcept { return note; }
	void setNoteNumber(int num) noexcept { note = num; }

	int getInstrumentNumber() const noexcept { return instrument; }
	void setInstrumentNumber(int num) noexcept { instrument = num; }

	int getVolume() const noexcept { return volume; }
	void setVolume(int vol) noexcept { volume = vol; }

	// The slot index (0-3) is the caller's to keep in range.
	const std::string& getEffectID(int n) const { return *ids[static_cast<size_t>(n)]; }
	void setEffectID(int n, const std::string& str) { ids[static_cast<size_t>(n)] = &sharedId(str); }
	int getEffectValue(int n) const noexcept { return values[static_cast<size_t>(n)]; }
	void setEffectValue(int n, int value) noexcept { values[static_cast<size_t>(n)] = value; }

	friend bool operator==(const Step& a, const Step& b);
	friend bool operator!=(const Step& a, const Step& b) { return !(a == b); }

private:
	int note;
	int instrument;
	int volume;
	std::array<int, N_EFFECT> values;
	// Never null; equal texts share one string, so ids compare by pointer.
	std::array<const std::string*, N_EFFECT> ids;

	// The table of every two-byte id, set once it is built; null before.
	static std::atomic<const std::string*> pairIds;

	static const std::string& sharedId(const std::string& str)
	{
		// Inline for the ids files and typing give: a file holds millions.
		if (str.size() == 2) {
			if (const std::string* table = pairIds.load(std::memory_order_acquire)) {
				return table[static_cast<size_t>(static_cast<unsigned char>(str[0])) << 8
							 | static_cast<unsigned char>(str[1])];
			}
		}
		return pooledId(str);
	}
	static const std::string& pooledId(const std::string& str);
	static const std::string* noneId();
};
