#pragma once

// Track layout of a song.
enum class SongType : int
{
	Standard = 0,       // 16 tracks
	FM3chExpanded = 1,  // 19 tracks: FM 3 split into one track per operator
};
