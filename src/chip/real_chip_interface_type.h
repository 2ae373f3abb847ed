#pragma once

// Which real-chip interface board library drives a hardware YM2608.
enum class RealChipInterfaceType : int
{
	NONE = 0,
	SCCI = 1,
	C86CTL = 2,
};
