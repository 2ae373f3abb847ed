#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "chip/emu/ym2608.h"
#include "vgm_reader.h"

// Plays the YM2608 stream of a VGM file into the kit with exact time: the writes at VGM time t
// (44100 Hz samples) apply before FM sample floor(t * clock / (144 * 44100)) and SSG sample
// floor(t * clock / (32 * 44100)). Nothing is rounded, so no error builds up over a long stream.
class VgmRenderer
{
public:
	using FmSink = std::function<void(const int32_t* left, const int32_t* right, size_t n)>;
	using SsgSink = std::function<void(const int32_t* mono, size_t n)>;

	static uint64_t fmSampleAt(uint64_t vgmSamples, uint32_t clock)
	{
		return vgmSamples * clock / (144ull * VgmReader::kSampleRate);
	}
	static uint64_t ssgSampleAt(uint64_t vgmSamples, uint32_t clock)
	{
		return vgmSamples * clock / (32ull * VgmReader::kSampleRate);
	}

	VgmRenderer(VgmReader& vgm, emu::Ym2608& chip, uint32_t clock);
	// Feed register bytes (address, then data) one per FM sample, in order and never before
	// their VGM time, as a chip on a bus takes them (a run of ADPCM-B memory bytes to 0x108
	// shares one address byte); off, every write due before a sample is written before it.
	void setBytePerSample(bool on) { bytePerSample_ = on; }
	// Runs the stream to its end or to maxVgmSamples; the SSG part is rendered only with a sink.
	// Returns false when the stream was cut at maxVgmSamples.
	bool run(const FmSink& fm, const SsgSink& ssg, uint64_t maxVgmSamples);
	uint64_t fmDone() const { return fmDone_; }
	uint64_t ssgDone() const { return ssgDone_; }

private:
	void advance(uint64_t vgmSamples, const FmSink& fm, const SsgSink& ssg);
	void advanceTo(uint64_t fmSample, uint64_t ssgSample, const FmSink& fm, const SsgSink& ssg);
	void loadAdpcmBlock(const uint8_t* block, size_t size);

	VgmReader& vgm_;
	emu::Ym2608& chip_;
	uint32_t clock_;
	uint64_t fmDone_ = 0;
	uint64_t ssgDone_ = 0;
	bool bytePerSample_ = false;
	uint64_t busFree_ = 0;  // first FM sample at which the bus takes another byte
	uint16_t latched_ = 0xFFFF;  // the address byte the chip holds (port << 8 | address)
	std::vector<int32_t> left_;
	std::vector<int32_t> right_;
};
