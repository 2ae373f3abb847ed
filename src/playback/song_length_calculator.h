#pragma once

#include <cstdint>

class Module;

// Estimates how a song plays without playing it: the steps before its loop and in the loop,
// and the seconds of one pass. Both follow the orders from order 0 with playback's rules for
// the position effects on each order's last step (several on one step apply in the order
// playback stores them: the order of their last occurrence over tracks and columns, a later
// one overriding an earlier one), and stop when an order is entered a second time.
// Holds a reference to the module, which must outlive it.
class SongLengthCalculator
{
public:
	SongLengthCalculator(Module& mod, int songNum);

	// Steps played before the loop point and steps in the loop (0 when the song ends).
	void totalStepCount(uint64_t& introSize, uint64_t& loopSize) const;
	// Seconds of one pass from order 0 until an order repeats or the song ends.
	double approximateLengthBySecond() const;

private:
	Module& module_;
	int songNum_;
};
