#pragma once

#include <vector>
#include "module/song_type.h"
#include "module/track_attribute.h"

// A song's layout: its type and the attributes of its tracks in track order.
struct SongStyle
{
	SongType type;
	std::vector<TrackAttribute> trackAttribs;
};

inline bool operator==(const SongStyle& a, const SongStyle& b)
{
	return a.type == b.type && a.trackAttribs == b.trackAttribs;
}

inline bool operator!=(const SongStyle& a, const SongStyle& b)
{
	return !(a == b);
}
