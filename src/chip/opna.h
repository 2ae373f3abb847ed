#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include "chip/chip.h"
#include "chip/opna_emulator.h"
#include "chip/real_chip_interface_generator_func.h"
#include "chip/real_chip_interface_type.h"
#include "chip/register_write_queue.h"

class SimpleRealChipInterface;

namespace chip
{
class Ym2608Interface;

// The YM2608 as the playback engine sees it. In wait mode register writes are queued and
// applied while rendering, one per FM sample (four for register 0x10), so a tick's writes
// spread over the first samples after it; immediate mode applies each write at once.
class OPNA final : public Chip
{
public:
	// Writes each queue holds before the oldest is applied at once to make room.
	static constexpr size_t kQueueCapacity = 1 << 15;

	OPNA(OpnaEmulator emulator, int clock, int rate, size_t maxDuration, size_t dramSize,
		 std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		 std::shared_ptr<AbstractRegisterWriteLogger> logger);
	// With a core adapter made by the caller (no line is printed; null takes the default core).
	OPNA(std::unique_ptr<Ym2608Interface> core, int clock, int rate, size_t maxDuration, size_t dramSize,
		 std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		 std::shared_ptr<AbstractRegisterWriteLogger> logger);
	~OPNA() override;

	void setRegister(uint32_t address, uint8_t value) override;
	uint8_t getRegister(uint32_t address) const override;
	bool mix(int16_t* stream, size_t nSamples) override;

	void setImmediateWriteMode(bool enabled);
	bool isImmediateWriteMode() const;
	void setVolumeFM(double dB);
	void setVolumeSSG(double dB);
	double getVolumeFM() const;
	double getVolumeSSG() const;
	void setFmResampler(std::unique_ptr<AbstractResampler> resampler);
	void setSsgResampler(std::unique_ptr<AbstractResampler> resampler);
	size_t getDRAMSize() const;

	RealChipInterfaceType getRealChipInterfaceType() const;
	bool hasConnectedToRealChip() const;
	// Takes ownership of generator (may be null).
	void connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* generator);

	// When true, queued writes go to the priority queue, applied before the normal one.
	std::atomic<bool> useSecondQueue{false};

	// Live chips; the next one's id.
	static int count();

protected:
	void resetSpecific() override;

	void enqueueData(uint32_t address, uint8_t value);
	void writeDataImmediately(uint32_t address, uint8_t value);
	// Applies the next queued write; its cost in FM samples, 0 when nothing is queued.
	size_t dequeueData();
	void flushWait(size_t fmTarget, size_t& fmPos, size_t ssgTarget2, size_t& ssgPos2);
	bool storeBufferForWait(size_t nSamples, size_t& intrSizeFm, size_t& intrSizeSsg);
	bool storeBufferForImmediate(size_t nSamples, size_t& intrSizeFm, size_t& intrSizeSsg);

private:
	struct Fields
	{
	};
	OPNA(Fields, int clock, int rate, size_t maxDuration, size_t dramSize,
		 std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		 std::shared_ptr<AbstractRegisterWriteLogger> logger);

	struct WriteMode
	{
		void (OPNA::*write)(uint32_t, uint8_t);
		bool (OPNA::*store)(size_t, size_t&, size_t&);
	};

	static int count_;

	std::unique_ptr<Ym2608Interface> core_;
	double volumeFmDb_ = 0.0;
	double volumeSsgDb_ = 0.0;
	size_t dramSize_;
	std::unique_ptr<SimpleRealChipInterface> realChip_;
	RegisterWriteQueue queue_[2];
	size_t waitFm_ = 0;
	size_t waitSsg_ = 0;  // in half SSG samples
	int64_t ssgWaitFactor_ = 0;
	const WriteMode writeModes_[2];
	std::atomic<const WriteMode*> writeMode_;

	void start(int rate, int clock, size_t dramSize);
	void setPartVolume(int part, double dB);
	void renderFm(size_t pos, size_t n);
	void renderSsg(size_t pos, size_t n);
	void applyWrite(const RegisterWrite& w);
	// Output frames one block can render within the part buffers.
	size_t maxFramesPerBlock() const;
	bool mixBlock(int16_t* stream, size_t nSamples);
};
}
