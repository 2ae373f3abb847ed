/*
 * Checks the registries that pick a reader or writer for modules, instruments and banks. A load
 * goes by the extension taken from the path, then by the signature at the start of the data, and
 * ends in an unknown-type error if neither matches. The tests tell that error apart from a
 * corruption error, which shows that a reader was found and turned the data down. Loads that are
 * refused must leave the instruments manager empty, and the last test takes native files through a
 * save and a load.
 */
#include <gtest/gtest.h>
#include <cctype>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "instrument/instrument_fm.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/file_corruption_error.h"
#include "io/file_type_unknown_error.h"
#include "io/instrument_io.h"
#include "io/module_io.h"
#include "module/module.h"
#include "ocm_instrument_fixture.h"

namespace
{
using Bytes = io::BinaryContainer;

TEST(RegistryHandlers, DerivesExtensionAndInstrumentNameFromThePath)
{
	struct Case { const char* path; const char* ext; const char* title; };
	// The last dot after the last slash splits the name, so "a.b.vgi" gives "vgi" and "a.b", while
	// the dot in "C:/my.voices/brass" counts for nothing. The extension comes back in lower case
	// and the title keeps its case. A leading dot also splits, which leaves ".hidden" with an
	// empty title.
	const Case cases[] = {
		{ "C:/voices/LeadBass.DMP", "dmp", "LeadBass" },
		{ "Piano.tfi", "tfi", "Piano" },
		{ "C:/my.voices/brass", "", "brass" },
		{ "C:/dir/a.b.vgi", "vgi", "a.b" },
		{ "C:/banks/SET.OcB", "ocb", "SET" },
		{ "noextension", "", "noextension" },
		{ "trailing.", "", "trailing" },
		{ "/home/u/.hidden", "hidden", "" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(io::fileExtensionOf(c.path), c.ext);
		EXPECT_EQ(io::fileTitleOf(c.path), c.title);
	}
}

// Splits the list at white space and drops the two characters "*." from the front of an item, so
// "*.ocm" becomes "ocm". An item shorter than two characters would make substr throw.
std::vector<std::string> extensions(const std::string& list)
{
	std::vector<std::string> out;
	std::istringstream in(list);
	std::string item;
	while (in >> item) out.push_back(item.substr(2));  // "*.ext"
	return out;
}

// Tells a failed lookup from a reader's refusal. std::out_of_range counts as well because that is
// what at() on a standard container throws for an absent key. Casting pointers gives null on a
// mismatch instead of throwing.
bool isMissingHandler(const std::exception& e)
{
	return dynamic_cast<const io::FileTypeUnknownError*>(&e) || dynamic_cast<const std::out_of_range*>(&e);
}

// Every listed extension reaches a handler, in either case: a handler rejects the empty
// file, but no lookup fails.
TEST(RegistryHandlers, EveryRegisteredExtensionResolvesToItsHandler)
{
	auto m = std::make_shared<InstrumentsManager>(true);
	// Four zero bytes match no signature, so only the extension can lead to a reader here.
	const Bytes junk(std::vector<uint8_t>(4, 0));
	const auto inst = io::InstrumentIO::getInstance();
	const auto bank = io::BankIO::getInstance();
	for (const std::string& ext : extensions(inst->getLoadExtensionList())) {
		// For "tfi" the paths are "d/x.tfi" and "D/X.Tfi"; the second passes only if the lookup
		// ignores the case of the extension.
		for (const std::string& path : { "d/x." + ext, "D/X." + std::string(1, static_cast<char>(std::toupper(ext[0]))) + ext.substr(1) }) {
			SCOPED_TRACE(path);
			EXPECT_TRUE(inst->isLoadable(ext));
			try {
				// Either outcome is accepted: a returned instrument belongs to the caller and is
				// deleted at once, and an exception is fine unless it means that no handler was
				// found.
				delete inst->loadInstrument(junk, path, m, 0);
			}
			catch (const std::exception& e) {
				EXPECT_FALSE(isMissingHandler(e)) << e.what();
			}
		}
	}
	for (const std::string& ext : extensions(bank->getLoadExtensionList())) {
		SCOPED_TRACE(ext);
		EXPECT_TRUE(bank->isLoadable(ext));
		try {
			delete bank->loadBank(junk, "x." + ext);
		}
		catch (const std::exception& e) {
			EXPECT_FALSE(isMissingHandler(e)) << e.what();
		}
	}
	EXPECT_TRUE(io::ModuleIO::getInstance()->isLoadable("ocm"));
}

TEST(RegistryHandlers, ListsTheNativeFormatsFirstAndAllFilesLast)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> load, save;
		std::string saveExts;
	};
	// The rows must stay in the order of native and exts below, since the loop pairs the three
	// arrays by index.
	const Case cases[] = {
		{ "module", io::ModuleIO::getInstance()->getLoadFilterList(), io::ModuleIO::getInstance()->getSaveFilterList(),
		  io::ModuleIO::getInstance()->getSaveExtensionList() },
		{ "instrument", io::InstrumentIO::getInstance()->getLoadFilterList(), io::InstrumentIO::getInstance()->getSaveFilterList(),
		  io::InstrumentIO::getInstance()->getSaveExtensionList() },
		{ "bank", io::BankIO::getInstance()->getLoadFilterList(), io::BankIO::getInstance()->getSaveFilterList(),
		  io::BankIO::getInstance()->getSaveExtensionList() },
	};
	const char* native[] = { "OrrisComposer module (*.ocm)", "OrrisComposer instrument (*.oci)", "OrrisComposer bank (*.ocb)" };
	const char* exts[] = { "*.ocm", "*.oci", "*.ocb" };
	for (size_t k = 0; k < 3; ++k) {
		const Case& c = cases[k];
		SCOPED_TRACE(c.name);
		// Stops the test before front() and back() are called on an empty list, and makes sure
		// that they are two separate entries.
		ASSERT_GE(c.load.size(), 2u);
		EXPECT_EQ(c.load.front(), native[k]);
		EXPECT_EQ(c.load.back(), "All files (*)");
		// Only the native format is written.
		EXPECT_EQ(c.save, (std::vector<std::string>{ native[k], "All files (*)" }));
		EXPECT_EQ(c.saveExts, exts[k]);
	}
	EXPECT_EQ(io::ModuleIO::getInstance()->getLoadExtensionList(), "*.ocm");
	EXPECT_FALSE(io::InstrumentIO::getInstance()->isLoadable("ocm"));
	// isLoadable compares the extension as given, in lower case, although loading accepts
	// "Other.OCI". A caller with a raw file name has to pass it through fileExtensionOf first.
	EXPECT_FALSE(io::InstrumentIO::getInstance()->isLoadable("OCI"));
	// Equal pointers show that repeated calls hand out one shared instance.
	EXPECT_EQ(io::ModuleIO::getInstance(), io::ModuleIO::getInstance());
	EXPECT_EQ(io::BankIO::getInstance(), io::BankIO::getInstance());
}

