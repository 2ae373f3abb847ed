/*
 * Checks how the configuration, the palette and the file history go to disk and come back, and
 * what a load makes of damaged, hand-edited or oversized stores. One helper turns a configuration
 * into sorted pairs of name and text, another compares two such lists, and a third supplies
 * settings that differ from the defaults. Tests of loading write raw INI text into a
 * SettingsSandbox, load it and ask the getters; tests of saving open the written file with
 * QSettings. The sandbox has to exist before the first io call and live as long as its files are
 * needed. What an object held before a load matters, because a text that does not parse leaves
 * that value in place.
 */
#include "configuration/configuration_handler.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/file_history.h"
#include "settings_sandbox.h"

namespace
{
using SA = Configuration::ShortcutAction;
using Layout = Configuration::KeyboardLayout;
using Position = Configuration::ToolbarConfiguration::Position;

// Every setting, as text, so that two configurations can be compared setting by setting.
std::vector<std::pair<std::string, std::string>> describe(const Configuration& c)
{
	auto b = [](bool v) { return std::string(v ? "true" : "false"); };
	// to_string gives a double six decimals, so -3.7 becomes -3.700000 and differences below that
	// are not seen.
	auto n = [](auto v) { return std::to_string(v); };
	// A toolbar becomes one text of position, number, break, x and y; the main toolbar of
	// changedConfiguration gives 4/1/true/10/20.
	auto tb = [&](const Configuration::ToolbarConfiguration& t) {
		return n(static_cast<int>(t.getPosition())) + "/" + n(t.getNumber()) + "/" + b(t.getHasBreakBefore()) + "/"
			   + n(t.getX()) + "/" + n(t.getY());
	};
	std::vector<std::pair<std::string, std::string>> d = {
		{ "followMode", b(c.getFollowMode()) }, { "workingDirectory", c.getWorkingDirectory() },
		{ "instrumentOpenFormat", n(c.getInstrumentOpenFormat()) }, { "bankOpenFormat", n(c.getBankOpenFormat()) },
		{ "instrumentMask", b(c.getInstrumentMask()) }, { "volumeMask", b(c.getVolumeMask()) },
		{ "visibleToolbar", b(c.getVisibleToolbar()) }, { "visibleStatusBar", b(c.getVisibleStatusBar()) },
		{ "visibleWaveView", b(c.getVisibleWaveView()) }, { "pasteMode", n(c.getPasteMode()) },
		{ "lastVisibleTracks", [&] {
			 // Built by a lambda that is called on the spot; tracks 0, 2, 5 and 18 give
			 // "0,2,5,18," and no tracks give an empty text.
			 std::string list;
			 for (int t : c.getLastVisibleTracks()) list += n(t) + ",";
			 return list;
		 }() },
		{ "lastVisibleTracksSongType", n(c.getLastVisibleTracksSongType()) },
		{ "mainWindowWidth", n(c.getMainWindowWidth()) }, { "mainWindowHeight", n(c.getMainWindowHeight()) },
		{ "mainWindowMaximized", b(c.getMainWindowMaximized()) }, { "mainWindowX", n(c.getMainWindowX()) },
		{ "mainWindowY", n(c.getMainWindowY()) }, { "mainWindowVerticalSplit", n(c.getMainWindowVerticalSplit()) },
		{ "instrumentFMWindowWidth", n(c.getInstrumentFMWindowWidth()) },
		{ "instrumentFMWindowHeight", n(c.getInstrumentFMWindowHeight()) },
		{ "instrumentSSGWindowWidth", n(c.getInstrumentSSGWindowWidth()) },
		{ "instrumentSSGWindowHeight", n(c.getInstrumentSSGWindowHeight()) },
		{ "instrumentADPCMWindowWidth", n(c.getInstrumentADPCMWindowWidth()) },
		{ "instrumentADPCMWindowHeight", n(c.getInstrumentADPCMWindowHeight()) },
		{ "instrumentDrumkitWindowWidth", n(c.getInstrumentDrumkitWindowWidth()) },
		{ "instrumentDrumkitWindowHeight", n(c.getInstrumentDrumkitWindowHeight()) },
		{ "instrumentDrumkitWindowHorizontalSplit", n(c.getInstrumentDrumkitWindowHorizontalSplit()) },
		{ "mainToolbar", tb(c.getMainToolbarConfiguration()) }, { "subToolbar", tb(c.getSubToolbarConfiguration()) },
		{ "warpCursor", b(c.getWarpCursor()) }, { "warpAcrossOrders", b(c.getWarpAcrossOrders()) },
		{ "showRowNumberInHex", b(c.getShowRowNumberInHex()) },
		{ "showPreviousNextOrders", b(c.getShowPreviousNextOrders()) }, { "backupModule", b(c.getBackupModule()) },
		{ "dontSelectOnDoubleClick", b(c.getDontSelectOnDoubleClick()) },
		{ "reverseFMVolumeOrder", b(c.getReverseFMVolumeOrder()) },
		{ "moveCursorToRight", b(c.getMoveCursorToRight()) },
		{ "retrieveChannelState", b(c.getRetrieveChannelState()) },
		{ "enableTranslation", b(c.getEnableTranslation()) },
		{ "showFMDetuneAsSigned", b(c.getShowFMDetuneAsSigned()) },
		{ "fill00ToEffectValue", b(c.getFill00ToEffectValue()) },
		{ "moveCursorByHScroll", b(c.getMoveCursorByHScroll()) },
		{ "overwriteUnusedUnedited", b(c.getOverwriteUnusedUnedited()) },
		{ "writeOnlyUsedSamples", b(c.getWriteOnlyUsedSamples()) },
		{ "reflectInstNumChange", b(c.getReflectInstNumChange()) },
		{ "fixJammingVolume", b(c.getFixJammingVolume()) }, { "muteHiddenTracks", b(c.getMuteHiddenTracks()) },
		{ "restoreTrackVisibility", b(c.getRestoreTrackVisibility()) }, { "overflowPaste", b(c.getOverflowPaste()) },
		{ "pageJumpLength", n(c.getPageJumpLength()) }, { "editableStep", n(c.getEditableStep()) },
		{ "keyRepetition", b(c.getKeyRepetition()) }, { "frameRate", n(c.getFrameRate()) },
		{ "notationSystem", n(c.getNotationSystem()) },
		{ "noteEntryLayout", n(static_cast<int>(c.getNoteEntryLayout())) },
		{ "soundAPI", c.getSoundAPI() }, { "soundDevice", c.getSoundDevice() },
		{ "realChipInterface", n(c.getRealChipInterface()) }, { "emulator", n(c.getEmulator()) },
		{ "sampleRate", n(c.getSampleRate()) }, { "bufferLength", n(c.getBufferLength()) },
		{ "resamplerType", n(c.getResamplerType()) },
		{ "immediateWriteModeEnabled", b(c.getImmediateWriteModeEnabled()) },
		{ "midiEnabled", b(c.getMidiEnabled()) }, { "midiAPI", c.getMidiAPI() }, { "inputPort", c.getInputPort() },
		{ "mixerVolumeMaster", n(c.getMixerVolumeMaster()) }, { "mixerVolumeFM", n(c.getMixerVolumeFM()) },
		{ "mixerVolumeSSG", n(c.getMixerVolumeSSG()) },
		{ "patternEditorHeaderFont", c.getPatternEditorHeaderFont() },
		{ "patternEditorRowsFont", c.getPatternEditorRowsFont() },
		{ "orderListHeaderFont", c.getOrderListHeaderFont() }, { "orderListRowsFont", c.getOrderListRowsFont() },
	};
	// Shortcuts, note keys and envelope texts vary in number, so each entry becomes a pair of its
	// own and a lost one changes the length of the list.
	for (const auto& [action, text] : c.getShortcuts()) d.emplace_back("shortcut " + n(static_cast<int>(action)), text);
	for (const auto& [text, key] : c.getCustomLayoutKeys()) d.emplace_back("custom " + text, n(static_cast<int>(key)));
	// The set "Mine" of changedConfiguration becomes "fm Mine" with "38,0,1,": a dropped or moved
	// field changes the text.
	for (const FMEnvelopeText& t : c.getFMEnvelopeTexts()) {
		std::string types;
		for (FMEnvelopeTextType x : t.types) types += n(static_cast<int>(x)) + ",";
		d.emplace_back("fm " + t.name, types);
	}
	// Puts both sides of a comparison in the same order, whatever order the containers were walked
	// in. The order of the envelope sets among themselves therefore plays no part.
	std::sort(d.begin(), d.end());
	return d;
}

void expectSameSettings(const Configuration& a, const Configuration& b)
{
	const auto da = describe(a), db = describe(b);
	// Walks only as far as the shorter list, so that lists of different length are not read past
	// their end.
	std::size_t n = std::min(da.size(), db.size());
	for (std::size_t i = 0; i < n; ++i) {
		// The names are compared as well: an entry missing on one side shifts those after it, and
		// the first pair of unequal names shows where.
		EXPECT_EQ(da[i].first, db[i].first);
		EXPECT_EQ(da[i].second, db[i].second) << "setting " << da[i].first;
	}
	// Catches surplus entries at the end, which the loop does not reach.
	EXPECT_EQ(da.size(), db.size());
}

// Every setting different from its default and inside the range that a load keeps.
std::shared_ptr<Configuration> changedConfiguration()
{
	auto c = std::make_shared<Configuration>();
	c->setFollowMode(false);
	// Letters outside ASCII, as UTF-8 bytes, so that the text encoding of the file is tested too.
	c->setWorkingDirectory("/home/\xC3\xA9t\xC3\xA9/modules");
	c->setInstrumentOpenFormat(3);
	c->setBankOpenFormat(2);
	c->setInstrumentMask(true);
	c->setVolumeMask(false);
	c->setVisibleToolbar(false);
	c->setVisibleStatusBar(false);
	c->setVisibleWaveView(false);
	c->setPasteMode(2);
	c->setLastVisibleTracks({ 0, 2, 5, 18 });
	c->setLastVisibleTracksSongType(1);
	c->setMainWindowWidth(1200);
	c->setMainWindowHeight(900);
	c->setMainWindowMaximized(true);
	c->setMainWindowX(-200);
	c->setMainWindowY(40);
	c->setMainWindowVerticalSplit(333);
	c->setInstrumentFMWindowWidth(600);
	c->setInstrumentFMWindowHeight(801);
	c->setInstrumentSSGWindowWidth(502);
	c->setInstrumentSSGWindowHeight(403);
	c->setInstrumentADPCMWindowWidth(504);
	c->setInstrumentADPCMWindowHeight(405);
	c->setInstrumentDrumkitWindowWidth(606);
	c->setInstrumentDrumkitWindowHeight(407);
	c->setInstrumentDrumkitWindowHorizontalSplit(88);
	// A reference into the configuration: the setters below change c directly and nothing has to
	// be handed back.
	auto& main = c->getMainToolbarConfiguration();
	main.setPosition(Position::Floating);
	main.setNumber(1);
	main.setHasBreakBefore(true);
	main.setX(10);
	main.setY(20);
	auto& sub = c->getSubToolbarConfiguration();
	sub.setPosition(Position::Left);
	sub.setNumber(0);
	sub.setHasBreakBefore(true);
	sub.setX(30);
	sub.setY(40);
	c->setWarpCursor(false);
	c->setWarpAcrossOrders(false);
	c->setShowRowNumberInHex(false);
	c->setShowPreviousNextOrders(false);
	c->setBackupModule(false);
	c->setDontSelectOnDoubleClick(true);
	c->setReverseFMVolumeOrder(false);
	c->setMoveCursorToRight(true);
	c->setRetrieveChannelState(true);
	c->setEnableTranslation(false);
	c->setShowFMDetuneAsSigned(true);
	c->setFill00ToEffectValue(false);
	c->setMoveCursorByHScroll(false);
	c->setOverwriteUnusedUnedited(true);
	c->setWriteOnlyUsedSamples(true);
	c->setReflectInstNumChange(true);
	c->setFixJammingVolume(false);
	c->setMuteHiddenTracks(false);
	c->setRestoreTrackVisibility(true);
	c->setOverflowPaste(true);
	c->setPageJumpLength(16);
	// Zero is a step that a load accepts, so it must not be taken for a missing value.
	c->setEditableStep(0);
	c->setKeyRepetition(false);
	c->setFrameRate(60);
	c->setNotationSystem(1);
	c->setNoteEntryLayout(Layout::AZERTY);
	c->setSoundAPI("ALSA");
	// The literal is split because a hex escape takes in every hex digit that follows it: without
	// the gap, the c of "cran" would become part of \xA9.
	c->setSoundDevice("Sortie \xC3\xA9" "cran");
	c->setRealChipInterface(2);
	c->setEmulator(2);
	c->setSampleRate(48000);
	c->setBufferLength(120);
	c->setResamplerType(0);
	c->setImmediateWriteModeEnabled(true);
	c->setMidiEnabled(true);
	c->setMidiAPI("JACK");
	c->setInputPort("Port 1");
	c->setMixerVolumeMaster(150);
	// A fraction with no exact binary form, so the round trip shows that the written decimal text
	// reads back as the same level.
	c->setMixerVolumeFM(-3.7);
	c->setMixerVolumeSSG(2.5);
	c->setPatternEditorHeaderFont("Monospace,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1");
	c->setPatternEditorRowsFont("Courier,12");
	c->setOrderListHeaderFont("Sans,9");
	c->setOrderListRowsFont("Serif,11");
	// Works on a copy of the whole map, so the shortcuts not named here keep their defaults when
	// it is set again.
	auto shortcuts = c->getShortcuts();
	shortcuts[SA::KeyOff] = "Ctrl+Shift+K";
	shortcuts[SA::KeyCut] = "=";
	shortcuts[SA::FocusOnPattern] = "F9";
	// An empty text means that the action has no shortcut. It is a choice to keep, not a gap to
	// fill with the default.
	shortcuts[SA::CoarseIncreaseValues] = "";
	c->setShortcuts(shortcuts);
	Configuration::KeyLayout custom = c->getMappingLayouts().at(Layout::QWERTZ);
	// The file has one entry per note, so a note with two keys would lose one in the round trip. Y
	// gives up LowC before the accented letter takes it.
	custom.erase("Y");
	custom["\xC3\x89"] = JamKey::LowC;
	c->setCustomLayoutKeys(custom);
	// The second set is about as small as one gets: an empty name and a single skipped field.
	c->setFMEnvelopeTexts({ { "Mine", { FMEnvelopeTextType::DT4, FMEnvelopeTextType::Skip, FMEnvelopeTextType::AL } },
							{ "", { FMEnvelopeTextType::Skip } } });
	return c;
}

// Reads one stored value past the io functions. The key is written as group/name, and a key that
// is absent gives an invalid QVariant, which is not the same as a stored empty text.
QVariant storedValue(const SettingsSandbox& box, const QString& key)
{
	QSettings raw(box.settingsFile(), QSettings::IniFormat);
	return raw.value(key);
}

TEST(SettingsFile, RoundTripKeepsEverySetting)
{
	SettingsSandbox box;
	auto saved = changedConfiguration();
	ASSERT_TRUE(io::saveConfiguration(saved));
	// Starts from the defaults while the file holds changed values, so a setting that is not
	// written or not read stays behind and shows.
	auto loaded = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(loaded));
	expectSameSettings(*saved, *loaded);
}

