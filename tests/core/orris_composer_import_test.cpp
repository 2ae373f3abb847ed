#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>
#include "core/facade_rig.h"
#include "core/instrument_fixtures.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/file_io_error.h"
#include "io/property_table_full_error.h"

// A refused instrument file or bank entry leaves the open module byte for byte as it was:
// readers used to write the properties they had read into the module before failing.
using namespace facade_rig;

namespace
{
class ImportTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);

	void SetUp() override
	{
		// An instrument with every FM property switched on and edited, so the files hold
		// many records to damage.
		oc->setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 4);
		oc->setLFOFMParameter(0, FMLFOParameter::FREQ, 3);
		oc->setInstrumentFMLFOEnabled(0, true);
		oc->addArpeggioFMSequenceData(0, 60);
		oc->addArpeggioFMLoop(0, InstrumentSequenceLoop(0, 1, 3));
		oc->setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
		oc->addPitchFMSequenceData(0, 130);
		oc->setInstrumentFMPitchEnabled(0, FMOperatorType::All, true);
		oc->addPanFMSequenceData(0, 1);
		oc->setInstrumentFMPanEnabled(0, true);
		oc->addOperatorSequenceFMSequenceData(FMEnvelopeParameter::TL1, 0, 20);
		oc->setInstrumentFMOperatorSequenceEnabled(0, FMEnvelopeParameter::TL1, true);
	}

	// Every cut and every byte set to 0xFF or 0x00 of a good image.
	static std::vector<std::vector<uint8_t>> damaged(const std::vector<uint8_t>& good)
	{
		std::vector<std::vector<uint8_t>> out;
		for (size_t n = 0; n < good.size(); ++n) {
			out.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
			for (uint8_t v : { uint8_t(0xFF), uint8_t(0x00), uint8_t(good[n] + 1) }) {
				std::vector<uint8_t> flipped = good;
				flipped[n] = v;
				out.push_back(flipped);
			}
		}
		return out;
	}
};
}

TEST_F(ImportTest, ARefusedInstrumentFileChangesNothing)
{
	io::BinaryContainer file;
	oc->saveInstrument(file, 0);
	std::vector<uint8_t> before = saved(*oc);
	size_t refused = 0;
	for (const std::vector<uint8_t>& bytes : damaged(file.toVector())) {
		io::BinaryContainer c(bytes);
		try {
			oc->loadInstrument(c, "damaged.oci", 5);
		}
		catch (const std::exception&) {
			++refused;
			ASSERT_EQ(saved(*oc), before) << "a refused file of " << bytes.size() << " bytes changed the module";
			continue;
		}
		// Accepted: take the instrument out again and go on from the module as it is now
		// (the properties it brought stay in the tables).
		ASSERT_TRUE(oc->undo());
		before = saved(*oc);
	}
	EXPECT_GT(refused, 100u);
}

TEST_F(ImportTest, ARefusedBankEntryChangesNothing)
{
	oc->cloneInstrument(1, 0);
	io::BinaryContainer file;
	oc->exportInstruments(file, { 0, 1 });
	std::vector<uint8_t> before = saved(*oc);
	size_t refused = 0;
	for (const std::vector<uint8_t>& bytes : damaged(file.toVector())) {
		io::BinaryContainer c(bytes);
		std::unique_ptr<AbstractBank> bank;
		try {
			bank.reset(io::BankIO::getInstance()->loadBank(c, "damaged.ocb"));
		}
		catch (const std::exception&) {
			continue;
		}
		for (size_t i = 0; i < bank->getNumInstruments(); ++i) {
			try {
				oc->importInstrument(*bank, i, 10);
			}
			catch (const std::exception&) {
				++refused;
				ASSERT_EQ(saved(*oc), before) << "a refused entry of a " << bytes.size() << "-byte bank changed the module";
				continue;
			}
			ASSERT_TRUE(oc->undo());
			before = saved(*oc);
		}
	}
	EXPECT_GT(refused, 0u);
}

namespace
{
// Every instrument a module exports as a bank imports as it was, whatever the settings, into a
// new module and into one whose tables are already in use.
class BankRoundTrip : public ::testing::TestWithParam<std::tuple<bool, bool>>
{
};

TEST_P(BankRoundTrip, every_exported_instrument_imports_as_it_was)
{
	const auto [overwrite, targetHoldsInstruments] = GetParam();
	auto config = makeConfiguration();
	config->setOverwriteUnusedUnedited(overwrite);
	OrrisComposer source(config);
	instrument_fixtures::fillAll(source);
	io::BinaryContainer image;
	source.exportInstruments(image, { 0, 1, 2, 3 });
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(image, "four.ocb"));
	ASSERT_EQ(bank->getNumInstruments(), 4u);

