// The facade's instruments and their shared properties, ADPCM samples and drum kits.
#include "core/orris_composer.h"

#include <algorithm>
#include <utility>
#include "command/add_instrument_command.h"
#include "command/change_instrument_name_command.h"
#include "command/clone_instrument_command.h"
#include "command/deep_clone_instrument_command.h"
#include "command/remove_instrument_command.h"
#include "command/swap_instruments_command.h"
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/binary_container.h"
#include "io/instrument_io.h"
#include "module/module.h"
#include "playback/opna_controller.h"

namespace
{
// Size in bytes of the silent block that storeSamples can put in front of the samples. ADPCM-B
// packs two 4-bit codes into each byte, so 32 bytes hold 64 steps.
constexpr size_t ADPCM_UNIT = 32;
}

/********** Instruments **********/

void OrrisComposer::addInstrument(int num, InstrumentType type, const std::string& name)
{
	// No DocumentLock is taken here, unlike in the direct setters below. The edit runs as a
	// command through invokeCommand, so it belongs to the undo history, and the locking is left to
	// that path.
	invokeCommand<AddInstrumentCommand>(instMan_, num, type, name);
}

void OrrisComposer::removeInstrument(int num)
{
	invokeCommand<RemoveInstrumentCommand>(instMan_, num);
}

void OrrisComposer::setInstrumentName(int num, const std::string& name)
{
	invokeCommand<ChangeInstrumentNameCommand>(instMan_, num, name);
}

void OrrisComposer::cloneInstrument(int num, int refNum)
{
	invokeCommand<cloneInstrumentCommand>(instMan_, num, refNum);
}

void OrrisComposer::deepCloneInstrument(int num, int refNum)
{
	invokeCommand<DeepCloneInstrumentCommand>(instMan_, num, refNum);
}

// Exchanges two instruments as one command, in one of two forms. Without patternChange no steps
// are searched for and the command gets a plain false; with it, the command gets the list of
// pattern steps it has to rewrite.
void OrrisComposer::swapInstruments(int a, int b, bool patternChange)
{
	if (!patternChange) {
		invokeCommand<SwapInstrumentsCommand>(instMan_, mod_, a, b, false);
		return;
	}
	// The steps are found before the lock is taken (this thread is the only writer), so the
	// tick waits only for the exchange itself.
	std::vector<SwapInstrumentsCommand::StepRef> steps = SwapInstrumentsCommand::findSteps(*mod_, a, b);
	// The list is built in its own statement above, not inside this call, which keeps the search
	// outside the lock. Moving it hands the list over without copying every step reference.
	invokeCommand<SwapInstrumentsCommand>(instMan_, mod_, a, b, std::move(steps));
}

void OrrisComposer::loadInstrument(io::BinaryContainer& container, const std::string& path, int instNum)
{
	// The lock spans the read as well as the add, because the reader works on instMan_ directly
	// and the tick must not see a half-filled property table.
	const DocumentLock lock(docMutex_);
	// The lambda captures its arguments by reference, which holds only because addReadInstrument
	// calls it before returning and does not keep it. The read is deferred like this so that the
	// state of the unused entries can be recorded first.
	addReadInstrument([&] {
		return std::unique_ptr<AbstractInstrument>(
			io::InstrumentIO::getInstance()->loadInstrument(container, path, instMan_, instNum));
	});
}

void OrrisComposer::importInstrument(const AbstractBank& bank, size_t index, int instNum)
{
	// Held for the same reason as in loadInstrument: reading a bank entry can already write shared
	// properties in the manager.
	const DocumentLock lock(docMutex_);
	// A bank entry that fails part-way leaves the module as it was.
	addReadInstrument([&] {
		return std::unique_ptr<AbstractInstrument>(io::BankIO::getInstance()->loadInstrument(bank, index, instMan_, instNum));
	});
}

