#pragma once

// Keys that play live notes: two rows of 15 computer keys, the second an octave above the
// first (each row C to B, then the next C, C sharp and D), and one key for MIDI notes.
enum class JamKey : int
{
	LowC, LowCS, LowD, LowDS, LowE, LowF, LowFS, LowG, LowGS, LowA, LowAS, LowB,
	LowHighC, LowHighCS, LowHighD,
	HighC, HighCS, HighD, HighDS, HighE, HighF, HighFS, HighG, HighGS, HighA, HighAS, HighB,
	HighHighC, HighHighCS, HighHighD,
	Midi
};
