/*
 * Turns voices, pitches and key events into register writes, renders the chip's output into sample
 * vectors and measures those for frequency, level and single tones. The writing helpers share one
 * address mapping, so channels 0 to 5 reach either port through the same calls. The measuring
 * helpers keep no state: they take indexes into the whole vector and clamp the end to its size, so
 * the default SIZE_MAX means up to the last sample.
 */
#include "fm_test_support.h"

#include <algorithm>
#include <cmath>

namespace fm_test
{
std::vector<uint8_t> vgmFile(const std::vector<uint8_t>& commands, uint32_t clock)
{
	auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
		for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
	};
	std::vector<uint8_t> b(0x100, 0);
	b[0] = 'V';
	b[1] = 'g';
	b[2] = 'm';
	b[3] = ' ';
	put32(b, 0x08, 0x171);
	// Offsets in this header count from the field that holds them: 0x34 + 0xCC = 0x100, the first
	// byte after the header.
	put32(b, 0x34, 0x100 - 0x34);
	put32(b, 0x48, clock);
	b.insert(b.end(), commands.begin(), commands.end());
	// Filled in last because it covers the commands too.
	put32(b, 0x04, static_cast<uint32_t>(b.size() - 4));
	return b;
}

namespace
{
// The registers hold the operators in the order 1, 3, 2, 4, so operator 2 lies 8 above operator 1
// and operator 3 only 4. Operator 2 of channel index 4 at base 0x40 is 0x100 + 0x40 + 1 + 8 =
// 0x149.
constexpr int kSlotOffset[4] = {0, 8, 4, 12};

size_t clampEnd(const std::vector<int32_t>& s, size_t end)
{
	return std::min(end, s.size());
}
}

Voice singleCarrier(int op)
{
	Voice v;
	v.algorithm = 7;
	v.op[op].tl = 0;
	return v;
}

uint32_t channelAddress(int ch, uint32_t base)
{
	return (ch >= 3 ? 0x100u : 0u) + base + static_cast<uint32_t>(ch % 3);
}

uint32_t operatorAddress(int ch, int op, uint32_t base)
{
	return channelAddress(ch, base) + static_cast<uint32_t>(kSlotOffset[op]);
}

int keyCode(int ch)
{
	// Code 3 is skipped, so channel index 3 becomes 4.
	return ch < 3 ? ch : ch + 1;
}

void writeVoice(emu::Ym2608& chip, int ch, const Voice& v)
{
	// Fields are joined without masking, so a value beyond its range would spill into its
	// neighbour.
	chip.write(channelAddress(ch, 0xB0), static_cast<uint8_t>((v.feedback << 3) | v.algorithm));
	chip.write(channelAddress(ch, 0xB4), static_cast<uint8_t>(v.pan | (v.ams << 4) | v.pms));
	for (int i = 0; i < 4; ++i) {
		const OperatorVoice& o = v.op[i];
		chip.write(operatorAddress(ch, i, 0x30), static_cast<uint8_t>((o.dt << 4) | o.ml));
		chip.write(operatorAddress(ch, i, 0x40), static_cast<uint8_t>(o.tl));
		chip.write(operatorAddress(ch, i, 0x50), static_cast<uint8_t>((o.ks << 6) | o.ar));
		chip.write(operatorAddress(ch, i, 0x60), static_cast<uint8_t>((o.am ? 0x80 : 0) | o.dr));
		chip.write(operatorAddress(ch, i, 0x70), static_cast<uint8_t>(o.sr));
		chip.write(operatorAddress(ch, i, 0x80), static_cast<uint8_t>((o.sl << 4) | o.rr));
		chip.write(operatorAddress(ch, i, 0x90), static_cast<uint8_t>(o.ssgEg));
	}
}

void setFrequency(emu::Ym2608& chip, int ch, int block, int fnum)
{
	// The high byte goes first, as the low byte's write applies both. Block 5 with F-number 1800
	// gives 0x2F, then 0x08.
	chip.write(channelAddress(ch, 0xA4), static_cast<uint8_t>((block << 3) | (fnum >> 8)));
	chip.write(channelAddress(ch, 0xA0), static_cast<uint8_t>(fnum & 0xFF));
}

void keyOn(emu::Ym2608& chip, int ch, int opMask)
{
	chip.write(0x29, 0x80);  // six channels, as the program sets the chip up
	chip.write(0x28, static_cast<uint8_t>((opMask << 4) | keyCode(ch)));
}

void startNote(emu::Ym2608& chip, int ch, const Voice& v, int block, int fnum)
{
	writeVoice(chip, ch, v);
	setFrequency(chip, ch, block, fnum);
	keyOn(chip, ch);
}

void keyOff(emu::Ym2608& chip, int ch)
{
	chip.write(0x29, 0x80);
	chip.write(0x28, static_cast<uint8_t>(keyCode(ch)));
}

Stereo render(emu::Ym2608& chip, size_t n)
{
	Stereo s;
	s.left.resize(n);
	s.right.resize(n);
	chip.generateFm(s.left.data(), s.right.data(), n);
	return s;
}

std::vector<int32_t> renderLeft(emu::Ym2608& chip, size_t n)
{
	return render(chip, n).left;
}

std::vector<double> risingCrossings(const std::vector<int32_t>& s, size_t begin, size_t end)
{
	std::vector<double> t;
	end = clampEnd(s, end);
	for (size_t i = begin + 1; i < end; ++i) {
		if (s[i - 1] < 0 && s[i] >= 0) {
			const double a = s[i - 1];
			const double b = s[i];
			// The line between the two samples is solved for zero: -30 followed by 10 crosses 0.75
			// of a sample after the first.
			t.push_back(static_cast<double>(i - 1) + a / (a - b));
		}
	}
	return t;
}

double frequency(const std::vector<int32_t>& s, size_t begin, size_t end)
{
	const std::vector<double> t = risingCrossings(s, begin, end);
	if (t.size() < 2) return 0;
	// n crossings enclose n - 1 whole cycles.
	return static_cast<double>(t.size() - 1) * kRate / (t.back() - t.front());
}

int32_t peak(const std::vector<int32_t>& s, size_t begin, size_t end)
{
	int32_t p = 0;
	end = clampEnd(s, end);
	for (size_t i = begin; i < end; ++i) p = std::max(p, std::abs(s[i]));
	return p;
}

double rms(const std::vector<int32_t>& s, size_t begin, size_t end)
{
	end = clampEnd(s, end);
	if (end <= begin) return 0;
	double sum = 0;
	for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
	return std::sqrt(sum / static_cast<double>(end - begin));
}

double decibels(double ratio)
{
	return 20.0 * std::log10(ratio);
}

double toneAmplitude(const std::vector<int32_t>& s, double f, size_t begin, size_t end)
{
	end = clampEnd(s, end);
	if (end <= begin) return 0;
	const double w = 2.0 * M_PI * f / kRate;
	double re = 0;
	double im = 0;
	for (size_t i = begin; i < end; ++i) {
		re += s[i] * std::cos(w * static_cast<double>(i));
		im -= s[i] * std::sin(w * static_cast<double>(i));
	}
	// A sine of amplitude A sums to about A * n / 2, which the factor 2 / n undoes.
	return 2.0 * std::hypot(re, im) / static_cast<double>(end - begin);
}

std::vector<int32_t> envelope(const std::vector<int32_t>& s, size_t w)
{
	std::vector<int32_t> e;
	// A last window shorter than w is dropped; w must be above zero for the loop to advance.
	for (size_t i = 0; i + w <= s.size(); i += w) e.push_back(peak(s, i, i + w));
	return e;
}
}
