#pragma once

// Everything a sequence is made of, in one include.
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/instrument_sequence_extend_unit.h"
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_loop_root.h"
#include "instrument/instrument_sequence_property.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/loop_stack.h"
#include "instrument/sequence_iterator_interface.h"
#include "instrument/sequence_type.h"
