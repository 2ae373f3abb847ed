/*
 * Gives the do-nothing behaviour used when no board is attached, which derived classes override
 * where they have hardware to drive.
 */
#include "chip/simple_real_chip_interface.h"

SimpleRealChipInterface::~SimpleRealChipInterface() = default;

bool SimpleRealChipInterface::createInstance(RealChipInterfaceGeneratorFunc* generator)
{
	// Ownership came with the call, so the unused generator is freed here.
	delete generator;
	return true;
}

RealChipInterfaceType SimpleRealChipInterface::getType() const
{
	return RealChipInterfaceType::NONE;
}

bool SimpleRealChipInterface::hasConnected() const
{
	return false;
}

void SimpleRealChipInterface::reset()
{
}

void SimpleRealChipInterface::setRegister(uint32_t, uint8_t)
{
}

void SimpleRealChipInterface::setSSGVolume(double)
{
}