// Shared tail of loadInstrument and importInstrument. The order is fixed: record the unused
// entries, run the reader, clone the result, then invoke the add. Both callers already hold
// docMutex_, so the command goes straight to comMan_ here; a new caller must take the lock first
// too.
void OrrisComposer::addReadInstrument(const std::function<std::unique_ptr<AbstractInstrument>()>& read)
{
	// The reader fills unused entries before the add exists: the add's undo, and a refused add,
	// must empty them again, and only them.
	std::function<void(const KeptInstrument&)> unusedBefore = instMan_->keepUnusedPropertyContents();
	// Must come after keepUnusedPropertyContents. Recorded later, the entries that the reader has
	// just filled would count as old contents and could no longer be told apart from them.
	std::unique_ptr<AbstractInstrument> inst = read();
	if (!inst) return;
	// The clone is taken before the add because the next statement moves inst away. Without it,
	// nothing would be left to tell unusedBefore which instrument a refused add was about.
	KeptInstrument taken{ inst->clone(), {} };
	// unusedBefore is passed as a copy, not moved: the command keeps one for its undo, and this
	// method still needs its own when invoke returns false and the command never enters the
	// history.
	if (!comMan_.invoke(std::make_unique<AddInstrumentCommand>(instMan_, std::move(inst), unusedBefore))) {
		unusedBefore(taken);
	}
}

// Writes the instrument into the caller's container and changes nothing in the module, so there is
// no command and no lock.
void OrrisComposer::saveInstrument(io::BinaryContainer& container, int instNum)
{
	io::InstrumentIO::getInstance()->saveInstrument(container, instMan_, instNum);
}

void OrrisComposer::exportInstruments(io::BinaryContainer& container, const std::vector<int>& instNums)
{
	io::BankIO::getInstance()->saveBank(container, instMan_, instNums);
}

// The getters here read without the lock. That rests on edits being made by the same thread that
// calls them, so they must not be called from another thread while edits can happen.
int OrrisComposer::findFirstFreeInstrumentNumber() const { return instMan_->findFirstFreeInstrument(); }
// Calls the manager directly instead of going through a command, so no undo step is recorded for
// this clearing.
void OrrisComposer::clearAllInstrument() { const DocumentLock lock(docMutex_); instMan_->clearAll(); }
std::vector<int> OrrisComposer::getInstrumentIndices() const { return instMan_->getInstrumentIndices(); }
std::vector<std::string> OrrisComposer::getInstrumentNames() const { return instMan_->getInstrumentNameList(); }
// Like clearAllInstrument, this bypasses the command history and records no undo step of its own.
void OrrisComposer::clearUnusedInstrumentProperties() { const DocumentLock lock(docMutex_); instMan_->clearUnusedInstrumentProperties(); }

// Hands out a clone that the caller owns, not the manager's shared pointer. To change the
// instrument in the module, use the setters of this class. The result is null for a number out of
// range and for an empty slot, so callers have to check it.
std::unique_ptr<AbstractInstrument> OrrisComposer::getInstrument(int num)
{
	// Valid numbers run from 0 to TABLE_SIZE - 1. The size is cast to int so that the comparison
	// stays signed.
	if (num < 0 || num >= static_cast<int>(InstrumentsManager::TABLE_SIZE)) return nullptr;
	// The shared pointer keeps the instrument alive until the clone is finished.
	auto inst = instMan_->getInstrumentSharedPtr(num);
	return inst ? inst->clone() : nullptr;
}

// Lists the instruments that exist but are not registered in the module. With instruments 0, 1, 2,
// 5 and registered numbers 1, 5, 7 the result is 0, 2; the 7 drops out because no such instrument
// exists.
std::vector<int> OrrisComposer::getUnusedInstrumentIndices() const
{
	const std::vector<int> all = instMan_->getInstrumentIndices();
	const std::set<int> used = mod_->getRegisterdInstruments();
	std::vector<int> unused;
	// set_difference needs both ranges in ascending order. The std::set gives that by itself; the
	// vector depends on the manager returning its indices sorted.
	std::set_difference(all.begin(), all.end(), used.begin(), used.end(), std::back_inserter(unused));
	return unused;
}

bool OrrisComposer::setEnvelopeFMParameter(int envNum, FMEnvelopeParameter param, int value)
{
	// Checked before the lock and before any change, so a false result means that neither the
	// envelope nor the playing channels were touched.
	if (!InstrumentsManager::isValidEnvelopeFMValue(param, value)) return false;
	const DocumentLock lock(docMutex_);
	instMan_->setEnvelopeFMParameter(envNum, param, value);
	// Gets only the envelope number and the parameter, not the value, so the manager must already
	// hold the new value when this runs. The lock covers both calls, so the tick cannot fall
	// between them.
	opnaCtrl_->updateInstrumentFMEnvelopeParameter(envNum, param);
	return true;
}