	OrrisComposer target(config);
	if (targetHoldsInstruments) instrument_fixtures::fillAll(target);
	for (size_t i = 0; i < 4; ++i) {
		const int k = 10 + static_cast<int>(i);
		target.importInstrument(*bank, i, k);
		EXPECT_TRUE(instrument_fixtures::sameFile(instrument_fixtures::instrumentFile(target, k),
												  instrument_fixtures::instrumentFile(source, static_cast<int>(i))))
			<< "bank entry " << i;
	}
	// The instruments that were there keep what they had.
	if (targetHoldsInstruments) {
		for (int n = 0; n < 4; ++n) {
			EXPECT_TRUE(instrument_fixtures::sameFile(instrument_fixtures::instrumentFile(target, n),
													  instrument_fixtures::instrumentFile(source, n)))
				<< "instrument " << n << " of the module the bank went into";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Settings, BankRoundTrip, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
						 [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
							 return std::string(std::get<0>(info.param) ? "overwriting_unused_unedited" : "clearing_unused")
								 + (std::get<1>(info.param) ? "_into_a_full_module" : "_into_a_new_module");
						 });
}

TEST_F(ImportTest, AFileLoadedIntoATakenSlotLeavesTheModuleAsItWas)
{
	io::BinaryContainer file;
	oc->saveInstrument(file, 0);
	oc->cloneInstrument(1, 0);
	const std::vector<uint8_t> before = saved(*oc);
	// The read fills free entries before the add finds the slot taken.
	oc->loadInstrument(file, "voice.oci", 1);
	EXPECT_TRUE(instrument_fixtures::sameFile(saved(*oc), before));
}

// With every entry of a kind in use, a file or bank entry that brings one more is refused as
// such, with the module as it was, and not taken for a damaged file.
TEST_F(ImportTest, AFullTableRefusesAnInstrumentByTheKindThatIsFull)
{
	io::BinaryContainer file;
	oc->saveInstrument(file, 0);
	io::BinaryContainer bankImage;
	oc->exportInstruments(bankImage, { 0 });
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankImage, "one.ocb"));
	// Instruments 1-126 share instrument 0's envelope and take every other FM arpeggio, slot 127
	// stays free.
	for (int n = 1; n < 127; ++n) {
		oc->addInstrument(n, InstrumentType::FM, "");
		oc->setInstrumentFMEnvelope(n, 0);
		oc->setInstrumentFMArpeggio(n, FMOperatorType::All, n);
		oc->setInstrumentFMArpeggioEnabled(n, FMOperatorType::All, true);
	}
	oc->setInstrumentFMArpeggio(1, FMOperatorType::Op1, 127);
	oc->setInstrumentFMArpeggioEnabled(1, FMOperatorType::Op1, true);
	const std::vector<uint8_t> before = saved(*oc);
	const auto refusedKind = [&](const std::function<void()>& load) -> std::string {
		try {
			load();
		}
		catch (const io::PropertyTableFullError& e) {
			return e.getPropertyKind();
		}
		return "nothing";
	};
	EXPECT_EQ(refusedKind([&] { oc->loadInstrument(file, "voice.oci", 127); }), "FM arpeggio");
	EXPECT_TRUE(instrument_fixtures::sameFile(saved(*oc), before));
	EXPECT_EQ(refusedKind([&] { oc->importInstrument(*bank, 0, 127); }), "FM arpeggio");
	EXPECT_TRUE(instrument_fixtures::sameFile(saved(*oc), before));
}

