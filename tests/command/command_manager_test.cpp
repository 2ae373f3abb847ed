/*
 * Checks the undo and redo history of CommandManager with two small commands that edit a plain int
 * through a reference, so the history can be read from the int's value. SetDigitCommand exercises
 * merging, where the newest entry is offered the next command through mergeWith. AddCommand
 * exercises edits that are refused, throw or cannot be undone. Both read their undo value from the
 * int at construction, so a command has to be built right before it is invoked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "command/command_manager.h"

namespace
{
// A cell edited by hexadecimal digits; a second-entry digit merges into the entry before it.
class SetDigitCommand : public AbstractCommand
{
public:
	// A command built from a second digit starts closed, so it can't take in a further digit
	// itself.
	SetDigitCommand(int& cell, int pos, int digit, bool secondEntry)
		: AbstractCommand(CommandId::SetVolumeToStep), cell_(cell), pos_(pos), value_(digit),
		  prev_(cell), secondEntry_(secondEntry), closed_(secondEntry)
	{
	}
	bool redo() override { cell_ = value_; return true; }
	bool undo() override { cell_ = prev_; return true; }
	bool mergeWith(const AbstractCommand* other) override
	{
		// The first offer closes the entry whether or not it is accepted, so an unrelated edit
		// between two digits keeps them apart.
		if (closed_) return false;
		closed_ = true;
		auto o = dynamic_cast<const SetDigitCommand*>(other);
		if (!o || o->getID() != getID() || o->pos_ != pos_ || !o->secondEntry_) return false;
		// The earlier digit becomes the high one: 0x3 then 0xF gives 3 * 16 + 15 = 0x3F. prev_ is
		// left alone, so a single undo takes back both digits.
		value_ = value_ * 16 + o->value_;
		return redo();
	}

private:
	int& cell_;
	int pos_;
	int value_;
	int prev_;
	bool secondEntry_;
	bool closed_;
};

// Adds to a counter, keeping the value before it for undo as real commands do; can be told
// to fail or throw.
class AddCommand : public AbstractCommand
{
public:
	enum class Fault { None, FailRedo, ThrowRedo, FailUndo };
	AddCommand(int& counter, int amount, Fault fault = Fault::None)
		: AbstractCommand(CommandId::InsertStep), counter_(counter), prev_(counter), amount_(amount), fault_(fault) {}
	bool redo() override
	{
		if (fault_ == Fault::ThrowRedo) throw std::runtime_error("broken");
		if (fault_ == Fault::FailRedo) return false;
		// Starts from prev_, not from the current counter, so a redo gives the same result as the
		// first run. The faults are tested before this write, so a failing redo leaves the counter
		// untouched.
		counter_ = prev_ + amount_;
		return true;
	}
	bool undo() override
	{
		if (fault_ == Fault::FailUndo) return false;
		counter_ = prev_;
		return true;
	}

private:
	int& counter_;
	int prev_;
	int amount_;
	Fault fault_;
};
}

TEST(CommandManagerTest, EmptyHistoryUndoAndRedoSucceedWithoutChange)
{
	CommandManager cm;
	EXPECT_TRUE(cm.undo());
	EXPECT_TRUE(cm.redo());
	int n = 0;
	cm.invoke(std::make_unique<AddCommand>(n, 1));
	cm.clear();
	EXPECT_TRUE(cm.undo());
	EXPECT_EQ(n, 1);
}

TEST(CommandManagerTest, TwoDigitsMergeIntoOneEntryAndAThirdStartsAnother)
{
	CommandManager cm;
	int cell = 7;
	EXPECT_TRUE(cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x3, false)));
	EXPECT_TRUE(cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0xF, true)));
	EXPECT_EQ(cell, 0x3F);
	// The entry holding 0x3F closed when it merged, so this digit is recorded separately although
	// it is flagged as a second one.
	EXPECT_TRUE(cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x1, true)));
	EXPECT_EQ(cell, 0x1);
	cm.undo();
	EXPECT_EQ(cell, 0x3F);
	cm.undo();
	EXPECT_EQ(cell, 7);
	EXPECT_FALSE(cm.canUndo());

	// A second digit typed in another cell is an entry of its own.
	int other = 0;
	cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x2, false));
	cm.invoke(std::make_unique<SetDigitCommand>(other, 1, 0x5, true));
	cm.undo();
	EXPECT_EQ(cell, 0x2);
}

TEST(CommandManagerTest, NewEditEndsTheRedoHistory)
{
	CommandManager cm;
	int n = 0;
	cm.invoke(std::make_unique<AddCommand>(n, 1));
	cm.undo();
	cm.invoke(std::make_unique<AddCommand>(n, 10));
	// With nothing left to redo the call still succeeds, so the unchanged 10 is what shows that
	// the undone +1 is gone.
	EXPECT_TRUE(cm.redo());
	EXPECT_EQ(n, 10);
}

TEST(CommandManagerTest, FailingOrThrowingCommandsAreDroppedWithTheStateRestored)
{
	struct Case { const char* name; AddCommand::Fault fault; };
	const Case cases[] = {
		{ "redo returns false", AddCommand::Fault::FailRedo },
		{ "redo throws", AddCommand::Fault::ThrowRedo },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		CommandManager cm;
		int n = 0;
		cm.invoke(std::make_unique<AddCommand>(n, 1));
		// An exception from redo doesn't reach the caller: both faults come back as false.
		EXPECT_FALSE(cm.invoke(std::make_unique<AddCommand>(n, 5, c.fault)));
		EXPECT_FALSE(cm.canRedo());
		EXPECT_TRUE(cm.undo());
		EXPECT_EQ(n, 0);
		EXPECT_FALSE(cm.canUndo());
	}

	CommandManager cm;
	int n = 0;
	cm.invoke(std::make_unique<AddCommand>(n, 1));
	cm.invoke(std::make_unique<AddCommand>(n, 2, AddCommand::Fault::FailUndo));
	// The entry whose undo fails is dropped and its 2 stays in the counter. The next undo writes
	// back the first command's prev_, so n goes from 3 straight to 0.
	EXPECT_FALSE(cm.undo());
	EXPECT_EQ(n, 3);
	EXPECT_TRUE(cm.undo());  // takes back the entry recorded before the broken one
	EXPECT_EQ(n, 0);
}

TEST(CommandManagerTest, RefusedEditKeepsTheRedoHistory)
{
	struct Case { const char* name; AddCommand::Fault fault; };
	const Case cases[] = {
		{ "redo returns false", AddCommand::Fault::FailRedo },
		{ "redo throws", AddCommand::Fault::ThrowRedo },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		CommandManager cm;
		int n = 0;
		cm.invoke(std::make_unique<AddCommand>(n, 1));
		cm.invoke(std::make_unique<AddCommand>(n, 2));
		ASSERT_TRUE(cm.undo());
		// The refused command must leave both stacks alone. The later redo then computes prev_ +
		// amount_ = 1 + 2 = 3.
		EXPECT_FALSE(cm.invoke(std::make_unique<AddCommand>(n, 50, c.fault)));
		EXPECT_EQ(n, 1);
		ASSERT_TRUE(cm.canRedo()) << "the refused edit dropped what was undone";
		EXPECT_TRUE(cm.redo());
		EXPECT_EQ(n, 3);
		EXPECT_TRUE(cm.undo());
		EXPECT_TRUE(cm.undo());
		EXPECT_EQ(n, 0);
		EXPECT_FALSE(cm.canUndo());
	}
}

TEST(CommandManagerTest, RefusedEditBetweenTwoDigitsLeavesThemOneEntry)
{
	CommandManager cm;
	int cell = 7;
	int n = 0;
	cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x3, false));
	// A refused edit must not reach mergeWith of the digit entry. Being offered would close that
	// entry, and the 0xF below would then overwrite the cell instead of giving 0x3F.
	EXPECT_FALSE(cm.invoke(std::make_unique<AddCommand>(n, 5, AddCommand::Fault::FailRedo)));
	EXPECT_TRUE(cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0xF, true)));
	EXPECT_EQ(cell, 0x3F);
	EXPECT_TRUE(cm.undo());
	EXPECT_EQ(cell, 7);
	EXPECT_FALSE(cm.canUndo()) << "the second digit became an entry of its own";

	// An edit that takes effect still closes the entry before it.
	cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x3, false));
	cm.invoke(std::make_unique<AddCommand>(n, 5));
	cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0xF, true));
	EXPECT_EQ(cell, 0xF);
	cm.undo();
	cm.undo();
	EXPECT_EQ(cell, 0x3);
}

// The window's history follows this one by what each invoke reports, so every path reports what
// it really did to the stacks.
TEST(CommandManagerTest, EachInvokeReportsWhetherItAddedMergedOrChangedNothing)
{
	CommandManager cm;
	int cell = 7;
	int n = 0;
	struct Step
	{
		const char* what;
		std::function<void()> run;
		HistoryEffect effect;
		size_t undoDepth;
		size_t redoDepth;
	};
	// The steps share one manager and build on each other, so their order matters. Undo, redo and
	// clear must reset the reported effect to None. The digit after the undo is flagged as a
	// second one, but the entry then on top was closed by the other edit, so it is added and
	// empties the redo stack.
	const Step steps[] = {
		{ "first digit", [&] { cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x3, false)); }, HistoryEffect::Added, 1, 0 },
		{ "second digit", [&] { cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0xF, true)); }, HistoryEffect::Merged, 1, 0 },
		{ "refused edit", [&] { cm.invoke(std::make_unique<AddCommand>(n, 1, AddCommand::Fault::FailRedo)); }, HistoryEffect::None, 1, 0 },
		{ "thrown edit", [&] { cm.invoke(std::make_unique<AddCommand>(n, 1, AddCommand::Fault::ThrowRedo)); }, HistoryEffect::None, 1, 0 },
		{ "first digit", [&] { cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x1, false)); }, HistoryEffect::Added, 2, 0 },
		{ "other edit", [&] { cm.invoke(std::make_unique<AddCommand>(n, 1)); }, HistoryEffect::Added, 3, 0 },
		{ "undo", [&] { cm.undo(); }, HistoryEffect::None, 2, 1 },
		{ "digit after the undo", [&] { cm.invoke(std::make_unique<SetDigitCommand>(cell, 0, 0x2, true)); }, HistoryEffect::Added, 3, 0 },
		{ "undo", [&] { cm.undo(); }, HistoryEffect::None, 2, 1 },
		{ "redo", [&] { cm.redo(); }, HistoryEffect::None, 3, 0 },
		{ "clear", [&] { cm.clear(); }, HistoryEffect::None, 0, 0 },
	};
	for (const Step& s : steps) {
		s.run();
		SCOPED_TRACE(s.what);
		EXPECT_EQ(cm.lastInvokeEffect(), s.effect);
		EXPECT_EQ(cm.undoDepth(), s.undoDepth);
		EXPECT_EQ(cm.redoDepth(), s.redoDepth);
	}
}