TEST(SettingsFile, DefaultsSurviveARoundTrip)
{
	SettingsSandbox box;
	auto saved = std::make_shared<Configuration>();
	// The Custom layout comes back as the QWERTY keys, so start from that.
	saved->setCustomLayoutKeys(saved->getMappingLayouts().at(Layout::QWERTY));
	ASSERT_TRUE(io::saveConfiguration(saved));
	// The reverse of the test above: the object starts out changed, so the defaults have to be in
	// the file. A save that left out default values would fail here.
	auto loaded = changedConfiguration();
	ASSERT_TRUE(io::loadConfiguration(loaded));
	expectSameSettings(*saved, *loaded);
}

TEST(SettingsFile, MissingFileReadsNothing)
{
	SettingsSandbox box;
	auto c = std::make_shared<Configuration>();
	// No file means false, so the caller can tell a first start from a load. An empty file, by
	// contrast, loads with success.
	EXPECT_FALSE(io::loadConfiguration(c));
	expectSameSettings(*c, Configuration());
	// The Custom layout is filled with the QWERTY keys by a load that takes place, and here none
	// did.
	EXPECT_TRUE(c->getCustomLayoutKeys().empty());
	// Asking for the settings must not create the file.
	EXPECT_FALSE(QFileInfo::exists(box.settingsFile()));
}

TEST(SettingsFile, ExpiredConfigurationIsRefused)
{
	SettingsSandbox box;
	// The only owner is a temporary that ends with this statement, so the weak pointer is expired
	// from the start.
	std::weak_ptr<Configuration> expired = std::make_shared<Configuration>();
	EXPECT_FALSE(io::saveConfiguration(expired));
	// The file has to exist here, or the false below would come from the missing file and say
	// nothing about the pointer.
	SettingsSandbox::writeFile(box.settingsFile(), "");
	EXPECT_FALSE(io::loadConfiguration(expired));
}

TEST(SettingsFile, EmptyFileChangesOnlyTheCustomLayout)
{
	SettingsSandbox box;
	SettingsSandbox::writeFile(box.settingsFile(), "");
	auto c = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(c));
	Configuration expected;
	// The one trace of an empty file: notes without a stored key take the key they have in the
	// QWERTY layout.
	expected.setCustomLayoutKeys(expected.getMappingLayouts().at(Layout::QWERTY));
	expectSameSettings(*c, expected);
}

TEST(SettingsFile, StoredNamesAreThoseOfTheFileFormat)
{
	SettingsSandbox box;
	ASSERT_TRUE(io::saveConfiguration(changedConfiguration()));
	// These names are the file format. Spellings such as shortcut_ocusOnPattern and
	// hasBreakBeforesubToolbar have to stay as they are, since a renamed key would no longer find
	// what is stored. Enumerations are stored as numbers, such as 4 for Floating and 3 for AZERTY,
	// and a field list as its numbers, so DT4, Skip, AL gives 38,0,1.
	const std::pair<const char*, QString> cases[] = {
		{ "Internal/hasBreakBeforeMainToolbar", "true" },
		{ "Internal/hasBreakBeforesubToolbar", "true" },
		{ "Internal/mainToolbarPosition", "4" },
		{ "Internal/subToolbarX", "30" },
		{ "Internal/lastVisibleTracks", "0,2,5,18" },
		{ "Keys/shortcut_ocusOnPattern", "F9" },
		{ "Keys/shortcut_keyOff", "Ctrl+Shift+K" },
		{ "Keys/shortcut_keyCut", "=" },
		{ "Keys/shortcut_coarseIncreaseValuse", "" },
		{ "Keys/noteEntryLayout", "3" },
		{ "Keys/customLayout_lowC", "\xC3\x89" },
		{ "Keys/customLayout_highA", "Z" },
		{ "Editing/editableStep", "0" },
		{ "WaveView/frameRate", "60" },
		{ "NoteNames/notationSystem", "1" },
		{ "Sound/soundDevice", "Sortie \xC3\xA9" "cran" },
		{ "Midi/inputPort", "Port 1" },
		{ "Mixer/mixerVolumeFM", "-3.7" },
		{ "Appearance/orderListRowsFont", "Serif,11" },
		{ "Input/fmEnvelopeTextMap/size", "2" },
		{ "Input/fmEnvelopeTextMap/1/type", "Mine" },
		{ "Input/fmEnvelopeTextMap/1/order", "38,0,1" },
	};
	for (const auto& [key, text] : cases) {
		SCOPED_TRACE(key);
		const QVariant v = storedValue(box, key);
		// A missing key would also read as an empty text, which is just what the row for
		// shortcut_coarseIncreaseValuse expects, so presence is checked first.
		ASSERT_TRUE(v.isValid());
		// Texts with commas must come back whole. Stored without quotes, QSettings would split
		// them into a list, whose toString is empty.
		EXPECT_EQ(v.toString(), text);
	}
	// The regular spellings must not appear beside the stored ones, or one setting would have two
	// places in the file.
	for (const char* absent : { "Keys/shortcut_focusOnPattern", "Keys/shortcut_coarseIncreaseValues",
								"Internal/hasBreakBeforeSubToolbar" }) {
		SCOPED_TRACE(absent);
		EXPECT_FALSE(storedValue(box, absent).isValid());
	}
}

