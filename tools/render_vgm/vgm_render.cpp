#include "vgm_render.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr size_t kBlock = 4096;

uint32_t le32(const uint8_t* p)
{
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}

VgmRenderer::VgmRenderer(VgmReader& vgm, emu::Ym2608& chip, uint32_t clock) : vgm_(vgm), chip_(chip), clock_(clock), left_(kBlock), right_(kBlock)
{
}

// A type 0x81 block: the ADPCM-B memory image's total size, the start offset of this piece,
// then its bytes. Whatever lies outside the chip's memory is dropped.
void VgmRenderer::loadAdpcmBlock(const uint8_t* block, size_t size)
{
	if (size < 8) {
		std::fprintf(stderr, "ADPCM memory block of %zu bytes is too short; skipped\n", size);
		return;
	}
	const size_t start = le32(block + 4);
	const size_t length = size - 8;
	const size_t ram = chip_.adpcmRamSize();
	if (start >= ram) return;
	const size_t n = std::min(length, ram - start);
	std::copy(block + 8, block + 8 + n, chip_.adpcmRam() + start);
	if (n < length) std::fprintf(stderr, "ADPCM memory block runs past %zu bytes; the rest is dropped\n", ram);
}

void VgmRenderer::advance(uint64_t vgmSamples, const FmSink& fm, const SsgSink& ssg)
{
	advanceTo(fmSampleAt(vgmSamples, clock_), ssgSampleAt(vgmSamples, clock_), fm, ssg);
}

void VgmRenderer::advanceTo(uint64_t target, uint64_t ssgTarget, const FmSink& fm, const SsgSink& ssg)
{
	int32_t* left = left_.data();
	int32_t* right = right_.data();
	while (fmDone_ < target) {
		const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, target - fmDone_));
		chip_.generateFm(left, right, n);
		if (fm) fm(left, right, n);
		fmDone_ += n;
	}
	if (!ssg) return;
	while (ssgDone_ < ssgTarget) {
		const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, ssgTarget - ssgDone_));
		chip_.generateSsg(left, n);
		ssg(left, n);
		ssgDone_ += n;
	}
}

bool VgmRenderer::run(const FmSink& fm, const SsgSink& ssg, uint64_t maxVgmSamples)
{
	uint64_t vgmSamples = 0;
	uint64_t pending = 0;  // waits not yet rendered: writes only need the chip brought up to date
	bool cut = false;
	for (VgmCommand c = vgm_.next(); c.kind != VgmCommand::Kind::End && !cut; c = vgm_.next()) {
		switch (c.kind) {
		case VgmCommand::Kind::Write:
			if (pending) {
				// On the bus the write's own slot brings the chip up to date; the SSG must not run
				// past the slot.
				if (!bytePerSample_) advance(vgmSamples, fm, ssg);
				pending = 0;
			}
			if (bytePerSample_) {
				// The address byte goes at the first free sample, the data byte at the next. The
				// rest of the chip (FM, timers, rhythm, ADPCM-B) takes a write three samples after
				// the address byte (an LFO rate or an F-number sooner, below), against the
				// envelope, LFO and timer clocks that run from reset.
				//
				// The chip keeps the latched address, so a run of data bytes to the ADPCM-B memory
				// port (0x108) shares one address byte, as a driver uploading sample memory writes
				// them: each byte after the first costs one slot.
				const uint16_t address = static_cast<uint16_t>((c.port << 8) | c.address);
				const bool dataOnly = address == 0x108 && latched_ == 0x108;
				latched_ = address;
				const uint64_t at = std::max(busFree_, fmSampleAt(vgmSamples, clock_)) - (dataOnly ? 1 : 0);
				busFree_ = at + 2;
				const bool toSsg = c.port == 0 && c.address < 0x10;
				if (toSsg) {
					// The SSG takes the data byte within the step it falls in: the FM part is brought
					// to the byte's sample and the SSG to the step before, and the chip places the
					// write from the two (its parts read it one or more steps on).
					advanceTo(at + 1, (at + 1) * 9 / 2 - 1, fm, ssg);
				}
				else {
					// The LFO rate reaches the LFO's prescaler with its data byte, and an F-number
					// the FM engine a sample after it (the engine times its operators from there).
					const bool lfoRate = c.port == 0 && c.address == 0x22;
					const bool fnumber = c.address >= 0xA0 && c.address <= 0xAE;
					advanceTo(lfoRate ? at + 1 : (fnumber ? at + 2 : at + 3), at * 9 / 2, fm, ssg);
				}
			}
			chip_.writeAddress(c.port, c.address);
			chip_.writeData(c.port, c.value);
			break;
		case VgmCommand::Kind::Wait:
			vgmSamples += c.samples;
			pending += c.samples;
			if (vgmSamples > maxVgmSamples) {
				vgmSamples = maxVgmSamples;
				cut = true;
			}
			break;
		case VgmCommand::Kind::DataBlock:
			if (pending) {
				advance(vgmSamples, fm, ssg);
				pending = 0;
			}
			if (c.blockType == 0x81) loadAdpcmBlock(vgm_.bytesAt(c.blockOffset), c.blockSize);
			break;
		case VgmCommand::Kind::End:
			break;
		}
	}
	advance(vgmSamples, fm, ssg);
	return !cut;
}
