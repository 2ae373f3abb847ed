#pragma once
#include <cstdint>

// The calls this program makes on the SCCI real-chip library, as abstract classes whose
// virtual methods stand in the order the library publishes them in.
namespace scci
{
class SoundChip
{
public:
	virtual bool init() = 0;
	virtual bool setRegister(uint32_t address, uint32_t value) = 0;

protected:
	~SoundChip() = default;
};

class SoundInterfaceManager
{
public:
	virtual bool initializeInstance() = 0;
	virtual bool releaseInstance() = 0;
	virtual bool reset() = 0;
	virtual SoundChip* getSoundChip(int chipType, uint32_t clock) = 0;
	virtual bool releaseSoundChip(SoundChip* chip) = 0;

protected:
	~SoundInterfaceManager() = default;
};

constexpr int kChipTypeYm2608 = 1;

// The library's entry point, "getSoundInterfaceManager".
using GetSoundInterfaceManager = SoundInterfaceManager* (*)();
}