TEST(SettingsFile, DefaultFMEnvelopeTextsAreStoredAsDecimalLists)
{
	SettingsSandbox box;
	ASSERT_TRUE(io::saveConfiguration(std::make_shared<Configuration>()));
	// A QSettings array keeps its length under size and numbers its entries from 1, so the last of
	// the 8 sets is entry 8.
	EXPECT_EQ(storedValue(box, "Input/fmEnvelopeTextMap/size").toInt(), 8);
	EXPECT_EQ(storedValue(box, "Input/fmEnvelopeTextMap/8/type").toString(), "MUCOM88");
	// The expected text is 0,2,1 and then 3 to 38: each of the 39 field numbers once, with only 1
	// and 2 swapped.
	QString expected = "0,2,1";
	for (int i = 3; i <= 38; ++i) expected += "," + QString::number(i);
	EXPECT_EQ(storedValue(box, "Input/fmEnvelopeTextMap/8/order").toString(), expected);
}

TEST(SettingsFile, LegacyKeysWinAndAreRemoved)
{
	struct Case
	{
		const char* name;
		// [%General] is how QSettings spells a group that is really called General; a plain
		// [General] heading stands for keys without a group.
		const char* file;
		bool instrumentMask;
		bool visibleWaveView;
	};
	// autosetInstrument has the opposite sense of instrumentMask: true gives a mask of false, and
	// false gives true. showWaveVisual carries over unchanged. In the last two rows the current
	// key says the contrary, and the legacy key must win.
	const Case cases[] = {
		{ "automatic instrument on", "[%General]\nautosetInstrument=true\n", false, true },
		{ "automatic instrument off over the current key", "[Internal]\ninstrumentMask=false\n[%General]\nautosetInstrument=false\n", true, true },
		{ "wave view off over the current key", "[Internal]\nvisibleWaveView=true\n[%General]\nshowWaveVisual=false\n", false, false },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.settingsFile(), k.file);
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(c));
		EXPECT_EQ(c->getInstrumentMask(), k.instrumentMask);
		EXPECT_EQ(c->getVisibleWaveView(), k.visibleWaveView);
		// No save has run, so it is the load itself that took the legacy keys out of the file.
		QSettings raw(box.settingsFile(), QSettings::IniFormat);
		EXPECT_FALSE(raw.contains("General/autosetInstrument"));
		EXPECT_FALSE(raw.contains("General/showWaveVisual"));
	}
}

// Should a load's removal of the legacy keys not have reached the disk, a save of the settings
// removes them, so that they cannot win over the saved settings at the next start.
TEST(SettingsFile, ASaveRemovesTheLegacyKeysToo)
{
	SettingsSandbox box;
	SettingsSandbox::writeFile(box.settingsFile(), "[%General]\nautosetInstrument=true\nshowWaveVisual=false\n");
	auto c = std::make_shared<Configuration>();
	// Contradicts the legacy key, which stands for a mask of false. Were that key to survive the
	// save, the load at the end would turn the mask off again.
	c->setInstrumentMask(true);
	// Saves without a load before it, so the removal cannot be the work of a load.
	ASSERT_TRUE(io::saveConfiguration(c));
	QSettings raw(box.settingsFile(), QSettings::IniFormat);
	EXPECT_FALSE(raw.contains("General/autosetInstrument"));
	EXPECT_FALSE(raw.contains("General/showWaveVisual"));
	auto read = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(read));
	EXPECT_TRUE(read->getInstrumentMask());
}

TEST(SettingsFile, ShortcutKeysSpelledCorrectlyAreNotRead)
{
	SettingsSandbox box;
	// The first two names are not those of the file format, so their actions keep F2 and Shift+F4.
	// The third is, and its F9 shows that the group was read at all.
	SettingsSandbox::writeFile(box.settingsFile(),
							   "[Keys]\nshortcut_focusOnPattern=F11\nshortcut_coarseIncreaseValues=F12\nshortcut_stop=F9\n");
	auto c = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(c));
	const auto shortcuts = c->getShortcuts();
	EXPECT_EQ(shortcuts.at(SA::FocusOnPattern), "F2");
	EXPECT_EQ(shortcuts.at(SA::CoarseIncreaseValues), "Shift+F4");
	EXPECT_EQ(shortcuts.at(SA::Stop), "F9");
	// One entry per action: the unknown names neither add a shortcut nor take one away.
	EXPECT_EQ(shortcuts.size(), 70u);
}

TEST(SettingsFile, FMEnvelopeTextOrdersAreReadFieldByField)
{
	using T = FMEnvelopeTextType;
	struct Case
	{
		const char* name;
		const char* order;
		std::vector<T> types;
	};
	// Each part between commas gives one type, and a part that is no field number from 0 to 38
	// gives Skip. Nothing is dropped, so later fields keep their column: "1,,2" is AL, Skip, FB
	// and not AL, FB. The huge number is past 64 bits and must count as unreadable, not wrap round
	// to some field.
	const Case cases[] = {
		{ "empty part between two numbers", "1,,2", { T::AL, T::Skip, T::FB } },
		{ "empty text", "", { T::Skip } },
		{ "trailing comma", "3,", { T::AR1, T::Skip } },
		{ "not a number", "x,38", { T::Skip, T::DT4 } },
		{ "field above the last", "39,2", { T::Skip, T::FB } },
		{ "negative field", "-1,1", { T::Skip, T::AL } },
		{ "huge number", "99999999999999999999,12", { T::Skip, T::AR2 } },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		// In INI text a backslash separates the parts of an array key. The quotes around the order
		// keep QSettings from splitting it at its commas.
		SettingsSandbox::writeFile(box.settingsFile(), QByteArray("[Input]\nfmEnvelopeTextMap\\size=1\nfmEnvelopeTextMap\\1\\type=T\n")
														   + "fmEnvelopeTextMap\\1\\order=\"" + k.order + "\"\n");
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(c));
		const auto texts = c->getFMEnvelopeTexts();
		// Stops the case when the count is wrong, because the next lines index the first set.
		ASSERT_EQ(texts.size(), 1u);
		EXPECT_EQ(texts[0].name, "T");
		EXPECT_EQ(texts[0].types, k.types);
	}
}

TEST(SettingsFile, EmptyFMEnvelopeTextListKeepsTheBuiltInSets)
{
	SettingsSandbox box;
	auto c = std::make_shared<Configuration>();
	c->setFMEnvelopeTexts({});
	ASSERT_TRUE(io::saveConfiguration(c));
	// The empty list is written honestly as size 0; it is the load that answers it with the
	// built-in sets.
	EXPECT_EQ(storedValue(box, "Input/fmEnvelopeTextMap/size").toInt(), 0);
	auto loaded = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(loaded));
	EXPECT_EQ(loaded->getFMEnvelopeTexts(), Configuration().getFMEnvelopeTexts());
}

TEST(SettingsFile, CustomLayoutIsStoredOncePerNoteKeyAndFilledFromQwerty)
{
	SettingsSandbox box;
	auto c = std::make_shared<Configuration>();
	// LowC has two keys while the file has a single customLayout_lowC entry, so one of them has to
	// give way.
	c->setCustomLayoutKeys({ { "1", JamKey::LowC }, { "4", JamKey::LowC }, { "K", JamKey::HighB } });
	ASSERT_TRUE(io::saveConfiguration(c));
	const QString stored = storedValue(box, "Keys/customLayout_lowC").toString();
	// Which key is kept depends on the order in which the map is walked, so either one will do.
	EXPECT_TRUE(stored == "1" || stored == "4") << stored.toStdString();

	auto loaded = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(loaded));
	const auto custom = loaded->getCustomLayoutKeys();
	// One key for each of the 30 notes: the two that were stored and 28 from QWERTY.
	EXPECT_EQ(custom.size(), 30u);
	EXPECT_EQ(custom.at(stored.toStdString()), JamKey::LowC);
	// The key that was not stored must be gone, and not come back as a second key for LowC.
	EXPECT_EQ(custom.count(stored == "1" ? "4" : "1"), 0u);
	EXPECT_EQ(custom.at("K"), JamKey::HighB);
	EXPECT_EQ(custom.count("U"), 0u);	// the QWERTY key of highB gave way to K
	// Notes without a stored key, here HighC and LowHighC, get their QWERTY key.
	EXPECT_EQ(custom.at("Q"), JamKey::HighC);
	EXPECT_EQ(custom.at(","), JamKey::LowHighC);
}

