#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>
#include "core/instrument_fixtures.h"
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/module_io.h"
#include "module/module.h"

// An instrument that comes back through Undo or Redo gets every use back as it was, on entries
// of its own, while the user switched another instrument onto one of its entries or edited one
// of them in another instrument's editor in between; and no such edit of the user's is lost.
// Everything goes through the facade's calls as the window makes them; instruments are
// compared by the instrument files they save, the user's edits looked for in the module file.
using namespace facade_rig;
using namespace instrument_fixtures;

namespace
{
using Content = std::vector<int>;
using Files = std::map<int, std::vector<uint8_t>>;

template <class Unit>
Content dataOf(const std::vector<Unit>& units)
{
	Content out;
	for (const Unit& u : units) out.push_back(u.data);
	return out;
}

Content bytesAsContent(const std::vector<uint8_t>& bytes) { return Content(bytes.begin(), bytes.end()); }

template <class T>
std::unique_ptr<T> instrumentAs(OrrisComposer& oc, int n)
{
	std::unique_ptr<AbstractInstrument> inst = oc.getInstrument(n);
	T* p = dynamic_cast<T*>(inst.get());
	if (!p) return nullptr;
	inst.release();
	return std::unique_ptr<T>(p);
}

// The number the bystander uses for its slot of the kind, far from the entries the others use.
constexpr int BYSTANDER_ENTRY = 100;

// One kind of entry: an instrument (the subject) that uses several entries of it, with their
// own contents, and a bystander of the kind that uses that table, whose slot the user switches.
struct Kind
{
	const char* name;
	InstrumentType subjectType;
	// The subject at slot s, added already: its numbers, switches and contents.
	void (*fill)(OrrisComposer& oc, int s);
	// The entry of the subject the user goes to: one that two of its uses share where it has
	// several.
	int (*entryOf)(OrrisComposer& oc, int s);
	// The bystander at slot b on its own entry.
	void (*bystander)(OrrisComposer& oc, int b);
	void (*switchTo)(OrrisComposer& oc, int b, int k);
	// The user's edit of entry k, and what the bystander hears on its slot.
	void (*edit)(OrrisComposer& oc, int k);
	Content (*heard)(OrrisComposer& oc, int b);
	// Entry k of a manager read from a module file.
	Content (*stored)(const InstrumentsManager& m, int k);
};

const FMOperatorType OP_TYPES[] = { FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3,
									FMOperatorType::Op4 };
// The whole voice and operators 1-3 on entries 0-3 of their own, operator 4 sharing operator 1's.
const int OP_ENTRIES[] = { 0, 1, 2, 3, 1 };

void fmBystander(OrrisComposer& oc, int b) { oc.addInstrument(b, InstrumentType::FM, "bystander"); }

const Kind FM_ARPEGGIOS{
	"fm_arpeggios",
	InstrumentType::FM,
	[](OrrisComposer& oc, int s) {
		for (int i = 0; i < 5; ++i) {
			oc.setInstrumentFMArpeggio(s, OP_TYPES[i], OP_ENTRIES[i]);
			oc.setInstrumentFMArpeggioEnabled(s, OP_TYPES[i], true);
		}
		for (int k = 0; k < 4; ++k) {
			oc.addArpeggioFMSequenceData(k, 50 + 4 * k);
			oc.addArpeggioFMSequenceData(k, 51 + 4 * k);
		}
	},
	[](OrrisComposer& oc, int s) { return instrumentAs<InstrumentFM>(oc, s)->getArpeggioNumber(FMOperatorType::Op1); },
	[](OrrisComposer& oc, int b) {
		fmBystander(oc, b);
		oc.setInstrumentFMArpeggio(b, FMOperatorType::All, BYSTANDER_ENTRY);
		oc.setInstrumentFMArpeggioEnabled(b, FMOperatorType::All, true);
	},
	[](OrrisComposer& oc, int b, int k) { oc.setInstrumentFMArpeggio(b, FMOperatorType::All, k); },
	[](OrrisComposer& oc, int k) {
		oc.addArpeggioFMSequenceData(k, 91);
		oc.addArpeggioFMSequenceData(k, 92);
	},
	[](OrrisComposer& oc, int b) { return dataOf(instrumentAs<InstrumentFM>(oc, b)->getArpeggioSequence(FMOperatorType::All)); },
	[](const InstrumentsManager& m, int k) { return dataOf(m.getArpeggioFMSequence(k)); },
};

const Kind FM_PITCHES{
	"fm_pitches",
	InstrumentType::FM,
	[](OrrisComposer& oc, int s) {
		for (int i = 0; i < 5; ++i) {
			oc.setInstrumentFMPitch(s, OP_TYPES[i], OP_ENTRIES[i]);
			oc.setInstrumentFMPitchEnabled(s, OP_TYPES[i], true);
		}
		for (int k = 0; k < 4; ++k) {
			oc.addPitchFMSequenceData(k, 130 + 3 * k);
			oc.addPitchFMSequenceData(k, 120 - 3 * k);
		}
	},
	[](OrrisComposer& oc, int s) { return instrumentAs<InstrumentFM>(oc, s)->getPitchNumber(FMOperatorType::Op1); },
	[](OrrisComposer& oc, int b) {
		fmBystander(oc, b);
		oc.setInstrumentFMPitch(b, FMOperatorType::All, BYSTANDER_ENTRY);
		oc.setInstrumentFMPitchEnabled(b, FMOperatorType::All, true);
	},
	[](OrrisComposer& oc, int b, int k) { oc.setInstrumentFMPitch(b, FMOperatorType::All, k); },
	[](OrrisComposer& oc, int k) {
		oc.addPitchFMSequenceData(k, 200);
		oc.addPitchFMSequenceData(k, 60);
	},
	[](OrrisComposer& oc, int b) { return dataOf(instrumentAs<InstrumentFM>(oc, b)->getPitchSequence(FMOperatorType::All)); },
	[](const InstrumentsManager& m, int k) { return dataOf(m.getPitchFMSequence(k)); },
};

// Every sequence of an SSG instrument on entry 1; the user goes to the waveform.
const Kind SSG_SEQUENCES{
	"ssg_sequences",
	InstrumentType::SSG,
	[](OrrisComposer& oc, int s) {
		oc.setInstrumentSSGWaveform(s, 1);
		oc.setInstrumentSSGWaveformEnabled(s, true);
		oc.addWaveformSSGSequenceData(1, InstrumentSequenceExtendUnit::makeOnlyDataUnit(2));
		oc.addWaveformSSGSequenceData(1, InstrumentSequenceExtendUnit::makeOnlyDataUnit(1));
		oc.setInstrumentSSGToneNoise(s, 1);
		oc.setInstrumentSSGToneNoiseEnabled(s, true);
		oc.addToneNoiseSSGSequenceData(1, 40);
		oc.setInstrumentSSGEnvelope(s, 1);
		oc.setInstrumentSSGEnvelopeEnabled(s, true);
		oc.addEnvelopeSSGSequenceData(1, InstrumentSequenceExtendUnit::makeOnlyDataUnit(9));
		oc.setInstrumentSSGArpeggio(s, 1);
		oc.setInstrumentSSGArpeggioEnabled(s, true);
		oc.addArpeggioSSGSequenceData(1, 52);
		oc.setInstrumentSSGPitch(s, 1);
		oc.setInstrumentSSGPitchEnabled(s, true);
		oc.addPitchSSGSequenceData(1, 100);
	},
	[](OrrisComposer& oc, int s) { return instrumentAs<InstrumentSSG>(oc, s)->getWaveformNumber(); },
	[](OrrisComposer& oc, int b) {
		oc.addInstrument(b, InstrumentType::SSG, "bystander");
		oc.setInstrumentSSGWaveform(b, BYSTANDER_ENTRY);
		oc.setInstrumentSSGWaveformEnabled(b, true);
	},
	[](OrrisComposer& oc, int b, int k) { oc.setInstrumentSSGWaveform(b, k); },
	[](OrrisComposer& oc, int k) {
		oc.addWaveformSSGSequenceData(k, InstrumentSequenceExtendUnit::makeOnlyDataUnit(4));
		oc.addWaveformSSGSequenceData(k, InstrumentSequenceExtendUnit::makeOnlyDataUnit(3));
	},
	[](OrrisComposer& oc, int b) { return dataOf(instrumentAs<InstrumentSSG>(oc, b)->getWaveformSequence()); },
	[](const InstrumentsManager& m, int k) { return dataOf(m.getWaveformSSGSequence(k)); },
};

void adpcmBystander(OrrisComposer& oc, int b)
{
	oc.addInstrument(b, InstrumentType::ADPCM, "bystander");
	oc.setInstrumentADPCMSample(b, BYSTANDER_ENTRY);
}

void adpcmSwitch(OrrisComposer& oc, int b, int k) { oc.setInstrumentADPCMSample(b, k); }
void sampleEdit(OrrisComposer& oc, int k) { oc.storeSampleADPCMRawSample(k, sampleBytes(9, 96)); }
Content adpcmHeard(OrrisComposer& oc, int b) { return bytesAsContent(instrumentAs<InstrumentADPCM>(oc, b)->getRawSample()); }
Content sampleStored(const InstrumentsManager& m, int k) { return bytesAsContent(m.getSampleADPCMRawSample(k)); }

const Kind ADPCM_SAMPLE{
	"adpcm_sample",
	InstrumentType::ADPCM,
	[](OrrisComposer& oc, int s) {
		oc.setInstrumentADPCMSample(s, 1);
		oc.storeSampleADPCMRawSample(1, sampleBytes(4, 128));
		oc.setSampleADPCMRootKeyNumber(1, 50);
		oc.setInstrumentADPCMEnvelope(s, 1);
		oc.setInstrumentADPCMEnvelopeEnabled(s, true);
		oc.addEnvelopeADPCMSequenceData(1, 180);
	},
	[](OrrisComposer& oc, int s) { return instrumentAs<InstrumentADPCM>(oc, s)->getSampleNumber(); },
	adpcmBystander,
	adpcmSwitch,
	sampleEdit,
	adpcmHeard,
	sampleStored,
};

// Keys 36, 38, 42 and 46 on samples 0, 1, 2 and 1; the user goes to key 38's sample.
const Kind DRUMKIT_KEYS{
	"drumkit_keys",
	InstrumentType::Drumkit,
	[](OrrisComposer& oc, int s) {
		const int keys[] = { 36, 38, 42, 46 };
		const int samples[] = { 0, 1, 2, 1 };
		for (int i = 0; i < 4; ++i) {
			oc.setInstrumentDrumkitSampleEnabled(s, keys[i], true);
			oc.setInstrumentDrumkitSample(s, keys[i], samples[i]);
			oc.setInstrumentDrumkitPitch(s, keys[i], i - 2);
		}
		for (int k = 0; k < 3; ++k) oc.storeSampleADPCMRawSample(k, sampleBytes(10 + k, 64 + 32 * static_cast<size_t>(k)));
	},
	[](OrrisComposer& oc, int s) { return instrumentAs<InstrumentDrumkit>(oc, s)->getSampleNumber(38); },
	adpcmBystander,
	adpcmSwitch,
	sampleEdit,
	adpcmHeard,
	sampleStored,
};

// How the subject leaves and comes back.
enum class Way
{
	RemovalUndone,
	AddUndoneAndRedone,
	LoadUndoneAndRedone,
	DeepCloneUndoneAndRedone,
	BankImportUndoneAndRedone,
};

// What the user does while it is away: switch the bystander onto the subject's entry and edit
// it there (the entry is the bystander's now), or edit it there and switch back (the entry is
// unused again, with the edit).
enum class Meanwhile
{
	TakenAndEdited,
	EditedAndLeft,
};

using Case = std::tuple<const Kind*, Way, Meanwhile, bool>;

const char* nameOf(Way way)
{
	static const char* const WAYS[] = { "removal_undone", "add_undone_and_redone", "load_undone_and_redone",
										"deep_clone_undone_and_redone", "bank_import_undone_and_redone" };
	return WAYS[static_cast<int>(way)];
}

const char* nameOf(Meanwhile meanwhile)
{
	return meanwhile == Meanwhile::TakenAndEdited ? "entry_taken" : "entry_edited_unused";
}

void PrintTo(const Kind* kind, std::ostream* os) { *os << kind->name; }
void PrintTo(Way way, std::ostream* os) { *os << nameOf(way); }
void PrintTo(Meanwhile meanwhile, std::ostream* os) { *os << nameOf(meanwhile); }

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
	const auto& [kind, way, meanwhile, overwrite] = info.param;
	return std::string(kind->name) + "_" + nameOf(way) + "_" + nameOf(meanwhile)
		   + (overwrite ? "_overwriting_unused_unedited" : "_clearing_unused");
}

