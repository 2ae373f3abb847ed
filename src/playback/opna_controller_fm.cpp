/*
 * Drives the OPNA's six FM channels, turning notes, instruments and effects into register writes.
 * State is split in two: fm_ holds one record per playable track, while envelopes, instruments,
 * pan and LFO belong to the chip channel. In the expanded mode, records 2, 6, 7 and 8 each play
 * one operator of chip channel 2, so anything kept per channel is shared by them. Key-on, tick and
 * key-off all run runFMPass, which steps sequences and effects before writing levels and pitch.
 * initFM has to run first, because it creates the envelopes and links records to channels.
 */
#include "playback/opna_controller.h"

#include <algorithm>
#include <stdexcept>
#include "chip/opna.h"
#include "instrument/effect_iterator.h"
#include "instrument/envelope_fm.h"
#include "instrument/instrument.h"

namespace
{
using P = FMEnvelopeParameter;


// Operator n (0-3) of channel registers.
constexpr int OP_OFFSET[4] = {0, 8, 4, 12};
// [operator][algorithm]: the operator outputs to the mixer.
constexpr bool IS_CARRIER[4][8] = {
	{false, false, false, false, false, false, false, true},
	{false, false, false, false, true, true, true, true},
	{false, false, false, false, false, true, true, true},
	{true, true, true, true, true, true, true, true},
};
// Channel field of register 0x28 per chip channel.
constexpr uint8_t FM_KEYOFF_MASK[6] = {0, 1, 2, 4, 5, 6};
// Gives the record that plays each operator of chip channel 2 in the expanded mode.
// fm3OpNumOfRecord is the reverse and has to agree with it.
constexpr int FM3_OP_NUM_TO_CH[4] = {2, 6, 7, 8};

P paramOf(int op, int offset)
{
	// Parameters are numbered AL, FB, then nine for each operator. The TL of operator 2 is 2 + 18
	// + 5 = 25.
	return static_cast<P>(2 + 9 * op + offset);
}
// Offsets of an operator's parameters within its nine.
enum OpParam : int
{
	// The order has to match the order of each operator's parameters in FMEnvelopeParameter, since
	// these values are added to a base and cast.
	AR = 0, DR, SR, RR, SL, TL, KS, ML, DT
};
P paramAR(int op) { return paramOf(op, AR); }
P paramDR(int op) { return paramOf(op, DR); }
P paramRR(int op) { return paramOf(op, RR); }
P paramTL(int op) { return paramOf(op, TL); }
P paramML(int op) { return paramOf(op, ML); }
// These follow the four blocks of nine: 2 + 36 = 38.
P paramSSGEG(int op) { return static_cast<P>(38 + op); }
FMLFOParameter paramAM(int op) { return static_cast<FMLFOParameter>(4 + op); }

// The parameters an operator type drives: [begin, end) of AL..DT4.
std::pair<int, int> paramsOfOperatorType(FMOperatorType type)
{
	// AL and FB belong to the whole channel, so among the single-operator types only Op1 covers
	// them. That way a single record drives them. The parameters from 38 up are in no range.
	switch (type) {
	case FMOperatorType::All: return {0, 38};
	case FMOperatorType::Op1: return {0, 11};
	case FMOperatorType::Op2: return {11, 20};
	case FMOperatorType::Op3: return {20, 29};
	case FMOperatorType::Op4: return {29, 38};
	default: throw std::out_of_range("_Map_base::at");
	}
}

int fm3OpNumOfRecord(int ch)
{
	switch (ch) {
	case 2: return 0;
	case 6: return 1;
	case 7: return 2;
	case 8: return 3;
	default: throw std::out_of_range("_Map_base::at");
	}
}

uint8_t fm3KeyOffMaskOfRecord(int ch)
{
	// Each mask has every operator bit set but the record's own. Record 6 plays operator 1, so it
	// gets 0xD, binary 1101.
	switch (ch) {
	case 2: return 0xE;
	case 6: return 0xD;
	case 7: return 0xB;
	case 8: return 0x7;
	default: throw std::out_of_range("_Map_base::at");
	}
}

// Port offset of a chip channel's registers.
int bch(size_t c)
{
	// Channels 0 to 2 use the first port and 3 to 5 the second: channel 4 gives 0x101.
	return c < 3 ? static_cast<int>(c) : 0x100 + static_cast<int>(c) - 3;
}

template <class T>
T clampTo(T v, T lo, T hi)
{
	return std::min(std::max(v, lo), hi);
}
}

/********** Records and reset **********/
size_t OPNAController::fmRecordCount() const
{
	// Nine records share six channels in the expanded mode. Loops over records can therefore meet
	// chip channel 2 four times.
	switch (mode_) {
	case SongType::Standard: return 6;
	case SongType::FM3chExpanded: return 9;
	default: throw std::invalid_argument("Invalid SongType.");
	}
}

void OPNAController::initFM()
{
	lfoFreq_ = -1;
	// Bit 0x40 gives the operators of the third channel their own frequencies, which writePitchFM
	// relies on in the expanded mode.
	writeRegister(0x27, mode_ == SongType::FM3chExpanded ? 0x40 : 0);

	for (size_t c = 0; c < 6; ++c) {
		envFM_[c] = std::make_unique<EnvelopeFM>(-1);
		refInstFM_[c].reset();
		panFM_[c] = 3;
		panItFM_[c].reset();
		writeRegister(0xB4 + bch(c), 0xC0);
		for (auto& it : opSeqItFM_[c]) it.reset();
		// -1 means that no delayed LFO start is waiting; a positive value is the number of ticks
		// left.
		lfoStartCount_[c] = -1;
		lfoTickRecords_[c] = 0;
		isFBCtrlFM_[c] = false;
		isTLCtrlFM_[c].fill(false);
		isMLCtrlFM_[c].fill(false);
		isARCtrlFM_[c].fill(false);
		isDRCtrlFM_[c].fill(false);
		isRRCtrlFM_[c].fill(false);
		isBrightFM_[c].fill(false);
		tlBeforeVolumeFM_[c].fill(0);
	}

	const size_t n = fmRecordCount();
	for (size_t i = 0; i < n; ++i) {
		FMChannel& f = fm_[i];
		f.ch = i;
		// The extra records 6 to 8 all play on chip channel 2. The mute state is not reset with
		// the rest of the record.
		f.chipCh = i < 6 ? i : 2;
		f.isKeyOn = false;
		f.hasKeyOnBefore = false;
		f.echoBuf.clear();
		f.isNoteUnset = true;
		f.volume = 0;
		f.oneshotVolume = -1;
		f.enableEnvReset = false;
		f.hasReset = false;
		f.skipNextTick = false;
		f.needToneSet = false;
		f.isArpEff = false;
		f.isTonePortamento = false;
		f.opType = FMOperatorType::All;
		// Operator types count from 1 because All is 0. Record 2 becomes Op1 and record 8 becomes
		// Op4.
		if (mode_ == SongType::FM3chExpanded && f.chipCh == 2)
			f.opType = static_cast<FMOperatorType>(fm3OpNumOfRecord(static_cast<int>(i)) + 1);
		f.arpIt.reset();
		f.ptIt.reset();
		f.vibIt.reset();
		f.treIt.reset();
		f.xVolSldIt.reset();
		f.nsIt.reset();
		f.sumPitch = 0;
		f.portaSpeed = 0;
		f.volSld = 0;
		f.sumVolSld = 0;
		f.xVolSldSum = 0;
		f.detune = 0;
		f.fineDetune = 0;
		f.sumNoteSld = 0;
		f.transpose = 0;
	}
}

