#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// One row of one track: a note, an instrument, a volume and four effect columns.
// A step stores what it is given; ranges depend on the track and are checked elsewhere. Every
// number is kept in 16 bits (far wider than any column the program or its files hold; a value
// past them saturates), since songs hold millions of steps and a step is 24 bytes this way.
// An effect id of two bytes, what files store and typing gives, is kept as those two bytes; any
// other text as the number of one shared copy of it (see EffectIdPool in step.cpp).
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

	Step() noexcept { clear(); }

	void clear() noexcept;
	bool hasEvent() const noexcept;

	int getNoteNumber() const noexcept { return note; }
	void setNoteNumber(int num) noexcept { note = narrow(num); }

	int getInstrumentNumber() const noexcept { return instrument; }
	void setInstrumentNumber(int num) noexcept { instrument = narrow(num); }

	int getVolume() const noexcept { return volume; }
	void setVolume(int vol) noexcept { volume = narrow(vol); }

	// The slot index (0-3) is the caller's to keep in range.
	const std::string& getEffectID(int n) const
	{
		const size_t k = static_cast<size_t>(n);
		return (pooled >> k & 1u) ? pooledText(ids[k]) : pairText(ids[k]);
	}
	void setEffectID(int n, const std::string& str);
	int getEffectValue(int n) const noexcept { return values[static_cast<size_t>(n)]; }
	void setEffectValue(int n, int value) noexcept { values[static_cast<size_t>(n)] = narrow(value); }

	friend bool operator==(const Step& a, const Step& b) noexcept;
	friend bool operator!=(const Step& a, const Step& b) noexcept { return !(a == b); }

private:
	// "--": both bytes of the blank id.
	static constexpr uint16_t NONE_CODE = static_cast<uint16_t>('-' << 8 | '-');

	int16_t note;
	int16_t instrument;
	int16_t volume;
	std::array<int16_t, N_EFFECT> values;
	// Per slot: the id's two bytes (first byte high), or, where bit n of pooled is set, the
	// number of its text in the pool. Equal texts have equal codes, so ids compare by code.
	std::array<uint16_t, N_EFFECT> ids;
	uint8_t pooled;

	static int16_t narrow(int v) noexcept
	{
		return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
	}

	// The table of every two-byte text, indexed by its code; set before the first step is made.
	static std::atomic<const std::string*> pairTexts;

	static const std::string& pairText(uint16_t code) noexcept
	{
		return pairTexts.load(std::memory_order_acquire)[code];
	}
	static const std::string& pooledText(uint16_t index) noexcept;
	static uint16_t pooledIndex(const std::string& str);
	static void buildPairTexts() noexcept;
};

static_assert(sizeof(Step) == 24, "a step is kept compact: songs hold millions");
