#pragma once

#include <QString>
#include "module/effect.h"

// The display format and one-line description of every effect kind, for the status bar of
// the pattern editor and the effect list dialog. Formats name the id followed by x/y for a
// hex digit of the value; descriptions are translated in the context "EffectDescription".
// A type outside the enumeration (0 to 40) throws std::out_of_range.
namespace effect_desc
{
QString getEffectFormat(EffectType type);
QString getEffectDescription(EffectType type);
// "format - description", or only the description for the invalid effect (type 0).
QString getEffectFormatAndDetailString(EffectType type);
}
