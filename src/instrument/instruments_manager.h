#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "instrument/envelope_fm.h"
#include "instrument/instrument.h"
#include "instrument/kept_instrument.h"
#include "instrument/lfo_fm.h"
#include "instrument/sample_adpcm.h"
#include "instrument/sequence_property.h"

// Owns the 128 instrument slots and one 128-entry table per kind of shared property.
// Entry k of every table is numbered k and is never empty. Every entry keeps the multiset of the instruments
// that use it, one occurrence per use, and every operation here keeps those multisets exact.
//
// Numbers outside 0-127 throw std::out_of_range. Instrument operations on an empty slot, or
// kind-specific operations on an instrument of another kind, throw std::invalid_argument
// ("empty instrument slot", "invalid instrument type") before anything changes.
//
// Sequence iterators handed out here share ownership of their entry, so replacing entries
// (clearAll, clean-up, deep clones) never leaves one dangling; the iterator keeps the old entry.
// Slots and entries are read and replaced atomically, so the audio thread may look up an instrument or an
// entry while the GUI thread replaces it (the reader keeps the old object). Each sequence locks itself, so
// editing one while playback steps it is safe. Plain values (instrument numbers and switches, envelope,
// LFO and sample values) are written in place without a lock; the callers keep those writes apart from
// playback's reads if they need more than a value from one moment or the next.
class InstrumentsManager
{
public:
	static constexpr std::size_t TABLE_SIZE = 128;
	// The entries of one property kind. An entry is made when first reached, so a fresh manager (one
	// per module load) costs nothing for the thousands of entries nobody touches; an entry not made
	// yet is a fresh one (no users, not edited), which the scans read through peek without making it.
	template <class Entry>
	class Table
	{
	public:
		using value_type = std::shared_ptr<Entry>;
		using Maker = std::shared_ptr<Entry> (*)(int);
		Table() = default;
		Table(Table&& o) noexcept { *this = std::move(o); }
		Table& operator=(Table&& o) noexcept
		{
			cells = std::move(o.cells);
			maker = o.maker;
			for (std::size_t w = 0; w < WORDS; ++w) touched[w].store(o.touched[w].load());
			return *this;
		}
		std::size_t size() const { return TABLE_SIZE; }
		// The slot of entry k, made first if need be; two threads making it at once agree on one.
		std::shared_ptr<Entry>& operator[](std::size_t k) const { return made(cells[k], k); }
		std::shared_ptr<Entry>& at(std::size_t k) const { return made(cells.at(k), k); }
		// Entry k, made first if need be, read in one step so that a reset meanwhile never yields null.
		std::shared_ptr<Entry> get(std::size_t k) const
		{
			std::shared_ptr<Entry>& cell = cells.at(k);
			touch(k);
			std::shared_ptr<Entry> entry = std::atomic_load(&cell);
			if (entry) return entry;
			std::shared_ptr<Entry> fresh = maker(static_cast<int>(k));
			return std::atomic_compare_exchange_strong(&cell, &entry, fresh) ? fresh : entry;
		}
		// Entry k if it was made, null while it is fresh.
		std::shared_ptr<Entry> peek(std::size_t k) const
		{
			return wasTouched(k) ? std::atomic_load(&cells[k]) : std::shared_ptr<Entry>();
		}
		// Calls f(k) for every entry that may have been made since the table was last fresh, in
		// ascending order: the others are fresh, so the scans skip them.
		template <class F>
		void forEachTouched(F&& f) const
		{
			for (std::size_t w = 0; w < WORDS; ++w) {
				for (std::uint64_t bits = touched[w].load(); bits; bits &= bits - 1) {
					std::size_t b = 0;
					while (!((bits >> b) & 1u)) ++b;
					f(w * 64 + b);
				}
			}
		}
		// Makes entry k, or every entry, fresh again.
		void forget(std::size_t k)
		{
			std::atomic_store(&cells[k], std::shared_ptr<Entry>());
			touched[k / 64].fetch_and(~(std::uint64_t{ 1 } << (k % 64)));
		}
		void reset(Maker m)
		{
			maker = m;
			forEachTouched([this](std::size_t k) { forget(k); });
		}
		// For a table nobody can read yet: its entries are all fresh already.
		void setMaker(Maker m) { maker = m; }