/********** Envelope registers **********/
void OPNAController::writeFMEnveropeParameterToRegister(size_t c, FMEnvelopeParameter param, int value)
{
	EnvelopeFM& env = *envFM_[c];
	// The value is stored before the register is built, because most registers pack two parameters
	// and the other half is read back from the envelope. FB 5 with AL 4 gives 5 * 8 + 4 = 44.
	env.setParameterValue(param, value);
	const int p = static_cast<int>(param);
	if (p > 41) return;
	auto get = [&](P q) { return env.getParameterValue(q); };
	const int b = bch(c);

	if (p <= 1) {
		writeRegister(0xB0 + b, get(P::FB) * 8 + get(P::AL));
		return;
	}
	if (p >= 38) {
		const int op = p - 38;
		const int v = get(param);
		// -1 means off and writes 0. Other values get the enable bit 8 added, so type 3 becomes
		// 11.
		writeRegister(0x90 + b + OP_OFFSET[op], v == -1 ? 0 : v + 8);
		return;
	}

	const int op = (p - 2) / 9;
	const int offs = OP_OFFSET[op];
	switch ((p - 2) % 9) {
	case AR:
	case KS:
		writeRegister(0x50 + b + offs, get(paramOf(op, KS)) << 6 | get(paramOf(op, AR)));
		break;
	case DR:
	{
		const auto& inst = refInstFM_[c];
		// The AM bit shares this register with DR. It is included here so that a change of DR does
		// not switch the operator's amplitude modulation off.
		const int am = (inst && inst->getLFOEnabled()) ? inst->getLFOParameter(paramAM(op)) : 0;
		writeRegister(0x60 + b + offs, am << 7 | get(paramOf(op, DR)));
		break;
	}
	case SR:
		writeRegister(0x70 + b + offs, get(paramOf(op, SR)));
		break;
	case RR:
	case SL:
		writeRegister(0x80 + b + offs, get(paramOf(op, SL)) << 4 | get(paramOf(op, RR)));
		break;
	case TL:
	{
		int t = get(param);
		// The TL before volume is kept apart so that a later volume change can start from it
		// again.
		tlBeforeVolumeFM_[c][static_cast<size_t>(op)] = t;
		// Here each operator is a track of its own, so each takes its record's volume. On other
		// channels only carriers do, as volume on a modulator would change the timbre.
		if (mode_ == SongType::FM3chExpanded && c == 2) {
			t = calculateTL(FM3_OP_NUM_TO_CH[op], static_cast<uint8_t>(t));
		}
		else if (IS_CARRIER[op][get(P::AL) & 7]) {
			t = calculateTL(static_cast<int>(c), static_cast<uint8_t>(t));
		}
		// The envelope now holds the TL with volume included. Slides and tremolo build on that
		// value, while a volume update has to use tlBeforeVolumeFM_ or it would add the volume
		// twice.
		env.setParameterValue(param, t);
		writeRegister(0x40 + b + offs, t);
		break;
	}
	case ML:
	case DT:
		writeRegister(0x30 + b + offs, get(paramOf(op, DT)) << 4 | get(paramOf(op, ML)));
		break;
	default:
		break;
	}
}

void OPNAController::writeFMEnvelopeToRegistersFromInstrument(size_t c)
{
	const auto& inst = refInstFM_[c];
	EnvelopeFM& env = *envFM_[c];
	// The channel must already have an instrument. AL goes in first because the TL writes below
	// use it to tell carriers from modulators.
	env.setParameterValue(P::AL, inst->getEnvelopeParameter(P::AL));
	writeFMEnveropeParameterToRegister(c, P::FB, inst->getEnvelopeParameter(P::FB));
	for (int op = 0; op < 4; ++op) {
		// All nine values are stored before the first write. KS, SL and DT have no write of their
		// own: they go out with AR, RR and ML, which share their registers.
		for (int k = 0; k < 9; ++k) env.setParameterValue(paramOf(op, k), inst->getEnvelopeParameter(paramOf(op, k)));
		env.setParameterValue(paramSSGEG(op), inst->getEnvelopeParameter(paramSSGEG(op)));
		env.setOperatorEnabled(op, inst->getOperatorEnabled(op));
		writeFMEnveropeParameterToRegister(c, paramML(op), env.getParameterValue(paramML(op)));
		writeFMEnveropeParameterToRegister(c, paramTL(op), env.getParameterValue(paramTL(op)));
		writeFMEnveropeParameterToRegister(c, paramAR(op), env.getParameterValue(paramAR(op)));
		writeFMEnveropeParameterToRegister(c, paramDR(op), env.getParameterValue(paramDR(op)));
		writeFMEnveropeParameterToRegister(c, paramOf(op, SR), env.getParameterValue(paramOf(op, SR)));
		writeFMEnveropeParameterToRegister(c, paramRR(op), env.getParameterValue(paramRR(op)));
		writeFMEnveropeParameterToRegister(c, paramSSGEG(op), env.getParameterValue(paramSSGEG(op)));
	}
}

