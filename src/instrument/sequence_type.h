#pragma once

// How playback reads the values of a sequence.
enum class SequenceType : int
{
	None = 0,
	Absolute = 1,
	Fixed = 2,
	Relative = 3,
};
