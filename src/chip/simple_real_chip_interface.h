#pragma once
#include <cstdint>
#include "chip/real_chip_interface_generator_func.h"
#include "chip/real_chip_interface_type.h"

// A real YM2608 behind an interface board; this base is the null interface that is never
// connected and ignores everything.
class SimpleRealChipInterface
{
public:
	virtual ~SimpleRealChipInterface();
	// Takes ownership of generator (may be null); true means nothing for this class.
	virtual bool createInstance(RealChipInterfaceGeneratorFunc* generator);
	virtual RealChipInterfaceType getType() const;
	virtual bool hasConnected() const;
	virtual void reset();
	// address: register in bits 0-7, bit 8 set for port B.
	virtual void setRegister(uint32_t address, uint8_t value);
	virtual void setSSGVolume(double dB);
};
