/*
 * Checks the null interface and the SCCI and C86CTL wrappers against fake drivers held in memory.
 * A test points g_manager or g_base at its own fake, and the entry point inside the generator
 * hands that fake to the wrapper during createInstance. The SCCI fakes log their calls to g_calls,
 * which shows their order, while the C86CTL fakes count references, which shows that what was
 * taken is given back. A fake must outlive a wrapper connected to it, as the wrapper's destructor
 * still calls into it.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "chip/c86ctl_interface.h"
#include "chip/c86ctl_wrapper.h"
#include "chip/scci_interface.h"
#include "chip/scci_wrapper.h"
#include "chip/simple_real_chip_interface.h"

namespace
{
// One log for the manager and its chip, so calls on both land in a single sequence. It outlives a
// test and has to be cleared before a comparison.
std::vector<std::string> g_calls;

// ---- SCCI fakes ----
struct FakeSoundChip : scci::SoundChip
{
	bool init() override
	{
		g_calls.push_back("chip.init");
		return true;
	}
	bool setRegister(uint32_t address, uint32_t value) override
	{
		g_calls.push_back("chip.set " + std::to_string(address) + " " + std::to_string(value));
		return true;
	}
};

// instances rises on initializeInstance and falls on releaseInstance, so 0 after a disconnect or a
// failed connect means the two were paired.
struct FakeManager : scci::SoundInterfaceManager
{
	bool hasChip = true;
	FakeSoundChip chip;
	int instances = 0;
	bool initializeInstance() override
	{
		++instances;
		g_calls.push_back("mgr.init");
		return true;
	}
	bool releaseInstance() override
	{
		--instances;
		g_calls.push_back("mgr.releaseInstance");
		return true;
	}
	bool reset() override
	{
		g_calls.push_back("mgr.reset");
		return true;
	}
	scci::SoundChip* getSoundChip(int type, uint32_t clock) override
	{
		g_calls.push_back("mgr.getChip " + std::to_string(type) + " " + std::to_string(clock));
		return hasChip ? &chip : nullptr;
	}
	bool releaseSoundChip(scci::SoundChip* c) override
	{
		g_calls.push_back(c == &chip ? "mgr.releaseChip" : "mgr.releaseChip(other)");
		return true;
	}
};

// The entry point takes no arguments, so a test passes its fake through this global; null plays a
// driver without a manager.
FakeManager* g_manager = nullptr;
scci::SoundInterfaceManager* getManager()
{
	return g_manager;
}

RealChipInterfaceGeneratorFunc* scciGenerator()
{
	return RealChipInterfaceGeneratorFunc::fromEntryPoint(&getManager);
}

// ---- C86CTL fakes ----

struct FakeGimic : c86ctl::Gimic2
{
	uint32_t moduleType = 1;
	int refs = 0;
	std::vector<uint8_t> volumes;
	int32_t queryInterface(const c86ctl::InterfaceId&, void**) override { return -1; }
	// release only counts down and deletes nothing, so a fake can live on the stack and be
	// inspected after the wrapper has let it go.
	uint32_t addRef() override { return uint32_t(++refs); }
	uint32_t release() override { return uint32_t(--refs); }
	int32_t getModuleType(uint32_t* type) override
	{
		*type = moduleType;
		return 0;
	}
	int32_t setSSGVolume(uint8_t v) override
	{
		volumes.push_back(v);
		return 0;
	}
};

struct FakeRealChip : c86ctl::RealChip
{
	std::string name;
	FakeGimic gimic;
	bool hasGimic = true;
	int refs = 0;
	int resets = 0;
	std::vector<std::pair<uint32_t, uint8_t>> writes;
	// Follows the COM rule: success takes a reference that the caller must release. A refusal
	// returns -1 and leaves the count and *out untouched.
	int32_t queryInterface(const c86ctl::InterfaceId& iid, void** out) override
	{
		if (!(iid == c86ctl::kIidGimic2) || !hasGimic) return -1;
		++gimic.refs;
		*out = static_cast<c86ctl::Gimic2*>(&gimic);
		return 0;
	}
	uint32_t addRef() override { return uint32_t(++refs); }
	uint32_t release() override { return uint32_t(--refs); }
	int32_t reset() override
	{
		++resets;
		return 0;
	}
	void out(uint32_t a, uint8_t v) override { writes.emplace_back(a, v); }
	uint8_t in(uint32_t) override { return 0; }
};

struct FakeBase : c86ctl::RealChipBase
{
	std::vector<FakeRealChip*> chips;
	int refs = 0;
	int inits = 0;
	int32_t queryInterface(const c86ctl::InterfaceId&, void**) override { return -1; }
	uint32_t addRef() override { return uint32_t(++refs); }
	uint32_t release() override { return uint32_t(--refs); }
	int32_t initialize() override
	{
		++inits;
		return 0;
	}
	int32_t deinitialize() override
	{
		--inits;
		return 0;
	}
	int getNumberOfChip() override { return int(chips.size()); }
	int32_t getChipInterface(int id, const c86ctl::InterfaceId& iid, void** out) override
	{
		if (!(iid == c86ctl::kIidRealChip) || id < 0 || size_t(id) >= chips.size() || !chips[size_t(id)]) return -1;
		++chips[size_t(id)]->refs;
		*out = static_cast<c86ctl::RealChip*>(chips[size_t(id)]);
		return 0;
	}
};

FakeBase* g_base = nullptr;
int32_t createInstance(const c86ctl::InterfaceId& iid, void** out)
{
	if (!(iid == c86ctl::kIidRealChipBase) || !g_base) return -1;
	++g_base->refs;
	*out = static_cast<c86ctl::RealChipBase*>(g_base);
	return 0;
}

RealChipInterfaceGeneratorFunc* c86Generator()
{
	return RealChipInterfaceGeneratorFunc::fromEntryPoint(&createInstance);
}
}

// createInstance answers true here although nothing gets connected, so only hasConnected tells
// whether a chip is there. The closing calls have no result to check; they must simply return.
TEST(RealChipInterface, NullInterfaceIsNeverConnected)
{
	SimpleRealChipInterface none;
	EXPECT_EQ(none.getType(), RealChipInterfaceType::NONE);
	EXPECT_TRUE(none.createInstance(new RealChipInterfaceGeneratorFunc(nullptr)));
	EXPECT_TRUE(none.createInstance(nullptr));
	EXPECT_FALSE(none.hasConnected());
	none.setRegister(0x28, 0xF0);
	none.reset();
	none.setSSGVolume(-3);
}

TEST(RealChipInterface, UnusableGeneratorsLeaveWrappersUnconnected)
{
	g_manager = nullptr;
	g_base = nullptr;
	struct Case
	{
		const char* name;
		std::function<RealChipInterfaceGeneratorFunc*()> generator;
	} cases[] = {
		{"no generator", [] { return nullptr; }},
		{"null function", [] { return new RealChipInterfaceGeneratorFunc(nullptr); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Scci s;
		EXPECT_FALSE(s.createInstance(c.generator()));
		EXPECT_FALSE(s.hasConnected());
		EXPECT_EQ(s.getType(), RealChipInterfaceType::SCCI);
		C86ctl k;
		EXPECT_FALSE(k.createInstance(c.generator()));
		EXPECT_FALSE(k.hasConnected());
		EXPECT_EQ(k.getType(), RealChipInterfaceType::C86CTL);
		k.setRegister(1, 2);
		k.setSSGVolume(0);
		s.setRegister(1, 2);
	}
	// Now the generator holds a usable function and the failure comes one step later: getManager
	// returns null, and the C86CTL entry point returns -1.
	Scci s;
	EXPECT_FALSE(s.createInstance(scciGenerator())) << "entry point answers null";
	C86ctl k;
	EXPECT_FALSE(k.createInstance(c86Generator()));
}

TEST(RealChipInterface, ScciConnectsWritesAndReleases)
{
	FakeManager manager;
	g_manager = &manager;
	g_calls.clear();
	{
		// The inner scope destroys the wrapper before the log is compared, so the release calls of
		// its destructor are included.
		Scci s;
		ASSERT_TRUE(s.createInstance(scciGenerator()));
		EXPECT_TRUE(s.hasConnected());
		s.setRegister(0x1B4, 0xC0);
		s.reset();
	}
	// The log is decimal: address 0x1B4 is 436 and value 0xC0 is 192. The chip must go back before
	// the manager instance that gave it out.
	std::vector<std::string> expected = {"mgr.init", "mgr.reset", "mgr.getChip 1 7987200", "chip.set 436 192",
										 "chip.init", "mgr.releaseChip", "mgr.releaseInstance"};
	EXPECT_EQ(g_calls, expected);
	EXPECT_EQ(manager.instances, 0);

	// No chip available: the manager is let go again.
	manager.hasChip = false;
	g_calls.clear();
	Scci s;
	EXPECT_FALSE(s.createInstance(scciGenerator()));
	EXPECT_FALSE(s.hasConnected());
	EXPECT_EQ(manager.instances, 0);

	// A connected wrapper disconnects on a generator without function.
	manager.hasChip = true;
	ASSERT_TRUE(s.createInstance(scciGenerator()));
	EXPECT_FALSE(s.createInstance(nullptr));
	EXPECT_FALSE(s.hasConnected());
	EXPECT_EQ(manager.instances, 0);
	g_calls.clear();
	s.setRegister(0, 0);
	EXPECT_TRUE(g_calls.empty());
	g_manager = nullptr;
}

// A module matches when its type is 1 with bit 16 ignored: 0x10001 is accepted, 0x20001 has bit 17
// set and is refused. Among several matches the lowest index wins.
TEST(RealChipInterface, C86ctlPicksTheFirstYm2608Module)
{
	struct Case
	{
		const char* name;
		std::vector<uint32_t> moduleTypes;  // 0xFFFFFFFF: no IGimic2 on that chip
		int chosen;                         // -1: none
	} cases[] = {
		{"second of two", {2, 1}, 1},
		{"first of two", {1, 1}, 0},
		{"type with bit 16", {0x10001}, 0},
		{"other bits count", {0x20001}, -1},
		{"no gimic then one", {0xFFFFFFFF, 1}, 1},
		{"none", {3, 0}, -1},
		{"no modules", {}, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		FakeBase base;
		std::vector<std::unique_ptr<FakeRealChip>> chips;
		for (uint32_t t : c.moduleTypes) {
			chips.push_back(std::make_unique<FakeRealChip>());
			chips.back()->hasGimic = (t != 0xFFFFFFFF);
			chips.back()->gimic.moduleType = t;
			base.chips.push_back(chips.back().get());
		}
		g_base = &base;
		{
			C86ctl k;
			EXPECT_EQ(k.createInstance(c86Generator()), c.chosen >= 0);
			EXPECT_EQ(k.hasConnected(), c.chosen >= 0);
			for (size_t i = 0; i < chips.size(); ++i) {
				const bool held = int(i) == c.chosen;
				// Modules looked at and passed over must be given back, chip and gimic alike, so
				// just the chosen one still counts 1.
				EXPECT_EQ(chips[i]->refs, held ? 1 : 0) << "chip " << i;
				EXPECT_EQ(chips[i]->gimic.refs, held ? 1 : 0) << "gimic " << i;
			}
			if (c.chosen >= 0) {
				k.setRegister(0x110, 0x80);
				k.setSSGVolume(-3);
				FakeRealChip& ch = *chips[size_t(c.chosen)];
				ASSERT_EQ(ch.writes.size(), 1u);
				EXPECT_EQ(ch.writes[0].first, 0x110u);
				EXPECT_EQ(ch.writes[0].second, 0x80);
				EXPECT_EQ(ch.gimic.volumes, std::vector<uint8_t>{38});
			}
			else {
				// A search without a match undoes the initialisation at once, not first in the
				// destructor.
				EXPECT_EQ(base.refs, 0);
				EXPECT_EQ(base.inits, 0);
			}
		}
		EXPECT_EQ(base.refs, 0) << "released on destruction";
		EXPECT_EQ(base.inits, 0);
		for (auto& ch : chips) {
			EXPECT_EQ(ch->refs, 0);
			EXPECT_EQ(ch->gimic.refs, 0);
		}
	}
	g_base = nullptr;
}

TEST(RealChipInterface, C86ctlReconnectAndDisconnectReleaseEverything)
{
	FakeBase base;
	FakeRealChip chip;
	base.chips.push_back(&chip);
	g_base = &base;
	C86ctl k;
	ASSERT_TRUE(k.createInstance(c86Generator()));
	ASSERT_TRUE(k.createInstance(c86Generator())) << "a second connect replaces the first";
	EXPECT_EQ(base.refs, 1);
	EXPECT_EQ(chip.refs, 1);
	EXPECT_EQ(chip.gimic.refs, 1);
	// Read after the second connect, so that a reset made while replacing the first connection
	// does not disturb the comparison below.
	const int resets = chip.resets;
	EXPECT_FALSE(k.createInstance(new RealChipInterfaceGeneratorFunc(nullptr)));
	EXPECT_FALSE(k.hasConnected());
	EXPECT_EQ(chip.resets, resets + 1) << "the chip is reset before it is let go";
	EXPECT_EQ(base.refs, 0);
	EXPECT_EQ(base.inits, 0);
	EXPECT_EQ(chip.refs, 0);
	EXPECT_EQ(chip.gimic.refs, 0);
	g_base = nullptr;
}

TEST(RealChipInterface, C86ctlSsgVolumeByte)
{
	// The expected bytes lie on two straight lines that meet at -3 dB with 38. Above, a decibel is
	// worth 7 steps around 59 at 0 dB: -1.5 gives 48.5, rounded to 49, and 28 gives exactly 255.
	// Below, it is worth 2.5 steps: -10 gives 38 - 17.5 = 20.5, rounded to 21. Results outside 0
	// to 255 are clamped, as for -19 and 40.
	struct Case
	{
		double dB;
		int expected;
	} cases[] = {{-10, 21}, {-5, 33}, {-3, 38}, {-3.0001, 38}, {0, 59}, {1, 66}, {28, 255},
				 {-18, 1}, {-19, 0}, {-30, 0}, {40, 255}, {-1.5, 49}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.dB);
		EXPECT_EQ(C86ctl::ssgVolumeByte(c.dB), c.expected);
	}
}