TEST(SettingsFile, MidiNoteKeyInTheCustomLayoutDoesNotStopTheSave)
{
	SettingsSandbox box;
	auto c = changedConfiguration();
	auto custom = c->getCustomLayoutKeys();
	// Midi is no note with a customLayout_ entry of its own, so the save meets a value it has no
	// name for.
	custom["F"] = JamKey::Midi;
	c->setCustomLayoutKeys(custom);
	ASSERT_TRUE(io::saveConfiguration(c));
	// Values from two other groups show that the save went on to the rest of the settings.
	EXPECT_EQ(storedValue(box, "Sound/emulator").toInt(), 2);
	EXPECT_EQ(storedValue(box, "Appearance/orderListRowsFont").toString(), "Serif,11");
}

TEST(SettingsFile, UnsignedSettingsKeepTheirLow32Bits)
{
	SettingsSandbox box;
	auto c = std::make_shared<Configuration>();
	// 4294967303, which is 7 once cut to 32 bits.
	c->setEditableStep((std::uint64_t(1) << 32) + 7);
	ASSERT_TRUE(io::saveConfiguration(c));
	EXPECT_EQ(storedValue(box, "Editing/editableStep").toInt(), 7);
}

// A value outside its range comes from a hand-edited or damaged file, never from the dialog:
// it is nobody's choice and takes the default (not the bound, where a buffer of 1 ms or a
// master volume of 0 would leave the program stuttering or silent), so that no later division,
// index or allocation can break on it. Values at the bounds are choices and are kept.
TEST(SettingsFile, OutOfRangeValuesTakeTheirDefault)
{
	struct Case
	{
		const char* name;
		const char* file;
		// Returns long long so that signed, unsigned and enumerated settings fit one table. The
		// two levels are multiplied by ten first, which keeps one decimal through the cast.
		std::function<long long(const Configuration&)> get;
		std::optional<long long> expected;  // none: the default
	};
	const std::nullopt_t byDefault = std::nullopt;
	// Rows with a number pin the expected value; those with byDefault follow whatever a new
	// Configuration holds. Values on a bound, such as a buffer length of 1 or a master volume of 0
	// or 200, stand beside those just outside to fix where the range ends. nan and -inf do parse
	// as doubles, so it takes a range check to stop them.
	const Case cases[] = {
		{ "frame rate 0", "[WaveView]\nframeRate=0\n", [](const Configuration& c) { return c.getFrameRate(); }, byDefault },
		{ "frame rate huge", "[WaveView]\nframeRate=100000\n", [](const Configuration& c) { return c.getFrameRate(); }, byDefault },
		{ "frame rate not a number keeps the default", "[WaveView]\nframeRate=fast\n", [](const Configuration& c) { return c.getFrameRate(); }, 30 },
		{ "buffer length 0", "[Sound]\nbufferLength=0\n", [](const Configuration& c) { return c.getBufferLength(); }, byDefault },
		{ "buffer length negative", "[Sound]\nbufferLength=-5\n", [](const Configuration& c) { return c.getBufferLength(); }, byDefault },
		{ "buffer length huge", "[Sound]\nbufferLength=99999\n", [](const Configuration& c) { return c.getBufferLength(); }, byDefault },
		{ "sample rate 0", "[Sound]\nsampleRate=0\n", [](const Configuration& c) { return c.getSampleRate(); }, byDefault },
		{ "sample rate negative", "[Sound]\nsampleRate=-44100\n", [](const Configuration& c) { return c.getSampleRate(); }, byDefault },
		{ "page jump -1", "[Editing]\npageJumpLength=-1\n", [](const Configuration& c) { return c.getPageJumpLength(); }, byDefault },
		{ "page jump 0", "[Editing]\npageJumpLength=0\n", [](const Configuration& c) { return c.getPageJumpLength(); }, byDefault },
		{ "edit step -1", "[Editing]\neditableStep=-1\n", [](const Configuration& c) { return c.getEditableStep(); }, byDefault },
		{ "edit step huge", "[Editing]\neditableStep=100000\n", [](const Configuration& c) { return c.getEditableStep(); }, byDefault },
		{ "layout 7", "[Keys]\nnoteEntryLayout=7\n", [](const Configuration& c) { return static_cast<int>(c.getNoteEntryLayout()); }, 1 },
		{ "layout -1", "[Keys]\nnoteEntryLayout=-1\n", [](const Configuration& c) { return static_cast<int>(c.getNoteEntryLayout()); }, 1 },
		{ "layout 0 is valid", "[Keys]\nnoteEntryLayout=0\n", [](const Configuration& c) { return static_cast<int>(c.getNoteEntryLayout()); }, 0 },
		{ "emulator 9", "[Sound]\nemulator=9\n", [](const Configuration& c) { return c.getEmulator(); }, 1 },
		{ "resampler -2", "[Sound]\nresamplerType=-2\n", [](const Configuration& c) { return c.getResamplerType(); }, 1 },
		{ "real chip 3", "[Sound]\nrealChipInterface=3\n", [](const Configuration& c) { return c.getRealChipInterface(); }, 0 },
		{ "notation 5", "[NoteNames]\nnotationSystem=5\n", [](const Configuration& c) { return c.getNotationSystem(); }, 0 },
		{ "paste mode 3", "[Internal]\npasteMode=3\n", [](const Configuration& c) { return c.getPasteMode(); }, 0 },
		{ "toolbar position 5", "[Internal]\nmainToolbarPosition=5\n",
		  [](const Configuration& c) { return static_cast<int>(c.getMainToolbarConfiguration().getPosition()); }, 0 },
		{ "toolbar number 2", "[Internal]\nsubToolbarNumber=2\n",
		  [](const Configuration& c) { return c.getSubToolbarConfiguration().getNumber(); }, 1 },
		{ "negative window width", "[Internal]\nmainWindowWidth=-930\n", [](const Configuration& c) { return c.getMainWindowWidth(); }, byDefault },
		{ "negative editor height", "[Internal]\ninstrumentFMWindowHeight=-1\n",
		  [](const Configuration& c) { return c.getInstrumentFMWindowHeight(); }, byDefault },
		{ "huge editor width", "[Internal]\ninstrumentSSGWindowWidth=2147483647\n",
		  [](const Configuration& c) { return c.getInstrumentSSGWindowWidth(); }, byDefault },
		{ "splitter below unset", "[Internal]\nmainWindowVerticalSplit=-7\n",
		  [](const Configuration& c) { return c.getMainWindowVerticalSplit(); }, byDefault },
		{ "master volume negative", "[Mixer]\nmixerVolumeMaster=-1\n", [](const Configuration& c) { return c.getMixerVolumeMaster(); }, byDefault },
		{ "buffer length at its low bound", "[Sound]\nbufferLength=1\n", [](const Configuration& c) { return c.getBufferLength(); }, 1 },
		{ "master volume at its low bound", "[Mixer]\nmixerVolumeMaster=0\n", [](const Configuration& c) { return c.getMixerVolumeMaster(); }, 0 },
		{ "master volume at its high bound", "[Mixer]\nmixerVolumeMaster=200\n", [](const Configuration& c) { return c.getMixerVolumeMaster(); }, 200 },
		{ "master volume huge", "[Mixer]\nmixerVolumeMaster=1000\n", [](const Configuration& c) { return c.getMixerVolumeMaster(); }, byDefault },
		{ "FM level huge", "[Mixer]\nmixerVolumeFM=1e300\n", [](const Configuration& c) { return static_cast<long long>(c.getMixerVolumeFM() * 10); }, byDefault },
		{ "SSG level not a number", "[Mixer]\nmixerVolumeSSG=nan\n", [](const Configuration& c) { return static_cast<long long>(c.getMixerVolumeSSG() * 10); }, 0 },
		{ "SSG level infinite", "[Mixer]\nmixerVolumeSSG=-inf\n", [](const Configuration& c) { return static_cast<long long>(c.getMixerVolumeSSG() * 10); }, 0 },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.settingsFile(), k.file);
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(c));
		// The default is asked of a new Configuration and not written down, so a changed default
		// needs no edit in those rows.
		EXPECT_EQ(k.get(*c), k.expected.value_or(k.get(Configuration())));
	}
}

