#pragma once

// The values of one FM voice. Operator n's nine parameters lie at 2 + 9 (n - 1) + 0..8.
enum class FMEnvelopeParameter : int
{
	AL, FB,
	AR1, DR1, SR1, RR1, SL1, TL1, KS1, ML1, DT1,
	AR2, DR2, SR2, RR2, SL2, TL2, KS2, ML2, DT2,
	AR3, DR3, SR3, RR3, SL3, TL3, KS3, ML3, DT3,
	AR4, DR4, SR4, RR4, SL4, TL4, KS4, ML4, DT4,
	// SSG-type envelope of each operator, -1 = off; no operator sequence drives these.
	SSGEG1, SSGEG2, SSGEG3, SSGEG4,
};
