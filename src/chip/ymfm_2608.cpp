/*
 * Routes the chip's external memory accesses: rhythm reads come from the image held by
 * emu::Ym2608, while ADPCM reads and writes go to the owner's RAM. Addresses beyond either memory
 * read as 0, and writes there are dropped.
 */
#include "chip/ymfm_2608.h"
#include "chip/emu/ym2608.h"

namespace chip
{
Ymfm2608::Ymfm2608()
	: Ym2608KitAdapter(kScaling), interface_(*this)
{
}

uint8_t Ymfm2608::YmfmInterface::externalRead(AccessClass type, uint32_t address) const
{
	switch (type) {
	case AccessClass::AdpcmA:
		return (address < emu::Ym2608::rhythmRomSize()) ? emu::Ym2608::rhythmRom()[address] : 0;
	case AccessClass::AdpcmB: {
		const uint8_t* ram = owner_.adpcmRam();
		return (ram && address < owner_.adpcmRamSize()) ? ram[address] : 0;
	}
	default:
		return 0;
	}
}

void Ymfm2608::YmfmInterface::externalWrite(AccessClass type, uint32_t address, uint8_t data)
{
	if (type != AccessClass::AdpcmB) return;
	uint8_t* ram = owner_.adpcmRam();
	if (ram && address < owner_.adpcmRamSize()) ram[address] = data;
}
}
