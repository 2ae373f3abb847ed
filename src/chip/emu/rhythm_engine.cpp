/*
 * Plays six ADPCM drums from the ROM and adds them to the caller's buffers. A write to register
 * 0x10 starts or stops drums; on every third output sample stepDrums() decodes one code per
 * playing drum, and mix() turns the decoder values into a held stereo pair. generate() and add()
 * share divider_, so calls to them can be interleaved without losing the phase.
 */
#include "chip/emu/rhythm_engine.h"

#include <algorithm>

#include "chip/emu/rhythm_rom.h"

namespace emu
{
namespace
{
// Output gain per 0.75 dB of attenuation in Q15: gain(a) = 32768 * 10^(-0.75 * a / 20),
// for the total attenuation (63 - total level) + (31 - instrument level), 0..94.
constexpr std::array<int32_t, 95> makeGainTable()
{
	std::array<int32_t, 95> t{};
	constexpr double RATIO = 0.9172759353897796;  // 10^(-0.75 / 20)
	double g = 32768.0;
	for (auto& e : t) {
		e = static_cast<int32_t>(g + 0.5);
		g *= RATIO;
	}
	return t;
}
constexpr std::array<int32_t, 95> GAINS = makeGainTable();
}

RhythmEngine::RhythmEngine(const uint8_t* rom, size_t romSize) : rom_(rom), romSize_(rom ? romSize : 0)
{
	reset();
}

void RhythmEngine::reset()
{
	regs_.reset();
	for (auto& d : drums_) {
		d = Drum();
		d.decoder.reset();
	}
	divider_ = 0;
	outLeft_ = 0;
	outRight_ = 0;
}

void RhythmEngine::write(uint8_t reg, uint8_t value)
{
	reg &= 0x1F;
	if (reg < 0x10 || reg > 0x1D) {
		return;
	}
	regs_.write(reg, value);
	// Level and pan changes reach the held output at once, without waiting for the next decode.
	if (reg != 0x10) {
		mix();
		return;
	}
	for (int d = 0; d < 6; ++d) {
		// Drums whose bit is clear carry on as they were.
		if (!(regs_.drumBits() & (1u << d))) {
			continue;
		}
		if (regs_.dump()) {
			drums_[d].playing = false;
		}
		else {
			keyOn(d);
		}
	}
	mix();
}

void RhythmEngine::keyOn(int drum)
{
	Drum& d = drums_[drum];
	const RhythmRom::Range r = RhythmRom::RANGES[drum];
	d.decoder.reset();
	// Two codes per byte: the snare's bytes 1536 to 2816 become nibbles 3072 to 5632.
	d.nibble = r.start * 2;
	d.end = r.end * 2;
	// A null ROM has size 0, so no drum starts and stepDrums() never reads through it.
	d.playing = r.end <= romSize_;
}

void RhythmEngine::stepDrums()
{
	for (auto& d : drums_) {
		if (!d.playing) {
			continue;
		}
		// Tested before decoding, so the last code is still heard for its full three samples.
		if (d.nibble >= d.end) {
			d.playing = false;
			d.decoder.reset();
			continue;
		}
		const uint8_t b = rom_[d.nibble >> 1];
		d.decoder.decode((d.nibble & 1) ? (b & 0x0F) : (b >> 4));
		++d.nibble;
	}
}

void RhythmEngine::mix()
{
	outLeft_ = 0;
	outRight_ = 0;
	const uint32_t totalAtt = 63 - regs_.totalLevel();
	for (int i = 0; i < 6; ++i) {
		const Drum& d = drums_[i];
		if (!d.playing) {
			continue;
		}
		const uint32_t att = totalAtt + 31 - regs_.instrumentLevel(i);
		// 12-bit drum output times 2: a drum at full level sits near one full FM channel (4094).
		const int32_t v = (d.decoder.value() * GAINS[att]) >> 14;
		outLeft_ += regs_.left(i) ? v : 0;
		outRight_ += regs_.right(i) ? v : 0;
	}
}

void RhythmEngine::add(int32_t* left, int32_t* right, size_t n)
{
	const bool anyPlaying = std::any_of(drums_.begin(), drums_.end(), [](const Drum& d) { return d.playing; });
	if (!anyPlaying && outLeft_ == 0 && outRight_ == 0) {
		// Silent and staying so: only the rhythm clock's phase moves on.
		divider_ = static_cast<uint32_t>((divider_ + n) % 3);
		return;
	}
	// The output holds for the three FM samples of each rhythm sample.
	size_t i = 0;
	while (i < n) {
		if (divider_ == 0) {
			stepDrums();
			mix();
		}
		// Stops at the next decode or the buffer's end: divider_ 1 and n 5 give runs of 2 and 3.
		const size_t run = std::min<size_t>(3 - divider_, n - i);
		for (size_t k = 0; k < run; ++k) {
			left[i + k] += outLeft_;
			right[i + k] += outRight_;
		}
		i += run;
		divider_ = static_cast<uint32_t>((divider_ + run) % 3);
	}
}

void RhythmEngine::generate(int32_t& left, int32_t& right)
{
	if (divider_ == 0) {
		stepDrums();
		mix();
	}
	divider_ = (divider_ + 1) % 3;
	left += outLeft_;
	right += outRight_;
}
}
