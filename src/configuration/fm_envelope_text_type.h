#pragma once

// What one number of a pasted FM envelope text sets: Skip drops the number; then the
// algorithm, the feedback and the nine fields of each of the four operators.
enum class FMEnvelopeTextType : int
{
	Skip = 0,
	AL = 1,
	FB = 2,
	AR1, DR1, SR1, RR1, SL1, TL1, KS1, ML1, DT1,
	AR2, DR2, SR2, RR2, SL2, TL2, KS2, ML2, DT2,
	AR3, DR3, SR3, RR3, SL3, TL3, KS3, ML3, DT3,
	AR4, DR4, SR4, RR4, SL4, TL4, KS4, ML4, DT4,
};

namespace fm_envelope_text_utils
{
// Largest valid value; anything above it (or below Skip) is not a field.
constexpr int MAX_TYPE_VALUE = static_cast<int>(FMEnvelopeTextType::DT4);
}