// A stored text that is no value of its key's type is damage, not 0: the setting keeps what
// it had, where reading it as 0 and clamping would start the program silent at 8000 Hz.
TEST(SettingsFile, ValuesThatDoNotParseKeepTheCurrentSetting)
{
	// Texts that give no number for any numeric setting: 1e999 overflows a double, and neither
	// "true" nor the hexadecimal form counts as one.
	const std::vector<QVariant> notNumbers = { "abc", "", " ", "12x", "1e999", "true", "0x10", "--5" };
	// Fine as doubles but not as integers, which is why the rows for the two mixer levels leave
	// this list out.
	const std::vector<QVariant> notIntegers = { "12.5", "1e3", "99999999999999999999999" };
	// A bool is true, false, 0 or 1. A 2 is refused, not taken for true.
	const std::vector<QVariant> notBools = { "abc", "", "12x", "2", "yes", "1e999" };
	// A variant of another type, and bytes that are not valid UTF-8.
	const std::vector<QVariant> notTexts = { QRect(1, 2, 3, 4), QByteArray("\xff\xfe") };
	struct Case
	{
		const char* kind;
		const char* key;
		std::vector<std::vector<QVariant>> damaged;
	};
	// The rows pair each kind of setting with the lists that cannot be a value of it. In a track
	// list one bad part spoils the whole: "1,x" is not read as track 1, 3,3 repeats a track, and
	// 19 lies above 18, the highest track.
	const Case cases[] = {
		{ "ranged int", "Mixer/mixerVolumeMaster", { notNumbers, notIntegers } },
		{ "ranged int", "Sound/sampleRate", { notNumbers, notIntegers } },
		{ "ranged int", "WaveView/frameRate", { notNumbers } },
		{ "ranged int", "Internal/mainWindowWidth", { notNumbers } },
		{ "int", "Internal/mainWindowX", { notNumbers, notIntegers } },
		{ "int", "Internal/subToolbarY", { notNumbers } },
		{ "unsigned", "Sound/bufferLength", { notNumbers, notIntegers } },
		{ "unsigned", "Editing/pageJumpLength", { notNumbers } },
		{ "unsigned", "Editing/editableStep", { notNumbers } },
		{ "double", "Mixer/mixerVolumeFM", { notNumbers, { "nan", "-inf", "3,5" } } },
		{ "double", "Mixer/mixerVolumeSSG", { notNumbers } },
		{ "bool", "General/warpCursor", { notBools } },
		{ "bool", "Internal/followMode", { notBools } },
		{ "bool", "Midi/midiEnabled", { notBools } },
		{ "bool", "Internal/hasBreakBeforeMainToolbar", { notBools } },
		{ "enumeration", "Sound/emulator", { notNumbers, notIntegers } },
		{ "enumeration", "Keys/noteEntryLayout", { notNumbers } },
		{ "enumeration", "Internal/mainToolbarPosition", { notNumbers } },
		{ "enumeration", "NoteNames/notationSystem", { notNumbers } },
		{ "font", "Appearance/patternEditorRowsFont", { notTexts } },
		{ "text", "Sound/soundDevice", { notTexts } },
		{ "track list", "Internal/lastVisibleTracks",
		  { notTexts, { "abc", ",", "1,x", "1,,2", "3,3", "19", "-1", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,0" } } },
		{ "enumeration", "Internal/lastVisibleTracksSongType", { notNumbers, { "2", "-1" } } },
	};
	// These settings differ from the defaults, so a damaged value that fell back to its default
	// would be noticed: the emulator, for one, is 2 here and 1 by default.
	const auto expected = changedConfiguration();
	for (const Case& k : cases) {
		for (const auto& values : k.damaged) {
			for (const QVariant& value : values) {
				SCOPED_TRACE(std::string(k.kind) + " " + k.key + " = \"" + value.toString().toStdString() + "\"");
				SettingsSandbox box;
				ASSERT_TRUE(io::saveConfiguration(expected));
				{
					// The block ends the life of raw before the load, and its destructor writes
					// the changed value out.
					QSettings raw(box.settingsFile(), QSettings::IniFormat);
					raw.setValue(k.key, value);
				}
				// Holds the same values as the file, so the damaged setting must keep its own and
				// the others must read back the same.
				auto c = changedConfiguration();
				ASSERT_TRUE(io::loadConfiguration(c));
				// Comparing every setting also shows that one damaged key does not disturb its
				// neighbours.
				expectSameSettings(*c, *expected);
			}
		}
	}
}

// What does parse is still read: spelled variants of the written forms; far values are out of
// range and take the default.
TEST(SettingsFile, ValuesThatParseAreReadEvenWhenSpelledByHand)
{
	struct Case
	{
		const char* name;
		const char* file;
		std::function<std::string(const Configuration&)> get;
		std::string expected;
	};
	auto n = [](auto v) { return std::to_string(v); };
	// 4294967296 is 2 to the power 32 and would become 0 if it were cut to 32 bits. The empty
	// legacy bool must count as absent: read as false it would turn the mask on. The unquoted font
	// reaches the loader as a list of "Courier" and "14", which has to be joined again with the
	// comma.
	const Case cases[] = {
		{ "bool in capitals", "[%General]\nwarpCursor=FALSE\n", [](const Configuration& c) { return c.getWarpCursor() ? "true" : "false"; }, "false" },
		{ "bool as 0", "[%General]\nwarpCursor=0\n", [](const Configuration& c) { return c.getWarpCursor() ? "true" : "false"; }, "false" },
		{ "bool as 1", "[Midi]\nmidiEnabled=1\n", [](const Configuration& c) { return c.getMidiEnabled() ? "true" : "false"; }, "true" },
		{ "legacy bool that does not parse", "[%General]\nautosetInstrument=\n",
		  [](const Configuration& c) { return c.getInstrumentMask() ? "true" : "false"; }, "false" },
		{ "int with a sign", "[Internal]\nmainToolbarX=+25\n", [n](const Configuration& c) { return n(c.getMainToolbarConfiguration().getX()); }, "25" },
		{ "int past 32 bits takes the default", "[Sound]\nsampleRate=4294967296\n", [n](const Configuration& c) { return n(c.getSampleRate()); }, n(Configuration().getSampleRate()) },
		{ "unsigned past 32 bits takes the default", "[Sound]\nbufferLength=99999999999\n", [n](const Configuration& c) { return n(c.getBufferLength()); }, n(Configuration().getBufferLength()) },
		{ "double written as an integer", "[Mixer]\nmixerVolumeFM=-2\n", [n](const Configuration& c) { return n(c.getMixerVolumeFM()); }, n(-2.0) },
		{ "double with an exponent", "[Mixer]\nmixerVolumeSSG=25e-1\n", [n](const Configuration& c) { return n(c.getMixerVolumeSSG()); }, n(2.5) },
		{ "unquoted font", "[Appearance]\npatternEditorRowsFont=Courier,14\n", [](const Configuration& c) { return c.getPatternEditorRowsFont(); }, "Courier,14" },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.settingsFile(), k.file);
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(c));
		EXPECT_EQ(k.get(*c), k.expected);
	}
}

// Only a back end this build has is read, with its device; any other name (a damaged file, a
// file from another build) keeps both at their defaults, so the start-up tries them in order.
TEST(SettingsFile, OnlyABackEndThisBuildHasIsRead)
{
	// Names must match exactly, so alsa is not ALSA. The device goes with its back end: hw:1 means
	// nothing to another one, so both end up empty. The first row needs a build that has ALSA.
	const struct
	{
		const char* file;
		std::string backend, device;
	} cases[] = {
		{ "[Sound]\nsoundAPI=ALSA\nsoundDevice=hw:1\n", "ALSA", "hw:1" },
		{ "[Sound]\nsoundAPI=NoSuchBackend\nsoundDevice=hw:1\n", "", "" },
		{ "[Sound]\nsoundAPI=alsa\nsoundDevice=hw:1\n", "", "" },
		{ "[Sound]\nsoundAPI=\"\\x1\\x2\"\nsoundDevice=hw:1\n", "", "" },
	};
	for (const auto& k : cases) {
		SCOPED_TRACE(k.file);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.settingsFile(), k.file);
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(io::loadConfiguration(c));
		EXPECT_EQ(c->getSoundAPI(), k.backend);
		EXPECT_EQ(c->getSoundDevice(), k.device);
	}
}

// Loads the configuration from a settings file of these bytes, in a folder of its own.
bool loadFromFile(const QByteArray& file, const std::shared_ptr<Configuration>& c)
{
	// The box ends with this call and only c carries the result out, so a test that looks at the
	// file afterwards makes a box of its own.
	SettingsSandbox box;
	SettingsSandbox::writeFile(box.settingsFile(), file);
	return io::loadConfiguration(c);
}

// Builds the text of an envelope array. The stated size and the number of entries written are
// separate arguments, so a test can claim more sets than the file has. Each name ends in its entry
// number: name S gives S1, S2 and so on.
QByteArray fmEnvelopeArray(int size, int entries, const QByteArray& name, const QByteArray& order)
{
	QByteArray text = "[Input]\nfmEnvelopeTextMap\\size=" + QByteArray::number(size) + "\n";
	// Counts from 1, as QSettings numbers the entries of an array.
	for (int i = 1; i <= entries; ++i) {
		const QByteArray at = "fmEnvelopeTextMap\\" + QByteArray::number(i);
		text += at + "\\type=" + name + QByteArray::number(i) + "\n" + at + "\\order=\"" + order + "\"\n";
	}
	return text;
}

QByteArray fieldList(int n)
{
	QByteArrayList fields;
	// The remainder keeps each number within 0 to 38, so a long list is refused for its length and
	// not for its fields: after 38 it starts again at 0.
	for (int i = 0; i < n; ++i) fields << QByteArray::number(i % 39);
	return fields.join(',');
}

// The sets are one list: a list, a name or a field list longer than the program writes, or a
// set without its keys, leaves the current sets as they were.
TEST(SettingsFile, FMEnvelopeTextListsBeyondWhatTheProgramWritesKeepTheCurrentSets)
{
	const int maxSets = Configuration::MAX_FM_ENVELOPE_TEXTS;
	// Leaves room for a number of up to three digits. Adding the 3 back, as the case of the name
	// too long does, makes the name one character over the limit once its 1 is appended.
	const int maxName = Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH - 3;  // the number is added
	const int maxTypes = Configuration::MAX_FM_ENVELOPE_TEXT_TYPES;
	struct Case
	{
		const char* name;
		QByteArray file;
		bool kept;
	};
	// The first row sits on all three limits at once and must be read; the next ones each break
	// one rule. A size of 2147483647 with a single set has to be refused without work or memory in
	// proportion to it.
	const Case cases[] = {
		{ "the most sets of the longest names and fields",
		  fmEnvelopeArray(maxSets, maxSets, QByteArray(maxName, 'n'), fieldList(maxTypes)), true },
		{ "one set too many", fmEnvelopeArray(maxSets + 1, maxSets + 1, "S", "1,2"), false },
		{ "a huge size with one set", fmEnvelopeArray(2147483647, 1, "First", "1,2"), false },
		{ "a size above the sets that are there", fmEnvelopeArray(1024, 8, "S", "1,2"), false },
		{ "a name too long", fmEnvelopeArray(1, 1, QByteArray(maxName + 3, 'n'), "1,2"), false },
		{ "too many fields", fmEnvelopeArray(1, 1, "S", fieldList(maxTypes + 1)), false },
		{ "a set without fields", "[Input]\nfmEnvelopeTextMap\\size=1\nfmEnvelopeTextMap\\1\\type=S\n", false },
		{ "a set without a name", "[Input]\nfmEnvelopeTextMap\\size=1\nfmEnvelopeTextMap\\1\\order=1\n", false },
		{ "a name that is no text", "[Input]\nfmEnvelopeTextMap\\size=1\nfmEnvelopeTextMap\\1\\type=@Rect(1 2 3 4)\n"
								   "fmEnvelopeTextMap\\1\\order=1\n", false },
	};
	// One set that is neither in the files nor built in, so keeping the current sets can be told
	// from a fall back to the built-in ones.
	const std::vector<FMEnvelopeText> current = { { "Mine", { FMEnvelopeTextType::AL } } };
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto c = std::make_shared<Configuration>();
		c->setFMEnvelopeTexts(current);
		ASSERT_TRUE(loadFromFile(k.file, c));
		const auto texts = c->getFMEnvelopeTexts();
		if (k.kept) {
			// Has to hold before back() below, which is undefined on an empty vector.
			ASSERT_EQ(texts.size(), static_cast<size_t>(maxSets));
			EXPECT_EQ(texts.back().types.size(), static_cast<size_t>(maxTypes));
		}
		else {
			EXPECT_EQ(texts, current);
		}
	}
}

