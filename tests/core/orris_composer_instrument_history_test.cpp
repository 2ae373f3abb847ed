#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "core/instrument_fixtures.h"
#include "instrument/instrument.h"
#include "io/bank.h"
#include "io/bank_io.h"

// Undo and redo over the instrument list's commands give back every instrument as it stood at
// that point of the history, compared by the instrument file each one saves. The instruments
// come from files and a bank of a module whose instruments use non-default values everywhere.
using namespace facade_rig;
using namespace instrument_fixtures;

namespace
{
using Files = std::map<int, std::vector<uint8_t>>;

std::string describe(const Files& files)
{
	std::ostringstream out;
	for (const auto& [n, bytes] : files) out << n << ":" << bytes.size() << "B ";
	return out.str();
}

struct Sources
{
	std::vector<std::vector<uint8_t>> files;  // FM, SSG, ADPCM, drum kit as instrument files
	std::vector<uint8_t> bank;                // the four as one bank

	explicit Sources(bool overwriteUnusedUnedited)
	{
		auto config = makeConfiguration();
		config->setOverwriteUnusedUnedited(overwriteUnusedUnedited);
		OrrisComposer oc(config);
		fillAll(oc);
		for (int n = 0; n < 4; ++n) files.push_back(instrumentFile(oc, n));
		io::BinaryContainer c;
		oc.exportInstruments(c, { 0, 1, 2, 3 });
		bank = bytesOf(c);
	}
};

struct HistoryCase
{
	const char* name;
	// Ln@k loads file n as k, In@k imports bank entry n as k, Ak adds a new FM instrument k,
	// Ck=r clones r as k, Dk=r deep-clones r as k, Xk removes k, Sa,b swaps a and b, U undoes,
	// R redoes.
	const char* steps;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class InstrumentHistory : public ::testing::TestWithParam<std::tuple<HistoryCase, bool>>
{
};

int numberAfter(const std::string& step, char mark)
{
	return std::stoi(step.substr(step.find(mark) + 1));
}

TEST_P(InstrumentHistory, every_undo_and_redo_gives_back_each_instrument_as_it_stood)
{
	const auto& [c, overwrite] = GetParam();
	const Sources sources(overwrite);
	auto config = makeConfiguration();
	config->setOverwriteUnusedUnedited(overwrite);
	OrrisComposer oc(config);
	io::BinaryContainer bankImage = containerOf(sources.bank);
	std::unique_ptr<AbstractBank> bank(io::BankIO::getInstance()->loadBank(bankImage, "four.ocb"));

	// The state after each command; position is where the history stands.
	const std::vector<uint8_t> initialModule = saved(oc);
	std::vector<Files> states{ instrumentFiles(oc) };
	size_t position = 0;
	std::istringstream in(c.steps);
	std::string step;
	int index = 0;
	while (in >> step) {
		SCOPED_TRACE("step " + std::to_string(index++) + " '" + step + "' of " + c.steps);
		if (step == "U" || step == "R") {
			ASSERT_TRUE(step == "U" ? oc.undo() : oc.redo());
			position = step == "U" ? position - 1 : position + 1;
			ASSERT_EQ(instrumentFiles(oc), states.at(position))
				<< "expected " << describe(states.at(position)) << "got " << describe(instrumentFiles(oc));
			continue;
		}
		const int a = std::stoi(step.substr(1));
		switch (step[0]) {
		case 'L': {
			io::BinaryContainer file = containerOf(sources.files.at(static_cast<size_t>(a)));
			const int k = numberAfter(step, '@');
			oc.loadInstrument(file, "voice.oci", k);
			ASSERT_TRUE(sameFile(instrumentFile(oc, k), sources.files.at(static_cast<size_t>(a)))) << "the load itself";
			break;
		}
		case 'I': {
			const int k = numberAfter(step, '@');
			oc.importInstrument(*bank, static_cast<size_t>(a), k);
			ASSERT_TRUE(sameFile(instrumentFile(oc, k), sources.files.at(static_cast<size_t>(a)))) << "the import itself";
			break;
		}
		case 'A': oc.addInstrument(a, InstrumentType::FM, "new"); break;
		case 'C': oc.cloneInstrument(a, numberAfter(step, '=')); break;
		case 'D': oc.deepCloneInstrument(a, numberAfter(step, '=')); break;
		case 'X': oc.removeInstrument(a); break;
		case 'S': oc.swapInstruments(a, numberAfter(step, ','), false); break;
		default: FAIL() << "unknown step";
		}
		states.resize(position + 1);
		states.push_back(instrumentFiles(oc));
		++position;
	}
	// Undone to the start, the module is byte for byte the one it was: no entry that a load or a
	// clone filled is left behind in the tables.
	while (position > 0) {
		ASSERT_TRUE(oc.undo());
		--position;
	}
	EXPECT_TRUE(sameFile(saved(oc), initialModule)) << "the module undone to the start";
}

const HistoryCase HISTORY_CASES[] = {
	{ "three_loads_undone_and_redone", "L0@1 L2@2 L1@3 U U U R R R" },
	{ "a_drum_kit_and_an_fm_load", "L3@4 L0@5 U U R R" },
	{ "bank_entries_one_by_one", "I0@1 I1@2 I2@3 I3@4 U U U U R R R R" },
	{ "undo_and_redo_back_and_forth", "L0@1 L2@2 U U R U R R U R" },
	{ "clones_of_a_load_then_a_removal", "L0@1 C4=1 D5=1 X1 U U U U R R R R" },
	{ "a_load_into_the_slot_of_a_removed_instrument", "L0@1 X0 L2@0 U U R R U U U R R R" },
	{ "new_instruments_between_loads", "A1 L0@2 X1 A1 L2@3 U U U U U R R R R R" },
	{ "a_swap_and_a_removal_of_loaded_instruments", "L0@1 L1@2 S1,2 X1 U U U R R R" },
	{ "deep_clones_of_every_kind", "L0@1 L1@2 L2@3 L3@4 D5=1 D6=2 D7=3 D8=4 U U U U U U U U R R R R R R R R" },
	{ "imports_and_removals_interleaved", "I2@1 X1 I3@1 X1 I0@1 U U U U U R R R R R" },
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<HistoryCase, bool>>& info)
{
	return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_overwriting_unused_unedited" : "");
}

INSTANTIATE_TEST_SUITE_P(Commands, InstrumentHistory,
						 ::testing::Combine(::testing::ValuesIn(HISTORY_CASES), ::testing::Bool()), caseName);

std::shared_ptr<InstrumentFM> fmOf(OrrisComposer& oc, int n)
{
	return std::shared_ptr<InstrumentFM>(dynamic_cast<InstrumentFM*>(oc.getInstrument(n).release()));
}

// Two instruments share an envelope and an arpeggio; one is removed and the other edited.
class RemovalUndo : public ::testing::Test
{
protected:
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(makeConfiguration());

