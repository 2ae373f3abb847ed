#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chip/emu/ym2608.h"

// Helpers for the FM tests: voice set-up through the chip's registers, rendering and measuring.
namespace fm_test
{
constexpr uint32_t kClock = 7987200;
constexpr double kRate = kClock / 144;  // 55466 Hz as the chip's integer rate

struct OperatorVoice
{
	int dt = 0;
	int ml = 1;
	int tl = 127;
	int ks = 0;
	int ar = 31;
	bool am = false;
	int dr = 0;
	int sr = 0;
	int sl = 0;
	int rr = 15;
	int ssgEg = 0;  // register value 0x90: 0 or 8..15
};

struct Voice
{
	int algorithm = 7;
	int feedback = 0;
	OperatorVoice op[4];  // operators 1..4
	int pan = 0xC0;       // bits 7-6 of 0xB4
	int ams = 0;
	int pms = 0;
};

// A voice of algorithm 7 in which only the given operator (0..3) sounds, at TL 0.
Voice singleCarrier(int op = 3);

// Register address of channel ch (0..5) for a channel register base (0xA0, 0xB0, ...).
uint32_t channelAddress(int ch, uint32_t base);
// Register address of operator op (0..3 = operators 1..4) of channel ch.
uint32_t operatorAddress(int ch, int op, uint32_t base);
// Channel code of register 0x28 for ch 0..5.
int keyCode(int ch);

// A VGM v1.71 file with a 0x100-byte header, the YM2608 clock and the commands as given.
std::vector<uint8_t> vgmFile(const std::vector<uint8_t>& commands, uint32_t clock = kClock);

void writeVoice(emu::Ym2608& chip, int ch, const Voice& v);
void setFrequency(emu::Ym2608& chip, int ch, int block, int fnum);
void keyOn(emu::Ym2608& chip, int ch, int opMask = 0xF);
void keyOff(emu::Ym2608& chip, int ch);
// The voice written to channel ch at that pitch and keyed on.
void startNote(emu::Ym2608& chip, int ch, const Voice& v, int block, int fnum);

struct Stereo
{
	std::vector<int32_t> left;
	std::vector<int32_t> right;
};
Stereo render(emu::Ym2608& chip, size_t n);
std::vector<int32_t> renderLeft(emu::Ym2608& chip, size_t n);

// Times (in samples, interpolated) at which the signal crosses zero upwards.
std::vector<double> risingCrossings(const std::vector<int32_t>& s, size_t begin = 0, size_t end = SIZE_MAX);
// Frequency from the rising zero crossings between begin and end; 0 without two crossings.
double frequency(const std::vector<int32_t>& s, size_t begin = 0, size_t end = SIZE_MAX);
int32_t peak(const std::vector<int32_t>& s, size_t begin = 0, size_t end = SIZE_MAX);
double rms(const std::vector<int32_t>& s, size_t begin = 0, size_t end = SIZE_MAX);
double decibels(double ratio);
// Magnitude of the DFT of s[begin, end) at frequency f (Goertzel), normalised to the amplitude.
double toneAmplitude(const std::vector<int32_t>& s, double f, size_t begin = 0, size_t end = SIZE_MAX);
// Peak level per window of w samples.
std::vector<int32_t> envelope(const std::vector<int32_t>& s, size_t w);
}
