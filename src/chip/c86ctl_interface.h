/*
 * Describes the library's objects by their virtual tables, so the order and signatures of the
 * virtual functions are the contract and must not be rearranged. A client gets a RealChipBase from
 * CreateInstance, initializes it, fetches a chip by index and queries that chip for Gimic2.
 * Pointers come back as void*, so the identifier passed must match the type the result is cast to.
 */
#pragma once
#include <cstdint>

// The calls this program makes on the C86CTL real-chip library: reference-counted
// interfaces found by identifier, declared here as abstract classes.
namespace c86ctl
{
struct InterfaceId
{
	uint32_t data1;
	uint16_t data2;
	uint16_t data3;
	uint8_t data4[8];

	bool operator==(const InterfaceId& o) const
	{
		if (data1 != o.data1 || data2 != o.data2 || data3 != o.data3) return false;
		for (int i = 0; i < 8; ++i)
			if (data4[i] != o.data4[i]) return false;
		return true;
	}
};

// {5C457918-E66D-4AC1-8CB5-B91C4704DF79}
constexpr InterfaceId kIidRealChipBase = {0x5C457918, 0xE66D, 0x4AC1, {0x8C, 0xB5, 0xB9, 0x1C, 0x47, 0x04, 0xDF, 0x79}};
// {F959C007-6B4D-46F3-BB60-9B0897C7E642}
constexpr InterfaceId kIidRealChip = {0xF959C007, 0x6B4D, 0x46F3, {0xBB, 0x60, 0x9B, 0x08, 0x97, 0xC7, 0xE6, 0x42}};
// {47141A01-15F5-4BF5-9554-CA7AACD54BB8}
constexpr InterfaceId kIidGimic2 = {0x47141A01, 0x15F5, 0x4BF5, {0x95, 0x54, 0xCA, 0x7A, 0xAC, 0xD5, 0x4B, 0xB8}};

class Unknown
{
public:
	// 0 means success.
	virtual int32_t queryInterface(const InterfaceId& iid, void** out) = 0;
	virtual uint32_t addRef() = 0;
	virtual uint32_t release() = 0;

protected:
	// Protected and non-virtual: an interface cannot be deleted through its pointer, its use ends
	// with release(), and no destructor slot shifts the table.
	~Unknown() = default;
};

class RealChipBase : public Unknown
{
public:
	virtual int32_t initialize() = 0;
	virtual int32_t deinitialize() = 0;
	virtual int getNumberOfChip() = 0;
	virtual int32_t getChipInterface(int id, const InterfaceId& iid, void** out) = 0;

protected:
	~RealChipBase() = default;
};

class RealChip : public Unknown
{
public:
	virtual int32_t reset() = 0;
	virtual void out(uint32_t address, uint8_t value) = 0;
	virtual uint8_t in(uint32_t address) = 0;

protected:
	~RealChip() = default;
};

class Gimic2 : public Unknown
{
public:
	virtual int32_t getModuleType(uint32_t* type) = 0;
	virtual int32_t setSSGVolume(uint8_t volume) = 0;

protected:
	~Gimic2() = default;
};

constexpr uint32_t kModuleYm2608 = 1;
// Cleared before a module type is compared, so 0x10001 counts as type 1 too.
constexpr uint32_t kModuleTypeIgnoredBit = 0x10000;

// The library's entry point, "CreateInstance".
using CreateInstance = int32_t (*)(const InterfaceId& iid, void** out);
}
