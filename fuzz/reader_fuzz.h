#pragma once
// Shared bodies of the file-reader fuzz targets. Each feeds its bytes through the registry
// the program loads that kind of file with, into a fresh module or instruments manager, and
// then uses what came back the way the program does next.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz_guard.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instrument_sequence_extend_unit.h"
#include "instrument/instrument_type.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/binary_container.h"
#include "io/fm_io_tables.h"
#include "io/foreign_import.h"
#include "io/instrument_io.h"
#include "io/instrument_records.h"
#include "io/module_io.h"
#include "io/property_records.h"
#include "module/module.h"

namespace fuzz_readers
{
// The sample repeat range of the native records refuses last below first this way.
inline bool isInvalidRange(const std::exception& e)
{
	return dynamic_cast<const std::invalid_argument*>(&e) && std::strcmp(e.what(), "Invalid range") == 0;
}

inline io::BinaryContainer containerOf(const uint8_t* data, size_t size)
{
	return io::BinaryContainer(std::vector<uint8_t>(data, data + size));
}

// What an import can leave behind in a manager: its instruments and, per property table,
// the entries that are in use or edited.
inline std::vector<std::vector<int>> managerState(const InstrumentsManager& m)
{
	std::vector<std::vector<int>> s = {
		m.getInstrumentIndices(),
		m.getEnvelopeFMEntriedIndices(),
		m.getLFOFMEntriedIndices(),
		m.getArpeggioFMEntriedIndices(),
		m.getPitchFMEntriedIndices(),
		m.getPanFMEntriedIndices(),
		m.getWaveformSSGEntriedIndices(),
		m.getToneNoiseSSGEntriedIndices(),
		m.getEnvelopeSSGEntriedIndices(),
		m.getArpeggioSSGEntriedIndices(),
		m.getPitchSSGEntriedIndices(),
		m.getEnvelopeADPCMEntriedIndices(),
		m.getArpeggioADPCMEntriedIndices(),
		m.getPitchADPCMEntriedIndices(),
		m.getPanADPCMEntriedIndices(),
		m.getSampleADPCMEntriedIndices(),
	};
	for (FMEnvelopeParameter p : io::FM_OPSEQ_PARAMS) s.push_back(m.getOperatorSequenceFMEntriedIndices(p));
	return s;
}

// The bytes a module file would hold of the manager: its instrument and property sections.
// Everything else in a module file comes from the module alone, so a refused import that
// leaves these as they were leaves the user's next save as it was.
inline std::vector<uint8_t> savedImage(const InstrumentsManager& man)
{
	io::BinaryContainer image;
	io::writeInstrumentSection(image, man);
	io::writeModulePropertySection(image, man);
	return image.toVector();
}

// A file saved, loaded and saved again must come back with the same bytes. Every writer is
// canonical: a drum kit writes its keys in ascending order (and its samples in that order),
// every table in number order, so equal content always gives equal bytes.
inline bool sameContent(const io::BinaryContainer& a, const io::BinaryContainer& b)
{
	return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Reports what a step that must not fail threw, then stops.
template <typename F>
void mustWork(const char* step, F&& f)
{
	try {
		f();
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "%s failed: %s\n", step, e.what());
		finding(step);
	}
}

// Whether a file we saved is new to the reload check. A file loads into an emptied manager
// (and a new module) the same way every time, so each distinct file (with the number it is
// loaded as, -1 for a module) needs the round trip only once: a bank input mostly differs from
// the last one in a single entry, and many damaged modules load as one seen before. The set is emptied now and
// then, and long files are always checked, so that a long run keeps it small.
inline bool firstRoundTrip(const io::BinaryContainer& saved, int instNum)
{
	static std::unordered_set<std::string> seen;
	if (saved.size() > 65536) return true;
	std::string key(saved.begin(), saved.end());
	key.push_back(static_cast<char>(instNum));
	if (seen.count(key)) return false;
	if (seen.size() >= 4096) seen.clear();
	seen.insert(std::move(key));
	return true;
}

// An imported instrument goes into the manager (the add-instrument command) and can be saved
// as an instrument file; that file loads again and saves to the same bytes. A reader that
// returned numbers the manager refuses, or values our own file cannot keep, is a finding.
inline void takeInstrument(AbstractInstrument* raw, const std::shared_ptr<InstrumentsManager>& man, int instNum)
{
	std::unique_ptr<AbstractInstrument> inst(raw);
	if (inst->getNumber() != instNum) finding("the imported instrument has another number");
	mustWork("adding the imported instrument", [&] {
		man->addInstrument(inst.get());
		inst.release();
	});
	io::BinaryContainer saved;
	mustWork("saving the imported instrument", [&] { io::InstrumentIO::getInstance()->saveInstrument(saved, man, instNum); });
	if (!firstRoundTrip(saved, instNum)) return;

	// The copy goes into an emptied manager, which is a fresh one without the cost of making one.
	static const std::shared_ptr<InstrumentsManager> again = std::make_shared<InstrumentsManager>(true);
	again->clearAll();
	io::BinaryContainer resaved;
	mustWork("reloading the saved instrument", [&] {
		std::unique_ptr<AbstractInstrument> back(io::InstrumentIO::getInstance()->loadInstrument(saved, "copy.oci", again, instNum));
		if (!back) finding("the saved instrument loaded as nothing");
		again->addInstrument(back.get());
		back.release();
		io::InstrumentIO::getInstance()->saveInstrument(resaved, again, instNum);
	});
	if (!sameContent(saved, resaved)) finding("the saved instrument changed on its way through a file");
}

// The manager an import goes into, built once per process: a fresh one costs far more than a
// short input, and each refusal must leave it exactly as it was anyway.
inline const std::shared_ptr<InstrumentsManager>& sharedManager()
{
	static const std::shared_ptr<InstrumentsManager> man = std::make_shared<InstrumentsManager>(true);
	return man;
}

// Edited entries that no instrument uses, as a user's earlier work leaves them: every import
// meets them, and a refused one must keep them as they are. One entry of each kind of entry
// (voice, LFO, plain and extended sequence, sample) is enough, as every import copies them
// all on its way in and back on a refusal.
inline void addLeftovers(InstrumentsManager& m)
{
	const int n = 1;
	m.setEnvelopeFMParameter(n, FMEnvelopeParameter::FB, 5);
	m.setLFOFMParameter(n, FMLFOParameter::FREQ, 3);
	m.addArpeggioFMSequenceData(n, 50);
	m.addWaveformSSGSequenceData(n, InstrumentSequenceExtendUnit::makeOnlyDataUnit(2));
	m.storeSampleADPCMRawSample(n, std::vector<uint8_t>{ 1, 2, 3, 4 });
}

// Puts the shared manager in its state before an import: emptied, with the leftovers. Every
// import starts from there, so each input runs the same way whatever came before it, and the
// saved image of that state is made once.
inline void resetShared()
{
	InstrumentsManager& m = *sharedManager();
	m.clearAll();
	addLeftovers(m);
}

inline const std::vector<uint8_t>& imageBefore()
{
	static const std::vector<uint8_t> image = [] {
		resetShared();
		return savedImage(*sharedManager());
	}();
	return image;
}

// Instrument import by file name, as the facade does it: a refusal is a file error and leaves
// the manager saving to the same bytes as before.
template <typename Extra>
int importInstrument(const uint8_t* data, size_t size, const std::string& ext, bool untouchedOnRefusal,
					 Extra&& alsoDocumented)
{
	(void)untouchedOnRefusal;
	(void)alsoDocumented;
	const io::BinaryContainer file = containerOf(data, size);
	const std::shared_ptr<InstrumentsManager>& man = sharedManager();
	const std::vector<uint8_t>& before = imageBefore();
	resetShared();
	const int instNum = 3;
	bool refused = false;
	runFileReader([&] {
		try {
			AbstractInstrument* inst = io::InstrumentIO::getInstance()->loadInstrument(file, "voice." + ext, man, instNum);
			if (inst) takeInstrument(inst, man, instNum);
		}
		catch (const io::FileIOError&) {
			refused = true;
			throw;
		}
	});
	if (refused && savedImage(*man) != before) finding("a refused file changed the manager");
	return 0;
}

// The manager the selection dialog's preview reads an entry into: its own, emptied for
// every entry, never the module's.
inline const std::shared_ptr<InstrumentsManager>& previewManager()
{
	static const std::shared_ptr<InstrumentsManager> man = std::make_shared<InstrumentsManager>(true);
	return man;
}

// A number the input's bytes choose: the same for the same input whenever it runs. The
// standard library's hash runs uninstrumented, where a loop here would be traced byte by byte.
inline size_t inputHash(const uint8_t* data, size_t size)
{
	return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Bank import: the main window lists every entry (names of the Japanese drivers decoded from
// Shift-JIS), a note key previews an entry through the import's own path, and the facade
// builds the chosen ones into the manager. Listing an entry must never fail. The import builds
// the first entry, the last and two that the input's bytes choose, so that over a run an entry
// anywhere in a large bank is built (not only the first few), and the preview one of those; an
// input is built the same way whenever it runs.
template <typename Extra>
int importBank(const uint8_t* data, size_t size, const std::string& ext, bool untouchedOnRefusal, bool decodeNames,
			   Extra&& alsoDocumented)
{
	const io::BinaryContainer file = containerOf(data, size);
	std::unique_ptr<AbstractBank> bank;
	(void)untouchedOnRefusal;
	(void)alsoDocumented;
	runFileReader([&] { bank.reset(io::BankIO::getInstance()->loadBank(file, "bank." + ext)); });
	if (!bank) return 0;

	const std::shared_ptr<InstrumentsManager>& man = sharedManager();
	const size_t count = bank->getNumInstruments();
	mustWork("listing the bank's entries", [&] {
		for (size_t i = 0; i < count; ++i) {
			(void)bank->getInstrumentIdentifier(i);
			(void)bank->getInstrumentName(i);
		}
	});
	const size_t hash = inputHash(data, size);
	std::vector<size_t> picks;
	if (count) {
		for (size_t i : { size_t{ 0 }, count - 1, hash % count, (hash / 65521) % count }) {
			if (i < count && std::find(picks.begin(), picks.end(), i) == picks.end()) picks.push_back(i);
		}
	}
	const size_t previewed = picks.empty() ? 0 : picks[(hash / 4093) % picks.size()];
	int instNum = 0;
	for (size_t i : picks) {
		if (decodeNames) mustWork("decoding an entry's name", [&] { (void)io::foreign::fromShiftJis(bank->getInstrumentName(i)); });
		if (i == previewed) {
			// The preview: success or a file error, into an emptied manager of its own.
			const std::shared_ptr<InstrumentsManager>& preview = previewManager();
			preview->clearAll();
			runFileReader([&] {
				std::unique_ptr<AbstractInstrument> inst(io::BankIO::getInstance()->loadInstrument(*bank, i, preview, 0));
				if (!inst) finding("a previewed entry was built as nothing");
				inst->setNumber(128);
			});
		}

		const std::vector<uint8_t>& before = imageBefore();
		resetShared();
		bool refused = false;
		runFileReader([&] {
			try {
				AbstractInstrument* inst = io::BankIO::getInstance()->loadInstrument(*bank, i, man, instNum);
				takeInstrument(inst, man, instNum);
			}
			catch (const io::FileIOError&) {
				refused = true;
				throw;
			}
		});
		if (refused && savedImage(*man) != before) finding("a refused bank entry changed the manager");
		++instNum;
	}
	// Past the last entry every query is a range error.
	bool threw = false;
	try {
		delete bank->loadInstrument(count, man, instNum);
	}
	catch (const std::out_of_range&) {
		threw = true;
	}
	if (!threw) finding("an entry past the bank's end was built");
	return 0;
}
}
