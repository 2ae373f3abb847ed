/*
 * Checks the file errors and the map that picks an I/O handler by extension. The error tests read
 * text and type through the base class, then call the default load and save of the abstract
 * handlers, which throw. The map tests register heap-allocated handlers whose destructors count up
 * an int owned by the test, so the counter shows when the map deletes them. That int has to
 * outlive the map.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "io/abstract_bank_io.h"
#include "io/abstract_instrument_io.h"
#include "io/abstract_module_io.h"
#include "io/file_corruption_error.h"
#include "io/file_io_handler_map.h"
#include "io/file_version_error.h"

namespace
{
// Overrides neither operation, so a call to save ends in the base class default that throws.
struct LoadOnlyInstrument : io::AbstractInstrumentIO
{
	LoadOnlyInstrument() : AbstractInstrumentIO("xyz", "Xyz format", true, false) {}
};

struct ModuleHandler : io::AbstractModuleIO
{
	ModuleHandler(const std::string& ext, const std::string& desc, bool l, bool s, int* deaths)
		: AbstractModuleIO(ext, desc, l, s), deaths_(deaths)
	{
	}
	// Writes through the pointer, so the counter must still exist when the map destroys its
	// handlers.
	~ModuleHandler() override { ++*deaths_; }
	int* deaths_;
};
}

TEST(FileErrorsTest, KindsCarryTextTypeAndPosition)
{
	const io::FileCorruptionError c(io::FileType::Bank, 1234);
	// The position is read from the concrete error below, while text and type are reachable
	// through this base reference.
	const io::FileIOError& base = c;
	EXPECT_STREQ(base.what(), "File corruption error");
	EXPECT_EQ(base.getFileType(), io::FileType::Bank);
	EXPECT_EQ(c.getPosition(), 1234u);
	const io::FileVersionError v(io::FileType::Module);
	EXPECT_STREQ(v.what(), "File version error");
	EXPECT_EQ(v.getFileType(), io::FileType::Module);
}

TEST(FileErrorsTest, DefaultOperationsAreUnsupportedWithTheBaseType)
{
	struct Case
	{
		const char* name;
		// Held as a callable so that the throw happens inside the try block of the loop, not while
		// the table is built.
		std::function<void()> call;
		io::FileType type;
	};
	io::BinaryContainer ctr;
	LoadOnlyInstrument inst;
	io::AbstractModuleIO mod("m", "M", false, false);
	io::AbstractBankIO bank("b", "B", false, false);
	// The load case for instruments sets both flags and still expects the error: the flags
	// describe a handler but supply no operation.
	const Case cases[] = {
		{ "instrument save", [&] { inst.save(ctr, {}, 0); }, io::FileType::Instrument },
		{ "instrument load", [&] { io::AbstractInstrumentIO("a", "A", 1, 1).load(ctr, "", {}, 0); }, io::FileType::Instrument },
		{ "module load", [&] { mod.load(ctr, {}, {}); }, io::FileType::Module },
		{ "module save", [&] { mod.save(ctr, {}, {}); }, io::FileType::Module },
		{ "bank load", [&] { bank.load(ctr); }, io::FileType::Bank },
		{ "bank save", [&] { bank.save(ctr, {}, {}); }, io::FileType::Bank },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		try {
			k.call();
			// Reached only if the call returns. An exception of another type passes the catch and
			// fails the test as well.
			ADD_FAILURE() << "nothing thrown";
		}
		catch (const io::FileUnsupportedError& e) {
			EXPECT_EQ(e.getFileType(), k.type);
			EXPECT_STREQ(e.what(), "File unsupported error");
		}
	}
}

TEST(FileIOHandlerMapTest, BuildsFilterListsInRegistrationOrder)
{
	int deaths = 0;
	io::FileIOHandlerMap<io::AbstractModuleIO> map;
	EXPECT_EQ(map.getLoadFilterList(), std::vector<std::string>{ "All files (*)" });
	map.add(new ModuleHandler("abc", "Abc format", true, true, &deaths));
	EXPECT_EQ(map.getLoadFilterList(), (std::vector<std::string>{ "Abc format (*.abc)", "All files (*)" }));
	EXPECT_EQ(map.getSaveFilterList(), map.getLoadFilterList());
	EXPECT_EQ(map.getLoadExtensionList(), "*.abc");
	EXPECT_EQ(map.getSaveExtensionList(), "*.abc");

	// One handler only loads and the next only saves, so the two lists must now differ.
	map.add(new ModuleHandler("def", "Def", true, false, &deaths));
	map.add(new ModuleHandler("ghi", "Ghi", false, true, &deaths));
	EXPECT_EQ(map.getLoadFilterList(), (std::vector<std::string>{ "Abc format (*.abc)", "Def (*.def)", "All files (*)" }));
	EXPECT_EQ(map.getSaveFilterList(), (std::vector<std::string>{ "Abc format (*.abc)", "Ghi (*.ghi)", "All files (*)" }));
	EXPECT_EQ(map.getLoadExtensionList(), "*.abc *.def");
	EXPECT_EQ(map.getSaveExtensionList(), "*.abc *.ghi");
	EXPECT_TRUE(map.isLoadable("def"));
	EXPECT_FALSE(map.isLoadable("ghi"));
	// The lookup is case-sensitive: "def" is found, "DEF" is not.
	EXPECT_FALSE(map.isLoadable("DEF"));
	EXPECT_FALSE(map.isLoadable("zzz"));
}

TEST(FileIOHandlerMapTest, ReplacingAnExtensionDeletesTheOldHandler)
{
	// Declared outside the block because the map's destructor still adds to it.
	int deaths = 0;
	{
		io::FileIOHandlerMap<io::AbstractModuleIO> map;
		map.add(new ModuleHandler("abc", "Abc", true, false, &deaths));
		map.add(new ModuleHandler("abc", "Abc two", false, true, &deaths));
		// The first handler is deleted during the second add, not when the map ends.
		EXPECT_EQ(deaths, 1);
		EXPECT_FALSE(map.isLoadable("abc"));
		EXPECT_EQ(map.get("abc")->getDescription(), "Abc two");
		// Both registrations stay in the filter lists.
		EXPECT_EQ(map.getLoadFilterList().size(), 2u);
		// One handler only loads and the other only saves, so each list has one entry plus "All
		// files (*)", which makes 2.
		EXPECT_EQ(map.getSaveFilterList().size(), 2u);
	}
	// One deletion on replacement and one with the map: no handler is leaked or deleted twice.
	EXPECT_EQ(deaths, 2);
}