	private:
		static constexpr std::size_t WORDS = TABLE_SIZE / 64;
		// Set before an entry is made or handed out for writing; an entry whose bit is clear is
		// null or was only made by a reader, so it is fresh either way.
		void touch(std::size_t k) const { touched[k / 64].fetch_or(std::uint64_t{ 1 } << (k % 64)); }
		bool wasTouched(std::size_t k) const { return (touched[k / 64].load() >> (k % 64)) & 1u; }
		std::shared_ptr<Entry>& made(std::shared_ptr<Entry>& slot, std::size_t k) const
		{
			touch(k);
			if (!std::atomic_load(&slot)) {
				std::shared_ptr<Entry> none;
				std::atomic_compare_exchange_strong(&slot, &none, maker(static_cast<int>(k)));
			}
			return slot;
		}
		mutable std::array<std::shared_ptr<Entry>, TABLE_SIZE> cells;
		mutable std::array<std::atomic<std::uint64_t>, WORDS> touched{};
		Maker maker = nullptr;
	};
	using BaseSequence = InstrumentSequenceProperty<InstrumentSequenceBaseUnit>;
	using ExtendSequence = InstrumentSequenceProperty<InstrumentSequenceExtendUnit>;

	explicit InstrumentsManager(bool overwriteUnusedUnedited);
	// Instruments point at their manager, so a manager is never copied.
	InstrumentsManager(const InstrumentsManager&) = delete;
	InstrumentsManager& operator=(const InstrumentsManager&) = delete;

	// Slots and instrument lifecycle.
	void setOverwriteUnusedUnedited(bool enabled) { overwriteUnusedUnedited = enabled; }
	void clearAll();
	// Exchanges every instrument and table entry with other, so that a module read into a
	// manager of its own can be handed over in one short step. The overwrite setting stays.
	void swapContents(InstrumentsManager& other);
	// Takes ownership unless it throws (bad instrument or property numbers, unknown kind);
	// an instrument already in the slot is deregistered and released first.
	void addInstrument(AbstractInstrument* inst);
	// Does nothing for numbers outside 0-127.
	void addInstrument(int n, InstrumentType type, const std::string& name);
	std::unique_ptr<AbstractInstrument> removeInstrument(int n);
	// Instrument n as it stands, with copies of the entries it uses (see KeptInstrument).
	KeptInstrument keepInstrument(int n) const;
	// Puts a kept instrument back into its slot, which must be free. Each entry it used goes back
	// to its own number when that entry holds nothing but what the instrument left there (or
	// nothing at all), or when an instrument that shared it then uses it now (shared again as it
	// is now). An entry that other instruments took meanwhile stays theirs, and one edited since
	// the instrument left it keeps the edit: the instrument gets its own copy in an entry without
	// users or edits, whatever the overwrite setting (or shares the entry as it is when there is
	// none). Two uses share an entry only when they shared it when it was kept.
	void restoreInstrument(const KeptInstrument& kept);
	// Copies of every entry without users, which an add or a deep clone may take and fill. Calling
	// the result with the instrument that took them puts back what those of its entries held that
	// have no users then; every other entry stays as it is. Valid while this manager lives.
	std::function<void(const KeptInstrument&)> keepUnusedPropertyContents();
	// The same for every entry: a refused import puts the tables back as they were.
	std::function<void()> keepAllPropertyContents();
	void swapInstruments(int a, int b);
	// Empty for a free slot and for any number outside 0-127.
	std::shared_ptr<AbstractInstrument> getInstrumentSharedPtr(int n) const;
	void setInstrumentName(int n, const std::string& name);
	std::string getInstrumentName(int n) const;
	std::vector<int> getInstrumentIndices() const;
	int findFirstFreeInstrument() const;
	std::vector<std::string> getInstrumentNameList() const;