void OrrisComposer::setEnvelopeFMOperatorEnable(int envNum, int opNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setEnvelopeFMOperatorEnabled(envNum, opNum, enabled);
	// The enabled flag is not passed on, so the manager has to be updated first here as well.
	opnaCtrl_->setInstrumentFMOperatorEnabled(envNum, opNum);
}

void OrrisComposer::setInstrumentFMEnvelope(int instNum, int envNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMEnvelope(instNum, envNum);
	// Assigning another envelope can change every parameter at once, so the whole FM instrument is
	// refreshed rather than a single parameter as in setEnvelopeFMParameter.
	opnaCtrl_->updateInstrumentFM(instNum);
}

// The result is a multiset, so an instrument number can occur more than once. Its size counts
// uses, not distinct instruments.
std::multiset<int> OrrisComposer::getEnvelopeFMUsers(int envNum) const { return instMan_->getEnvelopeFMUsers(envNum); }

// Works like setEnvelopeFMParameter: validate, store, then refresh that one parameter. A value
// that fails the check returns false and leaves the LFO unchanged.
bool OrrisComposer::setLFOFMParameter(int lfoNum, FMLFOParameter param, int value)
{
	if (!InstrumentsManager::isValidLFOFMValue(param, value)) return false;
	const DocumentLock lock(docMutex_);
	instMan_->setLFOFMParameter(lfoNum, param, value);
	opnaCtrl_->updateInstrumentFMLFOParameter(lfoNum, param);
	return true;
}

void OrrisComposer::setInstrumentFMLFO(int instNum, int lfoNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMLFO(instNum, lfoNum);
	opnaCtrl_->updateInstrumentFM(instNum);
}

void OrrisComposer::setInstrumentFMLFOEnabled(int instNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMLFOEnabled(instNum, enabled);
	// The refresh receives only the instrument number, so it has to follow the setter that stores
	// the switch.
	opnaCtrl_->updateInstrumentFM(instNum);
}

std::multiset<int> OrrisComposer::getLFOFMUsers(int lfoNum) const { return instMan_->getLFOFMUsers(lfoNum); }

void OrrisComposer::setInstrumentFMEnvelopeResetEnabled(int instNum, FMOperatorType op, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMEnvelopeResetEnabled(instNum, op, enabled);
	opnaCtrl_->updateInstrumentFM(instNum);
}

// Sequence edits change the shared property only; the channels read it at their next step.
#define ORRIS_FACADE_SEQUENCE_DEFS(NAME, UNIT, PRE, ARG) \
	void OrrisComposer::add##NAME##SequenceData(PRE int n, UNIT data) { const DocumentLock lock(docMutex_); instMan_->add##NAME##SequenceData(ARG n, data); } \
	void OrrisComposer::remove##NAME##SequenceData(PRE int n) { const DocumentLock lock(docMutex_); instMan_->remove##NAME##SequenceData(ARG n); } \
	void OrrisComposer::set##NAME##SequenceData(PRE int n, int pos, UNIT data) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->set##NAME##SequenceData(ARG n, pos, data); \
	} \
	bool OrrisComposer::add##NAME##Loop(PRE int n, const InstrumentSequenceLoop& loop) \
	{ \
		const DocumentLock lock(docMutex_); \
		return instMan_->add##NAME##Loop(ARG n, loop); \
	} \
	void OrrisComposer::remove##NAME##Loop(PRE int n, int begin, int end) { const DocumentLock lock(docMutex_); instMan_->remove##NAME##Loop(ARG n, begin, end); } \
	bool OrrisComposer::change##NAME##Loop(PRE int n, int begin, int end, const InstrumentSequenceLoop& loop) \
	{ \
		const DocumentLock lock(docMutex_); \
		return instMan_->change##NAME##Loop(ARG n, begin, end, loop); \
	} \
	void OrrisComposer::clear##NAME##Loops(PRE int n) { const DocumentLock lock(docMutex_); instMan_->clear##NAME##Loops(ARG n); } \
	void OrrisComposer::set##NAME##Release(PRE int n, const InstrumentSequenceRelease& release) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->set##NAME##Release(ARG n, release); \
	} \
	std::multiset<int> OrrisComposer::get##NAME##Users(PRE int n) const { return instMan_->get##NAME##Users(ARG n); }

// Kept apart from the definitions above because only the arpeggio and pitch sequences have a
// selectable type. It is expanded for those two in each of FM, SSG and ADPCM, six times in all.
#define ORRIS_FACADE_SEQUENCE_TYPE_DEF(NAME) \
	void OrrisComposer::set##NAME##Type(int n, SequenceType type) { const DocumentLock lock(docMutex_); instMan_->set##NAME##Type(n, type); }

