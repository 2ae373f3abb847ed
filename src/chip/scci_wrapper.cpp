/*
 * Connects to a hardware YM2608 through the SCCI library and forwards resets and register writes
 * to it. createInstance() resolves the manager, then the chip; if either is lacking, nothing stays
 * connected and later calls do nothing.
 */
#include "chip/scci_wrapper.h"
#include "chip/scci_interface.h"

namespace
{
constexpr uint32_t kChipClock = 7987200;
}

Scci::~Scci()
{
	disconnect();
}

void Scci::disconnect()
{
	// The chip goes back first, because releasing it needs the manager that handed it out.
	if (chip_) {
		manager_->releaseSoundChip(chip_);
		chip_ = nullptr;
	}
	if (manager_) {
		manager_->releaseInstance();
		manager_ = nullptr;
	}
}

bool Scci::createInstance(RealChipInterfaceGeneratorFunc* generator)
{
	RealChipInterfaceGeneratorFunc::Function func = nullptr;
	if (generator) {
		func = generator->func;
		delete generator;
	}
	auto entry = reinterpret_cast<scci::GetSoundInterfaceManager>(func);
	scci::SoundInterfaceManager* manager = entry ? entry() : nullptr;
	// A new connection first ends the one held, so nothing of the old one lingers.
	disconnect();
	// A null generator or entry point also ends here, with the previous connection already closed.
	if (!manager) return false;
	manager_ = manager;
	manager_->initializeInstance();
	manager_->reset();
	chip_ = manager_->getSoundChip(scci::kChipTypeYm2608, kChipClock);
	if (chip_) return true;
	// Without a chip the manager is given up too, which lets hasConnected() test manager_ alone.
	manager_->releaseInstance();
	manager_ = nullptr;
	return false;
}

RealChipInterfaceType Scci::getType() const
{
	return RealChipInterfaceType::SCCI;
}

bool Scci::hasConnected() const
{
	return manager_ != nullptr;
}

void Scci::reset()
{
	if (chip_) chip_->init();
}

void Scci::setRegister(uint32_t address, uint8_t value)
{
	if (chip_) chip_->setRegister(address, value);
}
