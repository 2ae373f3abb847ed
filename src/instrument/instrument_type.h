#pragma once

enum class InstrumentType : int
{
	FM = 0,
	SSG = 1,
	ADPCM = 2,
	Drumkit = 3,
};

// Which operators a per-operator FM setting applies to; the single operators matter when FM3 is split.
enum class FMOperatorType : int
{
	All = 0,
	Op1 = 1,
	Op2 = 2,
	Op3 = 3,
	Op4 = 4,
};