void OPNAController::updateFMVolume(int ch)
{
	// Only the levels that carry the volume move, each from its own TL: a modulator, and any TL an
	// effect or a sequence set, keeps its value until that is reset.
	const FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	auto rewrite = [&](int op) {
		// Passing the TL from before volume lets the register writer apply the current volume
		// afresh.
		writeFMEnveropeParameterToRegister(c, paramTL(op), tlBeforeVolumeFM_[c][static_cast<size_t>(op)]);
	};
	if (f.opType == FMOperatorType::All) {
		// With algorithm 4, for example, operators 1 and 3 are carriers and get rewritten, while 0
		// and 2 are normally left alone.
		const int al = envFM_[c]->getParameterValue(P::AL) & 7;
		for (int op = 0; op < 4; ++op) {
			// A modulator is rewritten only when it still holds a volume from before an algorithm change.
			const bool stale = envFM_[c]->getParameterValue(paramTL(op)) != tlBeforeVolumeFM_[c][static_cast<size_t>(op)];
			if (IS_CARRIER[op][al] || stale) rewrite(op);
		}
	}
	else {
		rewrite(static_cast<int>(f.opType) - 1);
	}
}

void OPNAController::setVolumeFM(int ch, int volume)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// A new volume ends the one-shot volume and the extended slide's progress. Without an
	// instrument it is only stored, since there are no levels to rewrite yet.
	f.volume = volume;
	f.oneshotVolume = -1;
	f.xVolSldSum = 0;
	if (refInstFM_[f.chipCh]) updateFMVolume(ch);
}

void OPNAController::setOneshotVolumeFM(int ch, int volume)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.oneshotVolume = volume;
	f.xVolSldSum = 0;
	if (refInstFM_[f.chipCh]) updateFMVolume(ch);
}

/********** Instruments **********/
void OPNAController::setInstrumentFMProperties(int ch)
{
	// Reads the channel's instrument without a check, so one must be set before this is called.
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.enableEnvReset = refInstFM_[f.chipCh]->getEnvelopeResetEnabled(f.opType);
}

void OPNAController::setInstrumentFM(int ch, std::shared_ptr<InstrumentFM> inst)
{
	Lock lock(stateMutex_);
	if (!inst) return;
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	// This is a reference to the slot, not a copy, so it refers to the new instrument once the
	// slot is assigned below.
	const auto& cur = refInstFM_[c];

	if (cur && cur->isRegisteredWithManager() && cur->getNumber() == inst->getNumber()) {
		// The same instrument: only what effects overrode comes back from it.
		if (isFBCtrlFM_[c]) {
			isFBCtrlFM_[c] = false;
			writeFMEnveropeParameterToRegister(c, P::FB, inst->getEnvelopeParameter(P::FB));
		}
		for (int op = 0; op < 4; ++op) {
			// The TL and brightness effects both change TL, so either flag brings back the
			// instrument's value and both are cleared together.
			if (isTLCtrlFM_[c][op] || isBrightFM_[c][op]) {
				isTLCtrlFM_[c][op] = isBrightFM_[c][op] = false;
				writeFMEnveropeParameterToRegister(c, paramTL(op), inst->getEnvelopeParameter(paramTL(op)));
			}
			if (isMLCtrlFM_[c][op]) {
				isMLCtrlFM_[c][op] = false;
				writeFMEnveropeParameterToRegister(c, paramML(op), inst->getEnvelopeParameter(paramML(op)));
			}
			if (isARCtrlFM_[c][op]) {
				isARCtrlFM_[c][op] = false;
				writeFMEnveropeParameterToRegister(c, paramAR(op), inst->getEnvelopeParameter(paramAR(op)));
			}
			if (isDRCtrlFM_[c][op]) {
				isDRCtrlFM_[c][op] = false;
				writeFMEnveropeParameterToRegister(c, paramDR(op), inst->getEnvelopeParameter(paramDR(op)));
			}
			if (isRRCtrlFM_[c][op]) {
				isRRCtrlFM_[c][op] = false;
				writeFMEnveropeParameterToRegister(c, paramRR(op), inst->getEnvelopeParameter(paramRR(op)));
			}
		}
		// A fast release rate left by an envelope reset is undone here, which the flags above do
		// not cover.
		restoreFMEnvelopeFromReset(ch);
	}
	else {
		// The slot is filled before the write because the writers take the instrument from it.
		refInstFM_[c] = inst;
		writeFMEnvelopeToRegistersFromInstrument(c);
		uint8_t mask = 0;
		for (int op = 0; op < 4; ++op)
			if (inst->getOperatorEnabled(op)) mask |= static_cast<uint8_t>(1 << op);
		// Key-on writes use this mask, so a disabled operator stays silent however the note is
		// started.
		fmOpEnables_[c] = mask;
	}

	// A note already sounding gets the LFO settings now. If a delay is still counting, the
	// countdown writes them when it ends.
	if (f.isKeyOn && lfoStartCount_[c] == -1) writeFMLFOAllRegisters(c);

	// Only the parameters of this record's operator are touched, so the other tracks sharing the
	// channel keep their sequences.
	const auto range = paramsOfOperatorType(f.opType);
	for (int p = range.first; p < range.second; ++p) {
		const auto param = static_cast<P>(p);
		if (inst->getOperatorSequenceEnabled(param)) {
			opSeqItFM_[c][static_cast<size_t>(p)] = inst->getOperatorSequenceSequenceIterator(param);
			if (p == 1) {
				// The sequence drives this parameter from now on, so it no longer counts as
				// overridden by an effect. The same goes for the operator flags below.
				isFBCtrlFM_[c] = false;
			}
			else if (p >= 2) {
				const int op = (p - 2) / 9;
				switch ((p - 2) % 9) {
				case TL: isTLCtrlFM_[c][op] = isBrightFM_[c][op] = false; break;
				case ML: isMLCtrlFM_[c][op] = false; break;
				case AR: isARCtrlFM_[c][op] = false; break;
				case DR: isDRCtrlFM_[c][op] = false; break;
				case RR: isRRCtrlFM_[c][op] = false; break;
				default: break;
				}
			}
		}
		else {
			opSeqItFM_[c][static_cast<size_t>(p)].reset();
		}
	}

	if (!f.isArpEff) {
		if (inst->getArpeggioEnabled(f.opType)) f.arpIt = inst->getArpeggioSequenceIterator(f.opType);
		else f.arpIt.reset();
	}
	if (inst->getPitchEnabled(f.opType)) f.ptIt = inst->getPitchSequenceIterator(f.opType);
	else f.ptIt.reset();
	if (inst->getPanEnabled()) panItFM_[c] = inst->getPanSequenceIterator();
	else panItFM_[c].reset();

	setInstrumentFMProperties(ch);
	// Replacing the instrument may have removed the last user of the LFO, so this has to come
	// after the slot has changed.
	checkLFOUsedByInstrument();
}

