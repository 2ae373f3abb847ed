#include "chip/emu/fm_engine.h"

#include <algorithm>

#include "chip/emu/fm_tables.h"

namespace emu
{
namespace
{
constexpr int32_t kMaxAttenuation = 0x3FF;
constexpr uint8_t kSsgAttack = 0x04;
constexpr uint32_t kLfoRestAm = 126;  // AM attenuation at LFO step 0
constexpr uint8_t kSsgAlternate = 0x02;
constexpr uint8_t kSsgHold = 0x01;

// Key code: block and the top F-number bits, as the key scaling and detune read them.
uint32_t keyCode(uint32_t block, uint32_t fnum)
{
	const uint32_t f11 = (fnum >> 10) & 1;
	const uint32_t f10 = (fnum >> 9) & 1;
	const uint32_t f9 = (fnum >> 8) & 1;
	const uint32_t f8 = (fnum >> 7) & 1;
	const uint32_t n3 = (f11 & (f10 | f9 | f8)) | ((f11 ^ 1) & f10 & f9 & f8);
	return (block << 2) | (f11 << 1) | n3;
}

// level: the operator's attenuation (10 bits) times 4, in the log-sin table's units.
inline int32_t operatorOutput(uint32_t phase, int32_t modulation, uint32_t level)
{
	const uint32_t index = ((phase >> 10) + static_cast<uint32_t>(modulation)) & 0x3FF;
	const int32_t magnitude = fm_tables::kLinear[fm_tables::kLogSinHalfWave[index & 0x1FF] + level];
	return (index & 0x200) ? -magnitude : magnitude;
}

// Level heard from an inverted SSG-EG envelope: the cycle runs over 0..0x200; above it the
// inverted level wraps round (as it does while an attack from silence is still above 0x200).
inline int32_t invertedLevel(int32_t env)
{
	return (0x200 - env) & 0x3FF;
}

// Trailing zero bits of the envelope counter: every rate whose shift is at most this steps now.
inline uint32_t counterZeros(uint32_t counter)
{
	return counter ? std::min<uint32_t>(static_cast<uint32_t>(__builtin_ctz(counter)), 12) : 12;
}
}

FmEngine::FmEngine()
{
	reset();
}

void FmEngine::reset()
{
	regs_.reset();
	channels_ = {};
	dirty_ = 0x3F;
	egDivider_ = 0;
	egCounter_ = 0;
	egZeros_ = 0;
	// The die's prescaler has counted once by the first sample after reset.
	lfoDivider_ = 1;
	lfoMask_ = fm_tables::kLfoPrescale[regs_.lfoRate()];
	lfoMaskBefore_ = 0;
	lfoCounter_ = 0;
	lfoAm_ = kLfoRestAm;
	lfoPm_ = 0;
	lateAm_ = false;
	timerA_ = 0;
	timerB_ = 0;
	timerBPrescale_ = 0;
	timerARunning_ = false;
	timerBRunning_ = false;
	status_ = 0;
	csmHold_ = 0;
	ssgOperators_ = 0;
	minShift1_ = 0;
	minShiftRest_ = 0;
	egSecondHalf_ = false;
	fnumWritten_ = 0;
	lateSteps_ = 0;
	refreshDirty();
}

void FmEngine::write(uint16_t address, uint8_t value)
{
	address &= 0x1FF;
	regs_.write(address, value);
	const uint32_t reg = address & 0xFF;
	const int port = address >> 8;
	if (reg < 0x30) {
		if (port != 0) return;  // the chip-wide registers live on port A only
		if (reg == 0x22) {
			// The prescaler still matches the constant it had on the first sample after the write.
			if (!lfoMaskBefore_) lfoMaskBefore_ = lfoMask_;
			lfoMask_ = fm_tables::kLfoPrescale[regs_.lfoRate()];
		}
		if (reg == 0x22 && !regs_.lfoEnable()) {
			// A stopped LFO rests at its first step: AM at full depth, no vibrato (its prescaler
			// runs on). Like a vibrato step, the end of the vibrato reaches the phase a sample later.
			lfoCounter_ = 0;
			lfoAm_ = kLfoRestAm;
			lfoPm_ = 0;
			for (Channel& c : channels_) applyLfo(c, false, 0xF);
		}
		else if (reg == 0x27) {
			dirty_ |= 1u << 2;
			writeTimerControl(value);
		}
		else if (reg == 0x28) {
			int ch = regs_.keyChannel();
			if (ch < 0) return;
			// Until 0x29 bit 7 selects six channels, codes 4-6 key channels 1-3 (and 4-6 keep
			// whatever state they have).
			if (ch >= 3 && !regs_.sixChannels()) ch -= 3;
			refreshDirty();
			channels_[ch].registerKeys = static_cast<uint8_t>(regs_.raw(0x28) >> 4);
			applyKeys(channels_[ch]);
		}
		return;
	}
	if (reg > 0xB6) return;
	int ch = -1;
	if (reg >= 0xA8 && reg <= 0xAE) {
		if (port == 0) ch = 2;  // FM3 special mode frequencies
	}
	else if ((reg & 3) != 3) {
		ch = port * 3 + static_cast<int>(reg & 3);
	}
	if (ch >= 0) {
		dirty_ |= 1u << ch;
		if (reg >= 0xA0) fnumWritten_ |= 1u << ch;
	}
}

void FmEngine::refreshDirty()
{
	if (!dirty_) return;
	for (int ch = 0; ch < 6; ++ch) {
		if (dirty_ & (1u << ch)) refreshChannel(ch);
	}
	dirty_ = 0;
	fnumWritten_ = 0;
}

void FmEngine::refreshChannel(int ch)
{
	Channel& c = channels_[ch];
	c.algorithm = regs_.algorithm(ch);
	c.feedback = regs_.feedback(ch);
	c.amShift = fm_tables::kAmShift[regs_.ams(ch)];
	c.pms = regs_.pms(ch);
	c.left = regs_.left(ch);
	c.right = regs_.right(ch);
	c.leftMask = c.left ? -1 : 0;
	c.rightMask = c.right ? -1 : 0;
	const bool special = ch == 2 && regs_.fm3Special();
	for (int i = 0; i < 4; ++i) {
		Operator& op = c.op[i];
		const uint32_t block = (special && i < 3) ? regs_.specialBlock(i) : regs_.block(ch);
		const uint32_t fnum = (special && i < 3) ? regs_.specialFnumber(i) : regs_.fnumber(ch);
		const uint32_t kc = keyCode(block, fnum);

		// increment = ((fnum << block) / 2 +- detune) * ML, ML 0 counting as one half
		const uint32_t dt = regs_.detune(ch, i);
		const int32_t delta = fm_tables::kDetune[dt & 3][kc];
		op.fnum = static_cast<uint16_t>(fnum);
		op.block = static_cast<uint8_t>(block);
		op.detune = (dt & 4) ? -delta : delta;
		const uint32_t ml = regs_.multiple(ch, i);
		op.multiple = static_cast<uint8_t>(ml ? ml * 2 : 1);
		op.increment = increment(op, 0);

		const uint32_t ks = kc >> (3 - regs_.keyScale(ch, i));
		auto rate = [ks](uint32_t r) { return static_cast<uint8_t>(r ? std::min<uint32_t>(63, 2 * r + ks) : 0); };
		op.rate[static_cast<int>(EgState::Attack)] = rate(regs_.attackRate(ch, i));
		op.rate[static_cast<int>(EgState::Decay)] = rate(regs_.decayRate(ch, i));
		op.rate[static_cast<int>(EgState::Sustain)] = rate(regs_.sustainRate(ch, i));
		op.rate[static_cast<int>(EgState::Release)] = rate(regs_.releaseRate(ch, i) * 2 + 1);
		op.totalLevel = regs_.totalLevel(ch, i) << 3;
		op.sustainLevel = fm_tables::sustainAttenuation(regs_.sustainLevel(ch, i));
		op.am = regs_.amEnable(ch, i);
		const uint8_t newSsg = regs_.ssgEnable(ch, i) ? regs_.ssgShape(ch, i) : 0;
		if (!newSsg && op.ssg) {
			// Leaving SSG-EG keeps the level heard.
			if (op.ssgInvert) op.env = invertedLevel(op.env);
			op.ssgInvert = false;
			op.ssgHeld = false;
		}
		op.ssg = newSsg;
		if (newSsg) ssgOperators_ |= 1u << (4 * ch + i);
		else ssgOperators_ &= ~(1u << (4 * ch + i));
		enterState(op, op.state);  // picks up new rates and sustain level
		updateEgOut(op);
	}
	if (fnumWritten_ & (1u << ch)) {
		// A new F-number reaches operator 1 of channels 5 and 6 a sample before every other
		// operator (fitted to the die's renders: s2_fm_legato_fb0-7, their notes on channels 5
		// and 6 against those on 1-4).
		applyLfo(c, true, ch >= 4 ? 0x1 : 0x0);
		lateSteps_ |= 1u << ch;
	}
	else {
		applyLfo(c, true, 0xF);
	}
}

void FmEngine::applyLateSteps()
{
	for (int ch = 0; ch < 6; ++ch) {
		if (lateSteps_ & (1u << ch)) applyLfo(channels_[ch], true, ch >= 4 ? 0xE : 0xF);
	}
	lateSteps_ = 0;
}

inline void FmEngine::applyAm(Operator& op, uint32_t amLevel)
{
	op.level = std::min<uint32_t>(kMaxAttenuation, op.egOut + (op.am ? amLevel : 0)) << 2;
}

void FmEngine::applyAm(Channel& c) const
{
	const uint32_t amLevel = lfoAm_ >> c.amShift;
	for (Operator& op : c.op) applyAm(op, amLevel);
}

void FmEngine::applyLfo(Channel& c, bool sameSample, uint32_t operators) const
{
	applyAm(c);
	const bool pm = c.pms != 0 && lfoPm_ != 0;
	const uint32_t shifts = fm_tables::kPmShifts[c.pms][lfoPm_ < 0 ? -lfoPm_ : lfoPm_];
	for (int i = 0; i < 4; ++i) {
		if (!(operators & (1u << i))) continue;
		Operator& op = c.op[i];
		const uint32_t before = c.step[i];
		uint32_t& step = c.step[i];
		step = op.increment;
		if (pm && shifts) {
			// Vibrato moves the F-number (in half units) by shifted copies of its top seven bits. The
			// chip adds the copies at PMS 7's scale and scales the sum down for PMS 6 (a half) and
			// PMS 0-5 (a quarter), truncating once, after the sum.
			const uint32_t top = op.fnum >> 4;
			const uint32_t down = fm_tables::kPmScaleDown[c.pms];
			int32_t offset = 0;
			for (uint32_t k = down; k < 8; ++k) {
				if (shifts & (1u << k)) offset += static_cast<int32_t>(top >> (k - down));
			}
			offset >>= down;
			step = increment(op, lfoPm_ < 0 ? -offset : offset);
		}
		// The chip adds an operator's step to its phase before reading it, so a new F-number
		// already moves the phase of the sample it arrives for; here the phase read next was
		// advanced by the old step, which the difference puts right. A vibrato step reaches the
		// phase a sample after the LFO steps (its AM at once).
		if (sameSample) c.phase[i] = (c.phase[i] + step - before) & 0xFFFFF;
	}
}

uint32_t FmEngine::increment(const Operator& op, int32_t pmOffset)
{
	// The F-number with the vibrato offset, in half units, shifted by the block.
	const int32_t halfFnum = 2 * static_cast<int32_t>(op.fnum) + pmOffset;
	const uint32_t base = static_cast<uint32_t>(((halfFnum << op.block) >> 2) + op.detune) & 0x1FFFF;
	return ((base * op.multiple) >> 1) & 0xFFFFF;
}

void FmEngine::updateEgOut(Operator& op)
{
	int32_t level = op.env;
	if (op.ssgInvert) level = invertedLevel(level);
	op.egOut = std::min<uint32_t>(kMaxAttenuation, static_cast<uint32_t>(level) + op.totalLevel);
}

void FmEngine::enterState(Operator& op, EgState state)
{
	enterStateOf(op, state);
	minShift1_ = std::min<uint32_t>(minShift1_, op.currentShift);
	minShiftRest_ = std::min<uint32_t>(minShiftRest_, op.currentShift);
}

void FmEngine::enterStateOf(Operator& op, EgState state)
{
	if (state == EgState::Decay && op.env >= static_cast<int32_t>(op.sustainLevel)) state = EgState::Sustain;
	op.state = state;
	op.currentRate = op.rate[static_cast<int>(state)];
	op.currentShift = fm_tables::kRateShift[op.currentRate];
}

void FmEngine::startAttack(Operator& op)
{
	enterState(op, EgState::Attack);
	if (op.currentRate >= 62) {
		op.env = 0;
		enterState(op, EgState::Decay);
	}
}

void FmEngine::applyKeys(Channel& c)
{
	const uint8_t keys = c.registerKeys | c.csmKeys;
	for (int op = 0; op < 4; ++op) {
		if (keys & (1u << op)) keyOn(c.op[op], c.phase[op], op == 0);
		else keyOff(c.op[op]);
	}
	applyAm(c);
}

void FmEngine::writeTimerControl(uint8_t value)
{
	// A started timer overflows at its first count and so loads its value (the die keys CSM
	// at once); the reset bits clear the flags.
	if ((value & 0x01) && !timerARunning_) timerA_ = 1023;
	if ((value & 0x02) && !timerBRunning_) {
		timerB_ = 255;
		timerBPrescale_ = 15;
	}
	timerARunning_ = value & 0x01;
	timerBRunning_ = value & 0x02;
	if (value & 0x10) status_ &= ~kStatusTimerA;
	if (value & 0x20) status_ &= ~kStatusTimerB;
}

void FmEngine::clockTimers()
{
	Channel& c3 = channels_[2];
	if (c3.csmKeys) {
		// The key-on of a CSM overflow is short: fitted to the die's renders, operators 1 and 2
		// see it for one sample and operators 3 and 4 for three (one envelope clock).
		static constexpr uint32_t kCsmKeySamples[4] = {1, 1, 3, 3};
		++csmHold_;
		for (int i = 0; i < 4; ++i) {
			if (csmHold_ >= kCsmKeySamples[i]) c3.csmKeys &= static_cast<uint8_t>(~(1u << i));
		}
		applyKeys(c3);
	}
	if (timerARunning_ && ++timerA_ >= 1024) {
		timerA_ = regs_.timerA();
		if (regs_.raw(0x27) & 0x04) status_ |= kStatusTimerA;
		if (regs_.csm()) {
			// CSM: each overflow of timer A keys all four operators of channel 3 on.
			c3.csmKeys = 0x0F;
			csmHold_ = 0;
			applyKeys(c3);
		}
	}
	if (timerBRunning_ && ++timerBPrescale_ >= 16) {
		timerBPrescale_ = 0;
		if (++timerB_ >= 256) {
			timerB_ = regs_.timerB();
			if (regs_.raw(0x27) & 0x08) status_ |= kStatusTimerB;
		}
	}
}

void FmEngine::keyOn(Operator& op, uint32_t& phase, bool first)
{
	if (op.keyOn) return;
	op.keyOn = true;
	// The key-on reaches the envelope a sample before the envelope's step reaches the output: a
	// release step the operator took on the sample just before the key-on (operator 1's clock, or
	// the one operators 2-4 take a sample later) is not taken, and the attack starts from the level
	// before it (fitted to the die's renders: s2_fm_modatk_rks0-3, loud modulators keyed during a
	// release, whose attacks started one release step lower on those phases).
	if ((first ? (egDivider_ == 0 && egSecondHalf_) : egDivider_ == 1) && op.currentShift <= egZeros_ &&
		op.env < kMaxAttenuation && !op.ssg) {
		op.env = std::max(0, op.env - fm_tables::kRateIncrement[op.currentRate][(egCounter_ >> op.currentShift) & 7]);
	}
	phase = 0;
	op.ssgHeld = false;
	op.ssgInvert = (op.ssg & kSsgAttack) != 0;
	startAttack(op);
	// After an instant attack the decay takes no step on the operator's first envelope clock when
	// that clock falls on the very next sample (operator 1's clock, or the one operators 2-4 take
	// a sample later): its first step comes a clock later (fitted to the die's renders:
	// s2_fm_cardecay_op1-4, fast decays keyed at twelve consecutive phases, where the early step
	// left whole notes 0.75 dB quiet).
	op.egSkip = false;
	if (op.state != EgState::Attack && (first ? egDivider_ == 2 : egSecondHalf_)) {
		uint32_t next = egCounter_ + 1;
		if ((next & 0xFFF) == 0) ++next;
		op.egSkip = op.currentShift <= (first ? counterZeros(next) : egZeros_);
	}
	updateEgOut(op);
}

void FmEngine::keyOff(Operator& op)
{
	if (!op.keyOn) return;
	op.keyOn = false;
	if (op.ssgInvert) op.env = invertedLevel(op.env);
	op.ssgInvert = false;
	op.ssgHeld = false;
	enterState(op, EgState::Release);
	updateEgOut(op);
}

void FmEngine::checkSsg(Operator& op, uint32_t& phase)
{
	// The SSG-EG looks at bit 9 of the envelope on every sample, in the attack too.
	if (op.env < 0x200) return;
	if (!op.keyOn) {
		// A release that passes 0x200 goes straight to silence.
		if (op.env < kMaxAttenuation) {
			op.env = kMaxAttenuation;
			updateEgOut(op);
		}
		return;
	}
	// End of a cycle: hold, or start the next one; turned over when alternating.
	if (op.ssg & kSsgHold) {
		if (op.ssgHeld) return;
		op.ssgHeld = true;
		if (op.ssg & kSsgAlternate) op.ssgInvert = !op.ssgInvert;
		// Held at the end of a decay: silent, or loud when inverted.
		if (op.state != EgState::Attack && !op.ssgInvert) op.env = kMaxAttenuation;
	}
	else {
		// The alternate shapes turn the level over, the others restart the phase, on every sample
		// at or above 0x200: a slow attack from there (from silence or from a release's level) does
		// so until it falls below, so its count of samples up there sets the polarity and the phase
		// of the note (fitted to the die's renders: s2_fm_ssgeg08_rise, 0a_rise and 0c_rise, keyed
		// at many envelope-clock phases and levels). A decay's cycle ends with a new attack.
		if (op.ssg & kSsgAlternate) op.ssgInvert = !op.ssgInvert;
		else phase = 0;
		if (op.state != EgState::Attack) startAttack(op);
	}
	updateEgOut(op);
}

void FmEngine::clockEnvelope(Operator& op)
{
	if (op.currentShift > egZeros_) return;
	if (op.egSkip) {
		op.egSkip = false;  // the decay's first step waits a clock (see keyOn)
		return;
	}
	// At or above 0x200 an SSG-EG decay adds nothing more (the cycle's end is up to checkSsg).
	if (op.ssg && op.env >= 0x200 && op.state != EgState::Attack && op.keyOn) return;
	int32_t inc = fm_tables::kRateIncrement[op.currentRate][(egCounter_ >> op.currentShift) & 7];
	if (op.state == EgState::Attack) {
		if (op.currentRate >= 62) op.env = 0;
		else op.env += (~op.env * inc) >> 4;
		if (op.env <= 0) {
			op.env = 0;
			enterState(op, EgState::Decay);
		}
	}
	else {
		if (op.ssg) inc *= 4;  // SSG-EG runs a cycle over half the range, four times as fast
		op.env = std::min(op.env + inc, kMaxAttenuation);
		if (op.state == EgState::Decay && op.env >= static_cast<int32_t>(op.sustainLevel)) enterState(op, EgState::Sustain);
	}
	updateEgOut(op);
}

// The chip computes the operators one after another, operator 1 of all six channels, then
// operators 3, 2 and 4, and an operator takes its modulation from what the modulating operator has
// put out by then: operator 1's output reaches operators 2 and 4 a sample late and operator 3 two
// samples late (it goes through the feedback memory first); operator 2's output reaches operators
// 3 and 4 a sample late; operator 3's reaches operator 4 on the same sample.
//
// The DAC words are summed as the operators come out: the left word gets every carrier a sample
// after it was computed, the right word operators 2 and 3 at once and operators 1 and 4 a sample
// later. Channel 6 is timed a little differently (sixth): operator 1 reaches the left word two
// samples late, and operator 2 the right word with operators 1 and 4.
template <bool sixth>
__attribute__((always_inline)) inline void FmEngine::channelOutput(Channel& c, int32_t& earlyOut, int32_t& lateOut, int32_t& c1Out, int32_t& c2Out)
{
	const int32_t o1Late = c.feedback1;   // operator 1, one sample back
	const int32_t o1Later = c.feedback2;  // and two
	const int32_t o2Late = c.output2;
	// Operator 1 modulates itself by the mean of its last two outputs.
	const int32_t fbMod = c.feedback ? (o1Late + o1Later) >> (10 - c.feedback) : 0;
	const int32_t o1 = operatorOutput(c.phase[0], fbMod, c.op[0].level);
	c.feedback2 = o1Late;
	c.feedback1 = o1;

	auto run = [&](int i, int32_t mod) { return operatorOutput(c.phase[i], mod, c.op[i].level); };
	// Each carrier reaches the sum at half its 14-bit output, with no clipping before the DAC:
	// early sums the carriers among operators 2 and 3, late those among 1 and 4 (sixth: c1, c2
	// are kept apart).
	int32_t early = 0, late = 0, c1 = 0, c2 = 0;
	int32_t o2;
	switch (c.algorithm & 7) {
	case 0: {
		o2 = run(1, o1Late >> 1);
		const int32_t o3 = run(2, o2Late >> 1);
		late = run(3, o3 >> 1) >> 1;
		break;
	}
	case 1: {
		o2 = run(1, 0);
		const int32_t o3 = run(2, (o1Later + o2Late) >> 1);
		late = run(3, o3 >> 1) >> 1;
		break;
	}
	case 2: {
		o2 = run(1, 0);
		const int32_t o3 = run(2, o2Late >> 1);
		late = run(3, (o1Late + o3) >> 1) >> 1;
		break;
	}
	case 3: {
		o2 = run(1, o1Late >> 1);
		const int32_t o3 = run(2, 0);
		late = run(3, (o2Late + o3) >> 1) >> 1;
		break;
	}
	case 4:
		o2 = run(1, o1Late >> 1);
		if (sixth) c2 = o2 >> 1;
		else early = o2 >> 1;
		late = run(3, run(2, 0) >> 1) >> 1;
		break;
	case 5:
		o2 = run(1, o1Late >> 1);
		if (sixth) c2 = o2 >> 1;
		else early = o2 >> 1;
		early += run(2, o1Later >> 1) >> 1;
		late = run(3, o1Late >> 1) >> 1;
		break;
	case 6:
		o2 = run(1, o1Late >> 1);
		if (sixth) c2 = o2 >> 1;
		else early = o2 >> 1;
		early += run(2, 0) >> 1;
		late = run(3, 0) >> 1;
		break;
	case 7:
		o2 = run(1, 0);
		if (sixth) {
			c1 = o1 >> 1;
			c2 = o2 >> 1;
		}
		else {
			early = o2 >> 1;
			late = o1 >> 1;
		}
		early += run(2, 0) >> 1;
		late += run(3, 0) >> 1;
		break;
	default:
		__builtin_unreachable();
	}
	c.output2 = o2;
	for (int i = 0; i < 4; ++i) c.phase[i] = (c.phase[i] + c.step[i]) & 0xFFFFF;

	earlyOut = early;
	lateOut = late;
	if (sixth) {
		c1Out = c1;
		c2Out = c2;
	}
}

void FmEngine::generate(int32_t& left, int32_t& right)
{
	refreshDirty();
	step(left, right);
	if (lateSteps_) applyLateSteps();
}

void FmEngine::generate(int32_t* left, int32_t* right, size_t n)
{
	refreshDirty();
	size_t i = 0;
	if (lateSteps_ && n) {
		step(left[0], right[0]);
		applyLateSteps();
		i = 1;
	}
	for (; i < n; ++i) step(left[i], right[i]);
}

// Clocks the envelopes of operators first..last (0 = operator 1) on every channel and notes the
// least step shift among them.
void FmEngine::clockEnvelopes(int first, int last, uint32_t& minShift)
{
	uint32_t least = 31;
	for (Channel& c : channels_) {
		const uint32_t amLevel = lfoAm_ >> c.amShift;
		for (int i = first; i <= last; ++i) {
			Operator& op = c.op[i];
			if (op.currentShift <= egZeros_ || op.ssg) {
				clockEnvelope(op);
				applyAm(op, amLevel);
			}
			least = std::min<uint32_t>(least, op.currentShift);
		}
	}
	minShift = least;
}

inline void FmEngine::step(int32_t& left, int32_t& right)
{
	if (timerARunning_ || timerBRunning_ || channels_[2].csmKeys) clockTimers();

	// The LFO's prescaler is a 7-bit count, once a sample from reset whether the LFO is on or
	// not, that restarts and steps the LFO when every bit of the rate's constant is set in it. A
	// new rate takes over from wherever the count stands (a count past a smaller constant runs on
	// to the next value with all of its bits), and on its first sample the old constant still
	// matches too (fitted to the die's renders: s2_fm_lforate_walk1 and walk3, where the rate
	// written at consecutive moments steps the LFO at once when the count has the bits of either).
	lfoDivider_ = (lfoDivider_ + 1) & 127;
	bool lfoStep = (lfoDivider_ & lfoMask_) == lfoMask_;
	if (lfoMaskBefore_) {
		lfoStep |= (lfoDivider_ & lfoMaskBefore_) == lfoMaskBefore_;
		lfoMaskBefore_ = 0;
	}
	if (lateAm_) {
		lateAm_ = false;
		for (Channel& c : channels_) {
			const uint32_t amLevel = lfoAm_ >> c.amShift;
			for (int i = 1; i < 4; ++i) applyAm(c.op[i], amLevel);
		}
	}
	if (lfoStep) {
		lfoDivider_ = 0;
		if (regs_.lfoEnable()) {
			const uint32_t amBefore = lfoAm_;
			lfoCounter_ = (lfoCounter_ + 1) & 127;
			// AM: triangle 126..0..126, starting at full attenuation; PM: eight steps a quarter
			// cycle, up from 0 to 7 and back, then the same downwards
			lfoAm_ = (lfoCounter_ < 64 ? 63 - lfoCounter_ : lfoCounter_ - 64) * 2;
			const int32_t step = static_cast<int32_t>((lfoCounter_ >> 2) & 7);
			switch (lfoCounter_ >> 5) {
			case 0: lfoPm_ = step; break;
			case 1: lfoPm_ = 7 - step; break;
			case 2: lfoPm_ = -step; break;
			default: lfoPm_ = step - 7; break;
			}
			// The AM step reaches operator 1 at once and operators 2-4 a sample later, as they take
			// each envelope clock (fitted to the die's renders: set 1's fm_lfo_ams1 and ams3, AM on
			// operators 1 and 3, which become sample-exact, and s2_fm_lfo_hold_a-c).
			for (Channel& c : channels_) {
				applyLfo(c, false, 0xF);
				const uint32_t amLevel = amBefore >> c.amShift;
				for (int i = 1; i < 4; ++i) applyAm(c.op[i], amLevel);
			}
			lateAm_ = lfoAm_ != amBefore;
		}
	}

	// What the DAC words get of this sample: the left word all of it a sample later (operator 1
	// of channel 6 two), the right word operators 2 and 3 now (not operator 2 of channel 6) and
	// the rest a sample later. The pan applies as a word is put out.
	int32_t l = 0;
	int32_t r = 0;
	for (int ch = 0; ch < 5; ++ch) {
		Channel& c = channels_[ch];
		int32_t early, late, unused1, unused2;
		channelOutput<false>(c, early, late, unused1, unused2);
		l += c.heldLeft & c.leftMask;
		r += (c.heldRight + early) & c.rightMask;
		c.heldLeft = early + late;
		c.heldRight = late;
	}
	Channel& c6 = channels_[5];
	int32_t early, late, c1, c2;
	channelOutput<true>(c6, early, late, c1, c2);
	l += c6.heldLeft & c6.leftMask;
	r += (c6.heldRight + early) & c6.rightMask;
	c6.heldLeft = c6.heldLeft2 + early + late + c2;
	c6.heldLeft2 = c1;
	c6.heldRight = late + c1 + c2;
	left = l;
	right = r;
	if (ssgOperators_) {
		for (Channel& c : channels_) {
			const uint32_t amLevel = lfoAm_ >> c.amShift;
			for (int i = 0; i < 4; ++i) {
				Operator& op = c.op[i];
				if (op.ssg) {
					// The SSG-EG looks at the envelope on every sample, after the sample is put out:
					// the sample on which an envelope step passes 0x200 is heard as the envelope
					// then stands (inverted, wrapped round to full level), and the cycle's end is
					// heard from the next one.
					checkSsg(op, c.phase[i]);
					applyAm(op, amLevel);
				}
			}
		}
	}

	if (egSecondHalf_) {
		egSecondHalf_ = false;
		if (egZeros_ >= minShiftRest_ || ssgOperators_) clockEnvelopes(1, 3, minShiftRest_);
	}
	if (++egDivider_ >= 3) {
		egDivider_ = 0;
		// The die's envelope counter is 12 bits wide and passes over 0 as it wraps: it counts
		// 1..4095 again and again, so every step after a wrap comes one clock sooner.
		if ((++egCounter_ & 0xFFF) == 0) ++egCounter_;
		egZeros_ = counterZeros(egCounter_);
		// Most clocks move no envelope at all: only rates whose step shift is at most egZeros_
		// step now. Computed after operator 1 of every channel, operators 3, 2 and 4 take the
		// clock a sample later.
		if (egZeros_ >= minShift1_ || ssgOperators_) clockEnvelopes(0, 0, minShift1_);
		egSecondHalf_ = true;
	}
}
}