// The trailing comma belongs to the macro: it puts an extra parameter in front of n. It has to be
// wrapped in a macro, since a bare comma in the argument list would be taken as a separator
// between macro arguments.
#define ORRIS_FACADE_OPERATOR_PARAM FMEnvelopeParameter param,
#define ORRIS_FACADE_OPERATOR_ARG param,
// Expands, for example, to addOperatorSequenceFMSequenceData(FMEnvelopeParameter param, int n, int
// data), which forwards param, n and data. The expansions below leave the last two arguments
// empty, so their signatures start with n.
ORRIS_FACADE_SEQUENCE_DEFS(OperatorSequenceFM, int, ORRIS_FACADE_OPERATOR_PARAM, ORRIS_FACADE_OPERATOR_ARG)
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PanFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(WaveformSSG, const InstrumentSequenceExtendUnit&, , )
ORRIS_FACADE_SEQUENCE_DEFS(ToneNoiseSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(EnvelopeSSG, const InstrumentSequenceExtendUnit&, , )
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(EnvelopeADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PanADPCM, int, , )
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioFM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchFM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioSSG)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchSSG)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioADPCM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchADPCM)

#undef ORRIS_FACADE_SEQUENCE_DEFS
#undef ORRIS_FACADE_SEQUENCE_TYPE_DEF
#undef ORRIS_FACADE_OPERATOR_PARAM
#undef ORRIS_FACADE_OPERATOR_ARG

// Instrument assignments: the manager's setter, then a refresh of the channels playing it.
#define ORRIS_FACADE_INSTRUMENT_OP(NAME, REFRESH, ...) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->NAME(__VA_ARGS__); \
		opnaCtrl_->REFRESH(instNum); \
	}

void OrrisComposer::setInstrumentFMOperatorSequence(int instNum, FMEnvelopeParameter param, int opSeqNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMOperatorSequence, updateInstrumentFM, instNum, param, opSeqNum)
void OrrisComposer::setInstrumentFMOperatorSequenceEnabled(int instNum, FMEnvelopeParameter param, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMOperatorSequenceEnabled, updateInstrumentFM, instNum, param, enabled)
void OrrisComposer::setInstrumentFMArpeggio(int instNum, FMOperatorType op, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMArpeggio, updateInstrumentFM, instNum, op, arpNum)
void OrrisComposer::setInstrumentFMArpeggioEnabled(int instNum, FMOperatorType op, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMArpeggioEnabled, updateInstrumentFM, instNum, op, enabled)
void OrrisComposer::setInstrumentFMPitch(int instNum, FMOperatorType op, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPitch, updateInstrumentFM, instNum, op, ptNum)
void OrrisComposer::setInstrumentFMPitchEnabled(int instNum, FMOperatorType op, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPitchEnabled, updateInstrumentFM, instNum, op, enabled)
void OrrisComposer::setInstrumentFMPan(int instNum, int panNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPan, updateInstrumentFM, instNum, panNum)
void OrrisComposer::setInstrumentFMPanEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPanEnabled, updateInstrumentFM, instNum, enabled)

void OrrisComposer::setInstrumentSSGWaveform(int instNum, int wfNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGWaveform, updateInstrumentSSG, instNum, wfNum)
void OrrisComposer::setInstrumentSSGWaveformEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGWaveformEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGToneNoise(int instNum, int tnNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGToneNoise, updateInstrumentSSG, instNum, tnNum)
void OrrisComposer::setInstrumentSSGToneNoiseEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGToneNoiseEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGEnvelope(int instNum, int envNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGEnvelope, updateInstrumentSSG, instNum, envNum)
void OrrisComposer::setInstrumentSSGEnvelopeEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGEnvelopeEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGArpeggio(int instNum, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGArpeggio, updateInstrumentSSG, instNum, arpNum)
void OrrisComposer::setInstrumentSSGArpeggioEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGArpeggioEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGPitch(int instNum, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGPitch, updateInstrumentSSG, instNum, ptNum)
void OrrisComposer::setInstrumentSSGPitchEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGPitchEnabled, updateInstrumentSSG, instNum, enabled)

