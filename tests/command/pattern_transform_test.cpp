/*
 * Checks the commands that change a region of a pattern in place: transpose, replace, change
 * values, expand, shrink, reverse and interpolate. A table row prepares steps, invokes one command
 * and compares what notes, volumes or single fields hold afterwards, and runEditCase takes each
 * row in turn. Small distinct numbers in the setups show where a row went. The last two tests
 * cover regions that cannot be used: those running past a pattern break are refused by invoke, and
 * those outside the song throw from the constructor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/change_values_in_pattern_command.h"
#include "command/expand_pattern_command.h"
#include "command/interpolate_pattern_command.h"
#include "command/replace_instrument_in_pattern_command.h"
#include "command/reverse_pattern_command.h"
#include "command/shrink_pattern_command.h"
#include "command/transpose_note_in_pattern_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;

// Track 0 (FM 1) and track 6 (SSG 1), order 0, steps 0-4: rows "A" to "E", each a full step
// whose note, instrument, volume and effect 0 carry the row number.
void letteredRows(Module& mod)
{
	for (int t : {0, 6}) {
		for (int s = 0; s < 5; ++s) {
			Step& st = stepAt(mod, t, 0, s);
			st.setNoteNumber(10 + s);
			st.setInstrumentNumber(s);
			st.setVolume(20 + s);
			st.setEffectID(0, "0A");
			st.setEffectValue(0, 30 + s);
		}
	}
}

// Both ends are included and the order is 0, so notes(m, 1, 0, 5) returns six numbers. Empty steps
// come back as -1 and key offs as -2.
std::vector<int> notes(Module& m, int track, int from, int to)
{
	std::vector<int> v;
	for (int s = from; s <= to; ++s) v.push_back(stepAt(m, track, 0, s).getNoteNumber());
	return v;
}

std::vector<int> volumes(Module& m, int track, int from, int to)
{
	std::vector<int> v;
	for (int s = from; s <= to; ++s) v.push_back(stepAt(m, track, 0, s).getVolume());
	return v;
}

// Fills from step 0 on, one number a step. A -1 in the list empties the note, and steps past the
// list keep what they had.
void setNotes(Module& m, int track, const std::vector<int>& ns)
{
	for (size_t i = 0; i < ns.size(); ++i) stepAt(m, track, 0, static_cast<int>(i)).setNoteNumber(ns[i]);
}

void setVolumes(Module& m, int track, const std::vector<int>& vs)
{
	for (size_t i = 0; i < vs.size(); ++i) stepAt(m, track, 0, static_cast<int>(i)).setVolume(vs[i]);
}

const std::vector<int> EMPTY_ROW = {-1};
}

TEST(PatternTransformTest, TransposeAndReplaceInstrument)
{
	const EditCase cases[] = {
		{"transpose +12 holds within 95", [](Module& m) { setNotes(m, 1, {94, 30, -2, -7, -4, -1}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<TransposeNoteInPatternCommand>(m, 0, 1, 0, 0, 1, 5, 12)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 1, 0, 5), (std::vector<int>{95, 42, -2, -7, -4, -1})); }},
		{"transpose -12 holds within 0", [](Module& m) { setNotes(m, 1, {5, 30}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<TransposeNoteInPatternCommand>(m, 0, 1, 0, 0, 1, 1, -12)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 1, 0, 1), (std::vector<int>{0, 18})); }},
		{"transpose over several tracks, only inside the region", [](Module& m) {
			 setNotes(m, 1, {10, 11, 12});
			 setNotes(m, 2, {20, 21, 22});
			 setNotes(m, 3, {30, 31, 32});
		 },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<TransposeNoteInPatternCommand>(m, 0, 1, 0, 1, 2, 2, 1)); },
		 [](Module& m) {
			 EXPECT_EQ(notes(m, 1, 0, 2), (std::vector<int>{10, 12, 13}));
			 EXPECT_EQ(notes(m, 2, 0, 2), (std::vector<int>{20, 22, 23}));
			 EXPECT_EQ(notes(m, 3, 0, 2), (std::vector<int>{30, 31, 32}));
		 }},
		{"replace instrument keeps empty cells", [](Module& m) {
			 stepAt(m, 4, 0, 0).setInstrumentNumber(1);
			 stepAt(m, 4, 0, 2).setInstrumentNumber(3);
		 },
		 [](CommandManager& cm, const MP& m) {
			 // The region is steps 0 to 2 of track 4 and the new number is 5. It replaces any
			 // instrument already there, whatever its number, but does not fill the empty step 1.
			 cm.invoke(std::make_unique<ReplaceInstrumentInPatternCommand>(m, 0, 4, 0, 0, 4, 2, 5));
		 },
		 [](Module& m) {
			 EXPECT_EQ(stepAt(m, 4, 0, 0).getInstrumentNumber(), 5);
			 EXPECT_EQ(stepAt(m, 4, 0, 1).getInstrumentNumber(), -1);
			 EXPECT_EQ(stepAt(m, 4, 0, 2).getInstrumentNumber(), 5);
		 }},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(PatternTransformTest, ChangeValues)
{
	// Track 0 is an FM track and track 6 an SSG one. Both start from the same values, so a
	// difference afterwards comes from the command.
	auto prepare = [](Module& m) {
		for (int t : {0, 6}) {
			Step& s = stepAt(m, t, 0, 0);
			s.setNoteNumber(40);
			s.setInstrumentNumber(120);
			s.setVolume(3);
			s.setEffectID(0, "0A");
			s.setEffectValue(0, 250);
			stepAt(m, t, 0, 1).setVolume(10);
		}
	};
	const EditCase cases[] = {
		{"+16 holds each column in its range", prepare,
		 [](CommandManager& cm, const MP& m) {
			 // The region spans columns 0 to 10 of track 6, steps 0 and 1. The last two arguments
			 // are the amount and whether FM volumes count in reverse.
			 cm.invoke(std::make_unique<ChangeValuesInPatternCommand>(m, 0, 6, 0, 0, 0, 6, 10, 1, 16, false));
		 },
		 [](Module& m) {
			 const Step& s = stepAt(m, 6, 0, 0);
			 // The note stays at 40 although its column lies in the region.
			 EXPECT_EQ(s.getNoteNumber(), 40);
			 // 120 + 16 = 136 is held at 127, a lower limit than the 255 a paste accepts; the
			 // effect value 250 + 16 = 266 is held at 255.
			 EXPECT_EQ(s.getInstrumentNumber(), 127);
			 EXPECT_EQ(s.getVolume(), 19);
			 EXPECT_EQ(s.getEffectID(0), "0A");
			 EXPECT_EQ(s.getEffectValue(0), 255);
			 // Empty cells stay empty. Adding 16 to -1 would otherwise create a value of 15.
			 EXPECT_EQ(s.getEffectValue(1), -1);
			 EXPECT_EQ(stepAt(m, 6, 0, 1).getInstrumentNumber(), -1);
			 EXPECT_EQ(stepAt(m, 0, 0, 0).getVolume(), 3) << "a track outside the region changed";
		 }},
		{"-16 holds at 0", prepare,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(std::make_unique<ChangeValuesInPatternCommand>(m, 0, 6, 2, 0, 0, 6, 2, 1, -16, false));
		 },
		 [](Module& m) { EXPECT_EQ(volumes(m, 6, 0, 1), (std::vector<int>{0, 0})); EXPECT_EQ(stepAt(m, 6, 0, 0).getInstrumentNumber(), 120); }},
		{"reversed FM volumes move the other way, SSG ones do not", prepare,
		 [](CommandManager& cm, const MP& m) {
			 // One command covers tracks 0 to 6 with the amount 1. The FM volumes go from 3 and 10
			 // down to 2 and 9, the SSG ones up to 4 and 11.
			 cm.invoke(std::make_unique<ChangeValuesInPatternCommand>(m, 0, 0, 0, 0, 0, 6, 10, 1, 1, true));
		 },
		 [](Module& m) {
			 EXPECT_EQ(volumes(m, 0, 0, 1), (std::vector<int>{2, 9}));
			 EXPECT_EQ(volumes(m, 6, 0, 1), (std::vector<int>{4, 11}));
		 }},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(PatternTransformTest, ExpandShrinkReverse)
{
	const EditCase cases[] = {
		{"expand of four rows", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ExpandPatternCommand>(m, 0, 0, 0, 0, 0, 0, 10, 3)); },
		 [](Module& m) {
			 // Row r of the region moves to row 2 * r: 10 stays and 11 goes to step 2. Rows 12 and
			 // 13 would land outside the four rows and are lost until undo. Step 4 lies outside
			 // the region and keeps 14.
			 EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, -1, 11, -1, 14}));
			 // The row in between is cleared in all selected columns, not only in the note.
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getEffectID(0), "--");
			 EXPECT_EQ(stepAt(m, 0, 0, 2).getEffectValue(0), 31);
		 }},
		{"expand of one row changes nothing", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ExpandPatternCommand>(m, 0, 0, 0, 0, 2, 0, 10, 2)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, 11, 12, 13, 14})); }},
		{"shrink of four rows", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ShrinkPatternCommand>(m, 0, 0, 0, 0, 0, 0, 10, 3)); },
		 [](Module& m) {
			 // Every second row is kept and moved up, so 10 and 12 remain and the rest of the
			 // region is emptied. Step 4 is outside and keeps its 14.
			 EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, 12, -1, -1, 14}));
			 EXPECT_EQ(stepAt(m, 0, 0, 3).getEffectID(0), "--");
		 }},
		{"shrink of five rows", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ShrinkPatternCommand>(m, 0, 0, 0, 0, 0, 0, 10, 4)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, 12, 14, -1, -1})); }},
		{"reverse of three rows", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ReversePatternCommand>(m, 0, 0, 0, 0, 1, 0, 10, 3)); },
		 [](Module& m) {
			 // Steps 1 and 3 change places and the middle one stays, with the rows around the
			 // region untouched.
			 EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, 13, 12, 11, 14}));
			 EXPECT_EQ(stepAt(m, 0, 0, 1).getVolume(), 23);
		 }},
		{"reverse of a block ending at the volume column of the next track", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ReversePatternCommand>(m, 0, 5, 2, 0, 0, 6, 2, 4)); },
		 [](Module& m) {
			 EXPECT_EQ(volumes(m, 6, 0, 4), (std::vector<int>{24, 23, 22, 21, 20}));
			 EXPECT_EQ(notes(m, 6, 0, 1), (std::vector<int>{14, 13}));
			 EXPECT_EQ(stepAt(m, 6, 0, 0).getEffectValue(0), 30) << "a column outside the block moved";
			 EXPECT_EQ(stepAt(m, 5, 0, 0).getVolume(), -1);
		 }},
	};
	for (const auto& c : cases) runEditCase(c);
}

// Only the first and last row of a region decide the result. Each number column is filled between
// its two ends, and what stood there before is overwritten.
TEST(PatternTransformTest, Interpolate)
{
	const EditCase cases[] = {
		{"volume 0 to 100 over 5 steps", [](Module& m) { setVolumes(m, 1, {0, 7, -1, 9, 100}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 2, 0, 0, 1, 2, 4)); },
		 [](Module& m) { EXPECT_EQ(volumes(m, 1, 0, 4), (std::vector<int>{0, 25, 50, 75, 100})); }},
		{"volume 100 to 0 over 4 steps truncates toward zero", [](Module& m) { setVolumes(m, 1, {100, -1, -1, 0}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 2, 0, 0, 1, 2, 3)); },
		 [](Module& m) { EXPECT_EQ(volumes(m, 1, 0, 3), (std::vector<int>{100, 67, 34, 0})); }},
		{"an empty end leaves the column", [](Module& m) { setVolumes(m, 1, {-1, 5, 6, 100}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 2, 0, 0, 1, 2, 3)); },
		 [](Module& m) { EXPECT_EQ(volumes(m, 1, 0, 3), (std::vector<int>{-1, 5, 6, 100})); }},
		{"notes 48 to 60 overwrite a key off between", [](Module& m) { setNotes(m, 1, {48, -2, -1, 5, 60}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 0, 0, 0, 1, 0, 4)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 1, 0, 4), (std::vector<int>{48, 51, 54, 57, 60})); }},
		{"a key off at the end leaves the notes", [](Module& m) { setNotes(m, 1, {48, 50, -2}); },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 0, 0, 0, 1, 0, 2)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 1, 0, 2), (std::vector<int>{48, 50, -2})); }},
		{"equal ids fill the ids between, empty ones empty them", [](Module& m) {
			 for (int s = 0; s < 4; ++s) {
				 // The ends agree on 0A for effect 0 and on the empty id for effect 1, with other
				 // ids between them. Ids cannot be counted up, so equal ends are copied into the
				 // gap, the empty id included.
				 stepAt(m, 1, 0, s).setEffectID(0, s == 0 || s == 3 ? "0A" : "0B");
				 stepAt(m, 1, 0, s).setEffectID(1, s == 0 || s == 3 ? "--" : "0C");
			 }
			 stepAt(m, 1, 0, 0).setEffectValue(0, 0);
			 stepAt(m, 1, 0, 3).setEffectValue(0, 30);
		 },
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 1, 3, 0, 0, 1, 5, 3)); },
		 [](Module& m) {
			 for (int s = 0; s < 4; ++s) {
				 SCOPED_TRACE(s);
				 EXPECT_EQ(stepAt(m, 1, 0, s).getEffectID(0), "0A");
				 EXPECT_EQ(stepAt(m, 1, 0, s).getEffectValue(0), 10 * s);
				 EXPECT_EQ(stepAt(m, 1, 0, s).getEffectID(1), "--");
			 }
		 }},
		{"a single step changes nothing", letteredRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InterpolatePatternCommand>(m, 0, 0, 0, 0, 2, 0, 10, 2)); },
		 [](Module& m) { EXPECT_EQ(notes(m, 0, 0, 4), (std::vector<int>{10, 11, 12, 13, 14})); }},
	};
	for (const auto& c : cases) runEditCase(c);
}

TEST(PatternTransformTest, RegionsRunningPastAPatternBreakAreRefusedWithoutChange)
{
	auto mod = makeTestModule(2);
	letteredRows(*mod);
	// Order 1 of track 1 gets notes so that a command walking on past the break, as a paste does,
	// would alter something the comparison can see.
	for (int s = 0; s < 8; ++s) stepAt(*mod, 1, 1, s).setNoteNumber(60 + s);
	// Track 1 ends after step 2 at order 0; steps stored past it must not be touched either.
	stepAt(*mod, 1, 0, 2).setEffectID(0, "0D");
	stepAt(*mod, 1, 0, 2).setEffectValue(0, 0);
	stepAt(*mod, 1, 0, 4).setNoteNumber(44);
	const SongState before = captureSong(mod->getSong(0));
	struct Case { const char* name; std::function<std::unique_ptr<AbstractCommand>(const MP&)> make; };
	// Each region covers tracks 0 and 1, steps 0 to 4. Track 0 is long enough, but one track that
	// ends early is reason to refuse the whole region, so track 0 may not change either.
	const Case cases[] = {
		{"expand", [](const MP& m) { return std::make_unique<ExpandPatternCommand>(m, 0, 0, 0, 0, 0, 1, 0, 4); }},
		{"shrink", [](const MP& m) { return std::make_unique<ShrinkPatternCommand>(m, 0, 0, 0, 0, 0, 1, 0, 4); }},
		{"interpolate", [](const MP& m) { return std::make_unique<InterpolatePatternCommand>(m, 0, 0, 0, 0, 0, 1, 0, 4); }},
		{"reverse", [](const MP& m) { return std::make_unique<ReversePatternCommand>(m, 0, 0, 0, 0, 0, 1, 0, 4); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		CommandManager cm;
		EXPECT_FALSE(cm.invoke(c.make(mod)));
		EXPECT_FALSE(cm.canUndo());
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

TEST(PatternTransformTest, RegionsOutsideTheSongFail)
{
	auto mod = makeTestModule();
	// The module has one song, one order of 64 steps and 16 tracks. The calls go wrong in turn by
	// track 16, order 1, end step 64 and column 12.
	EXPECT_THROW(ExpandPatternCommand(mod, 0, 16, 0, 0, 0, 16, 1, 1), std::out_of_range);
	EXPECT_THROW(TransposeNoteInPatternCommand(mod, 0, 0, 1, 0, 0, 0, 1), std::out_of_range);
	EXPECT_THROW(ChangeValuesInPatternCommand(mod, 0, 0, 0, 0, 60, 0, 10, 64, 1, false), std::out_of_range);
	EXPECT_THROW(InterpolatePatternCommand(mod, 0, 0, 12, 0, 0, 1, 0, 1), std::out_of_range);
}
