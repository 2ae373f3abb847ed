#pragma once

#include <optional>
#include "module/track.h"

// A pattern copied into a track's first free pattern, together with what that free pattern held
// (a free pattern may still keep steps stored past its size), so that the copy can be taken
// back exactly. When the track had no free pattern nothing was copied and nothing is restored.
struct PatternCloneRecord
{
	int copy = -1;
	std::optional<Pattern> overwritten;

	// Copies the pattern; the result's copy is the number to register (or -1 when none).
	static PatternCloneRecord clonePattern(Track& track, int pattern)
	{
		PatternCloneRecord rec;
		const int free = track.searchFirstUneditedUnusedPattern();
		if (free == -1) return rec;
		rec.overwritten = track.getPattern(free);
		rec.copy = track.clonePattern(pattern);
		return rec;
	}

	// Puts the free pattern back once no order row uses the copy any more.
	void restore(Track& track) const
	{
		if (copy == -1 || !overwritten) return;
		Pattern& p = track.getPattern(copy);
		if (p.getUsedCount() == 0) p = *overwritten;
	}
};
