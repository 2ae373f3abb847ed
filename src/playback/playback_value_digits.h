#pragma once

// The digits an effect value packs: two hex digits (hi, lo), and for the letter-and-digit
// effects an id digit above two value digits (idDigit, low8).
namespace playback_digits
{
constexpr int hi(int v) noexcept { return (v >> 4) & 0x0F; }
constexpr int lo(int v) noexcept { return v & 0x0F; }
constexpr int idDigit(int v) noexcept { return (v >> 8) & 0x0F; }
constexpr int low8(int v) noexcept { return v & 0xFF; }
}
