/*
 * Pins the defaults of Configuration and checks how its shortcut and layout maps behave when they
 * are replaced. Several tests walk a local table of named cases and tag each row with
 * SCOPED_TRACE, so a failure tells which row broke. The tests build their own Configuration
 * objects, so no setting carries over from one to the next. Counts such as 70 shortcuts or 30 keys
 * per layout have to change here together with the defaults they count.
 */
#include "configuration/configuration.h"

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace
{
using SA = Configuration::ShortcutAction;
using Layout = Configuration::KeyboardLayout;

TEST(ConfigurationDefaults, ScalarSettingsHaveTheirBuiltInValues)
{
	const Configuration c;
	struct Case
	{
		const char* name;
		// Widening to long long lets one column hold flags, integers and cast enums alike; a
		// getter that returns true compares as 1.
		std::function<long long(const Configuration&)> get;
		long long expected;
	};
	const Case cases[] = {
		{ "emulator", [](const Configuration& c) { return c.getEmulator(); }, 1 },
		{ "resamplerType", [](const Configuration& c) { return c.getResamplerType(); }, 1 },
		{ "realChipInterface", [](const Configuration& c) { return c.getRealChipInterface(); }, 0 },
		{ "sampleRate", [](const Configuration& c) { return c.getSampleRate(); }, 44100 },
		{ "bufferLength", [](const Configuration& c) { return c.getBufferLength(); }, 40 },
		{ "noteEntryLayout", [](const Configuration& c) { return static_cast<int>(c.getNoteEntryLayout()); }, 1 },
		{ "mixerVolumeMaster", [](const Configuration& c) { return c.getMixerVolumeMaster(); }, 100 },
		{ "frameRate", [](const Configuration& c) { return c.getFrameRate(); }, 30 },
		{ "pageJumpLength", [](const Configuration& c) { return c.getPageJumpLength(); }, 4 },
		{ "editableStep", [](const Configuration& c) { return c.getEditableStep(); }, 1 },
		{ "mainWindowWidth", [](const Configuration& c) { return c.getMainWindowWidth(); }, 930 },
		{ "mainWindowHeight", [](const Configuration& c) { return c.getMainWindowHeight(); }, 780 },
		{ "mainWindowX", [](const Configuration& c) { return c.getMainWindowX(); }, -1 },
		{ "mainWindowVerticalSplit", [](const Configuration& c) { return c.getMainWindowVerticalSplit(); }, -1 },
		{ "instrumentFMWindowHeight", [](const Configuration& c) { return c.getInstrumentFMWindowHeight(); }, 750 },
		{ "instrumentDrumkitWindowWidth", [](const Configuration& c) { return c.getInstrumentDrumkitWindowWidth(); }, 590 },
		{ "instrumentDrumkitWindowHorizontalSplit", [](const Configuration& c) { return c.getInstrumentDrumkitWindowHorizontalSplit(); }, -1 },
		{ "followMode", [](const Configuration& c) { return c.getFollowMode(); }, 1 },
		{ "instrumentMask", [](const Configuration& c) { return c.getInstrumentMask(); }, 0 },
		{ "volumeMask", [](const Configuration& c) { return c.getVolumeMask(); }, 1 },
		{ "reverseFMVolumeOrder", [](const Configuration& c) { return c.getReverseFMVolumeOrder(); }, 1 },
		{ "fixJammingVolume", [](const Configuration& c) { return c.getFixJammingVolume(); }, 1 },
		{ "overflowPaste", [](const Configuration& c) { return c.getOverflowPaste(); }, 0 },
		{ "keyRepetition", [](const Configuration& c) { return c.getKeyRepetition(); }, 1 },
		{ "midiEnabled", [](const Configuration& c) { return c.getMidiEnabled(); }, 0 },
		{ "main toolbar number", [](const Configuration& c) { return c.getMainToolbarConfiguration().getNumber(); }, 0 },
		{ "sub toolbar number", [](const Configuration& c) { return c.getSubToolbarConfiguration().getNumber(); }, 1 },
		{ "sub toolbar x", [](const Configuration& c) { return c.getSubToolbarConfiguration().getX(); }, -1 },
		{ "sub toolbar break", [](const Configuration& c) { return c.getSubToolbarConfiguration().getHasBreakBefore(); }, 0 },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(k.get(c), k.expected);
	}
	// The volumes stay out of the table because its long long column would cut off a fraction: 0.5
	// would pass as 0.
	EXPECT_EQ(c.getMixerVolumeFM(), 0.0);
	EXPECT_EQ(c.getMixerVolumeSSG(), 0.0);
	EXPECT_EQ(c.getMainToolbarConfiguration().getPosition(), Configuration::ToolbarConfiguration::Position::Top);
	// Four font names and the working directory share this loop, since all five must start empty.
	for (const std::string& font : { c.getPatternEditorHeaderFont(), c.getPatternEditorRowsFont(),
									 c.getOrderListHeaderFont(), c.getOrderListRowsFont(), c.getWorkingDirectory() }) {
		EXPECT_TRUE(font.empty());
	}
}

TEST(ConfigurationDefaults, EveryShortcutActionHasItsDefaultKey)
{
	// The auto variable holds its own copy, so the map outlives the temporary Configuration at the
	// end of this statement.
	const auto shortcuts = Configuration().getShortcuts();
	EXPECT_EQ(shortcuts.size(), 70u);
	// Twelve actions stand for the 70. An empty text means that the action is present but has no
	// key, which differs from an action missing from the map.
	const std::pair<SA, std::string> cases[] = {
		{ SA::KeyOff, "-" }, { SA::KeyCut, "" }, { SA::OctaveUp, "Num+*" }, { SA::PlayAndStop, "Return" },
		{ SA::Play, "" }, { SA::FocusOnPattern, "F2" }, { SA::ToggleEditJam, "Space" },
		{ SA::NextBookmark, "Ctrl+PgDown" }, { SA::FollowMode, "ScrollLock" },
		{ SA::CoarseIncreaseValues, "Shift+F4" }, { SA::DispEffectList, "F1" }, { SA::JamVolumeDown, "" },
	};
	for (const auto& [action, text] : cases) {
		SCOPED_TRACE(static_cast<int>(action));
		// ASSERT ends the test here when the action is missing, before at() below would throw.
		ASSERT_EQ(shortcuts.count(action), 1u);
		EXPECT_EQ(shortcuts.at(action), text);
	}
	// These two numbers are pinned because JamVolumeDown comes right before KeyCut; an action
	// inserted ahead of them would shift both and fail here.
	EXPECT_EQ(static_cast<int>(SA::KeyCut), 69);
	EXPECT_EQ(static_cast<int>(SA::JamVolumeDown), 68);
}

TEST(ConfigurationShortcuts, ReplacingNeverDropsAnAction)
{
	struct Case
	{
		const char* name;
		Configuration::ShortcutMap given;
		std::string keyOff;
		std::string playAndStop;
	};
	// A fresh object has "-" for KeyOff and "Return" for PlayAndStop, so the empty texts expected
	// here show that an action left out of the given map loses its default rather than keeping it.
	const Case cases[] = {
		{ "empty map clears every key", {}, "", "" },
		{ "one entry keeps it and clears the rest", { { SA::KeyOff, "F12" } }, "F12", "" },
		{ "two entries", { { SA::KeyOff, "A" }, { SA::PlayAndStop, "Ctrl+Return" } }, "A", "Ctrl+Return" },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		Configuration c;
		c.setShortcuts(k.given);
		const auto result = c.getShortcuts();
		EXPECT_EQ(result.size(), 70u);
		EXPECT_EQ(result.at(SA::KeyOff), k.keyOff);
		EXPECT_EQ(result.at(SA::PlayAndStop), k.playAndStop);
		// None of the cases names Stop, so it must come back present and empty each time; at()
		// would throw if it had been dropped.
		EXPECT_EQ(result.at(SA::Stop), "");
	}
}

TEST(ConfigurationLayouts, FreshInstanceHasFourLayoutsAndAnEmptyCustomOne)
{
	const Configuration c;
	const auto layouts = c.getMappingLayouts();
	// The fourth entry is the custom layout, which counts even while it has no keys.
	EXPECT_EQ(layouts.size(), 4u);
	for (Layout l : { Layout::QWERTY, Layout::QWERTZ, Layout::AZERTY }) {
		SCOPED_TRACE(static_cast<int>(l));
		ASSERT_EQ(layouts.count(l), 1u);
		EXPECT_EQ(layouts.at(l).size(), 30u);
	}
	EXPECT_TRUE(c.getCustomLayoutKeys().empty());
}

TEST(ConfigurationLayouts, SettingTheCustomLayoutLeavesTheBuiltInOnes)
{
	Configuration c;
	// This is a copy taken before the first change, so the comparison at the end does not look at
	// the same map twice.
	const auto before = c.getMappingLayouts();
	c.setCustomLayoutKeys({ { "Q", JamKey::LowC }, { "W", JamKey::HighD } });
	EXPECT_EQ(c.getCustomLayoutKeys(), (Configuration::KeyLayout{ { "Q", JamKey::LowC }, { "W", JamKey::HighD } }));
	// Feeding the layout its own keys must neither lose nor double entries, so the two keys stay
	// two.
	c.setCustomLayoutKeys(c.getCustomLayoutKeys());
	EXPECT_EQ(c.getCustomLayoutKeys().size(), 2u);
	// An empty layout replaces the old one instead of being ignored or merged, so both keys go.
	c.setCustomLayoutKeys({});
	EXPECT_TRUE(c.getCustomLayoutKeys().empty());
	const auto after = c.getMappingLayouts();
	for (Layout l : { Layout::QWERTY, Layout::QWERTZ, Layout::AZERTY }) EXPECT_EQ(after.at(l), before.at(l));
}

TEST(ConfigurationFMEnvelopeTexts, BuiltInSetsHaveTheirNamesAndLengths)
{
	const auto texts = Configuration().getFMEnvelopeTexts();
	const std::pair<const char*, std::size_t> expected[] = {
		{ "PMD", 43 }, { "FMP", 39 }, { "FMP7", 43 }, { "VOPM", 61 },
		{ "NRTDRV", 48 }, { "MXDRV", 48 }, { "MMLDRV", 47 }, { "MUCOM88", 39 },
	};
	ASSERT_EQ(texts.size(), 8u);
	// Sets are compared by position, so a changed order fails even when all eight are still there.
	for (std::size_t i = 0; i < 8; ++i) {
		SCOPED_TRACE(expected[i].first);
		EXPECT_EQ(texts[i].name, expected[i].first);
		EXPECT_EQ(texts[i].types.size(), expected[i].second);
	}
}

// Where the algorithm and feedback sit, and that every operator field appears once, in order.
TEST(ConfigurationFMEnvelopeTexts, BuiltInSetsPlaceEveryFieldOnce)
{
	struct Case
	{
		const char* name;
		int alAt;
		int fbAt;
		int ar1At;
	};
	// Positions count from 0. In FMP, Skip is at 0, the 36 operator fields fill 1 to 36, and AL
	// and FB follow at 37 and 38, which accounts for all 39 entries. Rows pair with the built-in
	// sets by index and must keep their order.
	const Case cases[] = {
		{ "PMD", 1, 2, 3 }, { "FMP", 37, 38, 1 }, { "FMP7", 41, 42, 1 }, { "VOPM", 8, 7, 14 },
		{ "NRTDRV", 1, 2, 4 }, { "MXDRV", 45, 46, 1 }, { "MMLDRV", 1, 2, 3 }, { "MUCOM88", 2, 1, 3 },
	};
	const auto texts = Configuration().getFMEnvelopeTexts();
	for (std::size_t i = 0; i < texts.size(); ++i) {
		const Case& k = cases[i];
		SCOPED_TRACE(k.name);
		const auto& types = texts[i].types;
		EXPECT_EQ(types.at(k.alAt), FMEnvelopeTextType::AL);
		EXPECT_EQ(types.at(k.fbAt), FMEnvelopeTextType::FB);
		EXPECT_EQ(types.at(k.ar1At), FMEnvelopeTextType::AR1);
		EXPECT_EQ(types.front(), FMEnvelopeTextType::Skip);
		std::vector<int> fields;
		for (FMEnvelopeTextType t : types) {
			// Values below 3 are Skip, AL and FB, which are no operator fields. Skip may occur
			// many times: PMD has 43 entries for 38 distinct fields, which leaves five of them.
			if (static_cast<int>(t) >= 3) fields.push_back(static_cast<int>(t));
		}
		ASSERT_EQ(fields.size(), 36u);
		// The enum numbers give the expected order: the first field found must be 3 and the last
		// 38. With the size fixed at 36, a repeated or swapped field breaks the run.
		for (int f = 0; f < 36; ++f) EXPECT_EQ(fields[f], f + 3);
	}
}
}
