#pragma once

// The iterators that pattern effects step like instrument sequences.
#include "instrument/arpeggio_effect_iterator.h"
#include "instrument/note_slide_effect_iterator.h"
#include "instrument/waving_effect_iterator.h"
#include "instrument/x_volume_slide_effect_iterator.h"
