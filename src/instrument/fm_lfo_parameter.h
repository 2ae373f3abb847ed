#pragma once

enum class FMLFOParameter : int
{
	FREQ,
	AMS,
	PMS,
	COUNT,  // ticks after key-on before the LFO starts
	AM1, AM2, AM3, AM4,
};
