#pragma once

#include <optional>
#include <vector>
#include <QString>
#include "configuration/fm_envelope_text.h"

// Reading FM envelope text written for another sound driver through a configured format: the
// i-th number of the text goes to the format's i-th field.
namespace fm_envelope_text_format
{
struct Field
{
	FMEnvelopeTextType type;
	int value;
};

// Largest value of a field (DT as a register value); -1 for a value that is no field.
int maxValue(FMEnvelopeTextType type);

// The numbers of the text: an optional minus and digits; everything else separates them.
std::vector<QString> numbers(const QString& text);

// The fields to set, in the format's order, Skip fields left out; a DT of -1..-3 becomes the
// register value 5..7. Nullopt when the counts differ or any value does not fit its field
// (a number too long for an int fits nothing), so a bad text sets nothing at all.
std::optional<std::vector<Field>> read(const QString& text, const FMEnvelopeText& format);
}