// The file type must match too, so an instrument load that reports an unknown bank does not pass.
// Another kind of exception gives a null pointer and false.
bool isUnknownType(const std::exception& e, io::FileType type)
{
	const auto* u = dynamic_cast<const io::FileTypeUnknownError*>(&e);
	return u && u->getFileType() == type;
}

// A file whose name has no known extension and whose bytes start with no signature is refused
// in the program's own words, and no reader touches the manager.
TEST(RegistryHandlers, RefusesAFileOfUnknownTypeBeforeTouchingAnything)
{
	auto m = std::make_shared<InstrumentsManager>(true);
	const Bytes junk(std::vector<uint8_t>(64, 0));
	const Bytes empty;
	// "C:/x.oci/bell" has a known extension only in its directory, which must not select the
	// native reader. "bell." has an empty extension.
	for (const char* path : { "C:/my.voices/brass", "C:/banks/set.txt", "plain", "bell.", "C:/x.oci/bell" }) {
		// The empty file checks that looking for a signature in no bytes still ends in the
		// unknown-type error and not in a read error.
		for (const Bytes* data : { &junk, &empty }) {
			SCOPED_TRACE(std::string(path) + (data == &empty ? ", empty" : ", zeros"));
			try {
				delete io::InstrumentIO::getInstance()->loadInstrument(*data, path, m, 0);
				ADD_FAILURE() << "loaded";
			}
			catch (const std::exception& e) {
				EXPECT_TRUE(isUnknownType(e, io::FileType::Instrument)) << e.what();
			}
			try {
				delete io::BankIO::getInstance()->loadBank(*data, path);
				ADD_FAILURE() << "loaded";
			}
			catch (const std::exception& e) {
				EXPECT_TRUE(isUnknownType(e, io::FileType::Bank)) << e.what();
			}
		}
	}
	// The manager was shared by the ten instrument loads above, so anything that one of them left
	// behind would show here.
	EXPECT_TRUE(m->getInstrumentIndices().empty());
	EXPECT_TRUE(m->getEnvelopeFMEntriedIndices().empty());
}