void OPNAController::updateInstrumentFM(int instNum)
{
	Lock lock(stateMutex_);
	const size_t n = fmRecordCount();
	for (size_t i = 0; i < n; ++i) {
		FMChannel& f = fm_[i];
		const size_t c = f.chipCh;
		const auto& inst = refInstFM_[c];
		if (!inst || !inst->isRegisteredWithManager() || inst->getNumber() != instNum) continue;

		// The full rewrite also replaces values that effects had set. As in setInstrumentFM, it
		// comes before the LFO registers, which read the stored DR.
		writeFMEnvelopeToRegistersFromInstrument(c);
		if (f.isKeyOn && lfoStartCount_[c] == -1) writeFMLFOAllRegisters(c);

		const auto range = paramsOfOperatorType(f.opType);
		for (int p = range.first; p < range.second; ++p)
			if (!inst->getOperatorSequenceEnabled(static_cast<P>(p))) opSeqItFM_[c][static_cast<size_t>(p)].reset();
		// A running arpeggio effect is not the instrument's: it goes on through the edit.
		if (!f.isArpEff && !inst->getArpeggioEnabled(f.opType)) f.arpIt.reset();
		if (!inst->getPitchEnabled(f.opType)) f.ptIt.reset();
		if (!inst->getPanEnabled()) panItFM_[c].reset();
		setInstrumentFMProperties(static_cast<int>(i));
	}
	checkLFOUsedByInstrument();
}

void OPNAController::updateInstrumentFMEnvelopeParameter(int envNum, FMEnvelopeParameter param)
{
	Lock lock(stateMutex_);
	// Goes by envelope number because several instruments can share an envelope; each channel that
	// uses it gets the new value.
	for (size_t c = 0; c < 6; ++c) {
		const auto& inst = refInstFM_[c];
		if (inst && inst->getEnvelopeNumber() == envNum)
			writeFMEnveropeParameterToRegister(c, param, inst->getEnvelopeParameter(param));
	}
}

void OPNAController::setInstrumentFMOperatorEnabled(int envNum, int opNum)
{
	Lock lock(stateMutex_);
	if (opNum < 0 || opNum > 3) return;
	const size_t n = fmRecordCount();
	for (size_t i = 0; i < n; ++i) {
		FMChannel& f = fm_[i];
		const size_t c = f.chipCh;
		const auto& inst = refInstFM_[c];
		if (!inst || inst->getEnvelopeNumber() != envNum) continue;
		const bool enabled = inst->getOperatorEnabled(opNum);
		envFM_[c]->setOperatorEnabled(opNum, enabled);
		// Only one bit changes: disabling operator 2 turns 1111 into 1011.
		if (enabled) fmOpEnables_[c] |= static_cast<uint8_t>(1 << opNum);
		else fmOpEnables_[c] &= static_cast<uint8_t>(~(1 << opNum));
		if (!f.isKeyOn) continue;
		// A sounding note takes the change at once. On channel 2 in the expanded mode the mask has
		// to include the other records' keys, or this write would cut their operators.
		if (mode_ == SongType::FM3chExpanded && c == 2) writeRegister(0x28, fm3KeyMask() << 4 | 2);
		else writeRegister(0x28, fmOpEnables_[c] << 4 | FM_KEYOFF_MASK[c]);
	}
}

/********** LFO **********/
void OPNAController::writeFMLFORegister(size_t c, FMLFOParameter param)
{
	// The instrument is used without a check, so callers make sure there is one.
	const auto& inst = refInstFM_[c];
	switch (param) {
	case FMLFOParameter::FREQ:
		lfoFreq_ = inst->getLFOParameter(FMLFOParameter::FREQ);
		// There is one LFO for the whole chip, so the frequency written last applies to every
		// channel.
		writeRegister(0x22, lfoFreq_ | 8);
		break;
	case FMLFOParameter::AMS:
	case FMLFOParameter::PMS:
		// Pan shares this register with both sensitivities and has to be written along. Pan 3, AMS
		// 2 and PMS 5 give 0xC0 + 0x20 + 5 = 0xE5.
		writeRegister(0xB4 + bch(c), panFM_[c] << 6 | inst->getLFOParameter(FMLFOParameter::AMS) << 4
										 | inst->getLFOParameter(FMLFOParameter::PMS));
		break;
	case FMLFOParameter::AM1:
	case FMLFOParameter::AM2:
	case FMLFOParameter::AM3:
	case FMLFOParameter::AM4:
	{
		const int op = static_cast<int>(param) - 4;
		writeRegister(0x60 + bch(c) + OP_OFFSET[op],
					  inst->getLFOParameter(param) << 7 | envFM_[c]->getParameterValue(paramDR(op)));
		break;
	}
	default:
		break;
	}
}

void OPNAController::writeFMLFOAllRegisters(size_t c)
{
	const auto& inst = refInstFM_[c];
	// A count of 0 or -1 means the LFO may act now, and it is then marked as done with -1. While
	// the count is positive, the other branch writes pan and DR alone, which keeps the note
	// unmodulated during the delay.
	if (inst && inst->getLFOEnabled() && lfoStartCount_[c] <= 0) {
		writeFMLFORegister(c, FMLFOParameter::FREQ);
		writeFMLFORegister(c, FMLFOParameter::PMS);
		writeFMLFORegister(c, FMLFOParameter::AMS);
		for (int op = 0; op < 4; ++op) writeFMLFORegister(c, paramAM(op));
		lfoStartCount_[c] = -1;
	}
	else {
		writeRegister(0xB4 + bch(c), panFM_[c] << 6);
		for (int op = 0; op < 4; ++op)
			writeRegister(0x60 + bch(c) + OP_OFFSET[op], envFM_[c]->getParameterValue(paramDR(op)));
	}
}

