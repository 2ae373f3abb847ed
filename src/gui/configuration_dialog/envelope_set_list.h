#pragma once

#include <vector>
#include "configuration/fm_envelope_text.h"

// The working copy of the FM envelope text sets on the Formats page.
namespace envelope_set_list
{
// By the bytes of the names; sets of equal names keep their order, so the one
// added last stays last among its twins.
void sortByName(std::vector<FMEnvelopeText>& sets);
}