namespace
{
// An instrument that needs more entries of a kind than the module has free is refused with how
// many it needs and how many are free, and the module stays as it was.
struct RoomCase
{
	const char* name;
	// Instrument 1 of the source module, which needs `needed` entries of the kind.
	void (*source)(OrrisComposer& oc);
	// Uses every entry of the kind but the last `free` ones.
	void (*fill)(OrrisComposer& oc, int free);
	const char* kind;
	size_t needed;
	size_t free;
};

const FMOperatorType OP_TYPES[] = { FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3,
									FMOperatorType::Op4 };
constexpr int ENTRIES = static_cast<int>(InstrumentsManager::TABLE_SIZE);

// Entry j of the kind on operator type j % 5 of instrument 1 + j / 5.
void fillOperators(OrrisComposer& oc, int free, void (OrrisComposer::*number)(int, FMOperatorType, int),
				   void (OrrisComposer::*enable)(int, FMOperatorType, bool))
{
	for (int j = 0; j < ENTRIES - free; ++j) {
		const int n = 1 + j / 5;
		if (j % 5 == 0) oc.addInstrument(n, InstrumentType::FM, "");
		(oc.*number)(n, OP_TYPES[j % 5], j);
		(oc.*enable)(n, OP_TYPES[j % 5], true);
	}
}

const RoomCase ROOM_CASES[] = {
	{ "two_fm_arpeggios_one_free",
	  [](OrrisComposer& oc) {
		  oc.addInstrument(1, InstrumentType::FM, "two arpeggios");
		  oc.setInstrumentFMArpeggio(1, FMOperatorType::All, 1);
		  oc.setInstrumentFMArpeggioEnabled(1, FMOperatorType::All, true);
		  oc.setInstrumentFMArpeggio(1, FMOperatorType::Op2, 2);
		  oc.setInstrumentFMArpeggioEnabled(1, FMOperatorType::Op2, true);
		  oc.addArpeggioFMSequenceData(2, 60);
	  },
	  [](OrrisComposer& oc, int free) {
		  fillOperators(oc, free, &OrrisComposer::setInstrumentFMArpeggio, &OrrisComposer::setInstrumentFMArpeggioEnabled);
	  },
	  "FM arpeggio", 2, 1 },
	{ "two_fm_arpeggios_none_free",
	  [](OrrisComposer& oc) {
		  oc.addInstrument(1, InstrumentType::FM, "two arpeggios");
		  oc.setInstrumentFMArpeggioEnabled(1, FMOperatorType::All, true);
		  oc.setInstrumentFMArpeggio(1, FMOperatorType::Op4, 3);
		  oc.setInstrumentFMArpeggioEnabled(1, FMOperatorType::Op4, true);
	  },
	  [](OrrisComposer& oc, int free) {
		  fillOperators(oc, free, &OrrisComposer::setInstrumentFMArpeggio, &OrrisComposer::setInstrumentFMArpeggioEnabled);
	  },
	  "FM arpeggio", 2, 0 },
	{ "three_fm_pitches_one_free",
	  [](OrrisComposer& oc) {
		  oc.addInstrument(1, InstrumentType::FM, "three pitches");
		  for (int i = 0; i < 3; ++i) {
			  oc.setInstrumentFMPitch(1, OP_TYPES[i], 4 + i);
			  oc.setInstrumentFMPitchEnabled(1, OP_TYPES[i], true);
			  oc.addPitchFMSequenceData(4 + i, 130 + i);
		  }
	  },
	  [](OrrisComposer& oc, int free) {
		  fillOperators(oc, free, &OrrisComposer::setInstrumentFMPitch, &OrrisComposer::setInstrumentFMPitchEnabled);
	  },
	  "FM pitch", 3, 1 },
	{ "three_kit_samples_two_free",
	  [](OrrisComposer& oc) {
		  oc.addInstrument(1, InstrumentType::Drumkit, "three samples");
		  for (int i = 0; i < 3; ++i) {
			  oc.setInstrumentDrumkitSampleEnabled(1, 36 + i, true);
			  oc.setInstrumentDrumkitSample(1, 36 + i, i);
			  oc.storeSampleADPCMRawSample(i, instrument_fixtures::sampleBytes(i, 64));
		  }
	  },
	  [](OrrisComposer& oc, int free) {
		  oc.addInstrument(1, InstrumentType::Drumkit, "");
		  for (int j = 0; j < ENTRIES - free; ++j) {
			  oc.setInstrumentDrumkitSampleEnabled(1, j, true);
			  oc.setInstrumentDrumkitSample(1, j, j);
		  }
	  },
	  "ADPCM sample", 3, 2 },
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class RoomForAnInstrument : public ::testing::TestWithParam<std::tuple<RoomCase, bool>>
{
};

TEST_P(RoomForAnInstrument, a_refusal_says_how_many_entries_are_needed_and_how_many_are_free)
{
	const auto& [c, overwrite] = GetParam();
	auto config = makeConfiguration();
	config->setOverwriteUnusedUnedited(overwrite);
	OrrisComposer source(config);
	c.source(source);
	io::BinaryContainer file;
	source.saveInstrument(file, 1);
	io::BinaryContainer bankImage;
	source.exportInstruments(bankImage, { 1 });
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankImage, "one.ocb"));

	OrrisComposer oc(config);
	c.fill(oc, static_cast<int>(c.free));
	const std::vector<uint8_t> before = saved(oc);
	const auto refusal = [&](const char* what, const std::function<void()>& load) {
		SCOPED_TRACE(what);
		try {
			load();
			ADD_FAILURE() << "accepted";
		}
		catch (const io::PropertyTableFullError& e) {
			EXPECT_EQ(e.getPropertyKind(), c.kind);
			EXPECT_EQ(e.getNeeded(), c.needed);
			EXPECT_EQ(e.getFree(), c.free);
		}
		EXPECT_TRUE(instrument_fixtures::sameFile(saved(oc), before)) << "the module after the refusal";
	};
	refusal("instrument file", [&] { oc.loadInstrument(file, "voice.oci", 127); });
	refusal("bank entry", [&] { oc.importInstrument(*bank, 0, 127); });
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomForAnInstrument, ::testing::Combine(::testing::ValuesIn(ROOM_CASES), ::testing::Bool()),
						 [](const ::testing::TestParamInfo<std::tuple<RoomCase, bool>>& info) {
							 return std::string(std::get<0>(info.param).name)
									+ (std::get<1>(info.param) ? "_overwriting_unused_unedited" : "_clearing_unused");
						 });
}