void OPNAController::checkLFOUsedByInstrument()
{
	// The LFO is shared, so a single channel that still uses it keeps it running.
	for (const auto& inst : refInstFM_)
		if (inst && inst->getLFOEnabled()) return;
	// lfoFreq_ is -1 while the LFO is off, which saves a repeated write.
	if (lfoFreq_ != -1) {
		lfoFreq_ = -1;
		writeRegister(0x22, 0);
	}
}

void OPNAController::updateInstrumentFMLFOParameter(int lfoNum, FMLFOParameter param)
{
	Lock lock(stateMutex_);
	for (size_t c = 0; c < 6; ++c) {
		const auto& inst = refInstFM_[c];
		if (inst && inst->getLFOEnabled() && inst->getLFONumber() == lfoNum) writeFMLFORegister(c, param);
	}
}

// Notes that this record has been seen in the current tick, without counting down. Key-on uses it
// so that the tick which starts the delay is not taken off it.
void OPNAController::markLFOTick(int ch)
{
	uint16_t& seen = lfoTickRecords_[fm_[static_cast<size_t>(ch)].chipCh];
	const uint16_t bit = static_cast<uint16_t>(1u << ch);
	if (seen & bit) seen = 0;  // this record comes round again: a new tick
	seen |= bit;
}

// Four records may share one delay, yet it must drop once per tick and not once per record. Only
// the first record seen in a tick counts. If record 2 starts a delay of 2, records 6, 7 and 8
// leave it alone; when record 2 returns, the set is cleared and the delay becomes 1.
void OPNAController::countDownLFOStart(int ch)
{
	const size_t c = fm_[static_cast<size_t>(ch)].chipCh;
	uint16_t& seen = lfoTickRecords_[c];
	const uint16_t bit = static_cast<uint16_t>(1u << ch);
	if (seen & bit) seen = 0;
	const bool firstInTick = seen == 0;
	seen |= bit;
	if (!firstInTick) return;
	if (lfoStartCount_[c] > 0) {
		--lfoStartCount_[c];
		// Called on each step: above zero it keeps the modulation out, and at zero it writes the
		// LFO settings and ends the countdown.
		writeFMLFOAllRegisters(c);
	}
}

/********** Pan **********/
void OPNAController::writePanFM(int ch, int pan)
{
	const size_t c = fm_[static_cast<size_t>(ch)].chipCh;
	if (pan == panFM_[c]) return;
	panFM_[c] = static_cast<uint8_t>(pan & 3);
	int v = panFM_[c] << 6;
	const auto& inst = refInstFM_[c];
	// The sensitivities sit in the same register and would be cleared by writing the pan alone.
	if (inst && inst->getLFOEnabled())
		v |= inst->getLFOParameter(FMLFOParameter::AMS) << 4 | inst->getLFOParameter(FMLFOParameter::PMS);
	writeRegister(0xB4 + bch(c), v);
}

/********** Envelope reset and mute **********/
void OPNAController::writeReleaseRatesFM(size_t c, int opType, bool fromEnvelope)
{
	for (int op = 0; op < 4; ++op) {
		// Type 0 selects all four operators, 1 to 4 a single one.
		if (opType != 0 && op != opType - 1) continue;
		if (fromEnvelope) {
			writeFMEnveropeParameterToRegister(c, paramRR(op), envFM_[c]->getParameterValue(paramRR(op)));
		}
		else {
			// Fast release without touching the stored rate.
			writeRegister(0x80 + bch(c) + OP_OFFSET[op], envFM_[c]->getParameterValue(paramOf(op, SL)) << 4 | 15);
		}
	}
}

void OPNAController::resetFMChannelEnvelope(int ch)
{
	Lock lock(stateMutex_);
	// The key-off comes first, so the fast release then applies to a note that is already ending.
	keyOffFMImpl(ch, false);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.hasReset = true;
	// On the shared channel only this record's operator is released fast; the other tracks keep
	// sounding.
	const bool ownOp = mode_ == SongType::FM3chExpanded && f.chipCh == 2;
	writeReleaseRatesFM(f.chipCh, ownOp ? fm3OpNumOfRecord(ch) + 1 : 0, false);
}

void OPNAController::restoreFMEnvelopeFromReset(int ch)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	const auto& inst = refInstFM_[c];
	// Does nothing unless resetFMChannelEnvelope ran before, so it can be called for any
	// instrument change. The rate comes from the instrument and not from the stored envelope.
	if (!f.hasReset || !inst) return;
	f.hasReset = false;
	int opType = 0;
	if (mode_ == SongType::FM3chExpanded) opType = c == 2 ? fm3OpNumOfRecord(ch) + 1 : 0;
	else if (mode_ != SongType::Standard) return;
	for (int op = 0; op < 4; ++op) {
		if (opType != 0 && op != opType - 1) continue;
		writeFMEnveropeParameterToRegister(c, paramRR(op), inst->getEnvelopeParameter(paramRR(op)));
	}
}

bool OPNAController::isMuteFM(int ch) const
{
	Lock lock(stateMutex_);
	return fm_[static_cast<size_t>(ch)].isMute;
}

void OPNAController::setMuteFMState(int ch, bool isMute)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// The flag is set before the reset, so the key-off inside it skips the sequence passes and
	// only silences the note. The reset takes the same lock again, so the mutex has to allow
	// nested locking by one thread.
	f.isMute = isMute;
	if (isMute) resetFMChannelEnvelope(ch);
	else writeReleaseRatesFM(f.chipCh, static_cast<int>(f.opType), true);
}

/********** Key on and off **********/
uint8_t OPNAController::fm3KeyMask() const
{
	// The chip takes all four operator bits in one write, so the keys of all four records are
	// collected each time. Disabled operators are masked out.
	uint8_t m = 0;
	for (int op = 0; op < 4; ++op)
		if (fm_[static_cast<size_t>(FM3_OP_NUM_TO_CH[op])].isKeyOn) m |= static_cast<uint8_t>(1 << op);
	return m & fmOpEnables_[2];
}

