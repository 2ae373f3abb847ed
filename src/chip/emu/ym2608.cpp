#include "chip/emu/ym2608.h"

#include <algorithm>
#include <array>
#include <vector>

#include "chip/emu/adpcmb_engine.h"
#include "chip/emu/fm_engine.h"
#include "chip/emu/rhythm_engine.h"
#include "chip/emu/rhythm_rom.h"
#include "chip/emu/ssg_engine.h"

namespace emu
{
namespace
{
int32_t limit16(int32_t v)
{
	return std::clamp<int32_t>(v, -32768, 32767);
}
}

struct Ym2608::Impl
{
	Impl(uint32_t clk, size_t dramSize)
		: clock(clk), rhythm(RhythmRom::data(), RhythmRom::size()), adpcmb(dramSize)
	{
	}

	uint32_t clock;
	FmEngine fm;
	SsgEngine ssg;        // port A 0x00-0x0F
	RhythmEngine rhythm;  // port A 0x10-0x1D
	AdpcmBEngine adpcmb;  // port B 0x00-0x10; owns the ADPCM RAM

	std::array<uint8_t, 0x200> shadow{};
	std::array<uint16_t, 2> address{{0x000, 0x100}};
	uint16_t lastAddress = 0;
	// The rhythm and ADPCM-B output of the last sample, on its way to the DAC: the FM channels
	// reach their DAC words a sample after they are computed, and these parts do too.
	int32_t heldLeft = 0;
	int32_t heldRight = 0;
	// Samples made since reset, so a write can be placed within an SSG step: the FM part runs at
	// 144 master clocks a sample, the SSG at 32.
	uint64_t fmSamples = 0;
	uint64_t ssgSamples = 0;

	void reset()
	{
		shadow.fill(0);
		address = {{0x000, 0x100}};
		lastAddress = 0;
		heldLeft = 0;
		heldRight = 0;
		fmSamples = 0;
		ssgSamples = 0;
		fm.reset();
		ssg.reset();
		rhythm.reset();
		adpcmb.reset();
	}

	void write(uint16_t addr, uint8_t value)
	{
		addr &= 0x1FF;
		shadow[addr] = value;
		const uint8_t reg = addr & 0xFF;
		if (addr < 0x100) {
			if (reg < 0x10) {
				// Where the FM part has been brought past the SSG, the write comes that much into
				// the SSG's next steps.
				const int64_t ahead = static_cast<int64_t>(fmSamples * 144) - static_cast<int64_t>(ssgSamples * 32);
				ssg.write(reg, value, static_cast<uint32_t>(std::clamp<int64_t>(ahead, 0, 64)));
				return;
			}
			if (reg < 0x20) {
				rhythm.write(reg, value);
				return;
			}
		}
		else if (reg <= 0x10) {
			adpcmb.write(reg, value);
			return;
		}
		fm.write(addr, value);
	}

	uint8_t read() const
	{
		if (lastAddress < 0x10) {
			return ssg.read(static_cast<uint8_t>(lastAddress));
		}
		if (lastAddress >= 0x100 && lastAddress <= 0x110) {
			return adpcmb.read(static_cast<uint8_t>(lastAddress));
		}
		return shadow[lastAddress];
	}
};

Ym2608::Ym2608(uint32_t clock, size_t dramSize) : impl_(std::make_unique<Impl>(clock, dramSize))
{
	reset();
}

Ym2608::~Ym2608() = default;

void Ym2608::reset()
{
	impl_->reset();
}

void Ym2608::writeAddress(int port, uint8_t address)
{
	const int p = port & 1;
	impl_->address[p] = static_cast<uint16_t>((p << 8) | address);
	impl_->lastAddress = impl_->address[p];
}

void Ym2608::writeData(int port, uint8_t value)
{
	impl_->write(impl_->address[port & 1], value);
}

uint8_t Ym2608::readData() const
{
	return impl_->read();
}

uint8_t Ym2608::readStatus(int port) const
{
	const uint8_t fm = impl_->fm.status();
	return (port & 1) ? static_cast<uint8_t>(fm | (impl_->adpcmb.status() & 0x2C)) : fm;
}

void Ym2608::write(uint32_t address, uint8_t value)
{
	const int port = (address >> 8) & 1;
	writeAddress(port, static_cast<uint8_t>(address));
	writeData(port, value);
}

uint32_t Ym2608::fmRate() const
{
	return impl_->clock / 144;
}

uint32_t Ym2608::ssgRate() const
{
	return impl_->clock / 32;
}

void Ym2608::generateFm(int32_t* left, int32_t* right, size_t n)
{
	// Each part in turn over the whole block (no register changes inside it), then the DAC's
	// 16-bit limit on the sum.
	if (n == 0) return;
	impl_->fmSamples += n;
	impl_->fm.generate(left, right, n);
	// The other parts go in a sample later: what they give for this block's samples 0..n-2 is
	// added to samples 1..n-1, their last sample waits for the next block.
	left[0] += impl_->heldLeft;
	right[0] += impl_->heldRight;
	impl_->rhythm.add(left + 1, right + 1, n - 1);
	impl_->adpcmb.add(left + 1, right + 1, n - 1);
	int32_t lastLeft = 0;
	int32_t lastRight = 0;
	impl_->rhythm.add(&lastLeft, &lastRight, 1);
	impl_->adpcmb.add(&lastLeft, &lastRight, 1);
	impl_->heldLeft = lastLeft;
	impl_->heldRight = lastRight;
	for (size_t i = 0; i < n; ++i) {
		left[i] = limit16(left[i]);
		right[i] = limit16(right[i]);
	}
}

void Ym2608::generateSsg(int32_t* out, size_t n)
{
	impl_->ssgSamples += n;
	impl_->ssg.generate(out, n);
}

uint8_t* Ym2608::adpcmRam()
{
	return impl_->adpcmb.ram();
}

size_t Ym2608::adpcmRamSize() const
{
	return impl_->adpcmb.ramSize();
}

const uint8_t* Ym2608::rhythmRom()
{
	return RhythmRom::data();
}

size_t Ym2608::rhythmRomSize()
{
	return RhythmRom::size();
}
}
