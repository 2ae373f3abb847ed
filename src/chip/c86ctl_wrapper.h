#pragma once
#include "chip/simple_real_chip_interface.h"

namespace c86ctl
{
class RealChipBase;
class RealChip;
class Gimic2;
}

// A real chip through the C86CTL library: the first module that is a YM2608.
class C86ctl final : public SimpleRealChipInterface
{
public:
	C86ctl() = default;
	~C86ctl() override;
	C86ctl(const C86ctl&) = delete;
	C86ctl& operator=(const C86ctl&) = delete;

	bool createInstance(RealChipInterfaceGeneratorFunc* generator) override;
	RealChipInterfaceType getType() const override;
	bool hasConnected() const override;
	void reset() override;
	void setRegister(uint32_t address, uint8_t value) override;
	void setSSGVolume(double dB) override;

	// The module's SSG volume byte for a level in dB.
	static uint8_t ssgVolumeByte(double dB);

private:
	c86ctl::RealChipBase* base_ = nullptr;
	c86ctl::RealChip* chip_ = nullptr;
	c86ctl::Gimic2* gimic_ = nullptr;

	void disconnect();
};
