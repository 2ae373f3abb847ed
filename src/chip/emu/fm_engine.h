#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/emu/fm_registers.h"

namespace emu
{
// The six FM channels of the YM2608, clocked once per output sample (clock / 144).
// Each operator has a 20-bit phase accumulator and a 10-bit envelope attenuation (0.09375 dB a
// step, 0 = loudest); the envelope is clocked every third sample as on the chip. The chip
// computes its operators one after another, and the samples on which an operator's modulation,
// envelope clock and DAC output take effect follow that order; the engine keeps those timings
// (see channelOutput), so its output matches the chip's sample by sample.
class FmEngine
{
public:
	FmEngine();
	void reset();
	// address 0x000-0x1FF; only the FM registers (0x21-0xB6 of each port) have an effect.
	void write(uint16_t address, uint8_t value);
	const FmRegisters& registers() const { return regs_; }
	// Status flags: bit 0 timer A overflowed, bit 1 timer B (each while its 0x27 enable bit is set).
	static constexpr uint8_t kStatusTimerA = 0x01;
	static constexpr uint8_t kStatusTimerB = 0x02;
	uint8_t status() const { return status_; }
	// One output sample: the channels summed and panned at the chip's DAC scale, unclipped
	// (each carrier adds half its 14-bit output; only the 16-bit DAC clips, after everything is mixed).
	void generate(int32_t& left, int32_t& right);
	// n samples in a row, as n calls of the above give them.
	void generate(int32_t* left, int32_t* right, size_t n);

private:
	enum class EgState : uint8_t
	{
		Attack,
		Decay,
		Sustain,
		Release,
	};

	struct Operator
	{
		// running state (the phase and its step are kept by the channel, see Channel::phase)
		int32_t env = 0x3FF;
		EgState state = EgState::Release;
		bool keyOn = false;
		bool ssgInvert = false;
		bool ssgHeld = false;
		bool egSkip = false;      // the next envelope clock takes no step
		// derived from the registers by refreshChannel
		uint32_t increment = 0;   // phase step without vibrato
		uint16_t fnum = 0;        // what the step is made of
		uint8_t block = 0;
		uint8_t multiple = 1;     // ML * 2, or 1 for ML 0
		int32_t detune = 0;
		uint32_t totalLevel = 0;  // TL << 3
		uint32_t sustainLevel = 0;
		uint8_t rate[4] = {};     // effective 6-bit rate per EgState
		uint8_t currentRate = 0;  // rate and step shift of the present state
		uint8_t currentShift = 11;
		uint8_t ssg = 0;          // SSG-EG bits, 0 while disabled
		bool am = false;
		uint32_t egOut = 0x3FF;   // env after SSG inversion plus TL, limited to 10 bits
		// what the sample loop reads, brought up to date at envelope clocks and LFO steps
		uint32_t level = 0x3FF << 2;   // egOut plus AM, times 4 (the log-sin table's units)
	};

	struct Channel
	{
		std::array<Operator, 4> op;
		// Each operator's 20-bit phase and its step (the increment with the vibrato applied), side
		// by side so that the four are advanced together.
		alignas(16) std::array<uint32_t, 4> phase{};
		alignas(16) std::array<uint32_t, 4> step{};
		int32_t feedback1 = 0;  // the last two outputs of operator 1
		int32_t feedback2 = 0;
		int32_t output2 = 0;    // the last output of operator 2
		// Carrier sums on their way to the DAC words, for the next sample (and the one after).
		int32_t heldLeft = 0;
		int32_t heldLeft2 = 0;
		int32_t heldRight = 0;
		uint32_t algorithm = 0;
		uint32_t feedback = 0;
		uint32_t amShift = 8;
		uint32_t pms = 0;
		bool left = true;
		bool right = true;
		int32_t leftMask = -1;   // all ones when the channel goes to that output
		int32_t rightMask = -1;
		uint8_t registerKeys = 0;  // operators keyed by 0x28
		uint8_t csmKeys = 0;       // operators keyed by a CSM overflow, for one sample
	};

	void refreshChannel(int ch);
	void refreshDirty();
	void applyKeys(Channel& c);
	void writeTimerControl(uint8_t value);
	void clockTimers();
	void keyOn(Operator& op, uint32_t& phase, bool first);  // first: operator 1
	void keyOff(Operator& op);
	void startAttack(Operator& op);
	void enterState(Operator& op, EgState state);  // and notes the state's step shift in minShift_
	static void enterStateOf(Operator& op, EgState state);
	void clockEnvelope(Operator& op);
	void checkSsg(Operator& op, uint32_t& phase);
	static void updateEgOut(Operator& op);
	static void applyAm(Operator& op, uint32_t amLevel);
	void applyAm(Channel& c) const;
	// The operators (bit per operator) take their step with the present vibrato; sameSample: the new
	// step already moves the phase of the next sample put out.
	void applyLfo(Channel& c, bool sameSample, uint32_t operators) const;
	void applyLateSteps();
	template <bool sixth>
	void channelOutput(Channel& c, int32_t& early, int32_t& late, int32_t& c1, int32_t& c2);
	void clockEnvelopes(int first, int last, uint32_t& minShift);
	void step(int32_t& left, int32_t& right);
	static uint32_t increment(const Operator& op, int32_t pmOffset);

	FmRegisters regs_;
	std::array<Channel, 6> channels_;
	uint32_t dirty_ = 0x3F;    // bit per channel whose derived values need refreshing
	uint32_t egDivider_ = 0;   // counts samples up to the envelope clock (every third)
	uint32_t egCounter_ = 0;
	uint32_t egZeros_ = 0;     // trailing zero bits of egCounter_
	uint32_t lfoDivider_ = 0;  // the LFO prescaler: counts samples from reset, the LFO on or not
	uint32_t lfoMask_ = 0;     // its constant for the present rate
	uint32_t lfoMaskBefore_ = 0;  // the constant before a rate write, for its first sample (0: none)
	uint32_t lfoCounter_ = 0;  // 7-bit LFO step
	uint32_t lfoAm_ = 0;       // 0..126 attenuation
	int32_t lfoPm_ = 0;        // vibrato step -7..7
	bool lateAm_ = false;      // operators 2-4 take the AM step on the next sample
	// Timer A counts FM samples up to 1024 from its 10-bit value; timer B counts every 16
	// samples up to 256 from its 8-bit value.
	uint32_t timerA_ = 0;
	uint32_t timerB_ = 0;
	uint32_t timerBPrescale_ = 0;
	bool timerARunning_ = false;
	bool timerBRunning_ = false;
	uint8_t status_ = 0;
	uint32_t csmHold_ = 0;  // samples since a CSM key-on
	uint32_t ssgOperators_ = 0;  // bit 4 * channel + operator: SSG-EG enabled
	// No operator's envelope steps on a clock with fewer trailing zeros: operator 1, and the
	// other three, whose envelopes are clocked a sample later.
	uint32_t minShift1_ = 0;
	uint32_t minShiftRest_ = 0;
	bool egSecondHalf_ = false;  // operators 2-4 take this envelope clock on the next sample
	uint32_t fnumWritten_ = 0;  // bit per channel: an F-number register written since the refresh
	uint32_t lateSteps_ = 0;    // bit per channel: the new steps of the later operators wait a sample
};
}