void OrrisComposer::setInstrumentADPCMEnvelope(int instNum, int envNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMEnvelope, updateInstrumentADPCM, instNum, envNum)
void OrrisComposer::setInstrumentADPCMEnvelopeEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMEnvelopeEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMArpeggio(int instNum, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMArpeggio, updateInstrumentADPCM, instNum, arpNum)
void OrrisComposer::setInstrumentADPCMArpeggioEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMArpeggioEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMPitch(int instNum, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPitch, updateInstrumentADPCM, instNum, ptNum)
void OrrisComposer::setInstrumentADPCMPitchEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPitchEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMPan(int instNum, int panNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPan, updateInstrumentADPCM, instNum, panNum)
void OrrisComposer::setInstrumentADPCMPanEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPanEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMSample(int instNum, int sampNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMSample, updateInstrumentADPCM, instNum, sampNum)

#undef ORRIS_FACADE_INSTRUMENT_OP

/********** ADPCM samples and drum kits **********/

void OrrisComposer::setSampleADPCMRootKeyNumber(int sampNum, int n) { const DocumentLock lock(docMutex_); instMan_->setSampleADPCMRootKeyNumber(sampNum, n); }
int OrrisComposer::getSampleADPCMRootKeyNumber(int sampNum) const { return instMan_->getSampleADPCMRootKeyNumber(sampNum); }
// Sample properties are only stored; unlike the instrument setters above, these methods do not ask
// opnaCtrl_ for a refresh.
void OrrisComposer::setSampleADPCMRootDeltaN(int sampNum, int dn) { const DocumentLock lock(docMutex_); instMan_->setSampleADPCMRootDeltaN(sampNum, dn); }
int OrrisComposer::getSampleADPCMRootDeltaN(int sampNum) const { return instMan_->getSampleADPCMRootDeltaN(sampNum); }

void OrrisComposer::setSampleADPCMRepeatEnabled(int sampNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setSampleADPCMRepeatEnabled(sampNum, enabled);
}

bool OrrisComposer::getSampleADPCMRepeatEnabled(int sampNum) const { return instMan_->isSampleADPCMRepeatable(sampNum); }

// The result is the manager's own answer, so callers should check it before assuming that the new
// range is in force.
bool OrrisComposer::setSampleADPCMRepeatRange(int sampNum, const SampleRepeatRange& range)
{
	const DocumentLock lock(docMutex_);
	return instMan_->setSampleADPCMRepeatrange(sampNum, range);
}

SampleRepeatRange OrrisComposer::getSampleADPCMRepeatRange(int sampNum) const
{
	return instMan_->getSampleADPCMRepeatRange(sampNum);
}

// Changes the sample's data in the manager only. This method does not write the chip memory or set
// new addresses; assignSampleADPCMRawSamples does that and has to run before the new data is in
// the memory.
bool OrrisComposer::storeSampleADPCMRawSample(int sampNum, const std::vector<uint8_t>& sample)
{
	const DocumentLock lock(docMutex_);
	return instMan_->storeSampleADPCMRawSample(sampNum, sample);
}

bool OrrisComposer::storeSampleADPCMRawSample(int sampNum, std::vector<uint8_t>&& sample)
{
	const DocumentLock lock(docMutex_);
	// The std::move is needed because a named rvalue reference is itself an lvalue; without it the
	// data would be passed on as something to copy.
	return instMan_->storeSampleADPCMRawSample(sampNum, std::move(sample));
}

std::vector<uint8_t> OrrisComposer::getSampleADPCMRawSample(int sampNum) const
{
	return instMan_->getSampleADPCMRawSample(sampNum);
}

// The controller's sample memory is not cleared here. Its contents and the stored addresses change
// with the next assignSampleADPCMRawSamples.
void OrrisComposer::clearSampleADPCMRawSample(int sampNum) { const DocumentLock lock(docMutex_); instMan_->clearSampleADPCMRawSample(sampNum); }

// The start and stop addresses describe the layout of the last storeSamples run. For a sample that
// did not fit they point at the silent block, so they do not prove that its data is in memory.
size_t OrrisComposer::getSampleADPCMStartAddress(int sampNum) const
{
	return static_cast<size_t>(instMan_->getSampleADPCMStartAddress(sampNum));
}

size_t OrrisComposer::getSampleADPCMStopAddress(int sampNum) const
{
	return static_cast<size_t>(instMan_->getSampleADPCMStopAddress(sampNum));
}

