#pragma once

// The four instrument kinds in one include.
#include "instrument/abstract_instrument.h"
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_drumkit.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"
#include "instrument/instrument_type.h"
