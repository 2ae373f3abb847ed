/*
 * Forwards plain calls to Buffer, narrowing its wider types to int; deltas are timed from the
 * frame's start, and endFrame() makes the samples readable.
 */
#include "chip/blip/blip.h"
#include <limits>
#include <new>

namespace blip
{
Buffer* create(size_t sampleCount)
{
	return new (std::nothrow) Buffer(sampleCount);
}

void destroy(Buffer* buffer)
{
	delete buffer;
}

void clear(Buffer* buffer)
{
	buffer->clear();
}

void setRates(Buffer* buffer, double clockRate, double sampleRate)
{
	// Refused rates are not reported here; clocksNeeded() then returns -1.
	buffer->setRates(clockRate, sampleRate);
}

void addDelta(Buffer* buffer, unsigned int time, int delta)
{
	buffer->addDelta(time, delta);
}

void addDeltaFast(Buffer* buffer, unsigned int time, int delta)
{
	buffer->addDeltaFast(time, delta);
}

void endFrame(Buffer* buffer, unsigned int clocks)
{
	buffer->endFrame(clocks);
}

int samplesAvail(const Buffer* buffer)
{
	return static_cast<int>(buffer->samplesAvail());
}

int clocksNeeded(const Buffer* buffer, int sampleCount)
{
	int64_t c = buffer->clocksNeeded(sampleCount);
	// A count too large for int is reported like a request that cannot be met.
	if (c > std::numeric_limits<int>::max()) return -1;
	return static_cast<int>(c);
}

int readSamples(Buffer* buffer, short* out, int count, int stereo)
{
	// A negative count would become a huge size_t.
	if (count <= 0) return 0;
	return static_cast<int>(buffer->readSamples(out, static_cast<size_t>(count), stereo != 0));
}
}
