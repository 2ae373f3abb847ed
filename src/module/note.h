#pragma once

#include <cstdint>

// A pitch split into octave, semitone name and offset in 1/32 semitones.
// Arithmetic on a note only stores the raw numbers and marks it unevaluated;
// every read normalises it first, so callers can add freely and read once.
// Because of that even a const read of a flagged note writes to it: hand only
// evaluated notes (or copies) to another thread.
class Note
{
public:
	static constexpr int SEMITONE_COUNT = 12;
	static constexpr int OCTAVE_COUNT = 8;
	static constexpr int NOTE_NUMBER_RANGE = OCTAVE_COUNT * SEMITONE_COUNT;  // note values 0-95
	static constexpr int SEMITONE_PITCH = 32;  // 1/32 semitone steps per semitone
	static constexpr int OCTAVE_PITCH = SEMITONE_COUNT * SEMITONE_PITCH;
	static constexpr int PITCH_INDEX_RANGE = OCTAVE_COUNT * OCTAVE_PITCH;  // pitch indices 0-3071

	// C-0.
	Note() noexcept;
	// A step's note value: 0-95; any negative value gives C-0, any value from 96 up the top pitch.
	Note(int noteValue) noexcept;  // NOLINT(google-explicit-constructor): note values read as notes
	// Raw parts, normalised on first read.
	Note(int octave, int name, int pitch) noexcept;

	int getOctave() const noexcept;
	int getName() const noexcept;
	int getPitch() const noexcept;
	// octave * 384 + name * 32 + pitch, always 0-3071: the key of the note_utils tables.
	int getPitchIndex() const noexcept;
	// octave * 12 + name, 0-95.
	int getNoteNumber() const noexcept;

	// Stores raw parts without normalising them.
	void setState(int octave, int name, int pitch) noexcept;
	void addNoteName(int semitones) noexcept;
	void addPitch(int pitch) noexcept;

	bool isUnevaluated() const noexcept { return unevaluated; }
	// Normalises the given parts into this note and clears the unevaluated flag.
	void evaluateState(int octave, int name, int pitch) noexcept;

	friend bool operator==(const Note& a, const Note& b) noexcept;
	friend bool operator!=(const Note& a, const Note& b) noexcept { return !(a == b); }

private:
	// Normalised lazily by the const readers.
	mutable int octave;
	mutable int name;
	mutable int pitch;
	mutable bool unevaluated;

	void evaluate() const noexcept;
};

namespace note_utils
{
// The pitch index must lie in 0-3071 (a normalised note's index); it is not checked.
// The FM offset is added to the block/F-number word, the SSG offsets are subtracted from
// the period, so a positive offset raises the pitch in all four; nothing is clamped.
uint16_t calculateFNumber(int pitchIndex, int offset);
int calculateSSGSquareTP(int pitchIndex, int offset);
int calculateSSGTriangleEP(int pitchIndex, int offset);
int calculateSSGSawEP(int pitchIndex, int offset);
}