void OPNAController::writeKeyOnFM(int ch, bool wasKeyOn)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	const uint8_t k = FM_KEYOFF_MASK[c];
	switch (mode_) {
	case SongType::FM3chExpanded:
		if (c == 2) {
			// Set before the mask is built, so that the mask includes this record.
			f.isKeyOn = true;
			const uint8_t m = fm3KeyMask();
			// An envelope restarts only on a change from off to on. Only this record's bit is
			// dropped first: with all four keys on, record 6 writes 0xD2 and then 0xF2, and the
			// other three notes continue.
			if (wasKeyOn) writeRegister(0x28, (fm3KeyOffMaskOfRecord(ch) & m) << 4 | 2);
			writeRegister(0x28, m << 4 | 2);
			break;
		}
		[[fallthrough]];
	case SongType::Standard:
		// The same off and on step for a whole channel. Channel 1 with all operators enabled gets
		// 0x01 and then 0xF1.
		if (wasKeyOn) writeRegister(0x28, k);
		f.isKeyOn = true;
		writeRegister(0x28, fmOpEnables_[c] << 4 | k);
		break;
	default:
		break;
	}
}

void OPNAController::keyOnFM(int ch, const Note& note, bool isJam)
{
	Lock lock(stateMutex_);
	keyOnFMImpl(ch, note, isJam);
}

void OPNAController::keyOnFMImpl(int ch, const Note& note, bool isJam)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// A muted record ignores the note completely, so it does not enter the echo buffer either.
	if (f.isMute) return;
	opna_->useSecondQueue = isJam;

	f.echoBuf.push(note);
	const bool isGlide = f.isTonePortamento && f.hasKeyOnBefore;
	if (isGlide) {
		// The sums are about to be zeroed, so they move into the base note and the glide begins at
		// the pitch now sounding.
		f.baseNote.addPitch(f.transpose + f.sumNoteSld);
	}
	else {
		f.baseNote = note;
		f.isNoteUnset = false;
		f.sumPitch = 0;
		f.sumVolSld = 0;
	}
	// Unlike the base note reset above, this happens for a glide as well: a one-shot volume lasts
	// for one note only.
	if (f.oneshotVolume != -1) {
		f.oneshotVolume = -1;
		f.xVolSldSum = 0;
		if (refInstFM_[f.chipCh]) updateFMVolume(ch);
	}
	if (f.nsIt && f.nsIt.hasStarted()) f.nsIt.reset();
	f.needToneSet = true;
	f.sumNoteSld = 0;
	f.transpose = 0;

	// Runs before the key is pressed, so the note begins with its own pitch, levels and pan.
	setFrontFMSequences(ch);
	f.skipNextTick = isJam;

	// A glide keeps the sounding note; after a key-off there is none, so the glide keys on.
	if (!isGlide || !f.isKeyOn) writeKeyOnFM(ch, f.isKeyOn);

	f.hasKeyOnBefore = true;
	opna_->useSecondQueue = false;
}

void OPNAController::keyOnFM(int ch, int echoBufIdx)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	if (echoBufIdx >= 0 && f.echoBuf.size() > static_cast<size_t>(echoBufIdx)) {
		// A copy is taken because the key-on pushes into the buffer this note comes from.
		const Note note = f.echoBuf.at(static_cast<size_t>(echoBufIdx));
		keyOnFMImpl(ch, note, false);
	}
	else {
		tickFMRecord(ch);
	}
}

void OPNAController::keyOffFM(int ch, bool isJam)
{
	Lock lock(stateMutex_);
	keyOffFMImpl(ch, isJam);
}

void OPNAController::keyOffFMImpl(int ch, bool isJam)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// With no key down the call still stands for a tick, so effects and sequences keep moving.
	if (!f.isKeyOn) {
		tickFMRecord(ch);
		return;
	}
	opna_->useSecondQueue = isJam;
	releaseStartFMSequences(ch);
	f.skipNextTick = isJam;
	// Cleared before the key register is written, since fm3KeyMask reads it to leave this operator
	// out.
	f.isKeyOn = false;
	const size_t c = f.chipCh;
	switch (mode_) {
	case SongType::FM3chExpanded:
		if (c == 2) {
			writeRegister(0x28, fm3KeyMask() << 4 | 2);
			break;
		}
		[[fallthrough]];
	case SongType::Standard:
		writeRegister(0x28, FM_KEYOFF_MASK[c]);
		break;
	default:
		break;
	}
	opna_->useSecondQueue = false;
}

void OPNAController::retriggerKeyOnFM(int ch, int volumeDiff)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	if (!f.isKeyOn || f.isMute) return;
	if (volumeDiff) {
		// Repeated retriggers build on the one-shot volume: 20 with a change of 4 gives 24, then
		// 28. The limits are those of the 7-bit TL.
		f.oneshotVolume = clampTo(volumeDiff + (f.oneshotVolume == -1 ? f.volume : f.oneshotVolume), 0, 127);
		f.xVolSldSum = 0;
		if (refInstFM_[f.chipCh]) updateFMVolume(ch);
	}
	setFrontFMSequences(ch);
	writeKeyOnFM(ch, true);
}

void OPNAController::tickFMRecord(int ch)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// A jam note or jam key-off already ran its pass, so one tick is left out to keep the
	// sequences from advancing twice.
	if (f.skipNextTick) {
		f.skipNextTick = false;
		return;
	}
	tickEventFM(ch);
}

/********** Sequence passes **********/
void OPNAController::setFrontFMSequences(int ch)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	if (f.isMute) return;
	const size_t c = f.chipCh;
	const auto& inst = refInstFM_[c];
	markLFOTick(ch);
	if (inst && inst->getLFOEnabled()) {
		// Each key-on restarts the delay. With a count of 0 the LFO settings are written at once
		// by the next line.
		lfoStartCount_[c] = inst->getLFOParameter(FMLFOParameter::COUNT);
		writeFMLFOAllRegisters(c);
	}
	else {
		lfoStartCount_[c] = -1;
	}
	runFMPass(ch, 1);
}

void OPNAController::releaseStartFMSequences(int ch)
{
	if (fm_[static_cast<size_t>(ch)].isMute) return;
	// The release takes the place of this tick, so it counts towards the LFO delay as well.
	countDownLFOStart(ch);
	runFMPass(ch, 2);
}

void OPNAController::tickEventFM(int ch)
{
	if (fm_[static_cast<size_t>(ch)].isMute) return;
	countDownLFOStart(ch);
	runFMPass(ch, 0);
}