std::shared_ptr<Configuration> configuration(bool overwrite)
{
	auto config = makeConfiguration();
	config->setOverwriteUnusedUnedited(overwrite);
	return config;
}

// The subject as an instrument file and as a bank entry, made in a module of its own.
struct Source
{
	std::vector<uint8_t> file;
	std::vector<uint8_t> bank;

	Source(const Kind& kind, bool overwrite)
	{
		auto config = configuration(overwrite);
		OrrisComposer oc(config);
		oc.addInstrument(1, kind.subjectType, "subject");
		kind.fill(oc, 1);
		file = instrumentFile(oc, 1);
		io::BinaryContainer c;
		oc.exportInstruments(c, { 1 });
		bank = bytesOf(c);
	}
};

// The instruments and entries a module file holds.
std::shared_ptr<InstrumentsManager> readModule(const std::vector<uint8_t>& module)
{
	io::BinaryContainer c(module);
	auto mod = std::make_shared<Module>();
	auto insts = std::make_shared<InstrumentsManager>(true);
	io::ModuleIO::getInstance()->loadModule(c, mod, insts);
	return insts;
}

// Whether any entry of the module file holds the content.
bool moduleHolds(const std::vector<uint8_t>& module, const Kind& kind, const Content& content)
{
	const std::shared_ptr<InstrumentsManager> insts = readModule(module);
	for (int k = 0; k < static_cast<int>(InstrumentsManager::TABLE_SIZE); ++k) {
		if (kind.stored(*insts, k) == content) return true;
	}
	return false;
}

