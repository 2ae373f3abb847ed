#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chip/emu/adpcmb_registers.h"

namespace emu
{
// The YM2608's ADPCM-B unit: plays 4-bit ADPCM-B from its own sample RAM at
// delta-N / 65536 of the FM sample rate, and stores bytes into that RAM in
// memory-write mode.
class AdpcmBEngine
{
public:
	// Status bits as the chip reports them.
	static constexpr uint8_t STATUS_EOS = 0x04;   // end of sample reached
	static constexpr uint8_t STATUS_BRDY = 0x08;  // ready for the next data byte
	static constexpr uint8_t STATUS_BUSY = 0x20;  // playing

	explicit AdpcmBEngine(size_t ramSize);
	void reset();  // registers and playback; the RAM is kept
	void write(uint8_t reg, uint8_t value);
	uint8_t read(uint8_t reg) const;
	// Adds one sample at clock / 144.
	void generate(int32_t& left, int32_t& right);
	// Adds n samples in a row, as n calls of generate() give them.
	void add(int32_t* left, int32_t* right, size_t n);
	uint8_t* ram() { return ram_.data(); }
	size_t ramSize() const { return ram_.size(); }
	uint8_t status() const;

private:
	void step(int32_t& left, int32_t& right);
	// Adds one sample of output (before the level) at the level and to the outputs on.
	void emit(int32_t out, int32_t& left, int32_t& right);
	void writeControl(uint8_t value);
	void writeMemory(uint8_t value);
	void startPlayback();
	void restartFromStart();
	// One past the last byte of the block at address a, clipped to the RAM.
	uint64_t blockEnd(uint32_t a) const;
	uint8_t nextNibble();

	AdpcmBRegisters regs_;
	std::vector<uint8_t> ram_;

	// Memory-write state: the pointer is taken from the start register at the first
	// data byte after the mode is entered.
	bool writePointerPending_;
	uint64_t writePointer_;

	bool playing_;
	bool atEnd_;           // the last code of the stop block has been read
	uint64_t nibble_;      // read position in nibbles
	uint64_t endNibble_;   // one past the stop block, in nibbles
	uint64_t limitNibble_; // one past the limit block, in nibbles
	uint32_t position_;    // 16-bit fraction toward the next code
	bool startPending_ = false;  // the start's own sample, which puts out nothing
	uint32_t repeatSlip_ = 0;    // thirds of a sample the repeat restarts have cost, modulo one sample
	bool restartHeld_ = false;   // this restart has held its sample already
	int16_t predictor_;
	int16_t step_;
	int32_t previous_;     // the means of the last three decoded values, for interpolation
	int32_t current_;
	int32_t held_;
	int32_t lastOutput_ = 0;        // the output of the sample before, before the level
	uint8_t flags_;
};
}
