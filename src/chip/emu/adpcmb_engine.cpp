#include "chip/emu/adpcmb_engine.h"

#include <algorithm>

#include "chip/emu/ymb_codec.h"

namespace emu
{
AdpcmBEngine::AdpcmBEngine(size_t ramSize) : ram_(ramSize, 0)
{
	reset();
}

void AdpcmBEngine::reset()
{
	regs_.reset();
	// The limit starts at the top of the address space, so a writer that never sets
	// it plays and stores whole samples.
	regs_.write(0x0C, 0xFF);
	regs_.write(0x0D, 0xFF);
	writePointerPending_ = false;
	writePointer_ = 0;
	playing_ = false;
	atEnd_ = false;
	nibble_ = 0;
	endNibble_ = 0;
	limitNibble_ = 0;
	position_ = 0;
	startPending_ = false;
	predictor_ = 0;
	step_ = 127;
	previous_ = 0;
	current_ = 0;
	held_ = 0;
	lastOutput_ = 0;
	flags_ = 0;
}

void AdpcmBEngine::write(uint8_t reg, uint8_t value)
{
	reg &= 0x1F;
	if (reg > 0x10) {
		return;
	}
	switch (reg) {
	case 0x00:
		writeControl(value);
		break;
	case 0x08:
		regs_.write(reg, value);
		writeMemory(value);
		break;
	case 0x10:
		regs_.write(reg, value & 0x1F);
		if (value & 0x80) {
			flags_ = 0;
		}
		break;
	default:
		regs_.write(reg, value);
		break;
	}
}

uint8_t AdpcmBEngine::read(uint8_t reg) const
{
	reg &= 0x1F;
	return reg == 0x10 ? status() : regs_.raw(reg);
}

uint8_t AdpcmBEngine::status() const
{
	// A masked flag is never raised.
	const uint8_t masked = static_cast<uint8_t>(regs_.flagMask() & (STATUS_EOS | STATUS_BRDY));
	return static_cast<uint8_t>((flags_ & ~masked) | (playing_ ? STATUS_BUSY : 0));
}

void AdpcmBEngine::writeControl(uint8_t value)
{
	if (playing_) held_ = (lastOutput_ * static_cast<int32_t>(regs_.level())) >> 9;
	regs_.write(0x00, value);
	playing_ = false;
	if (regs_.resetBit()) held_ = 0;  // a reset silences the held value
	if (regs_.record()) {
		// Memory-write mode: the start register may still change before the first byte.
		writePointerPending_ = true;
		flags_ |= STATUS_BRDY;
		return;
	}
	// Only playback from the sample memory is emulated; CPU-fed playback stays silent.
	if (regs_.start() && regs_.externalMemory() && !regs_.resetBit()) {
		startPlayback();
	}
}

uint64_t AdpcmBEngine::blockEnd(uint32_t a) const
{
	return std::min<uint64_t>((static_cast<uint64_t>(a) + 1) << regs_.addressShift(), ram_.size());
}

void AdpcmBEngine::writeMemory(uint8_t value)
{
	if (!regs_.record() || !regs_.externalMemory()) {
		return;
	}
	if (writePointerPending_) {
		writePointer_ = static_cast<uint64_t>(regs_.startAddress()) << regs_.addressShift();
		writePointerPending_ = false;
	}
	// The stop block is the last one written; bytes past it or past the limit are dropped.
	const uint64_t end = std::min(blockEnd(regs_.stopAddress()), blockEnd(regs_.limitAddress()));
	if (writePointer_ < end) {
		ram_[writePointer_++] = value;
		flags_ |= STATUS_BRDY;
	}
	if (writePointer_ >= end) {
		flags_ |= STATUS_EOS;
	}
}

void AdpcmBEngine::restartFromStart()
{
	nibble_ = (static_cast<uint64_t>(regs_.startAddress()) << regs_.addressShift()) * 2;
	endNibble_ = blockEnd(regs_.stopAddress()) * 2;
	limitNibble_ = blockEnd(regs_.limitAddress()) * 2;
	predictor_ = 0;
	step_ = 127;
	atEnd_ = false;
}

void AdpcmBEngine::startPlayback()
{
	restartFromStart();
	// The die puts out nothing on the start's own sample, decodes the first code on the next
	// and each further one a whole code later. Fitted to the die's renders (one sample either
	// way costs s2_adpcmb_dnsteps and s2_adpcmb_fmbed 0.003 and the songs' drums 0.001).
	position_ = 0x10000 - regs_.deltaN();
	startPending_ = true;
	repeatSlip_ = 2;  // the die's first restart already holds a sample
	restartHeld_ = false;
	previous_ = 0;
	current_ = 0;
	held_ = 0;
	lastOutput_ = 0;
	playing_ = true;
}

uint8_t AdpcmBEngine::nextNibble()
{
	const uint64_t byte = nibble_ >> 1;
	const uint8_t b = byte < ram_.size() ? ram_[byte] : 0;
	const uint8_t code = (nibble_ & 1) ? (b & 0x0F) : (b >> 4);
	++nibble_;
	// The die ends a sample one byte before the end of the stop block.
	atEnd_ = nibble_ + 2 == endNibble_;
	// The address wraps to 0 at the limit block and at the end of the RAM.
	if (nibble_ == limitNibble_ || nibble_ >= 2 * static_cast<uint64_t>(ram_.size())) {
		nibble_ = 0;
	}
	return code;
}

inline void AdpcmBEngine::step(int32_t& left, int32_t& right)
{
	if (!playing_) {
		// After the end of a sample the chip keeps putting out the last value it reached.
		if (regs_.left()) left += held_;
		if (regs_.right()) right += held_;
		return;
	}
	if (startPending_) {
		startPending_ = false;
		emit(0, left, right);
		return;
	}
	position_ += regs_.deltaN();
	while (position_ >= 0x10000) {
		position_ -= 0x10000;
		if (atEnd_) {
			// The last code of the (inclusive) stop block has played.
			flags_ |= STATUS_EOS;
			if (!regs_.repeat()) {
				playing_ = false;
				held_ = (lastOutput_ * static_cast<int32_t>(regs_.level())) >> 9;
				if (regs_.left()) left += held_;
				if (regs_.right()) right += held_;
				return;
			}
			// A repeat restarts from the start register as it is now, and each loop plays exactly
			// as the first: the output starts over from 0 rather than gliding from the last value,
			// and the fraction starts over with the restart's sample counted as its first step.
			// Each restart costs the die a third of a sample; every third one (the first of them
			// included) takes a sample more, a silent one.
			if (!restartHeld_ && ++repeatSlip_ == 3) {
				repeatSlip_ = 0;
				restartHeld_ = true;
				position_ += 0x10000 - regs_.deltaN();  // come back to this restart next sample
				emit(0, left, right);
				return;
			}
			restartHeld_ = false;
			restartFromStart();
			previous_ = 0;
			current_ = 0;
			position_ = regs_.deltaN();
		}
		const int32_t before = predictor_;
		codec::ymb_step(nextNibble(), &predictor_, &step_);
		previous_ = current_;
		current_ = (before + predictor_) >> 1;
	}
	// The die interpolates, at the delta-N step, between the means of each two consecutive
	// decoded values, not between the decoded values themselves: a low-pass near the nibble
	// rate that rounds off noise and rectangles.
	lastOutput_ = previous_ + static_cast<int32_t>((static_cast<int64_t>(current_ - previous_) * position_) >> 16);
	// On the die the sample before a repeat's first code is silent (where the restart holds a
	// sample, the held one is). Fitted to the die's render of adpcmb_repeat.
	const bool restartsNext = atEnd_ && regs_.repeat() && position_ + regs_.deltaN() >= 0x10000;
	const bool holdsNext = !restartHeld_ && repeatSlip_ == 2;
	emit(restartsNext && !holdsNext ? 0 : lastOutput_, left, right);
}

inline void AdpcmBEngine::emit(int32_t out, int32_t& left, int32_t& right)
{
	// Level 255 is about full scale: a full-scale sample at level 255 nearly fills the DAC's 16 bits.
	const int32_t v = (out * static_cast<int32_t>(regs_.level())) >> 9;
	if (regs_.left()) {
		left += v;
	}
	if (regs_.right()) {
		right += v;
	}
}

void AdpcmBEngine::generate(int32_t& left, int32_t& right)
{
	step(left, right);
}

void AdpcmBEngine::add(int32_t* left, int32_t* right, size_t n)
{
	if (!playing_) {
		if (held_ == 0) return;
		const int32_t l = regs_.left() ? held_ : 0;
		const int32_t r = regs_.right() ? held_ : 0;
		for (size_t i = 0; i < n; ++i) {
			left[i] += l;
			right[i] += r;
		}
		return;
	}
	for (size_t i = 0; i < n; ++i) step(left[i], right[i]);
}
}
