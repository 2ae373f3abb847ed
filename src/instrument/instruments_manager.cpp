/*
 * Keeps the instrument slots and the tables of properties they point at by number, and books in
 * each property which instruments use it. An instrument stores numbers and switches only; the walk
 * in Kinds turns them into table entries, and the same walk serves to register, deregister, keep
 * and restore them. Users are booked once per use, so a change to a slot in use has to move
 * exactly one booking. The constructor prepares the tables before other calls run. New entries
 * come from a search for the lowest free number, and overwriteUnusedUnedited decides what counts
 * as free.
 */
#include "instrument/instruments_manager.h"
#include <algorithm>
#include <atomic>
#include <bitset>
#include <map>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace
{
using BaseUnit = InstrumentSequenceBaseUnit;
using ExtUnit = InstrumentSequenceExtendUnit;
using BaseSequence = InstrumentsManager::BaseSequence;
using ExtendSequence = InstrumentsManager::ExtendSequence;
template <class Entry>
using Table = InstrumentsManager::Table<Entry>;

constexpr int LAST_ENTRY = static_cast<int>(InstrumentsManager::TABLE_SIZE) - 1;

// AL, FB and the nine parameters of each operator: the parameters that have operator sequences.
const std::vector<FMEnvelopeParameter>& envFmParams()
{
	// Built once, on the first call, and shared from then on. The loop relies on the enumerators
	// running without gaps from 0 to DT4; one placed after DT4 gets no operator-sequence table.
	static const std::vector<FMEnvelopeParameter> ENV_FM_PARAMS = [] {
		std::vector<FMEnvelopeParameter> v;
		for (int i = 0; i <= static_cast<int>(FMEnvelopeParameter::DT4); ++i) v.push_back(static_cast<FMEnvelopeParameter>(i));
		return v;
	}();
	return ENV_FM_PARAMS;
}

// Walk order for the per-operator arpeggios and pitches. keepInstrument and restoreInstrument
// match uses by position, so both have to see the same order.
const FMOperatorType FM_OP_TYPES[] = { FMOperatorType::All, FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4 };

// How a fresh entry of a kind is made: plain properties from their number alone, sequences from the
// kind's default type, single default unit and full scale (the blank unit is a unit without values).
template <class Entry>
struct PlainKind
{
	static std::shared_ptr<Entry> make(int n) { return std::make_shared<Entry>(n); }
};

// Only declared here: the two unit types have specialisations below, so a sequence kind over a
// third unit type does not build until it gets one.
template <class Unit>
Unit unitOf(int data);

template <>
BaseUnit unitOf<BaseUnit>(int data)
{
	return BaseUnit(data);
}

template <>
ExtUnit unitOf<ExtUnit>(int data)
{
	return ExtUnit::makeOnlyDataUnit(data);
}

// Traits for one sequence kind. A kind changes a rule by redeclaring the member, and the generated
// methods name the kind itself, so the redeclared member hides this one at compile time; nothing
// here is virtual. MAX_VALUE becomes the divisor of a relative release, so it matters to the kinds
// that allow such releases.
template <class Unit, SequenceType TYPE, int DEFAULT_DATA, int MAX_VALUE>
struct SequenceKind
{
	// What the files keep of a unit (16 bits, less for some kinds), which releases they keep
	// (fixed ones, and absolute and relative ones for envelopes) and whether a fixed type is
	// kept (arpeggios only): the edits refuse the rest, so every sequence saves and reopens.
	static constexpr int UNIT_MAX = 0xFFFF;
	static constexpr bool ENVELOPE_RELEASES = false;
	static constexpr bool FIXED_TYPE = false;
	// Reads the UNIT_MAX of this template, so redeclaring UNIT_MAX in a kind changes nothing; a
	// kind with a narrower range redeclares storable itself, as the pan kinds do with 0 to 3.
	static bool storable(const Unit& u) { return u.data >= 0 && u.data <= UNIT_MAX; }
	static std::shared_ptr<InstrumentSequenceProperty<Unit>> make(int n)
	{
		return std::make_shared<InstrumentSequenceProperty<Unit>>(n, TYPE, unitOf<Unit>(DEFAULT_DATA), Unit(), static_cast<double>(MAX_VALUE));
	}
};

// Entries and slots are read through atomic loads and replaced through atomic stores, so the audio thread
// can read an entry while the GUI thread swaps in a fresh one; the handle keeps the old one alive meanwhile.
template <class Entry>
std::shared_ptr<Entry> entryAt(const Table<Entry>& table, int n)
{
	return table.get(static_cast<std::size_t>(n));
}

// The three tests differ in what counts as occupied: users alone, users or edits, or edits alone.
// An entry can be edited without users, when its instrument has left it, and used without being
// edited, when a new instrument took it at its defaults.
struct IsUsed
{
	bool operator()(const AbstractInstrumentProperty& p) const { return p.isUserInstrument(); }
};

struct IsUsedOrEdited
{
	bool operator()(const AbstractInstrumentProperty& p) const { return p.isUserInstrument() || p.isEdited(); }
};

struct IsEdited
{
	bool operator()(const AbstractInstrumentProperty& p) const { return p.isEdited(); }
};

// Only looks: the lowest entry from start on that is free by the flag's rule, or -1.
template <class Entry>
int findFirstAssignableProperty(const Table<Entry>& table, bool overwriteUnusedUnedited, int start)
{
	// A start at or past the end skips the loop and gives -1 too, so a caller can continue from
	// the last result plus one without checking it.
	if (start < 0) return -1;
	for (std::size_t k = static_cast<std::size_t>(start); k < table.size(); ++k) {
		// A null from peek() means free under either rule. With entry 0 used, entry 1 edited but
		// unused and entry 2 fresh, the result is 2 with the flag on and 1 with it off.
		const auto e = table.peek(k);
		const bool taken = e && (overwriteUnusedUnedited ? IsUsedOrEdited()(*e) : IsUsed()(*e));
		if (!taken) return static_cast<int>(k);
	}
	return -1;
}

// Takes the entry for a caller that fills it next: with the flag off an edited unused entry is reset first.
template <class Entry>
int claimFirstAssignableProperty(Table<Entry>& table, bool overwriteUnusedUnedited, int start)
{
	const int k = findFirstAssignableProperty(table, overwriteUnusedUnedited, start);
	// With the flag on, the entry found is unedited and there is nothing to reset. The reset drops
	// leftover edits for good, which is why code that only needs a number calls
	// findFirstAssignableProperty instead.
	if (k != -1 && !overwriteUnusedUnedited) table[static_cast<std::size_t>(k)]->clearParameters();
	return k;
}

// A full table sends a new instrument to the last entry, which it then shares with whoever uses
// it.
int orLastEntry(int k)
{
	return k == -1 ? LAST_ENTRY : k;
}

template <class Entry, class Pred>
std::vector<int> listEntries(const Table<Entry>& table, Pred pred)
{
	std::vector<int> out;
	table.forEachTouched([&](std::size_t k) {
		const auto e = table.peek(k);
		if (e && pred(*e)) out.push_back(static_cast<int>(k));
	});
	return out;
}

template <class Entry>
void replaceUnused(Table<Entry>& table)
{
	table.forEachTouched([&](std::size_t k) {
		const auto e = table.peek(k);
		// Only users protect an entry here; one that was edited and then left unused goes too.
		if (e && !e->isUserInstrument()) table.forget(k);
	});
}

// Puts a copy of entry r into the lowest entry without users and returns its number. With no such entry
// the copy has nowhere to go without overwriting a used one, so the caller shares r itself.
template <class Entry>
int copyIntoFreeEntry(Table<Entry>& table, int r)
{
	// Held in a handle, since the copy may be stored over entry r itself when r has no users.
	const std::shared_ptr<Entry> source = entryAt(table, r);
	std::size_t free = 0;
	for (; free < table.size(); ++free) {
		const auto e = table.peek(free);
		// An edited entry without users counts as free here, whatever overwriteUnusedUnedited
		// says.
		if (!e || !e->isUserInstrument()) break;
	}
	if (free == table.size()) return r;
	const int k = static_cast<int>(free);
	std::unique_ptr<Entry> copy = source->clone();
	// A cloned sequence carries the source's number, so it is renumbered, and the users are left
	// to the caller to book. Both happen before the store, because a reader may load the entry
	// right after it.
	copy->setNumber(k);
	copy->clearUserInstruments();
	std::atomic_store(&table[free], std::shared_ptr<Entry>(std::move(copy)));
	return k;
}

// When the table is full, k is r itself, and user simply becomes one more user of the source
// entry. The booking is done here, so the caller must not register again.
template <class Entry>
int copyForUser(Table<Entry>& table, int r, int user)
{
	const int k = copyIntoFreeEntry(table, r);
	entryAt(table, k)->registerUserInstrument(user);
	return k;
}

// Switching an optional slot: the entry is checked before anything changes, and a switch to the
// state the slot already has changes nothing, so the users stay exact.
template <class Entry, class Store>
void switchSlot(const Table<Entry>& table, int user, bool enabled, bool current, int number, Store store)
{
	if (enabled == current) return;
	const std::shared_ptr<Entry> entry = entryAt(table, number);
	store();
	// Called once per slot, so an instrument that reaches the entry through two slots is
	// registered twice and has to be deregistered twice.
	if (enabled) entry->registerUserInstrument(user);
	else entry->deregisterUserInstrument(user);
}

// Choosing a slot's number: the new entry is checked first; users move only while the slot is in use.
template <class Entry, class Store>
void renumberSlot(const Table<Entry>& table, int user, bool inUse, int current, int number, Store store)
{
	const std::shared_ptr<Entry> next = entryAt(table, number);
	// A slot that is off has no user booked, so its number changes alone and switchSlot books the
	// user when the slot is switched on. Picking the number the slot already has takes the user
	// off and puts it back, which leaves the bookings as they were.
	if (inUse) {
		entryAt(table, current)->deregisterUserInstrument(user);
		next->registerUserInstrument(user);
	}
	store();
}

template <class T>
const T& instrumentOfKind(const std::shared_ptr<AbstractInstrument>& inst)
{
	const T* p = dynamic_cast<const T*>(inst.get());
	if (!p) throw std::invalid_argument("invalid instrument type");
	return *p;
}

template <class Entry>
bool equalWhenOn(const Table<Entry>& table, bool onA, int numA, bool onB, int numB)
{
	// Two slots that are off are equal whatever their numbers, and two that are on are compared by
	// content: entries 3 and 8 count as equal when they hold the same values.
	if (onA != onB) return false;
	return !onA || *entryAt(table, numA) == *entryAt(table, numB);
}
}