class InstrumentEntries : public ::testing::TestWithParam<Case>
{
};

TEST_P(InstrumentEntries, the_instrument_comes_back_whole_and_the_users_edit_stays)
{
	const auto& [kind, way, meanwhile, overwrite] = GetParam();
	auto config = configuration(overwrite);
	OrrisComposer oc(config);
	const int b = 2;
	kind->bystander(oc, b);

	int s = 1;
	std::unique_ptr<AbstractBank> bank;
	switch (way) {
	case Way::RemovalUndone:
	case Way::AddUndoneAndRedone:
		oc.addInstrument(s, kind->subjectType, "subject");
		kind->fill(oc, s);
		break;
	case Way::LoadUndoneAndRedone: {
		io::BinaryContainer file(Source(*kind, overwrite).file);
		oc.loadInstrument(file, "subject.oci", s);
		break;
	}
	case Way::DeepCloneUndoneAndRedone:
		oc.addInstrument(1, kind->subjectType, "source");
		kind->fill(oc, 1);
		s = 3;
		oc.deepCloneInstrument(s, 1);
		break;
	case Way::BankImportUndoneAndRedone: {
		io::BinaryContainer image(Source(*kind, overwrite).bank);
		bank.reset(io::BankIO::getInstance()->loadBank(image, "subject.ocb"));
		oc.importInstrument(*bank, 0, s);
		break;
	}
	}
	const std::vector<uint8_t> subject = instrumentFile(oc, s);
	const int k = kind->entryOf(oc, s);
	const auto leave = [&] {
		if (way != Way::RemovalUndone) return oc.undo();
		oc.removeInstrument(s);
		return true;
	};
	const auto comeBack = [&] { return way == Way::RemovalUndone ? oc.undo() : oc.redo(); };

	ASSERT_TRUE(leave());
	ASSERT_EQ(oc.getInstrument(s), nullptr);
	const int own = BYSTANDER_ENTRY;
	kind->switchTo(oc, b, k);
	kind->edit(oc, k);
	const Content edit = kind->heard(oc, b);
	if (meanwhile == Meanwhile::EditedAndLeft) kind->switchTo(oc, b, own);
	const Files others = instrumentFiles(oc);

	// Back, away and back again: the second return starts from what the first one placed.
	for (int round = 0; round < 2; ++round) {
		SCOPED_TRACE("return " + std::to_string(round + 1) + " of entry " + std::to_string(k));
		if (round == 1) {
			ASSERT_TRUE(way == Way::RemovalUndone ? oc.redo() : oc.undo());
		}
		ASSERT_TRUE(comeBack());
		const Files now = instrumentFiles(oc);
		ASSERT_EQ(now.count(s), 1u);
		EXPECT_TRUE(sameFile(now.at(s), subject)) << "the instrument that came back";
		for (const auto& [n, file] : others) {
			ASSERT_EQ(now.count(n), 1u) << "instrument " << n;
			EXPECT_TRUE(sameFile(now.at(n), file)) << "instrument " << n << ", which stayed";
		}
		EXPECT_TRUE(moduleHolds(saved(oc), *kind, edit)) << "the user's edit is in no entry of the module";
	}
}

