#pragma once
#include <array>
#include <cstddef>
#include <unordered_map>
#include "instrument/fm_envelope_parameter.h"
#include "instrument/instrument_type.h"

namespace io
{
// The per-operator FM parameters as the file formats name them.
enum class FMOperatorParameter : int
{
	AR, DR, SR, RR, SL, TL, KS, ML, DT, SSGEG,
};

// Per operator (index 0-3 for operators 1-4): parameter to that operator's envelope parameter.
extern const std::array<std::unordered_map<FMOperatorParameter, FMEnvelopeParameter>, 4> FM_OP_PARAMS;
// The order in which native files store FM operator sequences (AL, FB, then nine per operator).
extern const std::array<FMEnvelopeParameter, 38> FM_OPSEQ_PARAMS;
// The order in which native files store per-operator arpeggios and pitches.
extern const std::array<FMOperatorType, 4> FM_OP_TYPES;
}