// The sixteen kinds. table() hands out the kind's table (const for a const manager).
struct InstrumentsManager::Kinds
{
	struct EnvelopeFMKind : PlainKind<EnvelopeFM>
	{
		template <class M> static auto& table(M& m) { return m.fmEnvelopes; }
	};
	struct LFOFMKind : PlainKind<LFOFM>
	{
		template <class M> static auto& table(M& m) { return m.fmLfos; }
	};
	struct OperatorSequenceFMKind : SequenceKind<BaseUnit, SequenceType::None, 0, 1>
	{
		// at() throws std::out_of_range for a parameter that has no operator-sequence table.
		template <class M> static auto& table(M& m, FMEnvelopeParameter p) { return m.fmOperatorSequences.at(p); }
	};
	struct ArpeggioFMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 48, 1>
	{
		static constexpr bool FIXED_TYPE = true;
		template <class M> static auto& table(M& m) { return m.fmArpeggios; }
	};
	struct PitchFMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 127, 1>
	{
		template <class M> static auto& table(M& m) { return m.fmPitches; }
	};
	struct PanFMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 3, 1>
	{
		// Hides the wider rule of SequenceKind, so a pan outside 0 to 3 is dropped by the add and
		// set calls.
		static bool storable(const BaseUnit& u) { return u.data >= 0 && u.data <= 3; }
		template <class M> static auto& table(M& m) { return m.fmPans; }
	};
	struct WaveformSSGKind : SequenceKind<ExtUnit, SequenceType::None, 0, 1>
	{
		template <class M> static auto& table(M& m) { return m.ssgWaveforms; }
	};
	struct ToneNoiseSSGKind : SequenceKind<BaseUnit, SequenceType::None, 0, 1>
	{
		template <class M> static auto& table(M& m) { return m.ssgToneNoises; }
	};
	// Default and full scale are both 15. A relative release from a unit of 3 gives 3 / 15 = 0.2,
	// so a unit of 10 after the release point reads as 2.
	struct EnvelopeSSGKind : SequenceKind<ExtUnit, SequenceType::None, 15, 15>
	{
		static constexpr bool ENVELOPE_RELEASES = true;
		template <class M> static auto& table(M& m) { return m.ssgEnvelopes; }
	};
	struct ArpeggioSSGKind : SequenceKind<BaseUnit, SequenceType::Absolute, 48, 1>
	{
		static constexpr bool FIXED_TYPE = true;
		template <class M> static auto& table(M& m) { return m.ssgArpeggios; }
	};
	struct PitchSSGKind : SequenceKind<BaseUnit, SequenceType::Absolute, 127, 1>
	{
		template <class M> static auto& table(M& m) { return m.ssgPitches; }
	};
	struct SampleADPCMKind : PlainKind<SampleADPCM>
	{
		template <class M> static auto& table(M& m) { return m.adpcmSamples; }
	};
	struct EnvelopeADPCMKind : SequenceKind<BaseUnit, SequenceType::None, 255, 255>
	{
		static constexpr bool ENVELOPE_RELEASES = true;
		static bool storable(const BaseUnit& u) { return u.data >= 0 && u.data <= 255; }
		template <class M> static auto& table(M& m) { return m.adpcmEnvelopes; }
	};
	struct ArpeggioADPCMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 48, 1>
	{
		static constexpr bool FIXED_TYPE = true;
		template <class M> static auto& table(M& m) { return m.adpcmArpeggios; }
	};
	struct PitchADPCMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 127, 1>
	{
		template <class M> static auto& table(M& m) { return m.adpcmPitches; }
	};
	struct PanADPCMKind : SequenceKind<BaseUnit, SequenceType::Absolute, 3, 1>
	{
		static bool storable(const BaseUnit& u) { return u.data >= 0 && u.data <= 3; }
		template <class M> static auto& table(M& m) { return m.adpcmPans; }
	};

	// f(table, make) for every table, in clearing order; operator-sequence tables are created when missing.
	template <class F>
	static void forEachTable(InstrumentsManager& m, F&& f)
	{
		f(EnvelopeFMKind::table(m), &EnvelopeFMKind::make);
		f(LFOFMKind::table(m), &LFOFMKind::make);
		// operator[] creates a missing table, while the kind's own table() uses at(); this walk,
		// run by the constructor, is what lets those later at() calls succeed.
		for (FMEnvelopeParameter p : envFmParams()) f(m.fmOperatorSequences[p], &OperatorSequenceFMKind::make);
		f(ArpeggioFMKind::table(m), &ArpeggioFMKind::make);
		f(PitchFMKind::table(m), &PitchFMKind::make);
		f(PanFMKind::table(m), &PanFMKind::make);
		f(WaveformSSGKind::table(m), &WaveformSSGKind::make);
		f(ToneNoiseSSGKind::table(m), &ToneNoiseSSGKind::make);
		f(EnvelopeSSGKind::table(m), &EnvelopeSSGKind::make);
		f(ArpeggioSSGKind::table(m), &ArpeggioSSGKind::make);
		f(PitchSSGKind::table(m), &PitchSSGKind::make);
		f(SampleADPCMKind::table(m), &SampleADPCMKind::make);
		f(EnvelopeADPCMKind::table(m), &EnvelopeADPCMKind::make);
		f(ArpeggioADPCMKind::table(m), &ArpeggioADPCMKind::make);
		f(PitchADPCMKind::table(m), &PitchADPCMKind::make);
		f(PanADPCMKind::table(m), &PanADPCMKind::make);
	}

	// f(table, number, renumber) for every entry inst uses by the users rule, one call per use, in one
	// fixed order; renumber(k) points that use at entry k instead. Throws for an unknown kind.
	template <class M, class F>
	static void forEachUse(M& m, AbstractInstrument& inst, F&& f)
	{
		// The FM envelope and the ADPCM sample have no switch and count as used at any time; the
		// other FM, SSG and ADPCM properties count only while switched on. renumber leaves the
		// switches alone, so a walk that renumbers meets the same uses as one that only reads.
		switch (inst.getType()) {
		case InstrumentType::FM:
			// An object whose class does not match its type value breaks out of the switch and
			// ends in the throw below.
			if (auto fm = dynamic_cast<InstrumentFM*>(&inst)) {
				f(EnvelopeFMKind::table(m), fm->getEnvelopeNumber(), [fm](int k) { fm->setEnvelopeNumber(k); });
				if (fm->getLFOEnabled()) f(LFOFMKind::table(m), fm->getLFONumber(), [fm](int k) { fm->setLFONumber(k); });
				for (FMEnvelopeParameter p : envFmParams()) {
					if (!fm->getOperatorSequenceEnabled(p)) continue;
					f(OperatorSequenceFMKind::table(m, p), fm->getOperatorSequenceNumber(p),
					  [fm, p](int k) { fm->setOperatorSequenceNumber(p, k); });
				}
				// Several operator types can point at one arpeggio or pitch entry; each that is on
				// is a use of its own, so f may get the same entry more than once.
				for (FMOperatorType t : FM_OP_TYPES) {
					if (fm->getArpeggioEnabled(t)) {
						f(ArpeggioFMKind::table(m), fm->getArpeggioNumber(t), [fm, t](int k) { fm->setArpeggioNumber(t, k); });
					}
					if (fm->getPitchEnabled(t)) {
						f(PitchFMKind::table(m), fm->getPitchNumber(t), [fm, t](int k) { fm->setPitchNumber(t, k); });
					}
				}
				if (fm->getPanEnabled()) f(PanFMKind::table(m), fm->getPanNumber(), [fm](int k) { fm->setPanNumber(k); });
				return;
			}
			break;
		case InstrumentType::SSG:
			if (auto ssg = dynamic_cast<InstrumentSSG*>(&inst)) {
				if (ssg->getWaveformEnabled()) {
					f(WaveformSSGKind::table(m), ssg->getWaveformNumber(), [ssg](int k) { ssg->setWaveformNumber(k); });
				}
				if (ssg->getToneNoiseEnabled()) {
					f(ToneNoiseSSGKind::table(m), ssg->getToneNoiseNumber(), [ssg](int k) { ssg->setToneNoiseNumber(k); });
				}
				if (ssg->getEnvelopeEnabled()) {
					f(EnvelopeSSGKind::table(m), ssg->getEnvelopeNumber(), [ssg](int k) { ssg->setEnvelopeNumber(k); });
				}
				if (ssg->getArpeggioEnabled()) {
					f(ArpeggioSSGKind::table(m), ssg->getArpeggioNumber(), [ssg](int k) { ssg->setArpeggioNumber(k); });
				}
				if (ssg->getPitchEnabled()) {
					f(PitchSSGKind::table(m), ssg->getPitchNumber(), [ssg](int k) { ssg->setPitchNumber(k); });
				}
				return;
			}
			break;
		case InstrumentType::ADPCM:
			if (auto adpcm = dynamic_cast<InstrumentADPCM*>(&inst)) {
				f(SampleADPCMKind::table(m), adpcm->getSampleNumber(), [adpcm](int k) { adpcm->setSampleNumber(k); });
				if (adpcm->getEnvelopeEnabled()) {
					f(EnvelopeADPCMKind::table(m), adpcm->getEnvelopeNumber(), [adpcm](int k) { adpcm->setEnvelopeNumber(k); });
				}
				if (adpcm->getArpeggioEnabled()) {
					f(ArpeggioADPCMKind::table(m), adpcm->getArpeggioNumber(), [adpcm](int k) { adpcm->setArpeggioNumber(k); });
				}
				if (adpcm->getPitchEnabled()) {
					f(PitchADPCMKind::table(m), adpcm->getPitchNumber(), [adpcm](int k) { adpcm->setPitchNumber(k); });
				}
				if (adpcm->getPanEnabled()) {
					f(PanADPCMKind::table(m), adpcm->getPanNumber(), [adpcm](int k) { adpcm->setPanNumber(k); });
				}
				return;
			}
			break;
		case InstrumentType::Drumkit:
			if (auto kit = dynamic_cast<InstrumentDrumkit*>(&inst)) {
				// One use per assigned key, so a kit with one sample on three keys is booked three
				// times on that sample.
				for (int key : kit->getAssignedKeys()) {
					f(SampleADPCMKind::table(m), kit->getSampleNumber(key), [kit, key](int k) { kit->setSampleNumber(key, k); });
				}
				return;
			}
			break;
		}
		throw std::invalid_argument("invalid instrument type");
	}
};

InstrumentsManager::InstrumentsManager(bool overwriteUnusedUnedited)
	: overwriteUnusedUnedited(overwriteUnusedUnedited)
{
	// Gives each table the function that makes its entries, and creates the operator-sequence
	// tables on the way. clearAll passes the same functions again when it resets the tables.
	Kinds::forEachTable(*this, [](auto& table, auto make) { table.setMaker(make); });
}

