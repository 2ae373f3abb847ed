#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chip
{
// Records the chip's register writes, with the time between them, as the command stream of
// an exported sound file. Times are counted in samples of the export's rate.
class AbstractRegisterWriteLogger
{
public:
	// Export target: low nibble the FM chip (1 YM2608, 2 YM2612, 4 YM2203, 8 YM2610B, 0 none);
	// 0x10 or 0x20 send the SSG part to a separate PSG.
	explicit AbstractRegisterWriteLogger(int target);
	virtual ~AbstractRegisterWriteLogger();

	// address: register in bits 0-7, bit 8 set for port B.
	virtual void recordRegisterChange(uint32_t address, uint8_t value) = 0;

	void elapse(size_t count);
	// Writes the time elapsed since the last write as wait commands now, so that a caller
	// stepping tick by tick keeps the stream as getData() would, without copying it.
	void flushWait();
	// Flushes the pending wait and returns a copy of the stream.
	std::vector<uint8_t> getData();
	size_t getSampleLength() const;
	uint32_t setLoopPoint();
	uint32_t forceMoveLoopPoint();
	void clear();

protected:
	enum FmChip : int
	{
		NoFm = 0,
		Ym2608 = 1,
		Ym2612 = 2,
		Ym2203 = 4,
		Ym2610b = 8,
	};

	int target_;
	std::vector<uint8_t> data_;
	size_t wait_ = 0;
	bool isSetLoopPoint_ = false;
	uint32_t loopPoint_ = 0;
	size_t sampleLength_ = 0;

	// Writes wait_ as wait commands and sets it to 0 (through finishWait).
	virtual void setWait() = 0;

	void writePendingWait();
	void finishWait();
	int fmChip() const { return target_ & 0x0F; }
	bool hasSeparatePsg() const { return (target_ & 0x30) != 0; }
	// The port-A rules shared by the formats: true when the FM chip cannot take this write.
	bool isDroppedPortAWrite(uint8_t reg, uint8_t value) const;
	void put(uint8_t command, uint8_t reg, uint8_t value);
};
}
