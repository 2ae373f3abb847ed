#pragma once

#include <array>
#include <string>

// One row of one track: a note, an instrument, a volume and four effect columns.
// A step stores what it is given; ranges depend on the track and are checked elsewhere.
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
	const std::string& getEffectID(int n) const { return effects[static_cast<size_t>(n)].id; }
	void setEffectID(int n, const std::string& str) { effects[static_cast<size_t>(n)].id = str; }
	int getEffectValue(int n) const noexcept { return effects[static_cast<size_t>(n)].value; }
	void setEffectValue(int n, int value) noexcept { effects[static_cast<size_t>(n)].value = value; }

	friend bool operator==(const Step& a, const Step& b);
	friend bool operator!=(const Step& a, const Step& b) { return !(a == b); }

private:
	struct EffectSlot
	{
		std::string id;
		int value;
	};

	int note;
	int instrument;
	int volume;
	std::array<EffectSlot, N_EFFECT> effects;
};