void OPNAController::runFMPass(int ch, int type)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];

	// Operator sequences come first because they may write a new TL, and the volume effects below
	// add to the stored TL.
	checkOperatorSequenceFM(ch, type);
	if (f.xVolSldIt) f.xVolSldIt.next();
	if (f.treIt) f.treIt.step(type);
	// This sum grows without a limit of its own; the level is clamped when it is written.
	f.sumVolSld += f.volSld;
	checkVolumeEffectFM(ch);
	checkPanFM(ch, type);
	if (f.arpIt) {
		f.arpIt.step(type);
		checkRealToneByArpeggio(f.arpIt, f.echoBuf, f.baseNote, f.needToneSet);
	}
	checkPortamento(f.arpIt, f.portaSpeed, f.hasKeyOnBefore, f.isTonePortamento, f.echoBuf, f.baseNote, f.needToneSet);
	if (f.ptIt) {
		f.ptIt.step(type);
		checkRealToneByPitch(f.ptIt, f.sumPitch, f.needToneSet);
	}
	if (f.vibIt) {
		f.vibIt.step(type);
		f.needToneSet = true;
	}
	if (f.nsIt) {
		if (f.nsIt.step(type) == -1) {
			// A finished slide is removed, but the distance it covered stays in sumNoteSld until
			// the next key-on.
			f.nsIt.reset();
		}
		else {
			f.sumNoteSld += f.nsIt.data().data;
			f.needToneSet = true;
		}
	}
	// All pitch sources have moved by now, so the pitch is written at most once per pass. Key-on
	// always writes it.
	if (type == 1 || f.needToneSet) writePitchFM(ch);
}

void OPNAController::checkOperatorSequenceFM(int ch, int type)
{
	if (type < 0 || type > 2) throw std::out_of_range("The range of type is 0-2.");
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	const auto range = paramsOfOperatorType(f.opType);
	for (int p = range.first; p < range.second; ++p) {
		BaseCursor& it = opSeqItFM_[c][static_cast<size_t>(p)];
		if (!it) continue;
		// -1 means the sequence has no value for this step, so the parameter stays as it is.
		if (it.step(type) == -1) continue;
		const int v = it.data().data;
		const auto param = static_cast<P>(p);
		if (v != envFM_[c]->getParameterValue(param)) writeFMEnveropeParameterToRegister(c, param, v);
	}
}

void OPNAController::checkPanFM(int ch, int type)
{
	if (type < 0 || type > 2) throw std::out_of_range("The range of type is 0-2.");
	BaseCursor& it = panItFM_[fm_[static_cast<size_t>(ch)].chipCh];
	if (!it) return;
	if (it.step(type) != -1) writePanFM(ch, it.data().data);
}

void OPNAController::checkVolumeEffectFM(int ch)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	int a = f.xVolSldSum;
	if (f.xVolSldIt) {
		a += f.xVolSldIt.data().data;
		const int v = f.oneshotVolume == -1 ? f.volume : f.oneshotVolume;
		// The slide sum is limited so that volume plus sum stays within 0 to 127. With volume 100,
		// sum 20 and a step of 10, 130 is cut to 127 and the sum becomes 27. Without this, a slide
		// back would first have to work off the excess.
		a = clampTo(v + a, 0, 127) - v;
		const int prev = f.xVolSldSum;
		f.xVolSldSum = a;
		if (f.treIt) a += f.sumVolSld + f.treIt.data().data;
		else if (f.volSld) a += f.sumVolSld;
		else if (a == prev) return;
	}
	else {
		if (f.treIt) a += f.sumVolSld + f.treIt.data().data;
		else if (f.volSld) a += f.sumVolSld;
		else return;
	}

	const size_t c = f.chipCh;
	const EnvelopeFM& env = *envFM_[c];
	auto writeTL = [&](int op) {
		// The result goes to the register only. The stored TL stays the base, so the offset is not
		// added again on the next pass.
		const int t = clampTo(a + env.getParameterValue(paramTL(op)), 0, 127);
		writeRegister(0x40 + bch(c) + OP_OFFSET[op], t);
	};
	if (f.opType == FMOperatorType::All) {
		const int al = env.getParameterValue(P::AL) & 7;
		for (int op = 0; op < 3; ++op)
			if (IS_CARRIER[op][al]) writeTL(op);
		// Operator 3 is a carrier in every algorithm and needs no check.
		writeTL(3);
	}
	else {
		writeTL(static_cast<int>(f.opType) - 1);
	}
}

void OPNAController::writePitchFM(int ch)
{
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// Until the first key-on there is no base note to work from.
	if (f.isNoteUnset) return;
	int p = f.sumPitch;
	if (f.vibIt) p += f.vibIt.data().data;
	const int t = f.sumNoteSld + p + f.detune + f.transpose + f.baseNote.getPitch();
	Note n;
	n.evaluateState(f.baseNote.getOctave(), f.baseNote.getName(), t);
	const uint16_t w = note_utils::calculateFNumber(n.getPitchIndex(), f.fineDetune);

	int hi = 0;
	int lo = 0;
	if (mode_ == SongType::FM3chExpanded && f.chipCh == 2) {
		// In this mode each operator has its own pair of frequency registers, and the last
		// operator uses the channel's normal pair.
		switch (ch) {
		case 2: hi = 0xAD; lo = 0xA9; break;
		case 6: hi = 0xAE; lo = 0xAA; break;
		case 7: hi = 0xAC; lo = 0xA8; break;
		default: hi = 0xA6; lo = 0xA2; break;
		}
	}
	else {
		hi = 0xA4 + bch(f.chipCh);
		lo = 0xA0 + bch(f.chipCh);
	}
	// The high byte has to go first: the chip holds it back and applies both when the low byte
	// arrives.
	writeRegister(hi, w >> 8);
	writeRegister(lo, w & 0xFF);
	f.needToneSet = false;
}

/********** Effects **********/
void OPNAController::setArpeggioEffectFM(int ch, int second, int third)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	if (second || third) {
		f.arpIt = std::make_unique<ArpeggioEffectIterator>(second, third);
		f.isArpEff = true;
	}
	else {
		const auto& inst = refInstFM_[f.chipCh];
		if (inst) {
			// Ending the effect gives the arpeggio back to the instrument, with a fresh iterator.
			if (inst->getArpeggioEnabled(f.opType)) f.arpIt = inst->getArpeggioSequenceIterator(f.opType);
			else f.arpIt.reset();
		}
		f.isArpEff = false;
	}
}

void OPNAController::setPortamentoEffectFM(int ch, int change, bool isTonePortamento)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.portaSpeed = change;
	f.isTonePortamento = change != 0 && isTonePortamento;
}

void OPNAController::setVibratoEffectFM(int ch, int period, int depth)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	setWavingEffect(f.vibIt, period, depth);
}