// A shortcut or note key text that is no key sequence, or a text longer than the program
// writes under its key, is damage: the setting keeps what it had.
TEST(SettingsFile, TextsThatAreNoValueOfTheirKeyKeepTheCurrentSetting)
{
	const QByteArray huge(100000, 'x');
	// The slash and the rest make exactly MAX_PATH_LENGTH characters. The case that appends one
	// more p is the first length to be refused.
	const QByteArray path = "/" + QByteArray(Configuration::MAX_PATH_LENGTH - 1, 'p');
	const QByteArray name(Configuration::MAX_NAME_LENGTH, 'n');
	using Get = std::function<std::string(const Configuration&)>;
	const Get playAndStop = [](const Configuration& c) { return c.getShortcuts().at(SA::PlayAndStop); };
	// The layout maps key texts to notes, so finding the key of a note takes a search. "(none)"
	// stands for a layout without LowC.
	const Get lowC = [](const Configuration& c) {
		for (const auto& [text, key] : c.getCustomLayoutKeys()) {
			if (key == JamKey::LowC) return text;
		}
		return std::string("(none)");
	};
	const Get dir = [](const Configuration& c) { return c.getWorkingDirectory(); };
	const Get device = [](const Configuration& c) { return c.getSoundDevice(); };
	const Get port = [](const Configuration& c) { return c.getInputPort(); };
	const Get api = [](const Configuration& c) { return c.getMidiAPI(); };
	const Get font = [](const Configuration& c) { return c.getPatternEditorRowsFont(); };
	struct Case
	{
		const char* name;
		QByteArray file;
		Get get;
		std::optional<std::string> expected;  // none: the current value
	};
	const std::nullopt_t current = std::nullopt;
	// A key sequence holds at most four keys, so the one of five is refused. Accepted texts are
	// kept as written: ctrl+f5 is not respelled. A refused note key expects Z and not the current
	// value, because the Custom layout starts out empty and the load fills LowC from QWERTY.
	const Case cases[] = {
		{ "a huge shortcut", "[Keys]\nshortcut_playAndStop=" + huge + "\n", playAndStop, current },
		{ "a shortcut that names no key", "[Keys]\nshortcut_playAndStop=Nonsense\n", playAndStop, current },
		{ "a shortcut with a modifier only", "[Keys]\nshortcut_playAndStop=Ctrl+\n", playAndStop, current },
		{ "a shortcut of five keys", "[Keys]\nshortcut_playAndStop=\"A, B, C, D, E\"\n", playAndStop, current },
		{ "a shortcut as raw bytes", "[Keys]\nshortcut_playAndStop=@ByteArray(F5)\n", playAndStop, current },
		{ "a shortcut with modifiers", "[Keys]\nshortcut_playAndStop=Ctrl+Shift+K\n", playAndStop, "Ctrl+Shift+K" },
		{ "a keypad shortcut", "[Keys]\nshortcut_playAndStop=Num+*\n", playAndStop, "Num+*" },
		{ "a hand-written shortcut", "[Keys]\nshortcut_playAndStop=ctrl+f5\n", playAndStop, "ctrl+f5" },
		{ "a shortcut of two keys", "[Keys]\nshortcut_playAndStop=\"Ctrl+A, Ctrl+B\"\n", playAndStop, "Ctrl+A, Ctrl+B" },
		{ "a shortcut of four keys", "[Keys]\nshortcut_playAndStop=\"A, B, Ctrl+C, D\"\n", playAndStop, "A, B, Ctrl+C, D" },
		{ "no shortcut", "[Keys]\nshortcut_playAndStop=\n", playAndStop, "" },
		{ "a huge note key", "[Keys]\ncustomLayout_lowC=" + huge + "\n", lowC, "Z" },
		{ "a note key that names no key", "[Keys]\ncustomLayout_lowC=Nonsense\n", lowC, "Z" },
		{ "an accented note key", "[Keys]\ncustomLayout_lowC=\xC3\x89\n", lowC, "\xC3\x89" },
		{ "a folder of the longest length", "[Internal]\nworkingDirectory=" + path + "\n", dir, path.toStdString() },
		{ "a folder too long", "[Internal]\nworkingDirectory=" + path + "p\n", dir, current },
		{ "a device name of the longest length", "[Sound]\nsoundDevice=" + name + "\n", device, name.toStdString() },
		{ "a device name too long", "[Sound]\nsoundDevice=" + huge + "\n", device, current },
		{ "a MIDI port too long", "[Midi]\ninputPort=" + huge + "\n", port, current },
		{ "a MIDI back end too long", "[Midi]\nmidiAPI=" + huge + "\n", api, current },
		{ "a font too long", "[Appearance]\npatternEditorRowsFont=" + huge + "\n", font, current },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto c = std::make_shared<Configuration>();
		// Values unlike the defaults, so that a setting that was kept differs from one that was
		// reset.
		c->setWorkingDirectory("/before");
		c->setSoundDevice("before");
		c->setInputPort("before");
		c->setMidiAPI("before");
		c->setPatternEditorRowsFont("Sans,9");
		// Taken after the setters and before the load, as the value that a damaged text must leave
		// in place.
		const std::string before = k.get(*c);
		ASSERT_TRUE(loadFromFile(k.file, c));
		EXPECT_EQ(k.get(*c), k.expected.value_or(before));
	}
}

