#pragma once

#include "module/sound_source.h"

// Names a track: its position in the song, the chip part it plays on and the channel there.
// FM channels are 0-5, or 0-8 in the FM3ch-expanded layout (6-8 are operators 2-4 of FM 3);
// SSG 0-2; rhythm 0-5 (bass drum, snare, top cymbal, hi-hat, tom, rim shot); ADPCM 0.
struct TrackAttribute
{
	int number;
	SoundSource source;
	int channelInSource;
};

inline bool operator==(const TrackAttribute& a, const TrackAttribute& b) noexcept
{
	return a.number == b.number && a.source == b.source && a.channelInSource == b.channelInSource;
}

inline bool operator!=(const TrackAttribute& a, const TrackAttribute& b) noexcept
{
	return !(a == b);
}