void OPNAController::setTremoloEffectFM(int ch, int period, int depth)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	setWavingEffect(f.treIt, period, depth);
}

void OPNAController::setVolumeSlideFM(int ch, int depth, bool isUp)
{
	Lock lock(stateMutex_);
	// FM levels are attenuation, so sliding up means subtracting. The extended slide below negates
	// its factor for the same reason.
	fm_[static_cast<size_t>(ch)].volSld = isUp ? -depth : depth;
}

void OPNAController::setXVolumeSlideFM(int ch, int factor)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	if (factor) f.xVolSldIt = std::make_unique<XVolumeSlideEffectIterator>(-factor, 2);
	else f.xVolSldIt.reset();
}

void OPNAController::setDetuneFM(int ch, int pitch)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.detune = pitch;
	f.needToneSet = true;
}

void OPNAController::setFineDetuneFM(int ch, int value)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	f.fineDetune = value;
	f.needToneSet = true;
}

void OPNAController::setNoteSlideFM(int ch, int speed, int seminote)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	setNoteSlideEffect(f.nsIt, speed, seminote);
}

void OPNAController::setTransposeEffectFM(int ch, int seminote)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	// Calls add up until the next key-on clears the sum.
	f.transpose += seminote * Note::SEMITONE_PITCH;
	f.needToneSet = true;
}

void OPNAController::setPanFM(int ch, int value)
{
	Lock lock(stateMutex_);
	// The pan sequence would otherwise overwrite this value. It belongs to the chip channel, so
	// records sharing the channel lose it too.
	panItFM_[fm_[static_cast<size_t>(ch)].chipCh].reset();
	writePanFM(ch, value);
}

void OPNAController::writeFMParameterControl(int ch, FMEnvelopeParameter param, int value)
{
	const size_t c = fm_[static_cast<size_t>(ch)].chipCh;
	writeFMEnveropeParameterToRegister(c, param, value);
	// An effect takes the parameter over from its sequence, which would otherwise replace the
	// value on a later pass.
	opSeqItFM_[c][static_cast<size_t>(param)].reset();
}

void OPNAController::setFBControlFM(int ch, int value)
{
	Lock lock(stateMutex_);
	writeFMParameterControl(ch, P::FB, value);
	isFBCtrlFM_[fm_[static_cast<size_t>(ch)].chipCh] = true;
}

void OPNAController::setOperatorControlFM(int ch, int op, int offset, OperatorFlagsFM& overridden, int value)
{
	Lock lock(stateMutex_);
	if (op < 0 || op > 3) return;
	writeFMParameterControl(ch, paramOf(op, offset), value);
	// The flag tells setInstrumentFM to bring back the instrument's value when the same instrument
	// is set again.
	overridden[fm_[static_cast<size_t>(ch)].chipCh][static_cast<size_t>(op)] = true;
}

void OPNAController::setTLControlFM(int ch, int op, int value)
{
	setOperatorControlFM(ch, op, TL, isTLCtrlFM_, value);
}

void OPNAController::setMLControlFM(int ch, int op, int value)
{
	setOperatorControlFM(ch, op, ML, isMLCtrlFM_, value);
}

void OPNAController::setARControlFM(int ch, int op, int value)
{
	setOperatorControlFM(ch, op, AR, isARCtrlFM_, value);
}

void OPNAController::setDRControlFM(int ch, int op, int value)
{
	setOperatorControlFM(ch, op, DR, isDRCtrlFM_, value);
}

void OPNAController::setRRControlFM(int ch, int op, int value)
{
	setOperatorControlFM(ch, op, RR, isRRCtrlFM_, value);
}

void OPNAController::setBrightnessFM(int ch, int value)
{
	Lock lock(stateMutex_);
	const size_t c = fm_[static_cast<size_t>(ch)].chipCh;
	const int al = envFM_[c]->getParameterValue(P::AL);
	if (al < 0 || al > 7) throw std::invalid_argument("Invalid algorithm.");
	// Operators that feed a carrier directly.
	static constexpr int OPS[8][2] = {{2, -1}, {2, -1}, {0, 2}, {1, 2}, {0, 2}, {0, -1}, {0, -1}, {-1, -1}};
	for (int op : OPS[al]) {
		if (op < 0) continue;
		// Works from the present TL, so repeated calls add up. With algorithm 4, operators 0 and 2
		// change; a TL of 120 with +10 stops at 127. Algorithm 7 has no modulators, so nothing
		// happens there.
		const int t = clampTo(envFM_[c]->getParameterValue(paramTL(op)) + value, 0, 127);
		writeFMParameterControl(ch, paramTL(op), t);
		isBrightFM_[c][static_cast<size_t>(op)] = true;
	}
}

void OPNAController::haltSequencesFM(int ch)
{
	Lock lock(stateMutex_);
	FMChannel& f = fm_[static_cast<size_t>(ch)];
	const size_t c = f.chipCh;
	const auto range = paramsOfOperatorType(f.opType);
	// Only this record's own operator sequences are ended. The pan iterator below is shared by the
	// whole channel.
	for (int p = range.first; p < range.second; ++p) {
		BaseCursor& it = opSeqItFM_[c][static_cast<size_t>(p)];
		if (it) it.end();
	}
	for (BaseCursor* it : {&f.treIt, &f.arpIt, &f.ptIt, &f.vibIt, &f.nsIt, &panItFM_[c], &f.xVolSldIt})
		if (*it) it->end();
}

/********** Queries **********/
bool OPNAController::isKeyOnFM(int ch) const
{
	Lock lock(stateMutex_);
	return fm_[static_cast<size_t>(ch)].isKeyOn;
}

bool OPNAController::isTonePortamentoFM(int ch) const
{
	Lock lock(stateMutex_);
	return fm_[static_cast<size_t>(ch)].isTonePortamento;
}

bool OPNAController::enableFMEnvelopeReset(int ch) const
{
	Lock lock(stateMutex_);
	const FMChannel& f = fm_[static_cast<size_t>(ch)];
	// Before initFM has created the envelope there is no setting to go by, and the answer is true.
	return envFM_[f.chipCh] ? f.enableEnvReset : true;
}

Note OPNAController::getFMLatestNote(int ch) const
{
	Lock lock(stateMutex_);
	return fm_[static_cast<size_t>(ch)].echoBuf.latest();
}