template <class T>
T& InstrumentsManager::instrumentAs(int n) const
{
	// Three failures are told apart: at() throws std::out_of_range for a number outside the slots,
	// while an empty slot and a wrong kind throw std::invalid_argument, each with its own text.
	// Asked for AbstractInstrument, the cast succeeds for any stored instrument and only the slot
	// is checked.
	const auto& slot = instruments.at(static_cast<std::size_t>(n));
	if (!slot) throw std::invalid_argument("empty instrument slot");
	T* p = dynamic_cast<T*>(slot.get());
	if (!p) throw std::invalid_argument("invalid instrument type");
	return *p;
}

//----- Slots and lifecycle -----

void InstrumentsManager::clearAll()
{
	for (auto& slot : instruments) std::atomic_store(&slot, std::shared_ptr<AbstractInstrument>());
	Kinds::forEachTable(*this, [](auto& table, auto make) { table.reset(make); });
}

void InstrumentsManager::swapContents(InstrumentsManager& other)
{
	if (&other == this) return;
	std::swap(instruments, other.instruments);
	std::swap(fmEnvelopes, other.fmEnvelopes);
	std::swap(fmLfos, other.fmLfos);
	std::swap(fmOperatorSequences, other.fmOperatorSequences);
	std::swap(fmArpeggios, other.fmArpeggios);
	std::swap(fmPitches, other.fmPitches);
	std::swap(fmPans, other.fmPans);
	std::swap(ssgWaveforms, other.ssgWaveforms);
	std::swap(ssgEnvelopes, other.ssgEnvelopes);
	std::swap(ssgToneNoises, other.ssgToneNoises);
	std::swap(ssgArpeggios, other.ssgArpeggios);
	std::swap(ssgPitches, other.ssgPitches);
	std::swap(adpcmSamples, other.adpcmSamples);
	std::swap(adpcmEnvelopes, other.adpcmEnvelopes);
	std::swap(adpcmArpeggios, other.adpcmArpeggios);
	std::swap(adpcmPitches, other.adpcmPitches);
	std::swap(adpcmPans, other.adpcmPans);
	// Instruments reach their sequences through the owner pointer, so after the swap each has to
	// point at the manager that now holds its entries. overwriteUnusedUnedited is not swapped and
	// stays with its manager.
	for (auto& inst : instruments) {
		if (inst) inst->setOwner(this);
	}
	for (auto& inst : other.instruments) {
		if (inst) inst->setOwner(&other);
	}
}

std::vector<AbstractInstrumentProperty*> InstrumentsManager::usedProperties(const AbstractInstrument& inst) const
{
	std::vector<AbstractInstrumentProperty*> out;
	// The walk hands out renumbering calls too; only reading here, so the instrument stays as it is.
	Kinds::forEachUse(*this, const_cast<AbstractInstrument&>(inst), [&](auto& table, int k, auto) {
		// Raw pointers, good only while the tables keep these entries. An entry used twice is
		// listed twice, so a caller that registers or deregisters in a loop handles one booking
		// per use.
		out.push_back(entryAt(table, k).get());
	});
	return out;
}

void InstrumentsManager::evictSlot(int n)
{
	auto& slot = instruments.at(static_cast<std::size_t>(n));
	if (!slot) return;
	// Needs the instrument still in place, because its numbers and switches tell which entries to
	// leave. An empty slot has booked nobody and returns above.
	for (AbstractInstrumentProperty* p : usedProperties(*slot)) p->deregisterUserInstrument(n);
	std::atomic_store(&slot, std::shared_ptr<AbstractInstrument>());
}

void InstrumentsManager::addInstrument(AbstractInstrument* inst)
{
	const int n = inst->getNumber();
	// Called for the range check alone: at() throws before the instrument or the slot is touched.
	instruments.at(static_cast<std::size_t>(n));
	// Every number is checked before ownership is taken, so a refused instrument stays the caller's.
	std::vector<AbstractInstrumentProperty*> used = usedProperties(*inst);
	evictSlot(n);
	// From here the manager owns inst, so a caller holding it in a unique_ptr has to release it
	// once this call has returned.
	std::atomic_store(&instruments[static_cast<std::size_t>(n)], std::shared_ptr<AbstractInstrument>(inst));
	for (AbstractInstrumentProperty* p : used) p->registerUserInstrument(n);
}

void InstrumentsManager::addInstrument(int n, InstrumentType type, const std::string& name)
{
	// The cast turns a negative n into a large value, -1 into 4294967295 with a 32-bit int, so one
	// comparison covers both ends. A number outside the slots is ignored without a throw;
	// deepCloneInstrument makes its own check for that reason.
	if (static_cast<unsigned>(n) >= TABLE_SIZE) return;
	const bool flag = overwriteUnusedUnedited;
	std::shared_ptr<AbstractInstrument> inst;
	// Checks the type before evictSlot runs, so an unknown type throws with the old instrument
	// still in its slot.
	switch (type) {
	case InstrumentType::FM:
	case InstrumentType::SSG:
	case InstrumentType::ADPCM:
	case InstrumentType::Drumkit:
		break;
	default:
		throw std::invalid_argument("invalid instrument type");
	}
	evictSlot(n);

	// Entries the new instrument uses at once are claimed; the numbers of switched-off properties are only
	// looked up, so an unused entry that someone edited keeps its edits.
	switch (type) {
	case InstrumentType::FM: {
		auto fm = std::make_shared<InstrumentFM>(n, name, this);
		// A new FM instrument uses its envelope at once, so the entry is claimed, which may reset
		// unused edits, and the user is booked right away; from then on no search finds the entry
		// free. When the table is full nothing is reset, and the last entry is shared with its
		// users.
		const int env = orLastEntry(claimFirstAssignableProperty(fmEnvelopes, flag, 0));
		fm->setEnvelopeNumber(env);
		entryAt(fmEnvelopes, env)->registerUserInstrument(n);
		fm->setLFONumber(orLastEntry(findFirstAssignableProperty(fmLfos, flag, 0)));
		for (FMEnvelopeParameter p : envFmParams()) {
			fm->setOperatorSequenceNumber(p, orLastEntry(findFirstAssignableProperty(fmOperatorSequences.at(p), flag, 0)));
		}
		// One search serves all five operator types: nothing is registered in between, so
		// repeating it would find the same number.
		const int arp = orLastEntry(findFirstAssignableProperty(fmArpeggios, flag, 0));
		const int pitch = orLastEntry(findFirstAssignableProperty(fmPitches, flag, 0));
		for (FMOperatorType t : FM_OP_TYPES) {
			fm->setArpeggioNumber(t, arp);
			fm->setPitchNumber(t, pitch);
		}
		fm->setPanNumber(orLastEntry(findFirstAssignableProperty(fmPans, flag, 0)));
		inst = fm;
		break;
	}
	case InstrumentType::SSG: {
		auto ssg = std::make_shared<InstrumentSSG>(n, name, this);
		// The SSG slots start off, so no user is booked. Two new instruments can therefore get the
		// same numbers, and the first to switch a slot on becomes a user of that entry.
		ssg->setWaveformNumber(orLastEntry(findFirstAssignableProperty(ssgWaveforms, flag, 0)));
		ssg->setToneNoiseNumber(orLastEntry(findFirstAssignableProperty(ssgToneNoises, flag, 0)));
		ssg->setEnvelopeNumber(orLastEntry(findFirstAssignableProperty(ssgEnvelopes, flag, 0)));
		ssg->setArpeggioNumber(orLastEntry(findFirstAssignableProperty(ssgArpeggios, flag, 0)));
		ssg->setPitchNumber(orLastEntry(findFirstAssignableProperty(ssgPitches, flag, 0)));
		inst = ssg;
		break;
	}
	case InstrumentType::ADPCM: {
		auto adpcm = std::make_shared<InstrumentADPCM>(n, name, this);
		// Same as the FM envelope: the sample has no switch and is in use from the start.
		const int sample = orLastEntry(claimFirstAssignableProperty(adpcmSamples, flag, 0));
		adpcm->setSampleNumber(sample);
		entryAt(adpcmSamples, sample)->registerUserInstrument(n);
		adpcm->setEnvelopeNumber(orLastEntry(findFirstAssignableProperty(adpcmEnvelopes, flag, 0)));
		adpcm->setArpeggioNumber(orLastEntry(findFirstAssignableProperty(adpcmArpeggios, flag, 0)));
		adpcm->setPitchNumber(orLastEntry(findFirstAssignableProperty(adpcmPitches, flag, 0)));
		adpcm->setPanNumber(orLastEntry(findFirstAssignableProperty(adpcmPans, flag, 0)));
		inst = adpcm;
		break;
	}
	case InstrumentType::Drumkit:
		inst = std::make_shared<InstrumentDrumkit>(n, name, this);
		break;
	}
	// Stored only when complete, so a thread that loads the slot after the eviction gets null or
	// the finished instrument.
	std::atomic_store(&instruments[static_cast<std::size_t>(n)], inst);
}

std::unique_ptr<AbstractInstrument> InstrumentsManager::removeInstrument(int n)
{
	auto& slot = instruments.at(static_cast<std::size_t>(n));
	if (!slot) throw std::invalid_argument("empty instrument slot");
	for (AbstractInstrumentProperty* p : usedProperties(*slot)) p->deregisterUserInstrument(n);
	// A shared_ptr cannot give up its object, and a handle from getInstrumentSharedPtr may still
	// be in use, so the caller gets a clone as its own. The property entries stay in their tables
	// with their contents; only the bookings are gone.
	std::unique_ptr<AbstractInstrument> copy = slot->clone();
	std::atomic_store(&slot, std::shared_ptr<AbstractInstrument>());
	return copy;
}

KeptInstrument InstrumentsManager::keepInstrument(int n) const
{
	const auto& slot = instruments.at(static_cast<std::size_t>(n));
	if (!slot) throw std::invalid_argument("empty instrument slot");
	KeptInstrument kept;
	kept.instrument = slot->clone();
	Kinds::forEachUse(*this, *kept.instrument, [&](auto& table, int k, auto) {
		const auto entry = entryAt(table, k);
		// A copy, because n is then taken out of it: erase by value drops each occurrence of n, so
		// sharers holds the other instruments only. restoreInstrument uses it to tell instruments
		// that shared the entry then from ones that came later.
		std::multiset<int> sharers = entry->getUserInstruments();
		sharers.erase(n);
		kept.uses.push_back({ std::shared_ptr<const void>(entry->clone()), std::move(sharers) });
	});
	return kept;
}

