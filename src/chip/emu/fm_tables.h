#pragma once
#include <array>
#include <cmath>
#include <cstdint>

// Tables of the OPN FM arithmetic, each computed from its defining formula: at compile time
// where the compiler evaluates <cmath> in constant expressions (GCC), else once at start-up.
#if defined(__clang__)
#define EMU_FM_TABLE_FUNC
#define EMU_FM_TABLE inline const
#else
#define EMU_FM_TABLE_FUNC constexpr
#define EMU_FM_TABLE inline constexpr
#endif

namespace emu::fm_tables
{
namespace detail
{
constexpr double kPi = 3.14159265358979323846;

EMU_FM_TABLE_FUNC std::array<uint16_t, 256> makeLogSin()
{
	std::array<uint16_t, 256> t{};
	// logSin[i] = round(-log2(sin((i + 0.5) / 256 * pi / 2)) * 256)   (4.8 fixed point)
	for (int i = 0; i < 256; ++i) {
		t[i] = static_cast<uint16_t>(std::lround(-std::log2(std::sin((i + 0.5) * kPi / 512.0)) * 256.0));
	}
	return t;
}

EMU_FM_TABLE_FUNC std::array<uint16_t, 256> makeExp()
{
	std::array<uint16_t, 256> t{};
	// exp[i] = round((2^(i / 256) - 1) * 1024)   (10-bit mantissa of 2^x, implicit leading 1)
	for (int i = 0; i < 256; ++i) {
		t[i] = static_cast<uint16_t>(std::lround((std::exp2(i / 256.0) - 1.0) * 1024.0));
	}
	return t;
}

// Positions (bit i = step i) of the eight-step cycle that move, by rate & 3; the step is the
// envelope counter's bits above the rate's shift. Below rate 48 the set positions step by 1
// (01010101, 01011101, 01110111, 01111111); from 48 to 59 every position steps by base and the
// set ones by 2 * base (11111111, 21112111, 21212121, 22212221: the larger steps on the counter
// values that are multiples of 4, then of 2, then all but 3 mod 4, as the die has them; measured
// on loud modulators, s2_fm_modatk_rks0-3, where a pattern one step out of phase changes the
// modulation depth of every attack and release at these rates).
constexpr uint8_t kLowRateMask[4] = {0xAA, 0xBA, 0xEE, 0xFE};
constexpr uint8_t kHighRateMask[4] = {0x00, 0x11, 0x55, 0x77};

EMU_FM_TABLE_FUNC std::array<std::array<uint8_t, 8>, 64> makeRateIncrements()
{
	std::array<std::array<uint8_t, 8>, 64> t{};
	for (int r = 0; r < 64; ++r) {
		for (int i = 0; i < 8; ++i) {
			const bool set = (r < 48 ? kLowRateMask[r & 3] : kHighRateMask[r & 3]) & (1 << i);
			if (r < 2) t[r][i] = 0;  // rates 0 and 1 never move
			else if (r >= 60) t[r][i] = 8;  // the top rates step by 8 everywhere
			else if (r < 48) t[r][i] = set ? 1 : 0;
			else {
				// inc = base * (1 + set), base = 2^((r >> 2) - 12)
				const int base = 1 << ((r >> 2) - 12);
				t[r][i] = static_cast<uint8_t>(set ? 2 * base : base);
			}
		}
	}
	return t;
}

}

EMU_FM_TABLE std::array<uint16_t, 256> kLogSin = detail::makeLogSin();
EMU_FM_TABLE std::array<uint16_t, 256> kExp = detail::makeExp();

// Levels at or above this attenuation (13 halvings) give no output.
inline constexpr uint32_t kSilentLevel = 13u << 8;

namespace detail
{
EMU_FM_TABLE_FUNC std::array<uint16_t, 512> makeHalfWave()
{
	// halfWave[i] = logSin of the half wave, the second quarter mirroring the first
	std::array<uint16_t, 512> t{};
	for (int i = 0; i < 512; ++i) t[i] = kLogSin[(i & 0x100) ? (~i & 0xFF) : (i & 0xFF)];
	return t;
}

// Every level an operator can reach (log-sin plus attenuation << 2) lies below this.
inline constexpr uint32_t kLevels = 8192;

EMU_FM_TABLE_FUNC std::array<uint16_t, kLevels> makeLinear()
{
	// linear[l] = ((exp[~l & 0xFF] | 0x400) << 2) >> (l >> 8): 2^(-l / 256) as a 13-bit magnitude,
	// 0 from kSilentLevel on
	std::array<uint16_t, kLevels> t{};
	for (uint32_t l = 0; l < kLevels; ++l) t[l] = static_cast<uint16_t>(((kExp[(l & 0xFF) ^ 0xFF] | 0x400u) << 2) >> (l >> 8));
	return t;
}
}

// Log-sin over half a wave and the level-to-magnitude conversion, the two lookups of an operator.
EMU_FM_TABLE std::array<uint16_t, 512> kLogSinHalfWave = detail::makeHalfWave();
EMU_FM_TABLE std::array<uint16_t, detail::kLevels> kLinear = detail::makeLinear();
// Envelope increment of rate r (0..63) at step (counter >> shift) & 7.
EMU_FM_TABLE std::array<std::array<uint8_t, 8>, 64> kRateIncrement = detail::makeRateIncrements();

namespace detail
{
EMU_FM_TABLE_FUNC std::array<uint8_t, 64> makeRateShift()
{
	// shift[r] = r < 48 ? 11 - r / 4 : 0: a rate steps on envelope clocks that are multiples of 2^shift
	std::array<uint8_t, 64> t{};
	for (int r = 0; r < 64; ++r) t[r] = static_cast<uint8_t>(r < 48 ? 11 - r / 4 : 0);
	return t;
}
}
EMU_FM_TABLE std::array<uint8_t, 64> kRateShift = detail::makeRateShift();
// Vibrato by PMS and vibrato step 0..7: bit k set adds the F-number's top seven bits shifted
// right by k to the F-number in half units (measured on the chip: at PMS 7 the offsets are 0, 0,
// 1/2, 3/4, 1, 1, 5/4 and 3/2 of the top bits; each PMS below 5 has its own pattern). Below PMS 7
// the chip sums the copies at a larger scale and shifts the sum down (kPmScaleDown), so the
// offset is truncated once, not copy by copy.
inline constexpr uint8_t kPmShifts[8][8] = {
	{0, 0, 0, 0, 0, 0, 0, 0},
	{0, 0, 0, 0, 0x10, 0x10, 0x10, 0x10},
	{0, 0, 0, 0x10, 0x10, 0x10, 0x08, 0x08},
	{0, 0, 0x10, 0x10, 0x08, 0x08, 0x18, 0x18},
	{0, 0, 0x10, 0x08, 0x08, 0x08, 0x18, 0x04},
	{0, 0, 0x08, 0x18, 0x04, 0x04, 0x14, 0x0C},
	{0, 0, 0x04, 0x0C, 0x02, 0x02, 0x0A, 0x06},
	{0, 0, 0x02, 0x06, 0x01, 0x01, 0x05, 0x03},
};
// By PMS, the right shift that takes the sum of the vibrato's copies to its scale (every bit of
// kPmShifts[pms] is at least this shift). Shown by set 1's fm_lfo_pms3-5 (0.99990-0.99997 with
// the copies truncated one by one, 1.000000 this way) and s2_fm_lfo_hold_b and _c, whose vibrato
// at PMS 6 drifted away from the die's.
inline constexpr uint8_t kPmScaleDown[8] = {2, 2, 2, 2, 2, 2, 1, 0};

// Detune in phase-increment units by DT & 3 and key code, as the OPN manual tabulates it;
// DT 4..7 detune downwards by the same amounts.
inline constexpr uint8_t kDetune[4][32] = {
	{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
	{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
	{1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
	{2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// The LFO prescaler's constant by LFO rate: the LFO steps when every bit of it is set in the
// prescaler's count, so every k samples at a steady rate (128 steps a cycle: 4.01, 5.63, 6.10,
// 6.47, 6.99, 9.85, 54.2 and 86.7 Hz at the 8 MHz clock).
inline constexpr uint32_t kLfoPrescale[8] = {108, 77, 71, 67, 62, 44, 8, 5};

// AM attenuation shift by AMS: off, 1.4 dB, 5.9 dB, 11.8 dB peak.
inline constexpr uint32_t kAmShift[4] = {8, 3, 1, 0};

// Envelope attenuation (10 bits, 0.09375 dB) for SL 0..15; SL 15 means the full 93 dB.
constexpr uint32_t sustainAttenuation(uint32_t sl)
{
	return (sl == 15 ? 31u : sl) << 5;
}
}
