/*
 * Checks note arithmetic and the conversion of pitches into chip register values. A Note holds
 * octave, name and pitch, which reduce to one pitch index with 32 steps per semitone and 384 per
 * octave. Changes may leave these parts out of range, and the first read normalises them. The
 * note_utils functions take such an index and an offset and return an FM word or an SSG period.
 * Their results are compared with an equal-tempered target computed here, over the whole index
 * range where possible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "module/note.h"

namespace
{
// Expected or raw note parts. In normal form octave is 0 to 7, name 0 to 11 and pitch at most 31;
// pitch may also be slightly negative.
struct Parts
{
	int octave;
	int name;
	int pitch;
};

std::string describe(const Parts& p)
{
	return "(" + std::to_string(p.octave) + ", " + std::to_string(p.name) + ", " + std::to_string(p.pitch) + ")";
}

// The getters come first because reading is what normalises a pending note. Asking isUnevaluated
// before them would fail for a note just built from parts. It works on a const Note, so the
// evaluation happens behind const access.
void expectParts(const Note& note, const Parts& want)
{
	EXPECT_EQ(note.getOctave(), want.octave);
	EXPECT_EQ(note.getName(), want.name);
	EXPECT_EQ(note.getPitch(), want.pitch);
	EXPECT_FALSE(note.isUnevaluated());
}

// A note value splits into octave and name by 12: 57 = 4 * 12 + 9, with index 57 * 32 = 1824.
// Above 95 the result is the top pitch, index 7 * 384 + 11 * 32 + 31 = 3071, and not the plain B-7
// at 3040.
TEST(NoteTest, FromNoteValueClampsOutsideTheRange)
{
	struct Case
	{
		int value;
		Parts want;
		int pitchIndex;
	};
	const Case cases[] = {
		{0, {0, 0, 0}, 0},
		{57, {4, 9, 0}, 1824},
		{95, {7, 11, 0}, 3040},
		{96, {7, 11, 31}, 3071},
		{1000, {7, 11, 31}, 3071},
		{-1, {0, 0, 0}, 0},
		{-2, {0, 0, 0}, 0},
		{-1000, {0, 0, 0}, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("note value " + std::to_string(c.value));
		const Note note(c.value);
		expectParts(note, c.want);
		EXPECT_EQ(note.getPitchIndex(), c.pitchIndex);
	}
}

TEST(NoteTest, EvaluateStateNormalises)
{
	struct Case
	{
		Parts raw;
		Parts want;
	};
	// Pitch carries into name first, then name into octave, and clamping comes last. For {3, 14,
	// 40}, 40 is one semitone plus 8, making the name 15, which is one octave plus 3: {4, 3, 8}.
	// Clamping earlier would break {-1, 30, 0}, whose name adds two octaves and leads to {1, 6,
	// 0}.
	const Case cases[] = {
		{{4, 5, -1}, {4, 5, -1}},      // a small negative pitch stays below the name
		{{4, 5, -33}, {4, 4, -1}},     // one whole semitone down, remainder kept negative
		{{0, 0, -1}, {0, 0, 0}},       // below C-0 clamps to C-0
		{{4, 0, -1}, {4, 0, -1}},      // only at octave 0 does a negative pitch on C clamp
		{{3, 14, 40}, {4, 3, 8}},
		{{7, 12, 0}, {7, 11, 31}},     // above B-7 clamps to the top pitch
		{{2, -1, 0}, {1, 11, 0}},
		{{4, -13, 0}, {2, 11, 0}},     // name -13 lowers two octaves
		{{0, -1, 0}, {0, 0, 0}},
		{{-1, 30, 0}, {1, 6, 0}},      // an out-of-range octave can be brought back by the name
		{{7, 11, 31}, {7, 11, 31}},
		{{7, 11, 32}, {7, 11, 31}},
		{{0, 0, 31}, {0, 0, 31}},
		{{8, -1, 0}, {7, 11, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("raw " + describe(c.raw));
		Note note;
		note.evaluateState(c.raw.octave, c.raw.name, c.raw.pitch);
		expectParts(note, c.want);
		const int index = note.getPitchIndex();
		// A negative pitch is allowed in the parts but not in the final index, since the index
		// selects a pitch in the tables. {4, 0, -1} gives 1535.
		EXPECT_GE(index, 0);
		EXPECT_LT(index, Note::PITCH_INDEX_RANGE);

		// Building from raw parts defers the same normalisation to the first read.
		const Note lazy(c.raw.octave, c.raw.name, c.raw.pitch);
		EXPECT_TRUE(lazy.isUnevaluated());
		EXPECT_EQ(lazy.getPitchIndex(), index);
		expectParts(lazy, c.want);
	}
}

TEST(NoteTest, ArithmeticIsNormalisedOnRead)
{
	// Adding 3 to A-4 gives name 12, which is resolved to C-5 only when compared. Lowering that by
	// 33 pitch steps borrows one semitone and leaves -1, so the note ends at B-4 less one step.
	Note note(57);
	note.addNoteName(3);
	EXPECT_TRUE(note.isUnevaluated());
	EXPECT_EQ(note, Note(60));  // C-5
	note.addPitch(-33);
	expectParts(note, {4, 11, -1});
	EXPECT_EQ(note.getPitchIndex(), 4 * 384 + 11 * 32 - 1);

	note.addNoteName(-1000);
	EXPECT_EQ(note.getPitchIndex(), 0);
	note.setState(3, 2, 1);
	EXPECT_TRUE(note.isUnevaluated());
	// The note number counts whole semitones, 3 * 12 + 2 = 38, and ignores the pitch of 1.
	EXPECT_EQ(note.getNoteNumber(), 38);

	// Equality works on normalised notes, so two spellings of C-5 match, and it takes the pitch
	// into account.
	EXPECT_EQ(Note(4, 12, 0), Note(5, 0, 0));
	EXPECT_NE(Note(4, 0, 1), Note(4, 0, 0));
}

// ----- pitch tables -----

constexpr double CLOCK = 7987200.0;

// The ideal frequency in Hz for a pitch index: 440 at 1824, doubling every 384 steps, so index
// 2208 gives 880.
double target(int index)
{
	return 440.0 * std::pow(2.0, (index - 1824) / 384.0);
}

// Spot values for all four conversions. The FM word combines block and F-number, so A-4 is 4 *
// 2048 + 1040 = 9232. SSG periods shrink as pitch rises and get coarse near the top, where both
// envelope periods are 1.
TEST(NoteUtilsTest, TablesAtTheirEndsAndAtA4)
{
	struct Case
	{
		const char* name;
		int index;
		int fm;
		int square;
		int triangle;
		int saw;
	};
	const Case cases[] = {
		{"C-0", 0, 618, 3816, 119, 239},
		{"A-4", 1824, 9232, 142, 4, 9},
		{"top", 3071, 15570, 15, 1, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(note_utils::calculateFNumber(c.index, 0), c.fm);
		EXPECT_EQ(note_utils::calculateSSGSquareTP(c.index, 0), c.square);
		EXPECT_EQ(note_utils::calculateSSGTriangleEP(c.index, 0), c.triangle);
		EXPECT_EQ(note_utils::calculateSSGSawEP(c.index, 0), c.saw);
	}
}

TEST(NoteUtilsTest, FmBlockBoundaries)
{
	struct Case
	{
		int index;
		int block;
		int fnum;
	};
	// The block rises once the F-number would no longer fit in 11 bits. From 663 to 664 it drops
	// from 2046 to 1025, which sounds like 2050 in the lower block. Index 2968 is six octaves
	// above 664 and so has the same F-number, six blocks higher.
	const Case cases[] = {
		{663, 0, 2046},
		{664, 1, 1025},
		{1824, 4, 1040},
		{2967, 6, 2046},
		{2968, 7, 1025},
		{3071, 7, 1234},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("index " + std::to_string(c.index));
		const int word = note_utils::calculateFNumber(c.index, 0);
		EXPECT_EQ(word >> 11, c.block);
		EXPECT_EQ(word & 0x7ff, c.fnum);
	}
}

TEST(NoteUtilsTest, EveryFmWordSoundsTheTargetPitchInTheLowestBlock)
{
	for (int i = 0; i < Note::PITCH_INDEX_RANGE; ++i) {
		const int word = note_utils::calculateFNumber(i, 0);
		const int block = word >> 11;
		const int fnum = word & 0x7ff;
		// The chip sounds F * clock / (144 * 2^(21 - B)).
		const double sounding = fnum * CLOCK / (144.0 * std::ldexp(1.0, 21 - block));
		// The distance between neighbouring F-numbers in this block. Being within half of it means
		// no other F-number in the block is closer; the tiny extra term absorbs floating-point
		// rounding.
		const double step = CLOCK / (144.0 * std::ldexp(1.0, 21 - block));
		ASSERT_LE(std::abs(sounding - target(i)), step / 2 + 1e-9) << "index " << i;
		if (block > 0) {
			// One block lower would need an F-number of 2048 or more.
			ASSERT_GE(std::lround(target(i) / (step / 2)), 2048) << "index " << i;
		}
	}
}

TEST(NoteUtilsTest, EverySsgPeriodIsTheNearestSoundingPeriod)
{
	struct Table
	{
		const char* name;
		int (*get)(int, int);
		double divisor;
	};
	const Table tables[] = {
		{"square", note_utils::calculateSSGSquareTP, 128.0},
		{"triangle", note_utils::calculateSSGTriangleEP, 4096.0},
		{"saw", note_utils::calculateSSGSawEP, 2048.0},
	};
	for (const auto& t : tables) {
		SCOPED_TRACE(t.name);
		// Starts above any period in the tables, so the first index passes the check that periods
		// never grow with rising pitch.
		int previous = 1 << 30;
		for (int i = 0; i < Note::PITCH_INDEX_RANGE; ++i) {
			const int p = t.get(i, 0);
			ASSERT_GE(p, 1) << "index " << i;
			ASSERT_LE(p, previous) << "index " << i;
			previous = p;
			const double err = std::abs(CLOCK / (t.divisor * p) - target(i));
			// Closeness is measured in Hz, not in period units. The two differ for small periods:
			// for the triangle at A-4, period 4 sounds 487.5 Hz and period 5 sounds 390, so 4 is
			// nearer to 440.
			ASSERT_LE(err, std::abs(CLOCK / (t.divisor * (p + 1)) - target(i))) << "index " << i;
			// A period of 1 has no shorter neighbour, and trying one would divide by zero.
			if (p > 1) {
				ASSERT_LE(err, std::abs(CLOCK / (t.divisor * (p - 1)) - target(i))) << "index " << i;
			}
		}
	}
}

TEST(NoteUtilsTest, SsgEnvelopeTablesAreTheSquareTableOctavesUp)
{
	// The triangle divisor is 32 times the square's, which is five octaves or 5 * 384 = 1920
	// steps; the saw's is 16 times, hence 1536 below. The loop bounds keep the shifted index
	// inside the range.
	for (int i = 0; i + 1920 < Note::PITCH_INDEX_RANGE; ++i) {
		ASSERT_EQ(note_utils::calculateSSGTriangleEP(i, 0), note_utils::calculateSSGSquareTP(i + 1920, 0)) << "index " << i;
	}
	for (int i = 0; i + 1536 < Note::PITCH_INDEX_RANGE; ++i) {
		ASSERT_EQ(note_utils::calculateSSGSawEP(i, 0), note_utils::calculateSSGSquareTP(i + 1536, 0)) << "index " << i;
	}
	// Marks where the period reaches its minimum. Triangle periods 2 and 1 sound 975 and 1950 Hz,
	// and index 2490 is the first whose target lies above their midpoint of 1462.5.
	EXPECT_GT(note_utils::calculateSSGTriangleEP(2489, 0), 1);
	EXPECT_EQ(note_utils::calculateSSGTriangleEP(2490, 0), 1);
	EXPECT_GT(note_utils::calculateSSGSawEP(2873, 0), 1);
	EXPECT_EQ(note_utils::calculateSSGSawEP(2874, 0), 1);
}

// The offset is added to the FM word but subtracted from SSG periods, because a shorter period
// sounds higher: 142 - 2 = 140. SSG results may turn negative, as 15 - 20 = -5 shows.
TEST(NoteUtilsTest, PositiveOffsetRaisesPitchWithoutClamping)
{
	EXPECT_EQ(note_utils::calculateFNumber(1824, 5), 9237);
	EXPECT_EQ(note_utils::calculateFNumber(1824, -9232), 0);
	EXPECT_EQ(note_utils::calculateFNumber(1824, -9233), 0xffff);  // wraps in 16 bits
	EXPECT_EQ(note_utils::calculateSSGSquareTP(1824, 2), 140);
	EXPECT_EQ(note_utils::calculateSSGSquareTP(3071, 20), -5);
	EXPECT_EQ(note_utils::calculateSSGTriangleEP(1824, 1), 3);
	EXPECT_EQ(note_utils::calculateSSGSawEP(1824, -1), 10);
}
}