void InstrumentsManager::restoreInstrument(const KeptInstrument& kept)
{
	// Works on a clone, so that kept stays as it is and can be restored again.
	std::unique_ptr<AbstractInstrument> inst = kept.instrument->clone();
	// Every entry the instrument used is placed before anything is written, so that a copy
	// moved elsewhere never lands on an entry that another of its uses goes back to, and two
	// uses share an entry only when they shared it when the instrument was kept. Entries are
	// told apart by table and number; an instrument using one entry twice meets it twice.
	using Key = std::pair<const void*, int>;
	// Where one entry of the kept instrument goes back to. It is decided in the first walk and, if
	// no place was found there, completed in the second.
	struct Place
	{
		int at = -1;		 // -1: a new home is still to be found
		bool write = false;	 // the kept copy is still to be written there
	};
	std::map<Key, Place> places;
	std::set<Key> reserved;
	std::size_t i = 0;
	Kinds::forEachUse(*this, *inst, [&](auto& table, int k, auto) {
		using Entry = typename std::decay_t<decltype(table)>::value_type::element_type;
		// Counted up before the early return below, so uses stays in step with the walk when an
		// entry comes up twice.
		const KeptInstrument::Use& use = kept.uses.at(i++);
		const Key key(&table, k);
		if (places.count(key) != 0) return;
		Place& place = places[key];
		const std::shared_ptr<Entry> now = entryAt(table, k);
		const std::multiset<int> users = now->getUserInstruments();
		if (!users.empty()) {
			// Used by an instrument that shared it then: shared again as it is now, with the
			// edits made since, which are theirs as much as this one's. Used only by others: it
			// stays theirs.
			if (std::any_of(users.begin(), users.end(), [&](int u) { return use.sharers.count(u) != 0; })) place.at = k;
		}
		else if (!now->isEdited() || *now == *std::static_pointer_cast<const Entry>(use.copy)) {
			// Nothing in it that the instrument did not leave there, or nothing at all.
			place.at = k;
			place.write = true;
		}
		// Else someone edited it after the instrument left it; the edit stays.
		if (place.at != -1) reserved.insert(key);
	});

	// Same walk, same order. Each use still reports its old number k, because renumber changes
	// only the use being visited.
	i = 0;
	Kinds::forEachUse(*this, *inst, [&](auto& table, int k, auto renumber) {
		using Entry = typename std::decay_t<decltype(table)>::value_type::element_type;
		const KeptInstrument::Use& use = kept.uses.at(i++);
		Place& place = places.at(Key(&table, k));
		// Say the use had entry 3, which someone has edited since. Entry 0 is used, 1 is free but
		// reserved for another use, and 2 is free. The search finds 1, goes on from 2 and settles
		// there.
		if (place.at == -1) {
			// Its own copy in an entry that holds nothing of anyone's and that no other use of
			// this instrument goes to, whatever the overwrite setting; with none left it shares
			// the entry as it is now, as a new instrument shares when a kind is full.
			int home = findFirstAssignableProperty(table, true, 0);
			while (home != -1 && reserved.count(Key(&table, home)) != 0) home = findFirstAssignableProperty(table, true, home + 1);
			place.at = home == -1 ? k : home;
			place.write = home != -1;
			// Reserved at once, so a later use without a place does not choose the same home.
			reserved.insert(Key(&table, place.at));
		}
		if (place.write) {
			// Cloned once more, so the kept copy itself does not enter the table, where edits
			// would reach it.
			std::shared_ptr<Entry> fresh(std::static_pointer_cast<const Entry>(use.copy)->clone());
			fresh->setNumber(place.at);
			fresh->clearUserInstruments();
			std::atomic_store(&table[static_cast<std::size_t>(place.at)], fresh);
			// A second use of the same entry then only renumbers and shares what was written.
			place.write = false;
		}
		if (place.at != k) renumber(place.at);
	});
	// addInstrument can throw before it takes ownership, and inst then still frees the clone;
	// release() comes only after it has returned.
	addInstrument(inst.get());
	inst.release();
}

std::function<void(const KeptInstrument&)> InstrumentsManager::keepUnusedPropertyContents()
{
	// The contents are copied now, while the choice of entries waits until the returned function
	// gets the instrument that was taken. That function captures this, so the manager has to
	// outlive it.
	std::function<void(const std::function<bool(const void*, std::size_t)>&)> restore = keepPropertyContentsOf(false);
	return [this, restore = std::move(restore)](const KeptInstrument& taken) {
		std::set<std::pair<const void*, std::size_t>> entries;
		Kinds::forEachUse(*this, *taken.instrument, [&](auto& table, int k, auto) {
			// The tables differ in type, so a table is identified by its address; with the index
			// it names one entry across all of them.
			entries.emplace(&table, static_cast<std::size_t>(k));
		});
		restore([&](const void* table, std::size_t k) { return entries.count({ table, k }) != 0; });
	};
}

std::function<void()> InstrumentsManager::keepAllPropertyContents()
{
	// Takes in the used entries as well and later restores them all; users booked when the restore
	// runs stay booked on the restored contents.
	std::function<void(const std::function<bool(const void*, std::size_t)>&)> restore = keepPropertyContentsOf(true);
	return [restore = std::move(restore)] { restore([](const void*, std::size_t) { return true; }); };
}

std::function<void(const std::function<bool(const void*, std::size_t)>&)> InstrumentsManager::keepPropertyContentsOf(bool usedToo)
{
	// Unedited entries hold their defaults, so only the edited ones are copied; a restore
	// makes the others fresh again if something wrote into them meanwhile. Every import takes
	// this, so it keeps one small record per table (no copies for a table nobody touched); the
	// restore walks the tables in the same order and meets each record's table again.
	struct KeptTable
	{
		// In use when the copies were taken. A restore leaves these alone; with usedToo none is
		// marked.
		std::bitset<TABLE_SIZE> used;
		std::vector<std::pair<std::size_t, std::shared_ptr<const void>>> kept;
	};
	std::vector<KeptTable> tables;
	tables.reserve(64);
	Kinds::forEachTable(*this, [&](auto& table, auto) {
		using Entry = typename std::decay_t<decltype(table)>::value_type::element_type;
		// Entries untouched now are fresh: they are kept as fresh ones without being listed.
		KeptTable t;
		table.forEachTouched([&](std::size_t k) {
			const auto entry = table.peek(k);
			if (entry && entry->isUserInstrument() && !usedToo) {
				t.used.set(k);
				return;
			}
			// The clone is held as const void to give all tables one record type; the restore
			// casts it back to the entry type of the same table.
			if (entry && entry->isEdited()) t.kept.emplace_back(k, std::shared_ptr<const Entry>(entry->clone()));
		});
		tables.push_back(std::move(t));
	});
	// Owns the copies and only reads them, so it can be called more than once.
	return [this, usedToo, tables = std::move(tables)](const std::function<bool(const void*, std::size_t)>& chosen) {
		std::size_t i = 0;
		Kinds::forEachTable(*this, [&](auto& table, auto make) {
			using Entry = typename std::decay_t<decltype(table)>::value_type::element_type;
			// Advanced before any return, so the next table gets its own record.
			const KeptTable& t = tables[i++];
			std::bitset<TABLE_SIZE> listed;
			// Candidates are the entries copied then, plus those touched by now that were not
			// marked as used then; the second group catches entries that were fresh and have been
			// written since.
			for (const auto& kept : t.kept) listed.set(kept.first);
			table.forEachTouched([&](std::size_t k) {
				if (!t.used[k]) listed.set(k);
			});
			// chosen narrows the candidates, and a table with none left is passed over before the
			// array of copies is built.
			for (std::size_t k = 0; k < table.size(); ++k) {
				if (listed[k] && !chosen(&table, k)) listed.reset(k);
			}
			if (listed.none()) return;
			std::array<std::shared_ptr<const Entry>, TABLE_SIZE> copies;
			for (const auto& [k, copy] : t.kept) copies[k] = std::static_pointer_cast<const Entry>(copy);
			for (std::size_t k = 0; k < table.size(); ++k) {
				if (!listed[k]) continue;
				const std::shared_ptr<const Entry>& copy = copies[k];
				const auto now = table.peek(k);
				// An entry that was free then and is in use now belongs to its users.
				if (!usedToo && now && now->isUserInstrument()) continue;
				// No copy means the entry was unedited then. If it still is, there is nothing to
				// undo.
				if (!copy && (!now || !now->isEdited())) continue;
				// A kept copy is cloned so that it is still there for the next call; without one,
				// the kind's maker gives an entry at its defaults.
				std::shared_ptr<Entry> fresh = copy ? std::shared_ptr<Entry>(copy->clone()) : make(static_cast<int>(k));
				fresh->clearUserInstruments();
				if (now) {
					// Users come from the entry being replaced, not from the copy: contents go
					// back, while bookings stay as they are now, once per use.
					for (int user : now->getUserInstruments()) fresh->registerUserInstrument(user);
				}
				std::atomic_store(&table[k], fresh);
			}
		});
	};
}

void InstrumentsManager::swapInstruments(int a, int b)
{
	// Checked before the a == b exit, so swapping an empty slot with itself throws too.
	if (!instruments.at(static_cast<std::size_t>(a)) || !instruments.at(static_cast<std::size_t>(b))) {
		throw std::invalid_argument("empty instrument slot");
	}
	if (a == b) return;
	// Both come out before either goes in, since addInstrument evicts what stands in its slot;
	// adding the first too early would lose the second. With 2 and 5, the entries used by 2 end up
	// booked to 5 and the reverse. The entries' contents do not change.
	std::unique_ptr<AbstractInstrument> instA = removeInstrument(a);
	std::unique_ptr<AbstractInstrument> instB = removeInstrument(b);
	instA->setNumber(b);
	instB->setNumber(a);
	addInstrument(instA.release());
	addInstrument(instB.release());
}

std::shared_ptr<AbstractInstrument> InstrumentsManager::getInstrumentSharedPtr(int n) const
{
	if (static_cast<unsigned>(n) >= TABLE_SIZE) return nullptr;
	// The atomic load pairs with the atomic stores into the slots, and the handle keeps the
	// instrument alive after it has been removed.
	return std::atomic_load(&instruments[static_cast<std::size_t>(n)]);
}

void InstrumentsManager::setInstrumentName(int n, const std::string& name)
{
	instrumentAs<AbstractInstrument>(n).setName(name);
}

std::string InstrumentsManager::getInstrumentName(int n) const
{
	return instrumentAs<AbstractInstrument>(n).getName();
}

std::vector<int> InstrumentsManager::getInstrumentIndices() const
{
	std::vector<int> out;
	// Ascending slot numbers; getInstrumentNameList walks the same way, so the two lists match
	// position by position.
	for (std::size_t n = 0; n < instruments.size(); ++n) {
		if (instruments[n]) out.push_back(static_cast<int>(n));
	}
	return out;
}

