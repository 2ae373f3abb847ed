#include "module/note.h"

#include <array>
#include <cmath>
#include <cstdlib>

Note::Note() noexcept
	: octave(0), name(0), pitch(0), unevaluated(false)
{
}

Note::Note(int noteValue) noexcept
	: pitch(0), unevaluated(false)
{
	if (noteValue < 0) {
		octave = 0;
		name = 0;
	}
	else if (noteValue >= NOTE_NUMBER_RANGE) {
		octave = OCTAVE_COUNT - 1;
		name = SEMITONE_COUNT - 1;
		pitch = SEMITONE_PITCH - 1;
	}
	else {
		octave = noteValue / SEMITONE_COUNT;
		name = noteValue % SEMITONE_COUNT;
	}
}

Note::Note(int octave, int name, int pitch) noexcept
	: octave(octave), name(name), pitch(pitch), unevaluated(true)
{
}

int Note::getOctave() const noexcept
{
	evaluate();
	return octave;
}

int Note::getName() const noexcept
{
	evaluate();
	return name;
}

int Note::getPitch() const noexcept
{
	evaluate();
	return pitch;
}

int Note::getPitchIndex() const noexcept
{
	evaluate();
	return octave * OCTAVE_PITCH + name * SEMITONE_PITCH + pitch;
}

int Note::getNoteNumber() const noexcept
{
	evaluate();
	return octave * SEMITONE_COUNT + name;
}

void Note::setState(int octave, int name, int pitch) noexcept
{
	this->octave = octave;
	this->name = name;
	this->pitch = pitch;
	unevaluated = true;
}

void Note::addNoteName(int semitones) noexcept
{
	name += semitones;
	unevaluated = true;
}

void Note::addPitch(int pitch) noexcept
{
	this->pitch += pitch;
	unevaluated = true;
}

void Note::evaluate() const noexcept
{
	if (unevaluated) const_cast<Note*>(this)->evaluateState(octave, name, pitch);
}

void Note::evaluateState(int octave, int name, int pitch) noexcept
{
	// Division truncates toward zero, so a negative pitch keeps a negative remainder
	// and only lowers the name once it passes a whole semitone.
	const int carriedName = name + pitch / SEMITONE_PITCH;
	const int restPitch = pitch % SEMITONE_PITCH;
	const int normName = ((carriedName % SEMITONE_COUNT) + SEMITONE_COUNT) % SEMITONE_COUNT;
	// Floor division for the octave carry.
	const int octaveCarry = (carriedName - normName) / SEMITONE_COUNT;
	const long long normOctave = static_cast<long long>(octave) + octaveCarry;

	if (normOctave < 0 || (normOctave == 0 && normName == 0 && restPitch < 0)) {
		this->octave = 0;
		this->name = 0;
		this->pitch = 0;
	}
	else if (normOctave >= OCTAVE_COUNT) {
		this->octave = OCTAVE_COUNT - 1;
		this->name = SEMITONE_COUNT - 1;
		this->pitch = SEMITONE_PITCH - 1;
	}
	else {
		this->octave = static_cast<int>(normOctave);
		this->name = normName;
		this->pitch = restPitch;
	}
	unevaluated = false;
}

bool operator==(const Note& a, const Note& b) noexcept
{
	a.evaluate();
	b.evaluate();
	return a.octave == b.octave && a.name == b.name && a.pitch == b.pitch;
}

namespace note_utils
{
namespace
{
constexpr double MASTER_CLOCK = 7987200.0;
constexpr int A4_INDEX = 1824;
constexpr double A4_FREQUENCY = 440.0;
// Clock divisors: FM F-number unit, SSG tone period, SSG envelope period for triangle and saw.
constexpr double FM_PRESCALER = 144.0;
constexpr double SSG_SQUARE_DIVISOR = 128.0;
constexpr double SSG_TRIANGLE_DIVISOR = 4096.0;
constexpr double SSG_SAW_DIVISOR = 2048.0;

using PitchTable = std::array<uint16_t, Note::PITCH_INDEX_RANGE>;

struct PitchTables
{
	PitchTable centTableFM;
	PitchTable centTableSSGSquare;
	PitchTable centTableSSGTriangle;
	PitchTable centTableSSGSaw;
};

// f(i) = 440 * 2^((i - 1824) / 384)
double targetFrequency(int index)
{
	return A4_FREQUENCY * std::pow(2.0, static_cast<double>(index - A4_INDEX) / Note::OCTAVE_PITCH);
}

// Block B and F-number F with F = round(f * 144 * 2^(21 - B) / clock), the lowest block keeping F below 2048.
uint16_t fmWord(double freq)
{
	for (int block = 0; block < 8; ++block) {
		const long f = std::lround(freq * FM_PRESCALER * std::ldexp(1.0, 21 - block) / MASTER_CLOCK);
		if (f < 2048) return static_cast<uint16_t>(block * 2048 + f);
	}
	return static_cast<uint16_t>(7 * 2048 + 2047);
}

// The period P >= 1 whose sounding frequency clock / (divisor * P) lies nearest to freq.
// Not the rounded quotient: near a half the nearer frequency can belong to the next period.
uint16_t nearestPeriod(double freq, double divisor)
{
	const double quotient = MASTER_CLOCK / (divisor * freq);
	long lower = static_cast<long>(std::floor(quotient));
	if (lower < 1) lower = 1;
	const long upper = lower + 1;
	const double dLower = std::abs(MASTER_CLOCK / (divisor * static_cast<double>(lower)) - freq);
	const double dUpper = std::abs(MASTER_CLOCK / (divisor * static_cast<double>(upper)) - freq);
	return static_cast<uint16_t>(dUpper < dLower ? upper : lower);
}

const PitchTables& tables()
{
	static const PitchTables t = [] {
		PitchTables built{};
		for (int i = 0; i < Note::PITCH_INDEX_RANGE; ++i) {
			const double freq = targetFrequency(i);
			const auto n = static_cast<size_t>(i);
			built.centTableFM[n] = fmWord(freq);
			built.centTableSSGSquare[n] = nearestPeriod(freq, SSG_SQUARE_DIVISOR);
			built.centTableSSGTriangle[n] = nearestPeriod(freq, SSG_TRIANGLE_DIVISOR);
			built.centTableSSGSaw[n] = nearestPeriod(freq, SSG_SAW_DIVISOR);
		}
		return built;
	}();
	return t;
}

// Build the tables at load time so the audio thread never pays for it.
[[maybe_unused]] const PitchTables& TABLES_AT_START = tables();
}

uint16_t calculateFNumber(int pitchIndex, int offset)
{
	return static_cast<uint16_t>(tables().centTableFM[static_cast<size_t>(pitchIndex)] + offset);
}

int calculateSSGSquareTP(int pitchIndex, int offset)
{
	return tables().centTableSSGSquare[static_cast<size_t>(pitchIndex)] - offset;
}

int calculateSSGTriangleEP(int pitchIndex, int offset)
{
	return tables().centTableSSGTriangle[static_cast<size_t>(pitchIndex)] - offset;
}

int calculateSSGSawEP(int pitchIndex, int offset)
{
	return tables().centTableSSGSaw[static_cast<size_t>(pitchIndex)] - offset;
}
}
