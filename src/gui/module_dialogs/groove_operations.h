#pragma once

#include <optional>
#include <string>
#include <vector>

// The arithmetic of the groove dialog, kept apart from the widgets. A groove
// is a list of speeds (ticks per step). The module file stores each speed and
// each groove's length in one byte, and a speed of 0 would stall playback, so
// every operation refuses (returns nothing) what would leave those bounds.
namespace groove_ops
{
constexpr int MAX_SPEED = 255;
constexpr size_t MAX_LENGTH = 255;

bool isStorable(const std::vector<int>& groove);

// Numbers separated by blanks; anything else, an empty text or a value that
// cannot be stored gives nothing.
std::optional<std::vector<int>> parse(const std::string& text);
// D speeds adding up to N, the longer ones last; nothing when N < D.
std::optional<std::vector<int>> generate(int numerator, int denominator);
// Neighbouring pairs summed; nothing for an odd length.
std::optional<std::vector<int>> shrink(const std::vector<int>& groove);
// Each speed f split into f - f/2 and f/2; nothing when a speed is 1.
std::optional<std::vector<int>> expand(const std::vector<int>& groove);
// Each speed f split into f - pad and pad; nothing when a speed is pad or less.
std::optional<std::vector<int>> pad(const std::vector<int>& groove, int amount);

// "6 6 " for the groove 6 6.
std::string toText(const std::vector<int>& groove);
// The groove as a column of "0F" speed effects in the pattern clipboard format.
std::string toPatternClipboardText(const std::vector<int>& groove);
// Mean speed (integer sum over count).
double meanSpeed(const std::vector<int>& groove);
}