int InstrumentsManager::findFirstFreeInstrument() const
{
	auto it = std::find(instruments.begin(), instruments.end(), nullptr);
	return it == instruments.end() ? -1 : static_cast<int>(it - instruments.begin());
}

std::vector<std::string> InstrumentsManager::getInstrumentNameList() const
{
	std::vector<std::string> out;
	for (const auto& inst : instruments) {
		if (inst) out.push_back(inst->getName());
	}
	return out;
}

//----- FM envelopes and LFOs -----

bool InstrumentsManager::isValidEnvelopeFMValue(FMEnvelopeParameter param, int value)
{
	const int p = static_cast<int>(param);
	if (param == FMEnvelopeParameter::AL || param == FMEnvelopeParameter::FB) return value >= 0 && value <= 7;
	// These accept -1 as well, unlike the other parameters. A param value above SSGEG4 names no
	// parameter and fails for any value.
	if (p >= static_cast<int>(FMEnvelopeParameter::SSGEG1)) {
		return p <= static_cast<int>(FMEnvelopeParameter::SSGEG4) && value >= -1 && value <= 7;
	}
	if (p < static_cast<int>(FMEnvelopeParameter::AR1)) return false;
	// AR, DR, SR, RR, SL, TL, KS, ML, DT in each operator's run of nine.
	static constexpr int MAX[9] = { 31, 31, 31, 15, 15, 127, 3, 15, 7 };
	// The operators' runs follow each other, so the remainder by nine picks the maximum. A
	// parameter 14 places after AR1 gives 14 % 9 = 5, the sixth value in the table, so 127 passes
	// and 128 fails.
	return value >= 0 && value <= MAX[(p - static_cast<int>(FMEnvelopeParameter::AR1)) % 9];
}

bool InstrumentsManager::isValidLFOFMValue(FMLFOParameter param, int value)
{
	switch (param) {
	case FMLFOParameter::FREQ:
	case FMLFOParameter::PMS: return value >= 0 && value <= 7;
	case FMLFOParameter::AMS: return value >= 0 && value <= 3;
	case FMLFOParameter::COUNT: return value >= 0 && value <= 255;
	case FMLFOParameter::AM1:
	case FMLFOParameter::AM2:
	case FMLFOParameter::AM3:
	case FMLFOParameter::AM4: return value == 0 || value == 1;
	}
	return false;
}

void InstrumentsManager::setEnvelopeFMParameter(int n, FMEnvelopeParameter param, int value)
{
	// Entries are shared, so the change reaches each instrument that uses envelope n, not just
	// one.
	entryAt(fmEnvelopes, n)->setParameterValue(param, value);
}

int InstrumentsManager::getEnvelopeFMParameter(int n, FMEnvelopeParameter param) const
{
	return entryAt(fmEnvelopes, n)->getParameterValue(param);
}

void InstrumentsManager::setEnvelopeFMOperatorEnabled(int n, int op, bool enabled)
{
	entryAt(fmEnvelopes, n)->setOperatorEnabled(op, enabled);
}

bool InstrumentsManager::getEnvelopeFMOperatorEnabled(int n, int op) const
{
	return entryAt(fmEnvelopes, n)->getOperatorEnabled(op);
}

std::multiset<int> InstrumentsManager::getEnvelopeFMUsers(int n) const
{
	return entryAt(fmEnvelopes, n)->getUserInstruments();
}

int InstrumentsManager::findFirstAssignableEnvelopeFM()
{
	// Not a plain query: with overwriteUnusedUnedited off, an edited entry without users is reset
	// before its number is returned. -1 means that no entry is free.
	return claimFirstAssignableProperty(fmEnvelopes, overwriteUnusedUnedited, 0);
}

std::vector<int> InstrumentsManager::getEnvelopeFMEntriedIndices() const
{
	// Edited entries only. The sequence kinds also list used ones in their own version of this
	// method.
	return listEntries(fmEnvelopes, IsEdited());
}

void InstrumentsManager::setLFOFMParameter(int n, FMLFOParameter param, int value)
{
	entryAt(fmLfos, n)->setParameterValue(param, value);
}

int InstrumentsManager::getLFOFMparameter(int n, FMLFOParameter param) const
{
	return entryAt(fmLfos, n)->getParameterValue(param);
}

std::multiset<int> InstrumentsManager::getLFOFMUsers(int n) const
{
	return entryAt(fmLfos, n)->getUserInstruments();
}

int InstrumentsManager::findFirstAssignableLFOFM()
{
	return claimFirstAssignableProperty(fmLfos, overwriteUnusedUnedited, 0);
}

std::vector<int> InstrumentsManager::getLFOFMEntriedIndices() const
{
	return listEntries(fmLfos, IsEdited());
}

//----- Sequences: one template family, one line per kind -----

