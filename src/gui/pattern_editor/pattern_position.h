#pragma once

// A place in the pattern editor. track is an index into the editor's list of visible tracks
// (not a track number), column a cell column 0-10 within the track (0 note, 1 instrument,
// 2 volume, 3/5/7/9 effect ids, 4/6/8/10 effect values). -1 means none or outside; -2 marks
// the header row (order, step) or the row-number column (track, column) in a hit test.
struct PatternPosition
{
	int track;
	int column;
	int order;
	int step;

	void set(int t, int c, int o, int s) noexcept
	{
		track = t;
		column = c;
		order = o;
		step = s;
	}
	void clear() noexcept { set(-1, -1, -1, -1); }
};

inline bool operator==(const PatternPosition& a, const PatternPosition& b) noexcept
{
	return a.track == b.track && a.column == b.column && a.order == b.order && a.step == b.step;
}

inline bool operator!=(const PatternPosition& a, const PatternPosition& b) noexcept
{
	return !(a == b);
}

inline constexpr PatternPosition NO_PATTERN_POSITION{-1, -1, -1, -1};
