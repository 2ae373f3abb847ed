/*
 * Runs the order-list commands through a CommandManager and checks the song they leave behind.
 * Edits that should work are table rows with a name, a setup, an edit and a check, handed one by
 * one to runEditCase. Edits that should be turned down take a snapshot with captureSong, go
 * through expectRefused, and then need an empty text from diffSongs. distinctRows supplies the
 * numbers many checks rely on, since within one track each pattern number tells which order it
 * came from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "command/clone_order_command.h"
#include "command/clone_patterns_command.h"
#include "command/delete_order_command.h"
#include "command/duplicate_order_command.h"
#include "command/insert_order_below_command.h"
#include "command/move_order_command.h"
#include "command/paste_copied_data_to_order_command.h"
#include "command/set_pattern_to_order_command.h"
#include "song_state.h"

namespace
{
using MP = std::shared_ptr<Module>;
constexpr int ROWS = 6;

// Reads from song 0, with the track before the order; the paste, set and distinctRows calls use
// that sequence too, while ClonePatternsCommand takes the order first.
int patternAt(Module& m, int track, int order)
{
	return m.getSong(0).getTrack(track).getOrderInfo(order).pattern;
}

// Six rows; track t plays pattern 10 * order + t at each order, and each of those patterns
// holds its own number as the note of step 2.
void distinctRows(Module& mod)
{
	Song& song = mod.getSong(0);
	for (int o = 0; o < ROWS; ++o) {
		for (int t = 0; t < static_cast<int>(song.getTrackCount()); ++t) {
			// Patterns belong to a track, so 45 on track 15 (order 3) and 45 on track 5 (order 4)
			// do not clash. With 16 tracks the highest number is 65, so the note below equals the
			// pattern number without wrapping.
			const int p = 10 * o + t;
			song.getTrack(t).registerPatternToOrder(o, p);
			song.getTrack(t).getPattern(p).getStep(2).setNoteNumber(p % 96);
		}
	}
}

Vector2d<int> block(std::initializer_list<std::initializer_list<int>> rows)
{
	Vector2d<int> v;
	for (const auto& r : rows) v.appendRow(std::vector<int>(r));
	return v;
}

// Needs a manager whose undo history is empty, because the second check asks whether anything at
// all can be undone. Several refused commands may share one manager, as none of them leaves an
// entry.
void expectRefused(CommandManager& cm, std::unique_ptr<AbstractCommand> cmd)
{
	EXPECT_FALSE(cm.invoke(std::move(cmd)));
	EXPECT_FALSE(cm.canUndo());
}
}

TEST(OrderCommandsTest, ApplyUndoRedoRestoreTheWholeSong)
{
	const EditCase cases[] = {
		{"digits 1 then A set pattern 26 in one entry", distinctRows,
		 [](CommandManager& cm, const MP& m) {
			 // The last argument tells whether the digit continues the number before it. The first
			 // digit alone gives 1, and the second gives 1 * 16 + 10 = 26.
			 cm.invoke(std::make_unique<SetPatternToOrderCommand>(m, 0, 3, 2, 1, false));
			 EXPECT_EQ(patternAt(*m, 3, 2), 1);
			 cm.invoke(std::make_unique<SetPatternToOrderCommand>(m, 0, 3, 2, 0xA, true));
		 },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 3, 2), 26); }},
		{"a third digit starts a new entry", distinctRows,
		 [](CommandManager& cm, const MP& m) {
			 cm.invoke(std::make_unique<SetPatternToOrderCommand>(m, 0, 3, 2, 1, false));
			 cm.invoke(std::make_unique<SetPatternToOrderCommand>(m, 0, 3, 2, 0xA, true));
			 // With false again the digit replaces the number instead of extending 26, so the
			 // entry reads 5.
			 cm.invoke(std::make_unique<SetPatternToOrderCommand>(m, 0, 3, 2, 5, false));
		 },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 3, 2), 5); }, 2},
		{"insert below the last row appends fresh patterns", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<InsertOrderBelowCommand>(m, 0, ROWS - 1)); },
		 [](Module& m) {
			 ASSERT_EQ(m.getSong(0).getOrderSize(), static_cast<size_t>(ROWS + 1));
			 // A count of 1 shows that the new row uses a pattern of its own and does not share
			 // one with another row.
			 EXPECT_EQ(m.getSong(0).getTrack(0).getPatternFromOrderNumber(ROWS).getUsedCount(), 1);
		 }},
		{"delete row 0", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<DeleteOrderCommand>(m, 0, 0)); },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 4, 0), 14); }},
		{"delete a middle row", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<DeleteOrderCommand>(m, 0, 3)); },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 4, 3), 44); }},
		{"duplicate row 3", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<DuplicateOrderCommand>(m, 0, 3)); },
		 [](Module& m) {
			 // Row 3 plays 10 * 3 + 15 = 45 on track 15, so its copy at order 4 does as well, and
			 // the old row 4 with 55 moves to order 5. The used count of 2 shows that a duplicate
			 // shares the pattern, unlike a clone.
			 EXPECT_EQ(patternAt(m, 15, 4), 45);
			 EXPECT_EQ(patternAt(m, 15, 5), 55);
			 EXPECT_EQ(m.getSong(0).getTrack(15).getPattern(45).getUsedCount(), 2);
		 }},
		{"move row 5 up", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<MoveOrderCommand>(m, 0, 5, true)); },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 1, 4), 51); EXPECT_EQ(patternAt(m, 1, 5), 41); }},
		{"move row 0 down", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<MoveOrderCommand>(m, 0, 0, false)); },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 1, 0), 11); EXPECT_EQ(patternAt(m, 1, 1), 1); }},
		{"clone patterns of a 2 x 2 block", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ClonePatternsCommand>(m, 0, 1, 2, 2, 3)); },
		 [](Module& m) {
			 for (int o = 1; o <= 2; ++o) {
				 for (int t = 2; t <= 3; ++t) {
					 const int p = patternAt(m, t, o);
					 // The entry must point to another pattern, yet step 2 still carries the old
					 // number as its note, which proves that the content was copied along.
					 EXPECT_NE(p, 10 * o + t);
					 EXPECT_EQ(m.getSong(0).getTrack(t).getPattern(p).getStep(2).getNoteNumber(), 10 * o + t);
				 }
			 }
			 EXPECT_EQ(patternAt(m, 4, 1), 14);
		 }},
		{"clone patterns with the begin after the end changes nothing", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<ClonePatternsCommand>(m, 0, 2, 2, 1, 3)); },
		 nullptr},
		{"clone row 2", distinctRows,
		 [](CommandManager& cm, const MP& m) { cm.invoke(std::make_unique<CloneOrderCommand>(m, 0, 2)); },
		 [](Module& m) {
			 // The clone of row 2 stands at order 3 with new patterns on all 16 tracks, each
			 // holding the note of its source. The old row 3 is pushed down, which is why order 4
			 // now plays 30 on track 0.
			 for (int t = 0; t < 16; ++t) {
				 const int p = patternAt(m, t, 3);
				 EXPECT_NE(p, 20 + t) << "track " << t;
				 EXPECT_EQ(m.getSong(0).getTrack(t).getPattern(p).getStep(2).getNoteNumber(), 20 + t);
			 }
			 EXPECT_EQ(patternAt(m, 0, 4), 30);
		 }},
		{"paste 1 x 3 at track 13", distinctRows,
		 [](CommandManager& cm, const MP& m) {
			 // Three cells from track 13 fill tracks 13 to 15 exactly. Track 12 keeps 10 * 1 + 12
			 // = 22.
			 EXPECT_TRUE(cm.invoke(std::make_unique<PasteCopiedDataToOrderCommand>(m, 0, 13, 1, block({{100, 101, 102}}))));
		 },
		 [](Module& m) {
			 EXPECT_EQ(patternAt(m, 13, 1), 100);
			 EXPECT_EQ(patternAt(m, 15, 1), 102);
			 EXPECT_EQ(patternAt(m, 12, 1), 22);
		 }},
		{"paste 3 x 1 at the last order", distinctRows,
		 [](CommandManager& cm, const MP& m) {
			 // Order 5 is the last of the six rows, and a block of one row still fits there.
			 EXPECT_TRUE(cm.invoke(std::make_unique<PasteCopiedDataToOrderCommand>(m, 0, 0, ROWS - 1, block({{7}}))));
		 },
		 [](Module& m) { EXPECT_EQ(patternAt(m, 0, ROWS - 1), 7); }},
	};
	for (const auto& c : cases) runEditCase(c, ROWS);
}

TEST(OrderCommandsTest, BadPastesAreRefusedWithoutChange)
{
	// The begin track may be negative here, so it is a plain int that reaches the command
	// unchanged.
	struct Case { const char* name; int track, order; Vector2d<int> cells; };
	Vector2d<int> ragged = block({{1, 2}, {3}});
	// In the negative pattern and ragged rows cases a good row comes before the bad one. Since the
	// song must stay as it was, the good row may not be written either.
	const Case cases[] = {
		{"pattern 300", 0, 0, block({{1, 300}})},
		{"negative pattern", 0, 0, block({{1}, {-1}})},
		{"past the last track", 14, 0, block({{1, 2, 3}})},
		{"past the last order", 0, ROWS - 1, block({{1}, {2}})},
		{"ragged rows", 0, 0, ragged},
		{"negative begin track", -1, 0, block({{1}})},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeTestModule(ROWS);
		distinctRows(*mod);
		const SongState before = captureSong(mod->getSong(0));
		CommandManager cm;
		expectRefused(cm, std::make_unique<PasteCopiedDataToOrderCommand>(mod, 0, c.track, c.order, c.cells));
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

TEST(OrderCommandsTest, AddingARowToAFullOrderListIsRefusedWithoutChange)
{
	// An order list is full at 256 rows, whichever row the new one would go below.
	auto mod = makeTestModule(256);
	stepAt(*mod, 0, 255, 0).setNoteNumber(12);
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	expectRefused(cm, std::make_unique<InsertOrderBelowCommand>(mod, 0, 10));
	expectRefused(cm, std::make_unique<DuplicateOrderCommand>(mod, 0, 10));
	expectRefused(cm, std::make_unique<CloneOrderCommand>(mod, 0, 254));
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
}

TEST(OrderCommandsTest, ARedoThatNoLongerFindsRoomIsDroppedWithoutDeletingARow)
{
	struct Case { const char* name; std::function<std::unique_ptr<AbstractCommand>(const MP&)> make; };
	const Case cases[] = {
		{"insert", [](const MP& m) { return std::make_unique<InsertOrderBelowCommand>(m, 0, 3); }},
		{"duplicate", [](const MP& m) { return std::make_unique<DuplicateOrderCommand>(m, 0, 3); }},
		{"clone", [](const MP& m) { return std::make_unique<CloneOrderCommand>(m, 0, 3); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeTestModule(255);
		CommandManager cm;
		// The list has 255 rows, so the command just fits; undoing it leaves one free place and an
		// entry that can be redone.
		ASSERT_TRUE(cm.invoke(c.make(mod)));
		ASSERT_TRUE(cm.undo());
		// Filled up behind the history's back, as a file load would.
		mod->getSong(0).insertOrderBelow(254);
		// Order 4 is where the command had put its row, below order 3. The note marks the row now
		// standing there, so a failed redo that removed it would show up in the comparison.
		stepAt(*mod, 0, 4, 0).setNoteNumber(7);
		const SongState before = captureSong(mod->getSong(0));
		EXPECT_FALSE(cm.redo());
		// The entry is thrown away instead of going back to either side of the history. If it
		// stayed undoable, a later undo would delete a row the command never added.
		EXPECT_FALSE(cm.canRedo());
		EXPECT_FALSE(cm.canUndo());
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

TEST(OrderCommandsTest, TheOnlyRowIsNotDeleted)
{
	// Without an argument the module has one order, so order 0 is the only row.
	auto mod = makeTestModule();
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	expectRefused(cm, std::make_unique<DeleteOrderCommand>(mod, 0, 0));
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
}

TEST(OrderCommandsTest, UndoingACloneWithoutAFreePatternKeepsTheOriginal)
{
	auto mod = makeTestModule();
	Track& track = mod->getSong(0).getTrack(0);
	// Every one of the 256 patterns gets a note, which leaves the clone no unedited pattern to
	// copy into.
	for (int p = 0; p < 256; ++p) track.getPattern(p).getStep(0).setNoteNumber(p % 96);
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	ASSERT_TRUE(cm.invoke(std::make_unique<ClonePatternsCommand>(mod, 0, 0, 0, 0, 0)));
	// The command still succeeds but the entry stays on pattern 0. Undo therefore must not clear
	// the clone's pattern, because here that is the original itself.
	EXPECT_EQ(track.getOrderInfo(0).pattern, 0);
	ASSERT_TRUE(cm.undo());
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	// The second round checks that redo prepares its undo data as well as the first run did.
	ASSERT_TRUE(cm.redo());
	ASSERT_TRUE(cm.undo());
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
}

TEST(OrderCommandsTest, UndoingAClonePutsBackStepsStoredPastTheFreePatternsSize)
{
	struct Case { const char* name; std::function<std::unique_ptr<AbstractCommand>(const MP&)> make; };
	const Case cases[] = {
		{"clone patterns", [](const MP& m) { return std::make_unique<ClonePatternsCommand>(m, 0, 0, 0, 0, 1); }},
		{"clone order", [](const MP& m) { return std::make_unique<CloneOrderCommand>(m, 0, 0); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto mod = makeTestModule();
		Track& track = mod->getSong(0).getTrack(0);
		stepAt(*mod, 0, 0, 5).setNoteNumber(50);
		// Pattern 1 is free but keeps a note pushed past its size.
		Pattern& free = track.getPattern(1);
		// The note goes into the last step first, and the inserted step then pushes it from 63 to
		// 64, past the 64 steps in use.
		free.getStep(63).setNoteNumber(40);
		free.insertStep(0);
		// The test only means something if the clone picks this pattern, so the search must still
		// count it as free.
		ASSERT_EQ(track.searchFirstUneditedUnusedPattern(), 1);
		const SongState before = captureSong(mod->getSong(0));
		CommandManager cm;
		ASSERT_TRUE(cm.invoke(c.make(mod)));
		// The note from order 0 has arrived in pattern 1, so the clone really wrote over the
		// pattern whose stored step has to come back.
		EXPECT_EQ(track.getPattern(1).getStep(5).getNoteNumber(), 50);
		ASSERT_TRUE(cm.undo());
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
		ASSERT_TRUE(cm.redo());
		ASSERT_TRUE(cm.undo());
		EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
	}
}

// Bad positions show up at two moments. Some constructors throw std::out_of_range when the row is
// missing, while other commands can be built and are then refused by invoke.
TEST(OrderCommandsTest, RowsThatDoNotExistFail)
{
	auto mod = makeTestModule(2);
	EXPECT_THROW(DeleteOrderCommand(mod, 0, 2), std::out_of_range);
	EXPECT_THROW(SetPatternToOrderCommand(mod, 0, 0, 2, 1, false), std::out_of_range);
	EXPECT_THROW(ClonePatternsCommand(mod, 0, 0, 0, 2, 0), std::out_of_range);
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	// Row 0 cannot go up and row 1, the last of two, cannot go down.
	expectRefused(cm, std::make_unique<MoveOrderCommand>(mod, 0, 0, true));
	expectRefused(cm, std::make_unique<MoveOrderCommand>(mod, 0, 1, false));
	expectRefused(cm, std::make_unique<InsertOrderBelowCommand>(mod, 0, 5));
	// The row exists here but 256 is one above the highest pattern number, so this is refused by
	// invoke and does not throw.
	expectRefused(cm, std::make_unique<SetPatternToOrderCommand>(mod, 0, 0, 1, 256, false));
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before));
}