	void SetUp() override
	{
		oc->setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 4);
		oc->addArpeggioFMSequenceData(0, 60);
		oc->setInstrumentFMArpeggioEnabled(0, FMOperatorType::All, true);
		oc->cloneInstrument(1, 0);
	}
};

TEST_F(RemovalUndo, leaves_the_edits_made_since_to_the_instrument_that_stayed)
{
	oc->removeInstrument(1);
	oc->setEnvelopeFMParameter(0, FMEnvelopeParameter::AL, 1);
	oc->setArpeggioFMSequenceData(0, 0, 36);
	const std::vector<uint8_t> edited = instrumentFile(*oc, 0);

	ASSERT_TRUE(oc->undo());
	EXPECT_TRUE(sameFile(instrumentFile(*oc, 0), edited)) << "the undo took back the edits of the instrument that stayed";
	// The instrument that comes back shares the entries again, edits and all.
	EXPECT_EQ(oc->getEnvelopeFMUsers(0), (std::multiset<int>{ 0, 1 }));
	EXPECT_EQ(oc->getArpeggioFMUsers(0), (std::multiset<int>{ 0, 1 }));
	ASSERT_TRUE(oc->redo());
	ASSERT_TRUE(oc->undo());
	EXPECT_TRUE(sameFile(instrumentFile(*oc, 0), edited));
}

TEST_F(RemovalUndo, gives_the_instrument_its_own_copy_of_an_entry_another_instrument_took_meanwhile)
{
	// Instrument 1 alone uses arpeggio 3; once it is removed, instrument 0 takes that entry.
	oc->setInstrumentFMArpeggio(1, FMOperatorType::All, 3);
	oc->setArpeggioFMSequenceData(3, 0, 72);
	const std::vector<uint8_t> removed = instrumentFile(*oc, 1);
	oc->removeInstrument(1);
	oc->setInstrumentFMArpeggio(0, FMOperatorType::All, 3);
	oc->setArpeggioFMSequenceData(3, 0, 24);
	const std::vector<uint8_t> kept = instrumentFile(*oc, 0);

	ASSERT_TRUE(oc->undo());
	EXPECT_TRUE(sameFile(instrumentFile(*oc, 0), kept));
	EXPECT_TRUE(sameFile(instrumentFile(*oc, 1), removed)) << "the instrument did not come back as it was removed";
	EXPECT_NE(fmOf(*oc, 1)->getArpeggioNumber(FMOperatorType::All), 3);
	EXPECT_EQ(oc->getArpeggioFMUsers(3), (std::multiset<int>{ 0 }));
}

// What the user hears: a live note on an FM instrument whose undo and redo went past another
// load sounds as the instrument did when it was first loaded, its arpeggios and pitches too.
std::vector<double> liveNote(OrrisComposer& oc, int n)
{
	oc.jamKeyOnForced(JamKey::LowC, SoundSource::FM, true, std::shared_ptr<AbstractInstrument>(oc.getInstrument(n)));
	return playTicks(oc, 40).left;
}

TEST(InstrumentHistorySound, a_redone_load_plays_as_the_first_load_did)
{
	const Sources sources(false);
	const auto load = [&](OrrisComposer& oc, size_t file, int n) {
		io::BinaryContainer c = containerOf(sources.files.at(file));
		oc.loadInstrument(c, "voice.oci", n);
	};
	OrrisComposer first(makeConfiguration());
	load(first, 0, 2);
	const std::vector<double> heard = liveNote(first, 2);
	ASSERT_GT(rms(window(heard, 0.05, 0.6)), 100.0) << "the note is heard";

	OrrisComposer redone(makeConfiguration());
	load(redone, 1, 1);
	load(redone, 0, 2);
	for (int i = 0; i < 2; ++i) ASSERT_TRUE(redone.undo());
	for (int i = 0; i < 2; ++i) ASSERT_TRUE(redone.redo());
	const std::vector<double> again = liveNote(redone, 2);
	ASSERT_EQ(again.size(), heard.size());
	// Each fifth of the note on its own: the arpeggio moves the pitch from one to the next.
	for (int part = 0; part < 5; ++part) {
		const double from = 0.05 + part * 0.12, to = from + 0.12;
		EXPECT_NEAR(rms(window(again, from, to)), rms(window(heard, from, to)), 1.0) << "part " << part;
		EXPECT_NEAR(toneFrequency(window(again, from, to)), toneFrequency(window(heard, from, to)), 1.0) << "part " << part;
	}
}
}