// The main window's size and place are one geometry: taken whole, or not at all.
TEST(SettingsFile, TheMainWindowGeometryIsReadWholeOrNotAtAll)
{
	struct Case
	{
		const char* name;
		QByteArray file;
		bool taken;
	};
	// A negative x is a real place, left of the main screen, so -20 is taken, while a width of 0
	// or a negative height is no window. One bad or absent value makes the other three unusable
	// too, even a good width of 700.
	const Case cases[] = {
		{ "all four", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=500\nmainWindowX=-20\nmainWindowY=30\n", true },
		{ "an empty file", "", false },
		{ "no place", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=500\n", false },
		{ "no height", "[Internal]\nmainWindowWidth=700\nmainWindowX=-20\nmainWindowY=30\n", false },
		{ "a width of nothing", "[Internal]\nmainWindowWidth=0\nmainWindowHeight=500\nmainWindowX=-20\nmainWindowY=30\n", false },
		{ "a negative height", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=-500\nmainWindowX=-20\nmainWindowY=30\n", false },
		{ "a place that is no number", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=500\nmainWindowX=left\nmainWindowY=30\n", false },
		{ "a place beyond any screen", "[Internal]\nmainWindowWidth=700\nmainWindowHeight=500\nmainWindowX=99999999999\nmainWindowY=30\n", false },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto c = std::make_shared<Configuration>();
		ASSERT_TRUE(loadFromFile(k.file, c));
		// Tells the caller that the numbers in c are not a stored geometry, so it does not have to
		// guess that from their values.
		EXPECT_EQ(c->getMainWindowGeometryMissing(), !k.taken);
		const Configuration d;
		// QRect only bundles x, y, width and height for a single comparison.
		const QRect expected = k.taken ? QRect(-20, 30, 700, 500)
									   : QRect(d.getMainWindowX(), d.getMainWindowY(), d.getMainWindowWidth(), d.getMainWindowHeight());
		EXPECT_EQ(QRect(c->getMainWindowX(), c->getMainWindowY(), c->getMainWindowWidth(), c->getMainWindowHeight()), expected);
	}
}

// Huge texts and lists in the file take their defaults, and the file written back afterwards
// is of the size a default save writes.
TEST(SettingsFile, AHugeFileIsWrittenBackAtTheOrdinarySize)
{
	SettingsSandbox box;
	ASSERT_TRUE(io::saveConfiguration(std::make_shared<Configuration>()));
	// Measured, not written down as a number, so that settings added later move the limit along.
	const qint64 ordinary = QFileInfo(box.settingsFile()).size();

	const QByteArray huge(100000, 'x');
	QByteArray file = "[Keys]\n";
	// These are the names under which the file stores the shortcuts, which is why focusOnPattern
	// is spelled ocusOnPattern.
	for (const char* name : { "playAndStop", "keyOff", "stop", "play", "ocusOnPattern", "jamVolumeDown" }) {
		file += QByteArray("shortcut_") + name + "=" + huge + "\n";
	}
	for (const char* name : { "lowC", "lowCS", "highHighD" }) file += QByteArray("customLayout_") + name + "=" + huge + "\n";
	file += "[Internal]\nworkingDirectory=" + huge + "\nlastVisibleTracks=" + huge + "\n";
	file += "[Sound]\nsoundDevice=" + huge + "\n[Midi]\ninputPort=" + huge + "\n";
	file += "[Appearance]\norderListRowsFont=" + huge + "\n";
	// Many sets with long names and field lists, several megabytes in all, yet few enough bytes
	// for the file still to be read.
	QByteArray envelopes = "[Input]\nfmEnvelopeTextMap\\size=1024\n";
	for (int i = 1; i <= 1024; ++i) {
		const QByteArray at = "fmEnvelopeTextMap\\" + QByteArray::number(i);
		envelopes += at + "\\type=" + QByteArray(1000, 'n') + "\n" + at + "\\order=\"" + fieldList(100) + "\"\n";
	}
	SettingsSandbox::writeFile(box.settingsFile(), file + envelopes);

	auto c = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(c));
	// The oversized texts were refused and the defaults stand.
	EXPECT_EQ(c->getShortcuts().at(SA::PlayAndStop), "Return");
	EXPECT_EQ(c->getShortcuts().at(SA::FocusOnPattern), "F2");
	EXPECT_EQ(c->getFMEnvelopeTexts(), Configuration().getFMEnvelopeTexts());
	EXPECT_EQ(c->getWorkingDirectory(), "");
	ASSERT_TRUE(io::saveConfiguration(c));
	const qint64 written = QFileInfo(box.settingsFile()).size();
	// The extra 1024 bytes leave room for what a load adds, such as the QWERTY keys of the Custom
	// layout.
	EXPECT_LE(written, ordinary + 1024) << "a default save writes " << ordinary << " bytes";

	// A shorter list of sets than the file held leaves none of the old entries behind.
	SettingsSandbox::writeFile(box.settingsFile(), envelopes.replace("1024", "100"));
	// c carries the 8 built-in sets while the file now claims 100. Entries past the new size are
	// ordinary keys to QSettings, so they would stay in the file unless the save clears the old
	// array.
	ASSERT_TRUE(io::saveConfiguration(c));
	EXPECT_LE(QFileInfo(box.settingsFile()).size(), ordinary + 1024);
}

// A colour text that names no colour reads as a missing key: a save of the settings alone, as
// the one at every exit, does not carry it into the file, and keeps the colours that were read.
TEST(SettingsFile, ColourTextsThatAreNoColourAreNotWrittenBack)
{
	SettingsSandbox box;
	ColorPalette palette;
	ASSERT_TRUE(io::saveConfiguration(std::make_shared<Configuration>()));
	ASSERT_TRUE(io::savePalette(&palette));
	// Taken after both saves, as settings and colours share the file and the limit below counts
	// both.
	const qint64 ordinary = QFileInfo(box.settingsFile()).size();
	const QString junk(100000, 'x');
	{
		QSettings raw(box.settingsFile(), QSettings::IniFormat);
		int colours = 0;
		for (const char* group : { "PatternEditor", "OrderList", "InstrumentList", "Oscilloscope" }) {
			raw.beginGroup(group);
			// childKeys returns a list of its own, so setting values inside the loop does not
			// disturb the walk.
			for (const QString& key : raw.childKeys()) {
				raw.setValue(key, junk);
				++colours;
			}
			raw.endGroup();
		}
		// The number of stored colours. With fewer, the test would fill only part of them with
		// junk and prove less.
		ASSERT_EQ(colours, 52);
		// One readable colour among the 51 junk texts, to show that the save drops the bad ones
		// without losing the good.
		raw.setValue("OrderList/background", "#ff010203");
	}

	auto c = std::make_shared<Configuration>();
	ASSERT_TRUE(io::loadConfiguration(c));
	ColorPalette read;
	ASSERT_TRUE(io::loadPalette(&read));
	EXPECT_EQ(read.patternEditorBackground, palette.patternEditorBackground);
	EXPECT_EQ(read.orderListBackground, QColor(1, 2, 3));
	// Saves the settings only. savePalette is left out on purpose, since it would overwrite the
	// junk by itself.
	ASSERT_TRUE(io::saveConfiguration(c));
	EXPECT_LE(QFileInfo(box.settingsFile()).size(), ordinary) << "a save of every setting and colour writes " << ordinary << " bytes";
	ColorPalette again;
	// A colour that is neither the default nor in the file. It survives the load only if the key
	// is really gone, and not if the save had put the default there.
	again.patternEditorBackground = QColor(9, 9, 9);
	ASSERT_TRUE(io::loadPalette(&again));
	EXPECT_EQ(again.patternEditorBackground, QColor(9, 9, 9)) << "no colour is stored for it";
	EXPECT_EQ(again.orderListBackground, QColor(1, 2, 3));
}

// Only the newest entries of the recent files are kept; the save after the load does not carry
// the others, nor their paths, into the file.
TEST(SettingsFile, RecentFilesBeyondTheKeptOnesAreNotWrittenBack)
{
	SettingsSandbox box;
	QByteArray file = "[fileHistory]\nsize=1024\n";
	// Paths of about 4000 characters, roughly 4 MB in all, under the numbered keys that QSettings
	// uses for arrays.
	for (int i = 1; i <= 1024; ++i) file += QByteArray::number(i) + "\\path=/" + QByteArray(4000, 'p') + QByteArray::number(i) + "\n";
	SettingsSandbox::writeFile(box.historyFile(), file);
	auto history = std::make_shared<FileHistory>();
	ASSERT_TRUE(io::loadFileHistory(history));
	// Eight entries is all that the history keeps of the 1024.
	ASSERT_EQ(history->size(), 8u);
	ASSERT_TRUE(io::saveFileHistory(history));
	// Eight such paths take about 32 KB, so 64 KB leaves room for them but not for twice as many.
	EXPECT_LT(QFileInfo(box.historyFile()).size(), 64 << 10);
	auto read = std::make_shared<FileHistory>();
	ASSERT_TRUE(io::loadFileHistory(read));
	ASSERT_EQ(read->size(), 8u);
	// Compares by position, so the order of the entries has to survive as well.
	for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(read->at(i), history->at(i)) << i;
}

TEST(SettingsFile, MalformedFilesNeverBreakTheLoad)
{
	const QByteArray binary = SettingsSandbox::binaryBytes();
	const std::pair<const char*, QByteArray> cases[] = {
		{ "binary bytes", binary },
		{ "unterminated group", "[Sound\nemulator=2\n[Keys\n" },
		{ "keys without values", "[WaveView]\nframeRate\n[Sound]\n=5\nbufferLength=\n" },
		{ "variant values", "[WaveView]\nframeRate=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x10QGarbage)\n"
							"[Sound]\nsoundAPI=@ByteArray(\\xff\\xfe)\nsampleRate=@Rect(1 2 3)\n" },
		{ "truncated escape", "[Appearance]\npatternEditorRowsFont=\"abc\\x\n" },
	};
	for (const auto& [name, bytes] : cases) {
		SCOPED_TRACE(name);
		SettingsSandbox box;
		SettingsSandbox::writeFile(box.settingsFile(), bytes);
		auto c = std::make_shared<Configuration>();
		// The result is not checked, as a load may refuse some of these files. What counts is the
		// state of c afterwards.
		io::loadConfiguration(c);
		// Lower bounds and not exact values: a case may leave a default or a stored value, and
		// either is usable.
		EXPECT_GE(c->getFrameRate(), 20);
		EXPECT_GE(c->getBufferLength(), 1u);
		EXPECT_GE(c->getSampleRate(), 8000u);
		const int layout = static_cast<int>(c->getNoteEntryLayout());
		EXPECT_TRUE(0 <= layout && layout <= 3);
		EXPECT_EQ(c->getShortcuts().size(), 70u);
	}
}
}

namespace
{
TEST(SettingsFile, MissingKeysLeaveEvenUnusualValuesAlone)
{
	SettingsSandbox box;
	// One readable key, so the load succeeds and the emulator shows that it read something.
	SettingsSandbox::writeFile(box.settingsFile(), "[Sound]\nemulator=0\n");
	auto c = std::make_shared<Configuration>();
	// A load would not take some of these from a file, layout 9 and the huge edit step among them.
	// They must still stand, because range checks are for values that were read and not for what
	// the object already holds.
	c->setPageJumpLength(1000);
	c->setEditableStep((std::uint64_t(1) << 32) + 7);
	c->setFrameRate(5);
	c->setMixerVolumeFM(40.0);
	c->setNoteEntryLayout(static_cast<Layout>(9));
	ASSERT_TRUE(io::loadConfiguration(c));
	EXPECT_EQ(c->getEmulator(), 0);
	EXPECT_EQ(c->getPageJumpLength(), 1000u);
	EXPECT_EQ(c->getEditableStep(), (std::uint64_t(1) << 32) + 7);
	EXPECT_EQ(c->getFrameRate(), 5);
	EXPECT_EQ(c->getMixerVolumeFM(), 40.0);
	EXPECT_EQ(static_cast<int>(c->getNoteEntryLayout()), 9);
}
}

namespace
{
// Damaged copies of a real settings file: whatever a load makes of them, every value that
// the program divides by, indexes with or allocates from stays usable.
TEST(SettingsFile, DamagedCopiesOfARealFileLoadIntoUsableSettings)
{
	SettingsSandbox box;
	ASSERT_TRUE(io::saveConfiguration(changedConfiguration()));
	// The palette is saved into the same file, so the damage below can hit colours as well.
	ColorPalette palette;
	ASSERT_TRUE(io::savePalette(&palette));
	QFile file(box.settingsFile());
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const QByteArray original = file.readAll();
	// Closed before the loop, which writes over this same file in every round.
	file.close();

	// A fixed seed makes the same 150 files on each run, so a failing round can be repeated from
	// its number.
	std::mt19937 rng(20261226);
	// Characters that mean something in INI text, or in the numbers and colours within it, as they
	// upset a parser more often than random bytes do.
	const char specials[] = "=[]\\\",@%\n\r\t0-9xff#";
	for (int round = 0; round < 150; ++round) {
		SCOPED_TRACE(round);
		// Each round damages a new copy, so the damage does not pile up from round to round.
		QByteArray damaged = original;
		const int edits = 1 + static_cast<int>(rng() % 12);
		// A truncation at position 0 leaves nothing, and the remainder by size 0 in the next line
		// would then be undefined, so the edits stop there.
		for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
			const int at = static_cast<int>(rng() % damaged.size());
			switch (rng() % 4) {
			case 0: damaged[at] = static_cast<char>(rng() % 256); break;
			// One less than sizeof leaves out the zero byte that ends the literal.
			case 1: damaged[at] = specials[rng() % (sizeof(specials) - 1)]; break;
			// Removes 1 to 40 bytes. A run that passes the end just cuts the text short.
			case 2: damaged.remove(at, 1 + static_cast<int>(rng() % 40)); break;
			default: damaged.truncate(at); break;
			}
		}
		SettingsSandbox::writeFile(box.settingsFile(), damaged);
		auto c = std::make_shared<Configuration>();
		// The result is ignored, since a badly damaged file may rightly be refused. The checks
		// below hold either way.
		io::loadConfiguration(c);
		EXPECT_GE(c->getFrameRate(), 1);
		EXPECT_GE(c->getBufferLength(), 1u);
		EXPECT_GE(c->getSampleRate(), 1u);
		EXPECT_GE(c->getPageJumpLength(), 1u);
		// Only an upper limit, because a step of 0 is a valid choice.
		EXPECT_LE(c->getEditableStep(), 256u);
		const int layout = static_cast<int>(c->getNoteEntryLayout());
		EXPECT_TRUE(0 <= layout && layout <= 3) << layout;
		EXPECT_EQ(c->getShortcuts().size(), 70u);
		EXPECT_FALSE(c->getFMEnvelopeTexts().empty());
		for (const FMEnvelopeText& t : c->getFMEnvelopeTexts()) {
			for (FMEnvelopeTextType type : t.types) {
				EXPECT_TRUE(0 <= static_cast<int>(type) && static_cast<int>(type) <= 38);
			}
		}
		ColorPalette p;
		io::loadPalette(&p);
		// Damage to a colour text may change the colour or leave the default, but never an invalid
		// one.
		EXPECT_TRUE(p.patternEditorBackground.isValid());
		EXPECT_TRUE(p.oscilloscopeForeground.isValid());
	}
}
}

namespace
{
// A store that cannot be written is a failed save, not a silent success.
TEST(SettingsFile, UnwritableStoresReportFailure)
{
	SettingsSandbox box;
	const QString blocker = box.directory() + "/not-a-directory";
	SettingsSandbox::writeFile(blocker, "x");
	// Points the INI files of the user scope at a plain file, where no folder can be made. setPath
	// acts on the whole process and not on this box alone.
	QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker);
	// Each says why, naming the folder it could not make.
	QString why;
	EXPECT_FALSE(io::saveConfiguration(std::make_shared<Configuration>(), &why));
	EXPECT_TRUE(why.contains("cannot be created") && why.contains(blocker)) << why.toStdString();
	ColorPalette palette;
	// Emptied before each call, so that every failed save has to give a reason of its own.
	why.clear();
	EXPECT_FALSE(io::savePalette(&palette, &why));
	EXPECT_FALSE(why.isEmpty());
	auto history = std::make_shared<FileHistory>();
	history->addFile("/a.ocm");
	why.clear();
	EXPECT_FALSE(io::saveFileHistory(history, &why));
	EXPECT_FALSE(why.isEmpty());
}
}

