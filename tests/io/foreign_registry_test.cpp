/*
 * Checks the shared instrument and bank registries with all their formats in place. One test pins
 * the filter and extension lists, the other sends small in-memory files through the registries and
 * looks at the kind of object that comes back. The path given with the bytes selects the reader
 * and no file is opened.
 */
#include <gtest/gtest.h>
#include "foreign_test_support.h"
#include "io/bank_io.h"
#include "io/instrument_io.h"

using namespace foreign_test;

TEST(ForeignRegistryTest, ImportFormatsAreOfferedInTheirOrder)
{
	// Order matters here: adding or moving a registration changes these lists and must be matched
	// below.
	const std::vector<std::string> instFilters = {
		"OrrisComposer instrument (*.oci)", "DefleMask preset (*.dmp)", "TFM Music Maker instrument (*.tfi)",
		"VGM Music Maker instrument (*.vgi)", "WOPN instrument (*.opni)", "Gens KMod dump (*.y12)",
		"MVSTracker instrument (*.ins)", "ADPCM sample (*.spb)", "All files (*)",
	};
	const std::vector<std::string> bankFilters = {
		"OrrisComposer bank (*.ocb)", "WOPN bank (*.wopn)", "PMD FF (*.ff)", "PMD PPC (*.ppc)", "PMD P86 (*.p86)",
		"PMD PPS (*.pps)", "FMP PVI (*.pvi)", "FMP PZI (*.pzi)", "MUCOM88 voice (*.dat)", "FM Towns PMB (*.pmb)",
		"All files (*)",
	};
	const io::InstrumentIO* inst = io::InstrumentIO::getInstance();
	const io::BankIO* bank = io::BankIO::getInstance();
	EXPECT_EQ(inst->getLoadFilterList(), instFilters);
	EXPECT_EQ(inst->getLoadExtensionList(), "*.oci *.dmp *.tfi *.vgi *.opni *.y12 *.ins *.spb");
	// The imported formats can only be loaded, so a single extension is left for saving.
	EXPECT_EQ(inst->getSaveExtensionList(), "*.oci");
	EXPECT_EQ(bank->getLoadFilterList(), bankFilters);
	EXPECT_EQ(bank->getLoadExtensionList(), "*.ocb *.wopn *.ff *.ppc *.p86 *.pps *.pvi *.pzi *.dat *.pmb");
	EXPECT_EQ(bank->getSaveExtensionList(), "*.ocb");
}

TEST(ForeignRegistryTest, ImportsGoThroughTheHandlerOfTheExtension)
{
	std::shared_ptr<InstrumentsManager> man = makeManager();
	// A TFM voice named after its file.
	std::unique_ptr<AbstractInstrument> tfi(io::InstrumentIO::getInstance()->loadInstrument(
		Bytes().fill(42, 3).container(), "/voices/Brass.TFI", man, 1));
	// Stops the test on null or another type, since the next line dereferences the pointer. The
	// upper-case extension in the path must still find its reader.
	ASSERT_NE(dynamic_cast<InstrumentFM*>(tfi.get()), nullptr);
	EXPECT_EQ(tfi->getName(), "Brass");
	// A raw sample of the same bytes becomes an ADPCM instrument.
	std::unique_ptr<AbstractInstrument> spb(io::InstrumentIO::getInstance()->loadInstrument(
		Bytes().fill(42, 3).container(), "/voices/Brass.spb", man, 2));
	EXPECT_NE(dynamic_cast<InstrumentADPCM*>(spb.get()), nullptr);
	// A PPS bank of one sample.
	Bytes pps;
	// The first entry points to offset 84, right after the table, with a length of 4. The other
	// entries stay zero and must not be counted.
	pps.fill(84).at16(0, 84).at16(2, 4).fill(4, 0x88);
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(pps.container(), "drums.PPS"));
	EXPECT_EQ(bank->getNumInstruments(), 1u);
}
