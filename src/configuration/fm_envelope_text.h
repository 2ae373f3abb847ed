#pragma once

#include <string>
#include <vector>
#include "configuration/fm_envelope_text_type.h"

// A named order of fields in which another sound driver writes an FM envelope as text:
// the i-th number of such a text goes to the field types[i].
struct FMEnvelopeText
{
	std::string name;
	std::vector<FMEnvelopeTextType> types;
};

inline bool operator==(const FMEnvelopeText& a, const FMEnvelopeText& b)
{
	return a.name == b.name && a.types == b.types;
}

inline bool operator!=(const FMEnvelopeText& a, const FMEnvelopeText& b)
{
	return !(a == b);
}