// One family per sequence kind, each member a one-line forward to the entry the kind's traits pick.
// PRE is the parameter that picks the table (operator sequences) or nothing, PRE_ONLY the same without
// a comma, KEY the argument that passes it on.
#define ORRIS_SEQUENCE_FAMILY(NAME, Unit, Arg, PRE, PRE_ONLY, KEY) \
	void InstrumentsManager::add##NAME##SequenceData(PRE int n, Arg value) \
	{ \
		const auto entry = entryAt(Kinds::NAME##Kind::table(*this KEY), n); \
		if (Kinds::NAME##Kind::storable(Unit(value))) entry->addSequenceUnit(Unit(value)); \
	} \
	void InstrumentsManager::remove##NAME##SequenceData(PRE int n) { entryAt(Kinds::NAME##Kind::table(*this KEY), n)->removeSequenceUnit(); } \
	void InstrumentsManager::set##NAME##SequenceData(PRE int n, int pos, Arg value) \
	{ \
		const auto entry = entryAt(Kinds::NAME##Kind::table(*this KEY), n); \
		if (Kinds::NAME##Kind::storable(Unit(value))) entry->setSequenceUnit(pos, Unit(value)); \
	} \
	std::vector<Unit> InstrumentsManager::get##NAME##Sequence(PRE int n) const { return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->getSequence(); } \
	bool InstrumentsManager::add##NAME##Loop(PRE int n, const InstrumentSequenceLoop& loop) \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->addLoop(loop); \
	} \
	void InstrumentsManager::remove##NAME##Loop(PRE int n, int begin, int end) { entryAt(Kinds::NAME##Kind::table(*this KEY), n)->removeLoop(begin, end); } \
	bool InstrumentsManager::change##NAME##Loop(PRE int n, int begin, int end, const InstrumentSequenceLoop& loop) \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->changeLoop(begin, end, loop); \
	} \
	void InstrumentsManager::clear##NAME##Loops(PRE int n) { entryAt(Kinds::NAME##Kind::table(*this KEY), n)->clearLoops(); } \
	InstrumentSequenceLoopRoot InstrumentsManager::get##NAME##LoopRoot(PRE int n) const \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->getLoopRoot(); \
	} \
	void InstrumentsManager::set##NAME##Release(PRE int n, const InstrumentSequenceRelease& release) \
	{ \
		const auto entry = entryAt(Kinds::NAME##Kind::table(*this KEY), n); \
		const int type = release.getType(); \
		const bool kept = type == InstrumentSequenceRelease::NoRelease || type == InstrumentSequenceRelease::FixedRelease \
						  || (Kinds::NAME##Kind::ENVELOPE_RELEASES && type == InstrumentSequenceRelease::AbsoluteRelease) \
						  || (Kinds::NAME##Kind::ENVELOPE_RELEASES && type == InstrumentSequenceRelease::RelativeRelease); \
		if (kept) entry->setRelease(release); \
	} \
	InstrumentSequenceRelease InstrumentsManager::get##NAME##Release(PRE int n) const \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->getRelease(); \
	} \
	std::unique_ptr<SequenceIteratorInterface<Unit>> InstrumentsManager::get##NAME##Iterator(PRE int n) const \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->createIterator(); \
	} \
	std::multiset<int> InstrumentsManager::get##NAME##Users(PRE int n) const \
	{ \
		return entryAt(Kinds::NAME##Kind::table(*this KEY), n)->getUserInstruments(); \
	} \
	int InstrumentsManager::findFirstAssignable##NAME(PRE_ONLY) \
	{ \
		return claimFirstAssignableProperty(Kinds::NAME##Kind::table(*this KEY), overwriteUnusedUnedited, 0); \
	} \
	std::vector<int> InstrumentsManager::get##NAME##EntriedIndices(PRE_ONLY) const \
	{ \
		return listEntries(Kinds::NAME##Kind::table(*this KEY), IsUsedOrEdited()); \
	}

// For the kinds with a type to choose. A type the kind does not keep is ignored, so Fixed on a
// pitch leaves the type as it was, while an arpeggio takes it.
#define ORRIS_SEQUENCE_TYPE_FAMILY(NAME) \
	void InstrumentsManager::set##NAME##Type(int n, SequenceType type) \
	{ \
		const auto entry = entryAt(Kinds::NAME##Kind::table(*this), n); \
		if (type == SequenceType::Absolute || type == SequenceType::Relative \
			|| (Kinds::NAME##Kind::FIXED_TYPE && type == SequenceType::Fixed)) { \
			entry->setType(type); \
		} \
	} \
	SequenceType InstrumentsManager::get##NAME##Type(int n) const { return entryAt(Kinds::NAME##Kind::table(*this), n)->getType(); }

// These carry their own commas, so that one macro argument can add a parameter, or add nothing for
// the other kinds. Arguments are split before they are expanded, so these commas do not count as
// separators.
#define ORRIS_OPERATOR_PARAM FMEnvelopeParameter param,
#define ORRIS_OPERATOR_PARAM_ONLY FMEnvelopeParameter param
#define ORRIS_OPERATOR_KEY , param

// The first line yields addOperatorSequenceFMSequenceData(param, n, value) and its relatives,
// which look their table up by param; the other kinds have a single table and pass empty
// arguments. The entry is looked up even when the value is then dropped. Units the kind cannot
// keep and releases it does not support are ignored without a sign to the caller, whereas adding
// or changing a loop returns false when refused.
ORRIS_SEQUENCE_FAMILY(OperatorSequenceFM, BaseUnit, int, ORRIS_OPERATOR_PARAM, ORRIS_OPERATOR_PARAM_ONLY, ORRIS_OPERATOR_KEY)
ORRIS_SEQUENCE_FAMILY(ArpeggioFM, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(ArpeggioFM)
ORRIS_SEQUENCE_FAMILY(PitchFM, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(PitchFM)
ORRIS_SEQUENCE_FAMILY(PanFM, BaseUnit, int, , , )
ORRIS_SEQUENCE_FAMILY(WaveformSSG, ExtUnit, const ExtUnit&, , , )
ORRIS_SEQUENCE_FAMILY(ToneNoiseSSG, BaseUnit, int, , , )
ORRIS_SEQUENCE_FAMILY(EnvelopeSSG, ExtUnit, const ExtUnit&, , , )
ORRIS_SEQUENCE_FAMILY(ArpeggioSSG, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(ArpeggioSSG)
ORRIS_SEQUENCE_FAMILY(PitchSSG, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(PitchSSG)
ORRIS_SEQUENCE_FAMILY(EnvelopeADPCM, BaseUnit, int, , , )
ORRIS_SEQUENCE_FAMILY(ArpeggioADPCM, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(ArpeggioADPCM)
ORRIS_SEQUENCE_FAMILY(PitchADPCM, BaseUnit, int, , , )
ORRIS_SEQUENCE_TYPE_FAMILY(PitchADPCM)
ORRIS_SEQUENCE_FAMILY(PanADPCM, BaseUnit, int, , , )

#undef ORRIS_SEQUENCE_FAMILY
#undef ORRIS_SEQUENCE_TYPE_FAMILY
#undef ORRIS_OPERATOR_PARAM
#undef ORRIS_OPERATOR_PARAM_ONLY
#undef ORRIS_OPERATOR_KEY

//----- ADPCM samples -----

void InstrumentsManager::setSampleADPCMRootKeyNumber(int n, int key)
{
	entryAt(adpcmSamples, n)->setRootKeyNumber(key);
}

int InstrumentsManager::getSampleADPCMRootKeyNumber(int n) const
{
	return entryAt(adpcmSamples, n)->getRootKeyNumber();
}

void InstrumentsManager::setSampleADPCMRootDeltaN(int n, int deltaN)
{
	entryAt(adpcmSamples, n)->setRootDeltaN(deltaN);
}

int InstrumentsManager::getSampleADPCMRootDeltaN(int n) const
{
	return entryAt(adpcmSamples, n)->getRootDeltaN();
}

void InstrumentsManager::setSampleADPCMRepeatEnabled(int n, bool enabled)
{
	entryAt(adpcmSamples, n)->setRepeatEnabled(enabled);
}

bool InstrumentsManager::isSampleADPCMRepeatable(int n) const
{
	return entryAt(adpcmSamples, n)->isRepeatable();
}

bool InstrumentsManager::setSampleADPCMRepeatrange(int n, const SampleRepeatRange& range)
{
	return entryAt(adpcmSamples, n)->setRepeatRange(range);
}

SampleRepeatRange InstrumentsManager::getSampleADPCMRepeatRange(int n) const
{
	return entryAt(adpcmSamples, n)->getRepeatRange();
}

int InstrumentsManager::getSampleADPCMRepeatFlag(int n) const
{
	const std::shared_ptr<SampleADPCM> s = entryAt(adpcmSamples, n);
	if (!s->isRepeatable()) return 0;
	const SampleRepeatRange range = s->getRepeatRange();
	// 4 says the sample repeats, 1 that the range starts after block 0, and 2 that it ends
	// elsewhere than at the last block. With last block 9, the range 0 to 9 gives 4, 2 to 9 gives
	// 5 and 2 to 7 gives 7.
	return 4 | (range.first != 0 ? 1 : 0) | (range.last != s->getLastBlock() ? 2 : 0);
}

bool InstrumentsManager::storeSampleADPCMRawSample(int n, const std::vector<std::uint8_t>& data)
{
	return entryAt(adpcmSamples, n)->storeSample(data);
}

bool InstrumentsManager::storeSampleADPCMRawSample(int n, std::vector<std::uint8_t>&& data)
{
	return entryAt(adpcmSamples, n)->storeSample(std::move(data));
}

void InstrumentsManager::clearSampleADPCMRawSample(int n)
{
	entryAt(adpcmSamples, n)->clearSample();
}

std::vector<std::uint8_t> InstrumentsManager::getSampleADPCMRawSample(int n) const
{
	return entryAt(adpcmSamples, n)->getSamples();
}

void InstrumentsManager::setSampleADPCMStartAddress(int n, std::uint64_t address)
{
	entryAt(adpcmSamples, n)->setStartAddress(address);
}

std::uint64_t InstrumentsManager::getSampleADPCMStartAddress(int n) const
{
	return entryAt(adpcmSamples, n)->getStartAddress();
}

void InstrumentsManager::setSampleADPCMStopAddress(int n, std::uint64_t address)
{
	entryAt(adpcmSamples, n)->setStopAddress(address);
}

std::uint64_t InstrumentsManager::getSampleADPCMStopAddress(int n) const
{
	return entryAt(adpcmSamples, n)->getStopAddress();
}

void InstrumentsManager::clearUnusedSamplesADPCM()
{
	// Drops edited samples too when no instrument uses them; the other kinds are left alone,
	// unlike in clearUnusedInstrumentProperties.
	replaceUnused(Kinds::SampleADPCMKind::table(*this));
}

std::multiset<int> InstrumentsManager::getSampleADPCMUsers(int n) const
{
	return entryAt(adpcmSamples, n)->getUserInstruments();
}

int InstrumentsManager::findFirstAssignableSampleADPCM(int start)
{
	// start lets a caller that fills several samples go past the ones it has just filled. With the
	// flag off, a filled sample without users counts as free, and a search from 0 would return it
	// again and reset it.
	return claimFirstAssignableProperty(adpcmSamples, overwriteUnusedUnedited, start);
}

std::vector<int> InstrumentsManager::getSampleADPCMEntriedIndices() const
{
	return listEntries(adpcmSamples, IsEdited());
}

std::vector<int> InstrumentsManager::getSampleADPCMValidIndices() const
{
	return listEntries(adpcmSamples, IsUsedOrEdited());
}

//----- Instrument-to-property assignments -----

void InstrumentsManager::setInstrumentFMEnvelope(int n, int envelope)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	// Passes true because an FM instrument has no switch for its envelope, so the booking moves on
	// each change.
	renumberSlot(fmEnvelopes, n, true, fm.getEnvelopeNumber(), envelope, [&] { fm.setEnvelopeNumber(envelope); });
}

int InstrumentsManager::getInstrumentFMEnvelope(int n) const
{
	return instrumentAs<InstrumentFM>(n).getEnvelopeNumber();
}

void InstrumentsManager::setInstrumentFMLFOEnabled(int n, bool enabled)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	// The current switch is passed along so that setting it to what it already is books no second
	// user.
	switchSlot(fmLfos, n, enabled, fm.getLFOEnabled(), fm.getLFONumber(), [&] { fm.setLFOEnabled(enabled); });
}

bool InstrumentsManager::getInstrumentFMLFOEnabled(int n) const
{
	return instrumentAs<InstrumentFM>(n).getLFOEnabled();
}

void InstrumentsManager::setInstrumentFMLFO(int n, int number)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	renumberSlot(fmLfos, n, fm.getLFOEnabled(), fm.getLFONumber(), number, [&] { fm.setLFONumber(number); });
}

int InstrumentsManager::getInstrumentFMLFO(int n) const
{
	return instrumentAs<InstrumentFM>(n).getLFONumber();
}

void InstrumentsManager::setInstrumentFMOperatorSequenceEnabled(int n, FMEnvelopeParameter param, bool enabled)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool current = fm.getOperatorSequenceEnabled(param);
	switchSlot(fmOperatorSequences.at(param), n, enabled, current, fm.getOperatorSequenceNumber(param),
			   [&] { fm.setOperatorSequenceEnabled(param, enabled); });
}

bool InstrumentsManager::getInstrumentFMOperatorSequenceEnabled(int n, FMEnvelopeParameter param) const
{
	return instrumentAs<InstrumentFM>(n).getOperatorSequenceEnabled(param);
}

void InstrumentsManager::setInstrumentFMOperatorSequence(int n, FMEnvelopeParameter param, int number)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool inUse = fm.getOperatorSequenceEnabled(param);
	renumberSlot(fmOperatorSequences.at(param), n, inUse, fm.getOperatorSequenceNumber(param), number,
				 [&] { fm.setOperatorSequenceNumber(param, number); });
}

int InstrumentsManager::getInstrumentFMOperatorSequence(int n, FMEnvelopeParameter param) const
{
	return instrumentAs<InstrumentFM>(n).getOperatorSequenceNumber(param);
}

void InstrumentsManager::setInstrumentFMArpeggioEnabled(int n, FMOperatorType type, bool enabled)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool current = fm.getArpeggioEnabled(type);
	// Each operator type is a slot of its own. With All and Op1 both on entry 2, the instrument is
	// registered there twice, and switching Op1 off deregisters it once.
	switchSlot(fmArpeggios, n, enabled, current, fm.getArpeggioNumber(type), [&] { fm.setArpeggioEnabled(type, enabled); });
}

bool InstrumentsManager::getInstrumentFMArpeggioEnabled(int n, FMOperatorType type) const
{
	return instrumentAs<InstrumentFM>(n).getArpeggioEnabled(type);
}

void InstrumentsManager::setInstrumentFMArpeggio(int n, FMOperatorType type, int number)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool inUse = fm.getArpeggioEnabled(type);
	renumberSlot(fmArpeggios, n, inUse, fm.getArpeggioNumber(type), number, [&] { fm.setArpeggioNumber(type, number); });
}

int InstrumentsManager::getInstrumentFMArpeggio(int n, FMOperatorType type) const
{
	return instrumentAs<InstrumentFM>(n).getArpeggioNumber(type);
}

void InstrumentsManager::setInstrumentFMPitchEnabled(int n, FMOperatorType type, bool enabled)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool current = fm.getPitchEnabled(type);
	switchSlot(fmPitches, n, enabled, current, fm.getPitchNumber(type), [&] { fm.setPitchEnabled(type, enabled); });
}

bool InstrumentsManager::getInstrumentFMPitchEnabled(int n, FMOperatorType type) const
{
	return instrumentAs<InstrumentFM>(n).getPitchEnabled(type);
}

void InstrumentsManager::setInstrumentFMPitch(int n, FMOperatorType type, int number)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	const bool inUse = fm.getPitchEnabled(type);
	renumberSlot(fmPitches, n, inUse, fm.getPitchNumber(type), number, [&] { fm.setPitchNumber(type, number); });
}

int InstrumentsManager::getInstrumentFMPitch(int n, FMOperatorType type) const
{
	return instrumentAs<InstrumentFM>(n).getPitchNumber(type);
}

void InstrumentsManager::setInstrumentFMPanEnabled(int n, bool enabled)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	switchSlot(fmPans, n, enabled, fm.getPanEnabled(), fm.getPanNumber(), [&] { fm.setPanEnabled(enabled); });
}

bool InstrumentsManager::getInstrumentFMPanEnabled(int n) const
{
	return instrumentAs<InstrumentFM>(n).getPanEnabled();
}

void InstrumentsManager::setInstrumentFMPan(int n, int number)
{
	auto& fm = instrumentAs<InstrumentFM>(n);
	renumberSlot(fmPans, n, fm.getPanEnabled(), fm.getPanNumber(), number, [&] { fm.setPanNumber(number); });
}

int InstrumentsManager::getInstrumentFMPan(int n) const
{
	return instrumentAs<InstrumentFM>(n).getPanNumber();
}

void InstrumentsManager::setInstrumentFMEnvelopeResetEnabled(int n, FMOperatorType type, bool enabled)
{
	// Kept in the instrument itself, so there is no entry to check and no user to move.
	instrumentAs<InstrumentFM>(n).setEnvelopeResetEnabled(type, enabled);
}

// The SSG and ADPCM optional slots all have one shape: a switch and a number over one table.
#define ORRIS_OPTIONAL_SLOT(Inst, Class, Slot, TABLE) \
	void InstrumentsManager::setInstrument##Inst##Slot##Enabled(int n, bool enabled) \
	{ \
		auto& inst = instrumentAs<Class>(n); \
		switchSlot(TABLE, n, enabled, inst.get##Slot##Enabled(), inst.get##Slot##Number(), [&] { inst.set##Slot##Enabled(enabled); }); \
	} \
	bool InstrumentsManager::getInstrument##Inst##Slot##Enabled(int n) const { return instrumentAs<Class>(n).get##Slot##Enabled(); } \
	void InstrumentsManager::setInstrument##Inst##Slot(int n, int number) \
	{ \
		auto& inst = instrumentAs<Class>(n); \
		renumberSlot(TABLE, n, inst.get##Slot##Enabled(), inst.get##Slot##Number(), number, [&] { inst.set##Slot##Number(number); }); \
	} \
	int InstrumentsManager::getInstrument##Inst##Slot(int n) const { return instrumentAs<Class>(n).get##Slot##Number(); }

// Each line makes four methods, for example setInstrumentSSGWaveformEnabled and
// setInstrumentSSGWaveform with their getters. Changing the waveform from 2 to 5 while the slot is
// off stores the number only; switching the slot on then books the instrument on entry 5, not on
// 2.
ORRIS_OPTIONAL_SLOT(SSG, InstrumentSSG, Waveform, ssgWaveforms)
ORRIS_OPTIONAL_SLOT(SSG, InstrumentSSG, ToneNoise, ssgToneNoises)
ORRIS_OPTIONAL_SLOT(SSG, InstrumentSSG, Envelope, ssgEnvelopes)
ORRIS_OPTIONAL_SLOT(SSG, InstrumentSSG, Arpeggio, ssgArpeggios)
ORRIS_OPTIONAL_SLOT(SSG, InstrumentSSG, Pitch, ssgPitches)
ORRIS_OPTIONAL_SLOT(ADPCM, InstrumentADPCM, Envelope, adpcmEnvelopes)
ORRIS_OPTIONAL_SLOT(ADPCM, InstrumentADPCM, Arpeggio, adpcmArpeggios)
ORRIS_OPTIONAL_SLOT(ADPCM, InstrumentADPCM, Pitch, adpcmPitches)
ORRIS_OPTIONAL_SLOT(ADPCM, InstrumentADPCM, Pan, adpcmPans)

#undef ORRIS_OPTIONAL_SLOT

void InstrumentsManager::setInstrumentADPCMSample(int n, int sample)
{
	auto& adpcm = instrumentAs<InstrumentADPCM>(n);
	renumberSlot(adpcmSamples, n, true, adpcm.getSampleNumber(), sample, [&] { adpcm.setSampleNumber(sample); });
}

int InstrumentsManager::getInstrumentADPCMSample(int n) const
{
	return instrumentAs<InstrumentADPCM>(n).getSampleNumber();
}

void InstrumentsManager::setInstrumentDrumkitSamplesEnabled(int n, int key, bool enabled)
{
	auto& kit = instrumentAs<InstrumentDrumkit>(n);
	if (enabled) {
		// Returning here keeps a repeated switch-on from booking a sample twice, and leaves the
		// key's chosen sample alone.
		if (kit.getSampleEnabled(key)) return;
		// A key that is switched on is taken to start at sample 0, so that is where the user is
		// booked; another sample is set afterwards with setInstrumentDrumkitSamples.
		const std::shared_ptr<SampleADPCM> sample = entryAt(adpcmSamples, 0);
		kit.setSampleEnabled(key, true);
		sample->registerUserInstrument(n);
	}
	else {
		// The number is read while the key is still assigned, and the user leaves that sample
		// before the key goes.
		const std::shared_ptr<SampleADPCM> sample = entryAt(adpcmSamples, kit.getSampleNumber(key));
		sample->deregisterUserInstrument(n);
		kit.setSampleEnabled(key, false);
	}
}

bool InstrumentsManager::getInstrumentDrumkitSamplesEnabled(int n, int key) const
{
	return instrumentAs<InstrumentDrumkit>(n).getSampleEnabled(key);
}

void InstrumentsManager::setInstrumentDrumkitSamples(int n, int key, int sample)
{
	auto& kit = instrumentAs<InstrumentDrumkit>(n);
	const int current = kit.getSampleNumber(key);
	// Treats the key as in use, so it has to be switched on before its sample is chosen.
	renumberSlot(adpcmSamples, n, true, current, sample, [&] { kit.setSampleNumber(key, sample); });
}

int InstrumentsManager::getInstrumentDrumkitSamples(int n, int key) const
{
	return instrumentAs<InstrumentDrumkit>(n).getSampleNumber(key);
}

void InstrumentsManager::setInstrumentDrumkitPitch(int n, int key, int pitch)
{
	// Pitch and pan belong to the key in this kit and not to the shared sample, so other kits with
	// the same sample keep theirs.
	instrumentAs<InstrumentDrumkit>(n).setPitch(key, pitch);
}

void InstrumentsManager::setInstrumentDrumkitPan(int n, int key, int pan)
{
	instrumentAs<InstrumentDrumkit>(n).setPan(key, pan);
}

//----- Cloning, duplicates and clean-up -----

void InstrumentsManager::cloneInstrument(int n, int r)
{
	// A handle of its own keeps the reference alive when n equals r and addInstrument empties that
	// slot.
	const std::shared_ptr<AbstractInstrument> ref = instruments.at(static_cast<std::size_t>(r));
	if (!ref) throw std::invalid_argument("empty instrument slot");
	instruments.at(static_cast<std::size_t>(n));
	// A copy of the reference under the new number: the same kind, name, numbers, switches,
	// envelope resets and kit keys. It is not made as a new instrument first, whose search would
	// claim entries the clone never uses (and, with unused entries cleared, reset them).
	std::unique_ptr<AbstractInstrument> inst = ref->clone();
	inst->setNumber(n);
	// The clone points at the same entries as the reference and becomes one more user of those in
	// use; an edit to one of them reaches both instruments.
	addInstrument(inst.get());
	inst.release();
}

void InstrumentsManager::deepCloneInstrument(int n, int r)
{
	const std::shared_ptr<AbstractInstrument> ref = instruments.at(static_cast<std::size_t>(r));
	if (!ref) throw std::invalid_argument("empty instrument slot");
	addInstrument(n, ref->getType(), ref->getName());
	// addInstrument ignores an n outside the slots without a throw; this at() turns that case into
	// std::out_of_range.
	instruments.at(static_cast<std::size_t>(n));
	copyPropertiesForDeepClone(n, ref);
}

// ref is held by the caller, so it stays the reference even when n was its own slot.
void InstrumentsManager::copyPropertiesForDeepClone(int n, const std::shared_ptr<AbstractInstrument>& ref)
{
	switch (ref->getType()) {
	case InstrumentType::FM: {
		const auto& src = instrumentOfKind<InstrumentFM>(ref);
		auto& dst = instrumentAs<InstrumentFM>(n);
		// Leaves the envelope that addInstrument claimed, so no stray booking remains on it and it
		// can be the free entry the copy goes into.
		entryAt(fmEnvelopes, dst.getEnvelopeNumber())->deregisterUserInstrument(n);
		dst.setEnvelopeNumber(copyForUser(fmEnvelopes, src.getEnvelopeNumber(), n));
		// A slot that is off in the reference is skipped: the new instrument keeps it off, with
		// the number addInstrument found.
		if (src.getLFOEnabled()) {
			// The slot is set directly, not through switchSlot, because copyForUser has already
			// booked the user.
			dst.setLFONumber(copyForUser(fmLfos, src.getLFONumber(), n));
			dst.setLFOEnabled(true);
		}
		for (FMEnvelopeParameter p : envFmParams()) {
			if (!src.getOperatorSequenceEnabled(p)) continue;
			dst.setOperatorSequenceNumber(p, copyForUser(fmOperatorSequences.at(p), src.getOperatorSequenceNumber(p), n));
			dst.setOperatorSequenceEnabled(p, true);
		}
		// One copy per source entry, however many operator types share it.
		std::unordered_map<int, int> arpCopies;
		// With All and Op1 on entry 4 and Op2 on 6, entry 4 is copied once and 6 once. All and Op1
		// then share the new copy as they shared the old entry.
		for (FMOperatorType t : FM_OP_TYPES) {
			if (!src.getArpeggioEnabled(t)) continue;
			const int num = src.getArpeggioNumber(t);
			auto it = arpCopies.find(num);
			int k;
			if (it != arpCopies.end()) {
				k = it->second;
				// The copy exists already, but this is one more use of it and needs its own
				// booking.
				entryAt(fmArpeggios, k)->registerUserInstrument(n);
			}
			else {
				k = arpCopies[num] = copyForUser(fmArpeggios, num, n);
			}
			dst.setArpeggioNumber(t, k);
			dst.setArpeggioEnabled(t, true);
		}
		std::unordered_map<int, int> pitchCopies;
		for (FMOperatorType t : FM_OP_TYPES) {
			if (!src.getPitchEnabled(t)) continue;
			const int num = src.getPitchNumber(t);
			auto it = pitchCopies.find(num);
			int k;
			if (it != pitchCopies.end()) {
				k = it->second;
				entryAt(fmPitches, k)->registerUserInstrument(n);
			}
			else {
				k = pitchCopies[num] = copyForUser(fmPitches, num, n);
			}
			dst.setPitchNumber(t, k);
			dst.setPitchEnabled(t, true);
		}
		if (src.getPanEnabled()) {
			dst.setPanNumber(copyForUser(fmPans, src.getPanNumber(), n));
			dst.setPanEnabled(true);
		}
		for (FMOperatorType t : FM_OP_TYPES) dst.setEnvelopeResetEnabled(t, src.getEnvelopeResetEnabled(t));
		break;
	}
	case InstrumentType::SSG: {
		const auto& src = instrumentOfKind<InstrumentSSG>(ref);
		auto& dst = instrumentAs<InstrumentSSG>(n);
		// No SSG property is in use from the start, so there is no claimed entry to leave first,
		// unlike with FM and ADPCM.
		if (src.getWaveformEnabled()) {
			dst.setWaveformNumber(copyForUser(ssgWaveforms, src.getWaveformNumber(), n));
			dst.setWaveformEnabled(true);
		}
		if (src.getToneNoiseEnabled()) {
			dst.setToneNoiseNumber(copyForUser(ssgToneNoises, src.getToneNoiseNumber(), n));
			dst.setToneNoiseEnabled(true);
		}
		if (src.getEnvelopeEnabled()) {
			dst.setEnvelopeNumber(copyForUser(ssgEnvelopes, src.getEnvelopeNumber(), n));
			dst.setEnvelopeEnabled(true);
		}
		if (src.getArpeggioEnabled()) {
			dst.setArpeggioNumber(copyForUser(ssgArpeggios, src.getArpeggioNumber(), n));
			dst.setArpeggioEnabled(true);
		}
		if (src.getPitchEnabled()) {
			dst.setPitchNumber(copyForUser(ssgPitches, src.getPitchNumber(), n));
			dst.setPitchEnabled(true);
		}
		break;
	}
	case InstrumentType::ADPCM: {
		const auto& src = instrumentOfKind<InstrumentADPCM>(ref);
		auto& dst = instrumentAs<InstrumentADPCM>(n);
		// As with the FM envelope, the claimed sample is given back first.
		entryAt(adpcmSamples, dst.getSampleNumber())->deregisterUserInstrument(n);
		dst.setSampleNumber(copyForUser(adpcmSamples, src.getSampleNumber(), n));
		if (src.getEnvelopeEnabled()) {
			dst.setEnvelopeNumber(copyForUser(adpcmEnvelopes, src.getEnvelopeNumber(), n));
			dst.setEnvelopeEnabled(true);
		}
		if (src.getArpeggioEnabled()) {
			dst.setArpeggioNumber(copyForUser(adpcmArpeggios, src.getArpeggioNumber(), n));
			dst.setArpeggioEnabled(true);
		}
		if (src.getPitchEnabled()) {
			dst.setPitchNumber(copyForUser(adpcmPitches, src.getPitchNumber(), n));
			dst.setPitchEnabled(true);
		}
		if (src.getPanEnabled()) {
			dst.setPanNumber(copyForUser(adpcmPans, src.getPanNumber(), n));
			dst.setPanEnabled(true);
		}
		break;
	}
	case InstrumentType::Drumkit: {
		const auto& src = instrumentOfKind<InstrumentDrumkit>(ref);
		auto& dst = instrumentAs<InstrumentDrumkit>(n);
		std::unordered_map<int, int> sampleCopies;
		// Keys with the same sample share one copy, each with its own booking on it; pitch and pan
		// are taken over key by key.
		for (int key : src.getAssignedKeys()) {
			const int num = src.getSampleNumber(key);
			auto it = sampleCopies.find(num);
			int k;
			if (it != sampleCopies.end()) {
				k = it->second;
				entryAt(adpcmSamples, k)->registerUserInstrument(n);
			}
			else {
				k = sampleCopies[num] = copyForUser(adpcmSamples, num, n);
			}
			dst.setSampleEnabled(key, true);
			dst.setSampleNumber(key, k);
			dst.setPitch(key, src.getPitch(key));
			dst.setPan(key, src.getPan(key));
		}
		break;
	}
	default:
		throw std::invalid_argument("invalid instrument type");
	}
}

// Maps each duplicate to the lowest slot with equal properties. With 1, 4 and 7 alike, the result
// is 4 to 1 and 7 to 1, not 7 to 4, because a match is taken off the list. Names are not compared.
std::unordered_map<int, int> InstrumentsManager::getDuplicateInstrumentMap() const
{
	std::unordered_map<int, int> map;
	std::vector<int> list = getInstrumentIndices();
	for (std::size_t i = 0; i < list.size(); ++i) {
		const auto& a = instruments[static_cast<std::size_t>(list[i])];
		for (std::size_t j = i + 1; j < list.size();) {
			const auto& b = instruments[static_cast<std::size_t>(list[j])];
			bool same = false;
			// The comparisons cast both sides to one kind and throw for another, so the types have
			// to match first.
			if (a->getType() == b->getType()) {
				switch (a->getType()) {
				case InstrumentType::FM: same = equalPropertiesFM(a, b); break;
				case InstrumentType::SSG: same = equalPropertiesSSG(a, b); break;
				case InstrumentType::ADPCM: same = equalPropertiesADPCM(a, b); break;
				case InstrumentType::Drumkit: same = equalPropertiesDrumkit(a, b); break;
				}
			}
			if (same) {
				map[list[j]] = list[i];
				// The next slot moves into position j, so j stays.
				list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
			}
			else {
				++j;
			}
		}
	}
	return map;
}

bool InstrumentsManager::equalPropertiesFM(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const
{
	const auto& x = instrumentOfKind<InstrumentFM>(a);
	const auto& y = instrumentOfKind<InstrumentFM>(b);
	// There is no switch to ask about, so the envelopes are compared for any two instruments, by
	// content and not by number.
	if (*entryAt(fmEnvelopes, x.getEnvelopeNumber()) != *entryAt(fmEnvelopes, y.getEnvelopeNumber())) return false;
	if (!equalWhenOn(fmLfos, x.getLFOEnabled(), x.getLFONumber(), y.getLFOEnabled(), y.getLFONumber())) return false;
	for (FMEnvelopeParameter p : envFmParams()) {
		if (!equalWhenOn(fmOperatorSequences.at(p), x.getOperatorSequenceEnabled(p), x.getOperatorSequenceNumber(p),
						 y.getOperatorSequenceEnabled(p), y.getOperatorSequenceNumber(p))) {
			return false;
		}
	}
	for (FMOperatorType t : FM_OP_TYPES) {
		if (!equalWhenOn(fmArpeggios, x.getArpeggioEnabled(t), x.getArpeggioNumber(t), y.getArpeggioEnabled(t), y.getArpeggioNumber(t))) return false;
		if (!equalWhenOn(fmPitches, x.getPitchEnabled(t), x.getPitchNumber(t), y.getPitchEnabled(t), y.getPitchNumber(t))) return false;
		if (x.getEnvelopeResetEnabled(t) != y.getEnvelopeResetEnabled(t)) return false;
	}
	return equalWhenOn(fmPans, x.getPanEnabled(), x.getPanNumber(), y.getPanEnabled(), y.getPanNumber());
}

bool InstrumentsManager::equalPropertiesSSG(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const
{
	const auto& x = instrumentOfKind<InstrumentSSG>(a);
	const auto& y = instrumentOfKind<InstrumentSSG>(b);
	return equalWhenOn(ssgWaveforms, x.getWaveformEnabled(), x.getWaveformNumber(), y.getWaveformEnabled(), y.getWaveformNumber())
		&& equalWhenOn(ssgToneNoises, x.getToneNoiseEnabled(), x.getToneNoiseNumber(), y.getToneNoiseEnabled(), y.getToneNoiseNumber())
		&& equalWhenOn(ssgEnvelopes, x.getEnvelopeEnabled(), x.getEnvelopeNumber(), y.getEnvelopeEnabled(), y.getEnvelopeNumber())
		&& equalWhenOn(ssgArpeggios, x.getArpeggioEnabled(), x.getArpeggioNumber(), y.getArpeggioEnabled(), y.getArpeggioNumber())
		&& equalWhenOn(ssgPitches, x.getPitchEnabled(), x.getPitchNumber(), y.getPitchEnabled(), y.getPitchNumber());
}

bool InstrumentsManager::equalPropertiesADPCM(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const
{
	const auto& x = instrumentOfKind<InstrumentADPCM>(a);
	const auto& y = instrumentOfKind<InstrumentADPCM>(b);
	return *entryAt(adpcmSamples, x.getSampleNumber()) == *entryAt(adpcmSamples, y.getSampleNumber())
		&& equalWhenOn(adpcmEnvelopes, x.getEnvelopeEnabled(), x.getEnvelopeNumber(), y.getEnvelopeEnabled(), y.getEnvelopeNumber())
		&& equalWhenOn(adpcmArpeggios, x.getArpeggioEnabled(), x.getArpeggioNumber(), y.getArpeggioEnabled(), y.getArpeggioNumber())
		&& equalWhenOn(adpcmPitches, x.getPitchEnabled(), x.getPitchNumber(), y.getPitchEnabled(), y.getPitchNumber())
		&& equalWhenOn(adpcmPans, x.getPanEnabled(), x.getPanNumber(), y.getPanEnabled(), y.getPanNumber());
}

bool InstrumentsManager::equalPropertiesDrumkit(std::shared_ptr<AbstractInstrument> a, std::shared_ptr<AbstractInstrument> b) const
{
	const auto& x = instrumentOfKind<InstrumentDrumkit>(a);
	const auto& y = instrumentOfKind<InstrumentDrumkit>(b);
	std::vector<int> keysX = x.getAssignedKeys();
	std::vector<int> keysY = y.getAssignedKeys();
	// The order of the assigned keys is not relied on; sorting makes this a comparison of which
	// keys are assigned.
	std::sort(keysX.begin(), keysX.end());
	std::sort(keysY.begin(), keysY.end());
	if (keysX != keysY) return false;
	for (int key : keysX) {
		// Both kits have the key, as the lists were equal, so both can be asked for its sample.
		if (*entryAt(adpcmSamples, x.getSampleNumber(key)) != *entryAt(adpcmSamples, y.getSampleNumber(key))) return false;
		if (x.getPitch(key) != y.getPitch(key) || x.getPan(key) != y.getPan(key)) return false;
	}
	return true;
}

void InstrumentsManager::clearUnusedInstrumentProperties()
{
	// Covers the operator-sequence tables as well. Edits in entries without users are lost;
	// entries in use stay where they are, so no instrument needs renumbering. A slot that is off
	// keeps its number but may no longer find the old contents behind it.
	Kinds::forEachTable(*this, [](auto& table, auto) { replaceUnused(table); });
}