const Kind* const KINDS[] = { &FM_ARPEGGIOS, &FM_PITCHES, &SSG_SEQUENCES, &ADPCM_SAMPLE, &DRUMKIT_KEYS };

INSTANTIATE_TEST_SUITE_P(Commands, InstrumentEntries,
						 ::testing::Combine(::testing::ValuesIn(KINDS),
											::testing::Values(Way::RemovalUndone, Way::AddUndoneAndRedone,
															  Way::LoadUndoneAndRedone, Way::DeepCloneUndoneAndRedone,
															  Way::BankImportUndoneAndRedone),
											::testing::Values(Meanwhile::TakenAndEdited, Meanwhile::EditedAndLeft),
											::testing::Bool()),
						 caseName);

// With no entry left that holds nothing, the instrument that comes back uses its old entry as
// the user left it rather than clear an edit of the user's: every sample but one holds data.
TEST(InstrumentEntriesFull, an_instrument_with_no_empty_entry_left_keeps_the_users_edit)
{
	for (const bool overwrite : { false, true }) {
		SCOPED_TRACE(overwrite ? "overwriting unused unedited" : "clearing unused");
		auto config = configuration(overwrite);
		OrrisComposer oc(config);
		ADPCM_SAMPLE.bystander(oc, 2);
		oc.addInstrument(1, InstrumentType::ADPCM, "subject");
		ADPCM_SAMPLE.fill(oc, 1);
		for (int k = 0; k < static_cast<int>(InstrumentsManager::TABLE_SIZE); ++k) {
			if (k != 1 && k != BYSTANDER_ENTRY) oc.storeSampleADPCMRawSample(k, sampleBytes(k, 32));
		}
		const std::vector<uint8_t> others = instrumentFile(oc, 2);
		oc.removeInstrument(1);
		ADPCM_SAMPLE.switchTo(oc, 2, 1);
		ADPCM_SAMPLE.edit(oc, 1);
		const Content edit = ADPCM_SAMPLE.heard(oc, 2);
		ADPCM_SAMPLE.switchTo(oc, 2, BYSTANDER_ENTRY);
		const std::vector<uint8_t> before = saved(oc);

		ASSERT_TRUE(oc.undo());
		EXPECT_EQ(instrumentAs<InstrumentADPCM>(oc, 1)->getSampleNumber(), 1);
		EXPECT_EQ(adpcmHeard(oc, 1), edit);
		EXPECT_TRUE(sameFile(instrumentFile(oc, 2), others));
		EXPECT_TRUE(moduleHolds(saved(oc), ADPCM_SAMPLE, edit));
		// Undone the other way, every entry is as the user left it.
		ASSERT_TRUE(oc.redo());
		EXPECT_TRUE(sameFile(saved(oc), before));
	}
}

