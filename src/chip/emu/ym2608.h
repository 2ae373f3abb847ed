#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace emu
{
// The whole YM2608: FM, SSG, rhythm and ADPCM-B, behind its two address/data port pairs.
class Ym2608
{
public:
	Ym2608(uint32_t clock, size_t dramSize);      // clock 7987200 in the program; dramSize 262144
	~Ym2608();
	Ym2608(const Ym2608&) = delete;
	Ym2608& operator=(const Ym2608&) = delete;
	void reset();                                 // power-on state (registers, envelopes, RAM kept)
	void writeAddress(int port, uint8_t address); // port 0 = A (regs 0x00-0xFF), 1 = B (0x100-0x1FF)
	void writeData(int port, uint8_t value);      // write to the register latched on that port
	uint8_t readData() const;                     // read back the register latched last (either port)
	// Status: bit 0 timer A, bit 1 timer B overflowed; port 1 adds ADPCM-B's end (bit 2),
	// ready (bit 3) and playing (bit 5) flags.
	uint8_t readStatus(int port) const;
	void write(uint32_t address, uint8_t value);  // convenience: bit 8 selects port B
	uint32_t fmRate() const;                      // clock / 144 (55466)
	uint32_t ssgRate() const;                     // clock / 32  (249600)
	// FM part = FM channels + rhythm + ADPCM-B, stereo, at fmRate(), at the chip's 16-bit DAC scale
	// (limited to it as the DAC limits it); never allocates.
	void generateFm(int32_t* left, int32_t* right, size_t n);
	// SSG part, mono, at ssgRate(): sum of the three channels, each 0..about 4095 at full level
	// (unipolar, as the chip's DAC gives it), so twice the value always fits in 16 bits.
	void generateSsg(int32_t* out, size_t n);
	uint8_t* adpcmRam();                          // dramSize bytes
	size_t adpcmRamSize() const;
	static const uint8_t* rhythmRom();            // 8192 bytes: the program's own synthesised drums
	static size_t rhythmRomSize();

private:
	struct Impl;  // the engines: FmEngine, SsgEngine, AdpcmBEngine, RhythmEngine
	std::unique_ptr<Impl> impl_;
};
}
