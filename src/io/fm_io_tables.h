#pragma once
#include <array>
#include <cstddef>
#include "instrument/fm_envelope_parameter.h"
#include "instrument/instrument_type.h"

namespace io
{
// The per-operator FM parameters as the file formats name them.
enum class FMOperatorParameter : int
{
	AR, DR, SR, RR, SL, TL, KS, ML, DT, SSGEG,
};

// One operator's envelope parameters, looked up by the file formats' name of the parameter.
// A plain table: every FM voice a reader builds looks up forty of them.
struct OperatorParameters
{
	std::array<FMEnvelopeParameter, 10> byName;
	FMEnvelopeParameter at(FMOperatorParameter p) const { return byName.at(static_cast<std::size_t>(p)); }
};

// Per operator (index 0-3 for operators 1-4): parameter to that operator's envelope parameter.
extern const std::array<OperatorParameters, 4> FM_OP_PARAMS;
// The order in which native files store FM operator sequences (AL, FB, then nine per operator).
extern const std::array<FMEnvelopeParameter, 38> FM_OPSEQ_PARAMS;
// The order in which native files store per-operator arpeggios and pitches.
extern const std::array<FMOperatorType, 4> FM_OP_TYPES;
}
