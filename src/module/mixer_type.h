#pragma once

// How a module sets the FM and SSG output levels; the module only stores it.
enum class MixerType : int
{
	UNSPECIFIED = 0,        // the user's configured levels
	CUSTOM = 1,             // the module's own FM and SSG levels
	PC_9821_PC_9801_86 = 2, // FM 0 dB, SSG -5.5 dB
	PC_9821_SPEAK_BOARD = 3,// FM 0 dB, SSG -3 dB
	PC_88VA2 = 4,           // FM 0 dB, SSG +1.5 dB
	PC_8801_MKIISR = 5,     // FM 0 dB, SSG +2.5 dB
};