	// Cloning, duplicates and clean-up.
	// Instrument n as a copy of r under its own number, using the same entries; takes no entry.
	void cloneInstrument(int n, int r);
	// When a table has no unused entry left for a copy, the clone shares the reference's entry instead.
	void deepCloneInstrument(int n, int r);
	std::unordered_map<int, int> getDuplicateInstrumentMap() const;
	bool equalPropertiesFM(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const;
	bool equalPropertiesSSG(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const;
	bool equalPropertiesADPCM(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const;
	bool equalPropertiesDrumkit(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const;
	void clearUnusedInstrumentProperties();

	// Shared properties by entry number.
	//
	// findFirstAssignable*: the lowest entry without users (and, with overwriteUnusedUnedited on, unedited),
	// or -1. With the flag off the entry found is reset to its defaults, because the caller is about to
	// fill it; they are therefore not const. Removing the last unit of a sequence is refused (no change).

	// The chip's range of each value (AL and FB 0-7, TL 0-127, SSG-EG -1 for off or 0-7, ...).
	static bool isValidEnvelopeFMValue(FMEnvelopeParameter param, int value);
	static bool isValidLFOFMValue(FMLFOParameter param, int value);

	void setEnvelopeFMParameter(int n, FMEnvelopeParameter param, int value);
	int getEnvelopeFMParameter(int n, FMEnvelopeParameter param) const;
	void setEnvelopeFMOperatorEnabled(int n, int op, bool enabled);
	bool getEnvelopeFMOperatorEnabled(int n, int op) const;
	std::multiset<int> getEnvelopeFMUsers(int n) const;
	int findFirstAssignableEnvelopeFM();
	std::vector<int> getEnvelopeFMEntriedIndices() const;

	void setLFOFMParameter(int n, FMLFOParameter param, int value);
	int getLFOFMparameter(int n, FMLFOParameter param) const;
	std::multiset<int> getLFOFMUsers(int n) const;
	int findFirstAssignableLFOFM();
	std::vector<int> getLFOFMEntriedIndices() const;

	// Operator sequences: one table per FMEnvelopeParameter AL..DT4; others throw std::out_of_range.
	void addOperatorSequenceFMSequenceData(FMEnvelopeParameter param, int n, int data);
	void removeOperatorSequenceFMSequenceData(FMEnvelopeParameter param, int n);
	void setOperatorSequenceFMSequenceData(FMEnvelopeParameter param, int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getOperatorSequenceFMSequence(FMEnvelopeParameter param, int n) const;
	bool addOperatorSequenceFMLoop(FMEnvelopeParameter param, int n, const InstrumentSequenceLoop& loop);
	void removeOperatorSequenceFMLoop(FMEnvelopeParameter param, int n, int begin, int end);
	bool changeOperatorSequenceFMLoop(FMEnvelopeParameter param, int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearOperatorSequenceFMLoops(FMEnvelopeParameter param, int n);
	InstrumentSequenceLoopRoot getOperatorSequenceFMLoopRoot(FMEnvelopeParameter param, int n) const;
	void setOperatorSequenceFMRelease(FMEnvelopeParameter param, int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getOperatorSequenceFMRelease(FMEnvelopeParameter param, int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getOperatorSequenceFMIterator(FMEnvelopeParameter param, int n) const;
	std::multiset<int> getOperatorSequenceFMUsers(FMEnvelopeParameter param, int n) const;
	int findFirstAssignableOperatorSequenceFM(FMEnvelopeParameter param);
	std::vector<int> getOperatorSequenceFMEntriedIndices(FMEnvelopeParameter param) const;

	void addArpeggioFMSequenceData(int n, int data);
	void removeArpeggioFMSequenceData(int n);
	void setArpeggioFMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getArpeggioFMSequence(int n) const;
	bool addArpeggioFMLoop(int n, const InstrumentSequenceLoop& loop);
	void removeArpeggioFMLoop(int n, int begin, int end);
	bool changeArpeggioFMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearArpeggioFMLoops(int n);
	InstrumentSequenceLoopRoot getArpeggioFMLoopRoot(int n) const;
	void setArpeggioFMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getArpeggioFMRelease(int n) const;
	void setArpeggioFMType(int n, SequenceType type);
	SequenceType getArpeggioFMType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getArpeggioFMIterator(int n) const;
	std::multiset<int> getArpeggioFMUsers(int n) const;
	int findFirstAssignableArpeggioFM();
	std::vector<int> getArpeggioFMEntriedIndices() const;

	void addPitchFMSequenceData(int n, int data);
	void removePitchFMSequenceData(int n);
	void setPitchFMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getPitchFMSequence(int n) const;
	bool addPitchFMLoop(int n, const InstrumentSequenceLoop& loop);
	void removePitchFMLoop(int n, int begin, int end);
	bool changePitchFMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearPitchFMLoops(int n);
	InstrumentSequenceLoopRoot getPitchFMLoopRoot(int n) const;
	void setPitchFMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getPitchFMRelease(int n) const;
	void setPitchFMType(int n, SequenceType type);
	SequenceType getPitchFMType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPitchFMIterator(int n) const;
	std::multiset<int> getPitchFMUsers(int n) const;
	int findFirstAssignablePitchFM();
	std::vector<int> getPitchFMEntriedIndices() const;

	void addPanFMSequenceData(int n, int data);
	void removePanFMSequenceData(int n);
	void setPanFMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getPanFMSequence(int n) const;
	bool addPanFMLoop(int n, const InstrumentSequenceLoop& loop);
	void removePanFMLoop(int n, int begin, int end);
	bool changePanFMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearPanFMLoops(int n);
	InstrumentSequenceLoopRoot getPanFMLoopRoot(int n) const;
	void setPanFMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getPanFMRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPanFMIterator(int n) const;
	std::multiset<int> getPanFMUsers(int n) const;
	int findFirstAssignablePanFM();
	std::vector<int> getPanFMEntriedIndices() const;

	void addWaveformSSGSequenceData(int n, const InstrumentSequenceExtendUnit& unit);
	void removeWaveformSSGSequenceData(int n);
	void setWaveformSSGSequenceData(int n, int pos, const InstrumentSequenceExtendUnit& unit);
	std::vector<InstrumentSequenceExtendUnit> getWaveformSSGSequence(int n) const;
	bool addWaveformSSGLoop(int n, const InstrumentSequenceLoop& loop);
	void removeWaveformSSGLoop(int n, int begin, int end);
	bool changeWaveformSSGLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearWaveformSSGLoops(int n);
	InstrumentSequenceLoopRoot getWaveformSSGLoopRoot(int n) const;
	void setWaveformSSGRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getWaveformSSGRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> getWaveformSSGIterator(int n) const;
	std::multiset<int> getWaveformSSGUsers(int n) const;
	int findFirstAssignableWaveformSSG();
	std::vector<int> getWaveformSSGEntriedIndices() const;

	void addToneNoiseSSGSequenceData(int n, int data);
	void removeToneNoiseSSGSequenceData(int n);
	void setToneNoiseSSGSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getToneNoiseSSGSequence(int n) const;
	bool addToneNoiseSSGLoop(int n, const InstrumentSequenceLoop& loop);
	void removeToneNoiseSSGLoop(int n, int begin, int end);
	bool changeToneNoiseSSGLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearToneNoiseSSGLoops(int n);
	InstrumentSequenceLoopRoot getToneNoiseSSGLoopRoot(int n) const;
	void setToneNoiseSSGRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getToneNoiseSSGRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getToneNoiseSSGIterator(int n) const;
	std::multiset<int> getToneNoiseSSGUsers(int n) const;
	int findFirstAssignableToneNoiseSSG();
	std::vector<int> getToneNoiseSSGEntriedIndices() const;

	void addEnvelopeSSGSequenceData(int n, const InstrumentSequenceExtendUnit& unit);
	void removeEnvelopeSSGSequenceData(int n);
	void setEnvelopeSSGSequenceData(int n, int pos, const InstrumentSequenceExtendUnit& unit);
	std::vector<InstrumentSequenceExtendUnit> getEnvelopeSSGSequence(int n) const;
	bool addEnvelopeSSGLoop(int n, const InstrumentSequenceLoop& loop);
	void removeEnvelopeSSGLoop(int n, int begin, int end);
	bool changeEnvelopeSSGLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearEnvelopeSSGLoops(int n);
	InstrumentSequenceLoopRoot getEnvelopeSSGLoopRoot(int n) const;
	void setEnvelopeSSGRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getEnvelopeSSGRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceExtendUnit>> getEnvelopeSSGIterator(int n) const;
	std::multiset<int> getEnvelopeSSGUsers(int n) const;
	int findFirstAssignableEnvelopeSSG();
	std::vector<int> getEnvelopeSSGEntriedIndices() const;

	void addArpeggioSSGSequenceData(int n, int data);
	void removeArpeggioSSGSequenceData(int n);
	void setArpeggioSSGSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getArpeggioSSGSequence(int n) const;
	bool addArpeggioSSGLoop(int n, const InstrumentSequenceLoop& loop);
	void removeArpeggioSSGLoop(int n, int begin, int end);
	bool changeArpeggioSSGLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearArpeggioSSGLoops(int n);
	InstrumentSequenceLoopRoot getArpeggioSSGLoopRoot(int n) const;
	void setArpeggioSSGRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getArpeggioSSGRelease(int n) const;
	void setArpeggioSSGType(int n, SequenceType type);
	SequenceType getArpeggioSSGType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getArpeggioSSGIterator(int n) const;
	std::multiset<int> getArpeggioSSGUsers(int n) const;
	int findFirstAssignableArpeggioSSG();
	std::vector<int> getArpeggioSSGEntriedIndices() const;

	void addPitchSSGSequenceData(int n, int data);
	void removePitchSSGSequenceData(int n);
	void setPitchSSGSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getPitchSSGSequence(int n) const;
	bool addPitchSSGLoop(int n, const InstrumentSequenceLoop& loop);
	void removePitchSSGLoop(int n, int begin, int end);
	bool changePitchSSGLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearPitchSSGLoops(int n);
	InstrumentSequenceLoopRoot getPitchSSGLoopRoot(int n) const;
	void setPitchSSGRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getPitchSSGRelease(int n) const;
	void setPitchSSGType(int n, SequenceType type);
	SequenceType getPitchSSGType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPitchSSGIterator(int n) const;
	std::multiset<int> getPitchSSGUsers(int n) const;
	int findFirstAssignablePitchSSG();
	std::vector<int> getPitchSSGEntriedIndices() const;

	void addEnvelopeADPCMSequenceData(int n, int data);
	void removeEnvelopeADPCMSequenceData(int n);
	void setEnvelopeADPCMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getEnvelopeADPCMSequence(int n) const;
	bool addEnvelopeADPCMLoop(int n, const InstrumentSequenceLoop& loop);
	void removeEnvelopeADPCMLoop(int n, int begin, int end);
	bool changeEnvelopeADPCMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearEnvelopeADPCMLoops(int n);
	InstrumentSequenceLoopRoot getEnvelopeADPCMLoopRoot(int n) const;
	void setEnvelopeADPCMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getEnvelopeADPCMRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getEnvelopeADPCMIterator(int n) const;
	std::multiset<int> getEnvelopeADPCMUsers(int n) const;
	int findFirstAssignableEnvelopeADPCM();
	std::vector<int> getEnvelopeADPCMEntriedIndices() const;

	void addArpeggioADPCMSequenceData(int n, int data);
	void removeArpeggioADPCMSequenceData(int n);
	void setArpeggioADPCMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getArpeggioADPCMSequence(int n) const;
	bool addArpeggioADPCMLoop(int n, const InstrumentSequenceLoop& loop);
	void removeArpeggioADPCMLoop(int n, int begin, int end);
	bool changeArpeggioADPCMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearArpeggioADPCMLoops(int n);
	InstrumentSequenceLoopRoot getArpeggioADPCMLoopRoot(int n) const;
	void setArpeggioADPCMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getArpeggioADPCMRelease(int n) const;
	void setArpeggioADPCMType(int n, SequenceType type);
	SequenceType getArpeggioADPCMType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getArpeggioADPCMIterator(int n) const;
	std::multiset<int> getArpeggioADPCMUsers(int n) const;
	int findFirstAssignableArpeggioADPCM();
	std::vector<int> getArpeggioADPCMEntriedIndices() const;

	void addPitchADPCMSequenceData(int n, int data);
	void removePitchADPCMSequenceData(int n);
	void setPitchADPCMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getPitchADPCMSequence(int n) const;
	bool addPitchADPCMLoop(int n, const InstrumentSequenceLoop& loop);
	void removePitchADPCMLoop(int n, int begin, int end);
	bool changePitchADPCMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearPitchADPCMLoops(int n);
	InstrumentSequenceLoopRoot getPitchADPCMLoopRoot(int n) const;
	void setPitchADPCMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getPitchADPCMRelease(int n) const;
	void setPitchADPCMType(int n, SequenceType type);
	SequenceType getPitchADPCMType(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPitchADPCMIterator(int n) const;
	std::multiset<int> getPitchADPCMUsers(int n) const;
	int findFirstAssignablePitchADPCM();
	std::vector<int> getPitchADPCMEntriedIndices() const;

	void addPanADPCMSequenceData(int n, int data);
	void removePanADPCMSequenceData(int n);
	void setPanADPCMSequenceData(int n, int pos, int data);
	std::vector<InstrumentSequenceBaseUnit> getPanADPCMSequence(int n) const;
	bool addPanADPCMLoop(int n, const InstrumentSequenceLoop& loop);
	void removePanADPCMLoop(int n, int begin, int end);
	bool changePanADPCMLoop(int n, int begin, int end, const InstrumentSequenceLoop& loop);
	void clearPanADPCMLoops(int n);
	InstrumentSequenceLoopRoot getPanADPCMLoopRoot(int n) const;
	void setPanADPCMRelease(int n, const InstrumentSequenceRelease& release);
	InstrumentSequenceRelease getPanADPCMRelease(int n) const;
	std::unique_ptr<SequenceIteratorInterface<InstrumentSequenceBaseUnit>> getPanADPCMIterator(int n) const;
	std::multiset<int> getPanADPCMUsers(int n) const;
	int findFirstAssignablePanADPCM();
	std::vector<int> getPanADPCMEntriedIndices() const;

	void setSampleADPCMRootKeyNumber(int n, int key);
	int getSampleADPCMRootKeyNumber(int n) const;
	void setSampleADPCMRootDeltaN(int n, int deltaN);
	int getSampleADPCMRootDeltaN(int n) const;
	void setSampleADPCMRepeatEnabled(int n, bool enabled);
	bool isSampleADPCMRepeatable(int n) const;
	bool setSampleADPCMRepeatrange(int n, const SampleRepeatRange& range);
	SampleRepeatRange getSampleADPCMRepeatRange(int n) const;
	// 0 when the sample does not repeat, else 4, plus 1 when the repeat starts after the first block,
	// plus 2 when it ends before the last block.
	int getSampleADPCMRepeatFlag(int n) const;
	bool storeSampleADPCMRawSample(int n, const std::vector<std::uint8_t>& data);
	bool storeSampleADPCMRawSample(int n, std::vector<std::uint8_t>&& data);
	void clearSampleADPCMRawSample(int n);
	std::vector<std::uint8_t> getSampleADPCMRawSample(int n) const;
	void setSampleADPCMStartAddress(int n, std::uint64_t address);
	std::uint64_t getSampleADPCMStartAddress(int n) const;
	void setSampleADPCMStopAddress(int n, std::uint64_t address);
	std::uint64_t getSampleADPCMStopAddress(int n) const;
	void clearUnusedSamplesADPCM();
	std::multiset<int> getSampleADPCMUsers(int n) const;
	// Searches from start (0-127) upwards.
	int findFirstAssignableSampleADPCM(int start = 0);
	std::vector<int> getSampleADPCMEntriedIndices() const;
	std::vector<int> getSampleADPCMValidIndices() const;

	// Instrument-to-property assignments. Each keeps the users exact; switching a slot to the state it
	// already has changes nothing, and a bad property number is refused before anything changes.
	void setInstrumentFMEnvelope(int n, int envelope);
	int getInstrumentFMEnvelope(int n) const;
	void setInstrumentFMLFOEnabled(int n, bool enabled);
	bool getInstrumentFMLFOEnabled(int n) const;
	void setInstrumentFMLFO(int n, int number);
	int getInstrumentFMLFO(int n) const;
	void setInstrumentFMOperatorSequenceEnabled(int n, FMEnvelopeParameter param, bool enabled);
	bool getInstrumentFMOperatorSequenceEnabled(int n, FMEnvelopeParameter param) const;
	void setInstrumentFMOperatorSequence(int n, FMEnvelopeParameter param, int number);
	int getInstrumentFMOperatorSequence(int n, FMEnvelopeParameter param) const;
	void setInstrumentFMArpeggioEnabled(int n, FMOperatorType type, bool enabled);
	bool getInstrumentFMArpeggioEnabled(int n, FMOperatorType type) const;
	void setInstrumentFMArpeggio(int n, FMOperatorType type, int number);
	int getInstrumentFMArpeggio(int n, FMOperatorType type) const;
	void setInstrumentFMPitchEnabled(int n, FMOperatorType type, bool enabled);
	bool getInstrumentFMPitchEnabled(int n, FMOperatorType type) const;
	void setInstrumentFMPitch(int n, FMOperatorType type, int number);
	int getInstrumentFMPitch(int n, FMOperatorType type) const;
	void setInstrumentFMPanEnabled(int n, bool enabled);
	bool getInstrumentFMPanEnabled(int n) const;
	void setInstrumentFMPan(int n, int number);
	int getInstrumentFMPan(int n) const;
	void setInstrumentFMEnvelopeResetEnabled(int n, FMOperatorType type, bool enabled);

	void setInstrumentSSGWaveformEnabled(int n, bool enabled);
	bool getInstrumentSSGWaveformEnabled(int n) const;
	void setInstrumentSSGWaveform(int n, int number);
	int getInstrumentSSGWaveform(int n) const;
	void setInstrumentSSGToneNoiseEnabled(int n, bool enabled);
	bool getInstrumentSSGToneNoiseEnabled(int n) const;
	void setInstrumentSSGToneNoise(int n, int number);
	int getInstrumentSSGToneNoise(int n) const;
	void setInstrumentSSGEnvelopeEnabled(int n, bool enabled);
	bool getInstrumentSSGEnvelopeEnabled(int n) const;
	void setInstrumentSSGEnvelope(int n, int number);
	int getInstrumentSSGEnvelope(int n) const;
	void setInstrumentSSGArpeggioEnabled(int n, bool enabled);
	bool getInstrumentSSGArpeggioEnabled(int n) const;
	void setInstrumentSSGArpeggio(int n, int number);
	int getInstrumentSSGArpeggio(int n) const;
	void setInstrumentSSGPitchEnabled(int n, bool enabled);
	bool getInstrumentSSGPitchEnabled(int n) const;
	void setInstrumentSSGPitch(int n, int number);
	int getInstrumentSSGPitch(int n) const;

	void setInstrumentADPCMSample(int n, int sample);
	int getInstrumentADPCMSample(int n) const;
	void setInstrumentADPCMEnvelopeEnabled(int n, bool enabled);
	bool getInstrumentADPCMEnvelopeEnabled(int n) const;
	void setInstrumentADPCMEnvelope(int n, int number);
	int getInstrumentADPCMEnvelope(int n) const;
	void setInstrumentADPCMArpeggioEnabled(int n, bool enabled);
	bool getInstrumentADPCMArpeggioEnabled(int n) const;
	void setInstrumentADPCMArpeggio(int n, int number);
	int getInstrumentADPCMArpeggio(int n) const;
	void setInstrumentADPCMPitchEnabled(int n, bool enabled);
	bool getInstrumentADPCMPitchEnabled(int n) const;
	void setInstrumentADPCMPitch(int n, int number);
	int getInstrumentADPCMPitch(int n) const;
	void setInstrumentADPCMPanEnabled(int n, bool enabled);
	bool getInstrumentADPCMPanEnabled(int n) const;
	void setInstrumentADPCMPan(int n, int number);
	int getInstrumentADPCMPan(int n) const;

	void setInstrumentDrumkitSamplesEnabled(int n, int key, bool enabled);
	bool getInstrumentDrumkitSamplesEnabled(int n, int key) const;
	void setInstrumentDrumkitSamples(int n, int key, int sample);
	int getInstrumentDrumkitSamples(int n, int key) const;
	void setInstrumentDrumkitPitch(int n, int key, int pitch);
	void setInstrumentDrumkitPan(int n, int key, int pan);

private:
	std::array<std::shared_ptr<AbstractInstrument>, TABLE_SIZE> instruments;
	bool overwriteUnusedUnedited;
	Table<EnvelopeFM> fmEnvelopes;
	Table<LFOFM> fmLfos;
	std::unordered_map<FMEnvelopeParameter, Table<BaseSequence>> fmOperatorSequences;
	Table<BaseSequence> fmArpeggios;
	Table<BaseSequence> fmPitches;
	Table<BaseSequence> fmPans;
	Table<ExtendSequence> ssgWaveforms;
	Table<ExtendSequence> ssgEnvelopes;
	Table<BaseSequence> ssgToneNoises;
	Table<BaseSequence> ssgArpeggios;
	Table<BaseSequence> ssgPitches;
	Table<SampleADPCM> adpcmSamples;
	Table<BaseSequence> adpcmEnvelopes;
	Table<BaseSequence> adpcmArpeggios;
	Table<BaseSequence> adpcmPitches;
	Table<BaseSequence> adpcmPans;

	// One traits struct per property kind: its table and what a fresh entry of it holds. Every family
	// of operations is written once over these (see the source file).
	struct Kinds;
	template <class T>
	T& instrumentAs(int n) const;
	// The entries an instrument uses by the users rule, one element per use; throws for bad numbers.
	std::vector<AbstractInstrumentProperty*> usedProperties(const AbstractInstrument& inst) const;
	void evictSlot(int n);
	void copyPropertiesForDeepClone(int n, const std::shared_ptr<AbstractInstrument>& ref);
	// The restore puts back the entries for which chosen(table, entry) holds.
	std::function<void(const std::function<bool(const void*, std::size_t)>&)> keepPropertyContentsOf(bool usedToo);
};
