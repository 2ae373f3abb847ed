/*
 * Finds the first YM2608 module through the library's interfaces, keeps it for register writes and
 * SSG volume, and gives the references back at the end. Between calls base_ is set only if that
 * search succeeded, and chip_ and gimic_ are held only along with it, so a null base_ means there
 * is nothing to release. Register, reset and volume calls without a connection do nothing.
 */
#include "chip/c86ctl_wrapper.h"
#include <algorithm>
#include <cmath>
#include "chip/c86ctl_interface.h"

C86ctl::~C86ctl()
{
	if (gimic_) gimic_->release();
	if (chip_) chip_->release();
	if (base_) {
		base_->deinitialize();
		base_->release();
	}
}

void C86ctl::disconnect()
{
	if (!base_) return;
	if (chip_) chip_->reset();
	if (gimic_) {
		gimic_->release();
		gimic_ = nullptr;
	}
	if (chip_) {
		chip_->release();
		chip_ = nullptr;
	}
	base_->deinitialize();
	base_->release();
	base_ = nullptr;
}

// Takes ownership of the generator and deletes it, whatever the outcome. A null generator or
// function ends the current connection and returns false.
bool C86ctl::createInstance(RealChipInterfaceGeneratorFunc* generator)
{
	RealChipInterfaceGeneratorFunc::Function func = nullptr;
	if (generator) {
		func = generator->func;
		delete generator;
	}
	auto entry = reinterpret_cast<c86ctl::CreateInstance>(func);
	if (!entry) {
		disconnect();
		return false;
	}
	void* out = nullptr;
	entry(c86ctl::kIidRealChipBase, &out);
	// A new connection first ends the one held, interfaces and all.
	disconnect();
	if (!out) return false;
	base_ = static_cast<c86ctl::RealChipBase*>(out);
	base_->initialize();
	const int n = base_->getNumberOfChip();
	for (int i = 0; i < n; ++i) {
		void* chipOut = nullptr;
		base_->getChipInterface(i, c86ctl::kIidRealChip, &chipOut);
		if (!chipOut) continue;
		chip_ = static_cast<c86ctl::RealChip*>(chipOut);
		chip_->reset();
		void* gimicOut = nullptr;
		const bool found = chip_->queryInterface(c86ctl::kIidGimic2, &gimicOut) == 0 && gimicOut;
		auto* gimic = static_cast<c86ctl::Gimic2*>(gimicOut);
		if (found) {
			// Stays 0, which does not match the YM2608, if the call leaves it unwritten.
			uint32_t type = 0;
			gimic->getModuleType(&type);
			if ((type & ~c86ctl::kModuleTypeIgnoredBit) == c86ctl::kModuleYm2608) {
				gimic_ = gimic;
				return true;
			}
		}
		if (gimic) gimic->release();
		chip_->release();
		chip_ = nullptr;
	}
	base_->deinitialize();
	base_->release();
	base_ = nullptr;
	return false;
}

RealChipInterfaceType C86ctl::getType() const
{
	return RealChipInterfaceType::C86CTL;
}

bool C86ctl::hasConnected() const
{
	return base_ != nullptr;
}

void C86ctl::reset()
{
	if (chip_) chip_->reset();
}

void C86ctl::setRegister(uint32_t address, uint8_t value)
{
	if (chip_) chip_->out(address, value);
}

// At 0 dB this gives 59, at -10 dB 20.5 rounded to 21, and at -20 dB -4.5, held to 0.
uint8_t C86ctl::ssgVolumeByte(double dB)
{
	// Two lines that meet at -3 dB (38).
	const double v = (dB < -3.0) ? 2.5 * dB + 45.5 : 7.0 * dB + 59.0;
	// Held to the byte's range: a very low level must not wrap round to a loud one.
	return static_cast<uint8_t>(std::clamp<long>(std::lround(v), 0, 255));
}

void C86ctl::setSSGVolume(double dB)
{
	if (gimic_) gimic_->setSSGVolume(ssgVolumeByte(dB));
}
