/*
 * Declares the SCCI-backed real chip, which holds its connection from a successful
 * createInstance() until the next call or destruction.
 */
#pragma once
#include "chip/simple_real_chip_interface.h"

namespace scci
{
class SoundInterfaceManager;
class SoundChip;
}

// A real chip through the SCCI library.
class Scci final : public SimpleRealChipInterface
{
public:
	Scci() = default;
	~Scci() override;
	// A copy would release the same manager and chip a second time.
	Scci(const Scci&) = delete;
	Scci& operator=(const Scci&) = delete;

	bool createInstance(RealChipInterfaceGeneratorFunc* generator) override;
	RealChipInterfaceType getType() const override;
	bool hasConnected() const override;
	void reset() override;
	void setRegister(uint32_t address, uint8_t value) override;

private:
	scci::SoundInterfaceManager* manager_ = nullptr;
	// Obtained from manager_ and handed back to it, never deleted here.
	scci::SoundChip* chip_ = nullptr;

	void disconnect();
};
