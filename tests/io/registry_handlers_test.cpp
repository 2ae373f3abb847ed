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
	const Case cases[] = {
		{ "C:/voices/LeadBass.DMP", "dmp", "LeadBass" },
		{ "Piano.tfi", "tfi", "Piano" },
		{ "C:/my.voices/brass", "voices/brass", "brass" },
		{ "C:/dir/a.b.vgi", "vgi", "a.b" },
		{ "C:/banks/SET.OcB", "ocb", "SET" },
		{ "noextension", "noextension", "noextension" },
		{ "/home/u/.hidden", "hidden", "" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(io::fileExtensionOf(c.path), c.ext);
		EXPECT_EQ(io::fileTitleOf(c.path), c.title);
	}
}

std::vector<std::string> extensions(const std::string& list)
{
	std::vector<std::string> out;
	std::istringstream in(list);
	std::string item;
	while (in >> item) out.push_back(item.substr(2));  // "*.ext"
	return out;
}

bool isMissingHandler(const std::exception& e)
{
	return dynamic_cast<const std::out_of_range*>(&e) && std::string(e.what()) == "_Map_base::at";
}

// Every listed extension reaches a handler, in either case: a handler rejects the empty
// file, but no lookup fails.
TEST(RegistryHandlers, EveryRegisteredExtensionResolvesToItsHandler)
{
	auto m = std::make_shared<InstrumentsManager>(true);
	const Bytes junk(std::vector<uint8_t>(4, 0));
	const auto inst = io::InstrumentIO::getInstance();
	const auto bank = io::BankIO::getInstance();
	for (const std::string& ext : extensions(inst->getLoadExtensionList())) {
		for (const std::string path : { "d/x." + ext, "D/X." + std::string(1, static_cast<char>(std::toupper(ext[0]))) + ext.substr(1) }) {
			SCOPED_TRACE(path);
			EXPECT_TRUE(inst->isLoadable(ext));
			try {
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
		ASSERT_GE(c.load.size(), 2u);
		EXPECT_EQ(c.load.front(), native[k]);
		EXPECT_EQ(c.load.back(), "All files (*)");
		// Only the native format is written.
		EXPECT_EQ(c.save, (std::vector<std::string>{ native[k], "All files (*)" }));
		EXPECT_EQ(c.saveExts, exts[k]);
	}
	EXPECT_EQ(io::ModuleIO::getInstance()->getLoadExtensionList(), "*.ocm");
	EXPECT_FALSE(io::InstrumentIO::getInstance()->isLoadable("ocm"));
	EXPECT_FALSE(io::InstrumentIO::getInstance()->isLoadable("OCI"));
	EXPECT_EQ(io::ModuleIO::getInstance(), io::ModuleIO::getInstance());
	EXPECT_EQ(io::BankIO::getInstance(), io::BankIO::getInstance());
}

TEST(RegistryHandlers, RefusesAnUnknownExtensionBeforeTouchingAnything)
{
	auto m = std::make_shared<InstrumentsManager>(true);
	const Bytes junk(std::vector<uint8_t>(64, 0));
	for (const char* path : { "C:/my.voices/brass", "C:/banks/set.txt", "plain" }) {
		SCOPED_TRACE(path);
		try {
			delete io::InstrumentIO::getInstance()->loadInstrument(junk, path, m, 0);
			ADD_FAILURE() << "loaded";
		}
		catch (const std::exception& e) {
			EXPECT_TRUE(isMissingHandler(e)) << e.what();
		}
		try {
			delete io::BankIO::getInstance()->loadBank(junk, path);
			ADD_FAILURE() << "loaded";
		}
		catch (const std::exception& e) {
			EXPECT_TRUE(isMissingHandler(e)) << e.what();
		}
	}
	EXPECT_TRUE(m->getInstrumentIndices().empty());
	EXPECT_TRUE(m->getEnvelopeFMEntriedIndices().empty());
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
	io::ModuleIO::getInstance()->loadModule(moduleFile, mod2, inst2);
	EXPECT_EQ(mod2->getTitle(), "through the registry");
	EXPECT_EQ(inst2->getInstrumentIndices(), src->getInstrumentIndices());

	Bytes instFile;
	io::InstrumentIO::getInstance()->saveInstrument(instFile, src, fixture::FM_LEAD);
	std::unique_ptr<AbstractInstrument> fm(io::InstrumentIO::getInstance()->loadInstrument(instFile, "C:/x/Other.OCI", inst2, 40));
	ASSERT_TRUE(fm);
	EXPECT_EQ(fm->getName(), "lead");  // the stored name, not the file's
	EXPECT_EQ(fm->getNumber(), 40);

	Bytes bankFile;
	io::BankIO::getInstance()->saveBank(bankFile, src, { fixture::FM_LEAD, fixture::DRUMS });
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankFile, "C:/banks/SET.OCB"));
	ASSERT_EQ(bank->getNumInstruments(), 2u);
	EXPECT_EQ(bank->getInstrumentName(1), "kit");
}
}
