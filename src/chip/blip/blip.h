#pragma once
#include <cstddef>
#include <cstdint>
#include "chip/blip/buffer.h"

// Plain-function face of the band-limited step buffer, the calls the chip's resampler makes.
namespace blip
{
Buffer* create(size_t sampleCount);
void destroy(Buffer* buffer);
void clear(Buffer* buffer);
void setRates(Buffer* buffer, double clockRate, double sampleRate);
void addDelta(Buffer* buffer, unsigned int time, int delta);
void addDeltaFast(Buffer* buffer, unsigned int time, int delta);
void endFrame(Buffer* buffer, unsigned int clocks);
int samplesAvail(const Buffer* buffer);
// Negative when the request cannot be met (too many samples at once, rates unset).
int clocksNeeded(const Buffer* buffer, int sampleCount);
int readSamples(Buffer* buffer, short* out, int count, int stereo);
}