namespace
{
// A store far larger than the program writes, or one that is no INI text, is damage: it is not
// read (the defaults stay), and the next save writes an ordinary store in its place, which
// the start after reads. Before, such a file was never written again and every change of a
// setting was lost.
TEST(SettingsFile, AStoreTooLargeOrTooDamagedToReadIsWrittenAfresh)
{
	const QByteArray binary = SettingsSandbox::binaryBytes();
	struct Case
	{
		const char* name;
		QByteArray head, tail;  // of both stores
		// True for the second case, where the setting ahead of the damage may be read. Its load
		// results are then left open and only the save and the load after it are checked.
		bool read;  // whether a load takes anything of it
	};
	// The settings class finds the second one damaged only as it parses the group, and then
	// reports every later write of that file as failed.
	const Case cases[] = {
		{ "over 16 MiB", "", QByteArray(17 << 20, ';'), false },
		{ "a group never closed, then binary bytes", "[Keys\n", binary, true },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		SettingsSandbox box;
		// Both stores begin with a good entry, so a load that got past the damage would show. In
		// the first case the filler is 17 MiB of semicolons, which are comments in INI text, so
		// only the size can be the reason for refusing it.
		SettingsSandbox::writeFile(box.settingsFile(), "[Sound]\nemulator=0\n" + k.head + k.tail);
		SettingsSandbox::writeFile(box.historyFile(), "[fileHistory]\nsize=1\n1\\path=/x.ocm\n" + k.head + k.tail);

		auto c = std::make_shared<Configuration>();
		ColorPalette palette;
		auto history = std::make_shared<FileHistory>();
		if (!k.read) {
			EXPECT_FALSE(io::loadConfiguration(c));
			// The default, not the 0 at the head of the file: a store that is refused gives
			// nothing at all.
			EXPECT_EQ(c->getEmulator(), 1);
			EXPECT_FALSE(io::loadPalette(&palette));
			EXPECT_FALSE(io::loadFileHistory(history));
		}
		// The second case may have read /x.ocm, so the list is emptied to leave exactly one known
		// entry.
		history->clearHistory();
		history->addFile("/kept.ocm");

		c->setEmulator(2);
		palette.patternEditorBackground = QColor(1, 2, 3);
		// A successful save leaves the reason alone, and this text would show if one of them wrote
		// to it.
		QString why = "untouched";
		EXPECT_TRUE(io::saveConfiguration(c, &why));
		// The second write to the file that the settings save has just made anew: it must succeed
		// too, and keep what that one wrote.
		EXPECT_TRUE(io::savePalette(&palette, &why));
		EXPECT_TRUE(io::saveFileHistory(history, &why));
		EXPECT_EQ(why, "untouched");
		EXPECT_LT(QFileInfo(box.settingsFile()).size(), 64 << 10);
		// The settings and the history are the two files; a third would be a leftover of replacing
		// them.
		EXPECT_EQ(QDir(box.directory() + "/OrrisComposer").entryList(QDir::Files).size(), 2) << "no temporary file left";

		// New objects stand for the next start of the program, where the saved values must come
		// from the files.
		auto next = std::make_shared<Configuration>();
		EXPECT_TRUE(io::loadConfiguration(next));
		EXPECT_EQ(next->getEmulator(), 2);
		ColorPalette read;
		EXPECT_TRUE(io::loadPalette(&read));
		EXPECT_EQ(read.patternEditorBackground, QColor(1, 2, 3));
		auto readHistory = std::make_shared<FileHistory>();
		EXPECT_TRUE(io::loadFileHistory(readHistory));
		ASSERT_EQ(readHistory->size(), 1u);
		EXPECT_EQ(readHistory->at(0), "/kept.ocm");
	}
}

TEST(SettingsFile, DirectoryInPlaceOfTheFileIsNotAStore)
{
	SettingsSandbox box;
	// Makes a folder at the very path of the settings file, so the name exists but is nothing to
	// read or write.
	QDir().mkpath(box.settingsFile());
	auto c = std::make_shared<Configuration>();
	EXPECT_FALSE(io::loadConfiguration(c));
	QString why;
	EXPECT_FALSE(io::saveConfiguration(c, &why));
	EXPECT_TRUE(why.contains("not a file")) << why.toStdString();
	// The refused save must not have removed the folder to make room for its file.
	EXPECT_TRUE(QFileInfo(box.settingsFile()).isDir());
}
}

namespace
{
TEST(SettingsFile, EveryShortcutAndNoteKeyHasAKeyOfItsOwn)
{
	SettingsSandbox box;
	auto c = std::make_shared<Configuration>();
	// A new configuration has no Custom keys, so the layout is filled first to give each note
	// something to store.
	c->setCustomLayoutKeys(c->getMappingLayouts().at(Layout::QWERTY));
	ASSERT_TRUE(io::saveConfiguration(c));
	QSettings raw(box.settingsFile(), QSettings::IniFormat);
	raw.beginGroup("Keys");
	int shortcuts = 0, layoutKeys = 0;
	// Two settings that shared a stored name would overwrite each other and appear here once, so
	// the counts of 70 and 30 prove the names distinct.
	for (const QString& key : raw.childKeys()) {
		if (key.startsWith("shortcut_")) ++shortcuts;
		if (key.startsWith("customLayout_")) ++layoutKeys;
	}
	EXPECT_EQ(shortcuts, 70);
	EXPECT_EQ(layoutKeys, 30);
	EXPECT_EQ(raw.value("customLayout_lowHighCS").toString(), "L");
	EXPECT_EQ(raw.value("customLayout_highHighD").toString(), "O");
	EXPECT_EQ(raw.value("shortcut_dispEffectList").toString(), "F1");
	// This action has no default shortcut; the count above shows that its empty text is stored all
	// the same.
	EXPECT_EQ(raw.value("shortcut_jamVolumeDown").toString(), "");
}
}