// A shallow clone shares every entry of its source, so it takes none: an unused entry that the
// user edited, left behind when the instruments that used it were removed, keeps the edit, and
// the clone's undo gives the module back byte for byte.
struct CloneCase
{
	const char* name;
	InstrumentType type;
	// Instrument 1 on an entry of its own that the user edits, the first a new instrument could
	// take once it is unused; instrument 2 the clone's source.
	void (*prepare)(OrrisComposer& oc);
	bool (*editKept)(const InstrumentsManager& m);
};

void PrintTo(const CloneCase& c, std::ostream* os) { *os << c.name; }

const CloneCase CLONE_CASES[] = {
	{ "fm_envelope", InstrumentType::FM,
	  [](OrrisComposer& oc) {
		  oc.setInstrumentFMEnvelope(1, 1);
		  oc.setEnvelopeFMParameter(1, FMEnvelopeParameter::AL, 3);
		  oc.setEnvelopeFMParameter(1, FMEnvelopeParameter::TL1, 99);
		  oc.setInstrumentFMEnvelope(2, 2);
	  },
	  [](const InstrumentsManager& m) {
		  return m.getEnvelopeFMParameter(1, FMEnvelopeParameter::AL) == 3
				 && m.getEnvelopeFMParameter(1, FMEnvelopeParameter::TL1) == 99;
	  } },
	{ "adpcm_sample", InstrumentType::ADPCM,
	  [](OrrisComposer& oc) {
		  oc.setInstrumentADPCMSample(1, 0);
		  oc.storeSampleADPCMRawSample(0, sampleBytes(5, 80));
		  oc.setInstrumentADPCMSample(2, 2);
	  },
	  [](const InstrumentsManager& m) { return m.getSampleADPCMRawSample(0) == sampleBytes(5, 80); } },
};

