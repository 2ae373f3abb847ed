#pragma once

// The chip part a track or an instrument plays on; bit values so that sets of sources are masks.
enum class SoundSource : int
{
	FM = 1,
	SSG = 2,
	RHYTHM = 4,
	ADPCM = 8,
};
