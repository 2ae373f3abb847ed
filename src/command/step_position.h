#pragma once

#include <stdexcept>
#include <string>
#include "module/module.h"
#include "module/step.h"

// Where a single-cell command edits: song, track (position in the song), order and step.
// The step is found again on every run, so no pointer into the module is ever kept.
struct StepPosition
{
	int song;
	int track;
	int order;
	int step;

	// std::out_of_range for any part that names nothing.
	Step& find(Module& mod) const
	{
		return mod.getSong(song).getTrack(track).getPatternFromOrderNumber(order).getStep(step);
	}

	// A step's effect slots are not range-checked, so the commands check the column first.
	static int checkedEffectColumn(int n)
	{
		if (n < 0 || n >= Step::N_EFFECT) throw std::out_of_range("Invalid effect column: " + std::to_string(n));
		return n;
	}
};

inline bool operator==(const StepPosition& a, const StepPosition& b) noexcept
{
	return a.song == b.song && a.track == b.track && a.order == b.order && a.step == b.step;
}

inline bool operator!=(const StepPosition& a, const StepPosition& b) noexcept
{
	return !(a == b);
}