class ShallowClone : public ::testing::TestWithParam<std::tuple<CloneCase, bool>>
{
};

TEST_P(ShallowClone, takes_no_entry_and_its_undo_gives_the_module_back_byte_for_byte)
{
	const auto& [c, overwrite] = GetParam();
	auto config = configuration(overwrite);
	OrrisComposer oc(config);
	oc.addInstrument(1, c.type, "edited");
	oc.addInstrument(2, c.type, "source");
	c.prepare(oc);
	// A second user of the edited entry, then both go: the entry stays, unused, with its edits.
	oc.cloneInstrument(3, 1);
	oc.removeInstrument(3);
	oc.removeInstrument(1);
	const std::vector<uint8_t> before = saved(oc);
	const auto holdsEdit = [&](const std::vector<uint8_t>& module) { return c.editKept(*readModule(module)); };
	ASSERT_TRUE(holdsEdit(before));

	oc.cloneInstrument(4, 2);
	EXPECT_TRUE(sameFile(instrumentFile(oc, 4), instrumentFile(oc, 2)));
	EXPECT_TRUE(holdsEdit(saved(oc))) << "the clone cleared an entry it does not use";
	ASSERT_TRUE(oc.undo());
	EXPECT_TRUE(sameFile(saved(oc), before)) << "the module after the clone's undo";
	ASSERT_TRUE(oc.redo());
	EXPECT_TRUE(holdsEdit(saved(oc)));
	ASSERT_TRUE(oc.undo());
	EXPECT_TRUE(sameFile(saved(oc), before));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShallowClone, ::testing::Combine(::testing::ValuesIn(CLONE_CASES), ::testing::Bool()),
						 [](const ::testing::TestParamInfo<std::tuple<CloneCase, bool>>& info) {
							 return std::string(std::get<0>(info.param).name)
									+ (std::get<1>(info.param) ? "_overwriting_unused_unedited" : "_clearing_unused");
						 });
}