std::multiset<int> OrrisComposer::getSampleADPCMUsers(int sampNum) const { return instMan_->getSampleADPCMUsers(sampNum); }
// The limit and the stored size come from the controller, which holds the sample memory, while the
// samples themselves live in the manager.
size_t OrrisComposer::getADPCMLimit() const { return opnaCtrl_->getDRAMSize(); }
size_t OrrisComposer::getADPCMStoredSize() const { return opnaCtrl_->getADPCMStoredSize(); }

std::vector<int> OrrisComposer::samplesToAssign() const
{
	// "Write only used samples" keeps the memory for samples an instrument plays; otherwise
	// every sample that is used or holds the user's own data goes in.
	std::vector<int> numbers = instMan_->getSampleADPCMValidIndices();
	if (isUsedSampleOnly_) {
		// Erase-remove keeps the order of the remaining numbers. With valid samples 0, 1 and 3,
		// and no users for 1, the result is 0, 3. The order matters because storeSamples fills the
		// memory from the front of this list.
		numbers.erase(std::remove_if(numbers.begin(), numbers.end(),
									 [&](int n) { return instMan_->getSampleADPCMUsers(n).empty(); }),
					  numbers.end());
	}
	return numbers;
}

// Clears the sample memory and lays it out again in the order of the list, writing each sample's
// new addresses back to the manager. Returns true only if every listed sample was stored.
bool OrrisComposer::storeSamples(const std::vector<int>& samples, bool reserveSilence)
{
	// assignSampleADPCMRawSamples already holds this lock when it calls here, so docMutex_ must
	// allow the same thread to lock it again.
	const DocumentLock lock(docMutex_);
	// From here until the loop ends, the addresses kept in the manager no longer match the memory,
	// which is why the lock covers the whole method.
	opnaCtrl_->clearSamplesADPCM();
	// Without reserveSilence these stay 0, and a sample that does not fit gets 0 for both
	// addresses. That is only an interim state, which the caller replaces with a second pass.
	size_t silentStart = 0;
	size_t silentStop = 0;
	if (reserveSilence) {
		// ADPCM-B nibbles 8 and 0 alternate the smallest step down and up: a silent block.
		opnaCtrl_->storeSampleADPCM(std::vector<uint8_t>(ADPCM_UNIT, 0x80), silentStart, silentStop);
	}
	bool allStored = true;
	// The loop goes on after a failure, so a smaller sample later in the list can still take the
	// space that a larger one could not use.
	for (int n : samples) {
		size_t start = 0;
		size_t stop = 0;
		// start and stop are output arguments, and they are used only when the store succeeds.
		if (opnaCtrl_->storeSampleADPCM(instMan_->getSampleADPCMRawSample(n), start, stop)) {
			instMan_->setSampleADPCMStartAddress(n, start);
			instMan_->setSampleADPCMStopAddress(n, stop);
		}
		else {
			allStored = false;
			instMan_->setSampleADPCMStartAddress(n, silentStart);
			instMan_->setSampleADPCMStopAddress(n, silentStop);
		}
	}
	return allStored;
}

bool OrrisComposer::assignSampleADPCMRawSamples()
{
	// Held across both passes, so the tick never sees the first layout with its placeholder
	// addresses.
	const DocumentLock lock(docMutex_);
	// Computed once so that both passes work on the same samples in the same order.
	const std::vector<int> samples = samplesToAssign();
	// The first pass reserves no silence, so a set that fits exactly is not refused for want of 32
	// bytes. Take 96 bytes of memory and samples of 64, 64 and 32 bytes: the first and third fit,
	// the second fails. In the second pass silence and the first sample fill all 96 bytes, so the
	// third now points at the silent block too.
	if (storeSamples(samples, false)) return true;
	// Some did not fit: lay the memory out again behind a silent block that those samples point
	// at, so they never play the memory of a sample stored after their old place.
	storeSamples(samples, true);
	// Still false after the second pass: the memory is consistent, but at least one sample is
	// silent, and the caller can report that.
	return false;
}

// The four drum-kit setters share one pattern: store the value for one key, then refresh that key
// alone. The refresh gets only the instrument and key numbers, so it must follow the store, under
// the same lock.
void OrrisComposer::setInstrumentDrumkitSample(int instNum, int key, int sampNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitSamples(instNum, key, sampNum);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitSampleEnabled(int instNum, int key, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitSamplesEnabled(instNum, key, enabled);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitPitch(int instNum, int key, int pitch)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitPitch(instNum, key, pitch);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitPan(int instNum, int key, int pan)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitPan(instNum, key, pan);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}