// Without a known extension the file's signature picks the reader: a native file loads under
// any name, and a file that only starts like a format reaches that format's reader, which
// refuses the rest as damaged; an extension a reader knows still wins over the signature.
TEST(RegistryHandlers, ANameWithoutAKnownExtensionIsReadByItsSignature)
{
	auto src = std::make_shared<InstrumentsManager>(true);
	fixture::fillInstruments(*src);
	Bytes instFile;
	io::InstrumentIO::getInstance()->saveInstrument(instFile, src, fixture::FM_LEAD);
	Bytes bankFile;
	io::BankIO::getInstance()->saveBank(bankFile, src, { fixture::FM_LEAD, fixture::DRUMS });
	for (const char* path : { "C:/voices/bell", "C:/my.voices/bell", "bell.txt", "bell.BAK", "bell." }) {
		SCOPED_TRACE(path);
		// A new manager for each path keeps instrument 3 of one round out of the next.
		auto m = std::make_shared<InstrumentsManager>(true);
		std::unique_ptr<AbstractInstrument> inst(io::InstrumentIO::getInstance()->loadInstrument(instFile, path, m, 3));
		ASSERT_TRUE(inst);
		EXPECT_EQ(inst->getName(), "lead");
		std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankFile, path));
		ASSERT_TRUE(bank);
		EXPECT_EQ(bank->getNumInstruments(), 2u);
	}

	struct Case
	{
		const char* name;
		std::string start;
		bool bank;
	};
	// The lengths 11 and 12 keep the closing zero byte in the signature; built from the literal
	// alone, the string would end before it.
	const Case cases[] = {
		{ "wopn instrument", std::string("WOPN2-IN2T\0", 11), false },
		{ "first wopn instrument version", std::string("WOPN2-INST\0", 11), false },
		{ "MVSTracker instrument", "MVSI", false },
		{ "wopn bank", std::string("WOPN2-B2NK\0", 11), true },
		{ "PMD PPC", "ADPCM DATA for  PMD ver.4.4-  ", true },
		{ "PMD P86", std::string("PCM86 DATA\n\0", 12), true },
		{ "FMP PVI", "PVI2", true },
		{ "FMP PZI", "PZI1", true },
	};
	auto m = std::make_shared<InstrumentsManager>(true);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// One byte after the signature is enough to select the reader but far too little for a
		// whole file: the "MVSI" case is five bytes long.
		const std::string bytes = c.start + "\x01";
		const Bytes data(std::vector<uint8_t>(bytes.begin(), bytes.end()));
		try {
			if (c.bank) delete io::BankIO::getInstance()->loadBank(data, "C:/files/noname");
			else delete io::InstrumentIO::getInstance()->loadInstrument(data, "C:/files/noname", m, 0);
			ADD_FAILURE() << "a truncated file loaded";
		}
		catch (const io::FileCorruptionError& e) {
			// This handler has to stand before the one for std::exception, which would otherwise
			// take the corruption error and report it as a failure.
			EXPECT_EQ(e.getFileType(), c.bank ? io::FileType::Bank : io::FileType::Instrument);
		}
		catch (const std::exception& e) {
			ADD_FAILURE() << "not read by its format's reader: " << e.what();
		}
	}
	// The extension decides first: a native instrument named as a DefleMask preset is read as one.
	try {
		// Only a corruption error is caught, so an unknown-type error would escape and fail the
		// test.
		delete io::InstrumentIO::getInstance()->loadInstrument(instFile, "bell.dmp", m, 0);
		ADD_FAILURE() << "read as a native file";
	}
	catch (const io::FileCorruptionError&) {
	}
	// Covers the truncated instruments and the misnamed native file together, as they were all
	// loaded into m.
	EXPECT_TRUE(m->getInstrumentIndices().empty());
}

TEST(RegistryHandlers, SavesAndLoadsThroughTheNativeHandlers)
{
	auto src = std::make_shared<InstrumentsManager>(true);
	fixture::fillInstruments(*src);
	auto mod = std::make_shared<Module>();
	mod->setTitle("through the registry");

	Bytes moduleFile;
	io::ModuleIO::getInstance()->saveModule(moduleFile, mod, src);
	auto mod2 = std::make_shared<Module>();
	auto inst2 = std::make_shared<InstrumentsManager>(true);
	// Fills both the new module and the new manager, so the title and the instrument indices can
	// be compared with their sources.
	io::ModuleIO::getInstance()->loadModule(moduleFile, mod2, inst2);
	EXPECT_EQ(mod2->getTitle(), "through the registry");
	EXPECT_EQ(inst2->getInstrumentIndices(), src->getInstrumentIndices());

	Bytes instFile;
	io::InstrumentIO::getInstance()->saveInstrument(instFile, src, fixture::FM_LEAD);
	// The upper-case extension must still reach the native reader. The number 40 comes from this
	// argument, and the manager already holds the instruments of the loaded module.
	std::unique_ptr<AbstractInstrument> fm(io::InstrumentIO::getInstance()->loadInstrument(instFile, "C:/x/Other.OCI", inst2, 40));
	ASSERT_TRUE(fm);
	EXPECT_EQ(fm->getName(), "lead");  // the stored name, not the file's
	EXPECT_EQ(fm->getNumber(), 40);

	Bytes bankFile;
	io::BankIO::getInstance()->saveBank(bankFile, src, { fixture::FM_LEAD, fixture::DRUMS });
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankFile, "C:/banks/SET.OCB"));
	ASSERT_EQ(bank->getNumInstruments(), 2u);
	// Bank entries keep the order of the list given to saveBank, so index 1 is the DRUMS
	// instrument.
	EXPECT_EQ(bank->getInstrumentName(1), "kit");
}
}
