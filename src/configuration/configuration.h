/*
 * Holds the user settings in memory and hands them out through getters. Simple values take their
 * defaults from the initialisers at the private fields, while the constructor fills the shortcut,
 * key layout and FM envelope text tables. Setters announce nothing and take no lock, so a caller
 * that changes a value must see to it that its users read it again, and threads must be kept apart
 * from outside. The note-key lookup after the class joins two settings: the note entry layout
 * selects one of the mapping layouts, which translates the key.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <Qt>
#include "configuration/fm_envelope_text.h"
#include "playback/jam_key.h"

// Every user setting with its built-in default. A plain record: setters store what they
// are given; the settings file reader is the place that keeps stored values in range.
class Configuration
{
public:
	// Placement of one toolbar of the main window.
	class ToolbarConfiguration
	{
	public:
		// The numbers are written out so that adding or moving an entry does not shift the others.
		// A cast from an int is not checked by the language, so a number outside 0 to 4 must be
		// turned away before the cast.
		enum class Position : int
		{
			Top = 0,
			Bottom = 1,
			Left = 2,
			Right = 3,
			Floating = 4,
		};

		// explicit keeps a bare int from silently turning into a toolbar placement. A
		// default-built one has number 0, the same as the main toolbar.
		explicit ToolbarConfiguration(int number = 0) : number_(number) {}

		Position getPosition() const { return position_; }
		void setPosition(Position value) { position_ = value; }
		int getNumber() const { return number_; }
		void setNumber(int value) { number_ = value; }
		bool getHasBreakBefore() const { return hasBreakBefore_; }
		void setHasBreakBefore(bool value) { hasBreakBefore_ = value; }
		// Both coordinates start at -1 and are not tested here, so code that places a toolbar has
		// to deal with that value itself.
		int getX() const { return x_; }
		void setX(int value) { x_ = value; }
		int getY() const { return y_; }
		void setY(int value) { y_ = value; }

	private:
		Position position_ = Position::Top;
		int number_;
		bool hasBreakBefore_ = false;
		int x_ = -1;
		int y_ = -1;
	};

	// Used as the key of the mapping layouts. A new value also needs a map in the Configuration
	// constructor, otherwise selecting it makes the note-key lookup throw "Unmapped Layout".
	enum class KeyboardLayout : int
	{
		Custom = 0,
		QWERTY = 1,
		QWERTZ = 2,
		AZERTY = 3,
	};

	// Key text (one key in the key-sequence text form) to the note key it plays.
	using KeyLayout = std::unordered_map<std::string, JamKey>;

	// Values follow from position: KeyOff is 0, OctaveUp 1, JamVolumeDown 68 and KeyCut 69.
	// Inserting, removing or moving an entry would renumber those behind it, and a stored number
	// would then mean another action.
	enum class ShortcutAction : int
	{
		KeyOff, OctaveUp, OctaveDown, EchoBuffer, PlayAndStop, Play, PlayFromStart, PlayPattern,
		PlayFromCursor, PlayFromMarker, PlayStep, Stop, FocusOnPattern, FocusOnOrder,
		FocusOnInstrument, ToggleEditJam, SetMarker, PasteMix, PasteOverwrite, PasteInsert,
		SelectAll, Deselect, SelectRow, SelectColumn, SelectPattern, SelectOrder, GoToStep,
		ToggleTrack, SoloTrack, Interpolate, Reverse, GoToPrevOrder, GoToNextOrder,
		ToggleBookmark, PrevBookmark, NextBookmark, DecreaseNote, IncreaseNote, DecreaseOctave,
		IncreaseOctave, PrevInstrument, NextInstrument, MaskInstrument, MaskVolume,
		EditInstrument, FollowMode, DuplicateOrder, ClonePatterns, CloneOrder,
		ReplaceInstrument, ExpandPattern, ShrinkPattern, FineDecreaseValues,
		FineIncreaseValues, CoarseDecreaseValues, CoarseIncreaseValues, ExpandEffect,
		ShrinkEffect, PrevHighlightedStep, NextHighlightedStep, IncPtnSize, DecPtnSize,
		IncEditStep, DecEditStep, DispEffectList, PrevSong, NextSong, JamVolumeUp,
		JamVolumeDown,
		// Added after the others; its value stays last so that stored numbers keep meaning.
		KeyCut,
	};
	// Taken from the last entry, 69 + 1 = 70. An action added behind KeyCut must replace it in
	// this expression and get a line in the table of default shortcuts, whose length is checked
	// against this count at compile time.
	static constexpr int SHORTCUT_ACTION_COUNT = static_cast<int>(ShortcutAction::KeyCut) + 1;

	using ShortcutMap = std::unordered_map<ShortcutAction, std::string>;

	// Longest texts and lists of the settings, above any the program writes; the settings file
	// gives a longer one back as its default, and the editors stop at them.
	// A key-sequence text of four keys with every modifier and the longest key names.
	static constexpr int MAX_KEY_TEXT_LENGTH = 256;
	// A folder or file path: the longest the file systems let a program open.
	static constexpr int MAX_PATH_LENGTH = 4096;
	// The name of a sound or MIDI back end, device or port, and a font description.
	static constexpr int MAX_NAME_LENGTH = 1024;
	// FM envelope text sets: the number of sets, and the name and the fields of one set; the
	// longest built-in set has 61 fields.
	static constexpr int MAX_FM_ENVELOPE_TEXTS = 128;
	// The setters below do not apply these limits; code that reads or edits the texts has to
	// compare against them before it stores anything.
	static constexpr int MAX_FM_ENVELOPE_TEXT_NAME_LENGTH = 128;
	// Counts the fields of one set, skipped ones included, so the built-in maximum of 61 leaves
	// room for a set about twice as long.
	static constexpr int MAX_FM_ENVELOPE_TEXT_TYPES = 128;

	// A new object holds the complete defaults, so assigning a fresh Configuration over an old one
	// resets every setting in it.
	Configuration();

	bool getFollowMode() const { return followMode_; }
	void setFollowMode(bool value) { followMode_ = value; }
	// Text settings are returned by value, so a string a caller holds stays as it was when the
	// setting changes later.
	std::string getWorkingDirectory() const { return workingDirectory_; }
	void setWorkingDirectory(const std::string& value) { workingDirectory_ = value; }
	int getInstrumentOpenFormat() const { return instrumentOpenFormat_; }
	void setInstrumentOpenFormat(int value) { instrumentOpenFormat_ = value; }
	int getBankOpenFormat() const { return bankOpenFormat_; }
	void setBankOpenFormat(int value) { bankOpenFormat_ = value; }
	bool getInstrumentMask() const { return instrumentMask_; }
	void setInstrumentMask(bool value) { instrumentMask_ = value; }
	bool getVolumeMask() const { return volumeMask_; }
	void setVolumeMask(bool value) { volumeMask_ = value; }
	bool getVisibleToolbar() const { return visibleToolbar_; }
	void setVisibleToolbar(bool value) { visibleToolbar_ = value; }
	bool getVisibleStatusBar() const { return visibleStatusBar_; }
	void setVisibleStatusBar(bool value) { visibleStatusBar_ = value; }
	bool getVisibleWaveView() const { return visibleWaveView_; }
	void setVisibleWaveView(bool value) { visibleWaveView_ = value; }
	// Stored as a bare int with no enum here to name its values, so the code that reads it must
	// decide what to do with a number it does not know.
	int getPasteMode() const { return pasteMode_; }
	void setPasteMode(int value) { pasteMode_ = value; }
	int getMainWindowWidth() const { return mainWindowWidth_; }
	void setMainWindowWidth(int value) { mainWindowWidth_ = value; }
	int getMainWindowHeight() const { return mainWindowHeight_; }
	void setMainWindowHeight(int value) { mainWindowHeight_ = value; }
	// Held apart from width and height, so switching it leaves the stored size untouched.
	bool getMainWindowMaximized() const { return mainWindowMaximized_; }
	void setMainWindowMaximized(bool value) { mainWindowMaximized_ = value; }
	int getMainWindowX() const { return mainWindowX_; }
	void setMainWindowX(int value) { mainWindowX_ = value; }
	int getMainWindowY() const { return mainWindowY_; }
	void setMainWindowY(int value) { mainWindowY_ = value; }
	// Not stored: set by the settings reader when the file holds no whole, valid main window
	// geometry, so that the window takes the first-start geometry instead of the built-in size.
	bool getMainWindowGeometryMissing() const { return mainWindowGeometryMissing_; }
	// Starts false, so settings that never went through the reader keep the built-in size of 930
	// by 780.
	void setMainWindowGeometryMissing(bool value) { mainWindowGeometryMissing_ = value; }
	int getMainWindowVerticalSplit() const { return mainWindowVerticalSplit_; }
	void setMainWindowVerticalSplit(int value) { mainWindowVerticalSplit_ = value; }
	// The four instrument editors store separate sizes, so resizing one kind does not affect
	// another; the drumkit editor also keeps the position of a split.
	int getInstrumentFMWindowWidth() const { return instrumentFMWindowWidth_; }
	void setInstrumentFMWindowWidth(int value) { instrumentFMWindowWidth_ = value; }
	int getInstrumentFMWindowHeight() const { return instrumentFMWindowHeight_; }
	void setInstrumentFMWindowHeight(int value) { instrumentFMWindowHeight_ = value; }
	int getInstrumentSSGWindowWidth() const { return instrumentSSGWindowWidth_; }
	void setInstrumentSSGWindowWidth(int value) { instrumentSSGWindowWidth_ = value; }
	int getInstrumentSSGWindowHeight() const { return instrumentSSGWindowHeight_; }
	void setInstrumentSSGWindowHeight(int value) { instrumentSSGWindowHeight_ = value; }
	int getInstrumentADPCMWindowWidth() const { return instrumentADPCMWindowWidth_; }
	void setInstrumentADPCMWindowWidth(int value) { instrumentADPCMWindowWidth_ = value; }
	int getInstrumentADPCMWindowHeight() const { return instrumentADPCMWindowHeight_; }
	void setInstrumentADPCMWindowHeight(int value) { instrumentADPCMWindowHeight_ = value; }
	int getInstrumentDrumkitWindowWidth() const { return instrumentDrumkitWindowWidth_; }
	void setInstrumentDrumkitWindowWidth(int value) { instrumentDrumkitWindowWidth_ = value; }
	int getInstrumentDrumkitWindowHeight() const { return instrumentDrumkitWindowHeight_; }
	void setInstrumentDrumkitWindowHeight(int value) { instrumentDrumkitWindowHeight_ = value; }
	int getInstrumentDrumkitWindowHorizontalSplit() const { return instrumentDrumkitWindowHorizontalSplit_; }
	void setInstrumentDrumkitWindowHorizontalSplit(int value) { instrumentDrumkitWindowHorizontalSplit_ = value; }
	bool getWarpCursor() const { return warpCursor_; }
	void setWarpCursor(bool value) { warpCursor_ = value; }
	bool getWarpAcrossOrders() const { return warpAcrossOrders_; }
	void setWarpAcrossOrders(bool value) { warpAcrossOrders_ = value; }
	bool getShowRowNumberInHex() const { return showRowNumberInHex_; }
	void setShowRowNumberInHex(bool value) { showRowNumberInHex_ = value; }
	bool getShowPreviousNextOrders() const { return showPreviousNextOrders_; }
	void setShowPreviousNextOrders(bool value) { showPreviousNextOrders_ = value; }
	bool getBackupModule() const { return backupModule_; }
	void setBackupModule(bool value) { backupModule_ = value; }
	bool getDontSelectOnDoubleClick() const { return dontSelectOnDoubleClick_; }
	void setDontSelectOnDoubleClick(bool value) { dontSelectOnDoubleClick_ = value; }
	bool getReverseFMVolumeOrder() const { return reverseFMVolumeOrder_; }
	void setReverseFMVolumeOrder(bool value) { reverseFMVolumeOrder_ = value; }
	bool getMoveCursorToRight() const { return moveCursorToRight_; }
	void setMoveCursorToRight(bool value) { moveCursorToRight_ = value; }
	bool getRetrieveChannelState() const { return retrieveChannelState_; }
	void setRetrieveChannelState(bool value) { retrieveChannelState_ = value; }
	bool getEnableTranslation() const { return enableTranslation_; }
	void setEnableTranslation(bool value) { enableTranslation_ = value; }
	bool getShowFMDetuneAsSigned() const { return showFMDetuneAsSigned_; }
	void setShowFMDetuneAsSigned(bool value) { showFMDetuneAsSigned_ = value; }
	bool getFill00ToEffectValue() const { return fill00ToEffectValue_; }
	void setFill00ToEffectValue(bool value) { fill00ToEffectValue_ = value; }
	bool getMoveCursorByHScroll() const { return moveCursorByHScroll_; }
	void setMoveCursorByHScroll(bool value) { moveCursorByHScroll_ = value; }
	bool getOverwriteUnusedUnedited() const { return overwriteUnusedUnedited_; }
	void setOverwriteUnusedUnedited(bool value) { overwriteUnusedUnedited_ = value; }
	bool getWriteOnlyUsedSamples() const { return writeOnlyUsedSamples_; }
	void setWriteOnlyUsedSamples(bool value) { writeOnlyUsedSamples_ = value; }
	bool getReflectInstNumChange() const { return reflectInstNumChange_; }
	void setReflectInstNumChange(bool value) { reflectInstNumChange_ = value; }
	bool getFixJammingVolume() const { return fixJammingVolume_; }
	void setFixJammingVolume(bool value) { fixJammingVolume_ = value; }
	bool getMuteHiddenTracks() const { return muteHiddenTracks_; }
	void setMuteHiddenTracks(bool value) { muteHiddenTracks_ = value; }
	bool getRestoreTrackVisibility() const { return restoreTrackVisibility_; }
	void setRestoreTrackVisibility(bool value) { restoreTrackVisibility_ = value; }
	// The visible tracks of the current song when the window last closed (empty: none kept),
	// and that song's type (0 standard, 1 FM3ch expanded), for restoreTrackVisibility.
	const std::vector<int>& getLastVisibleTracks() const { return lastVisibleTracks_; }
	// Taken by value and moved into place, so a caller can hand over a temporary list without a
	// copy. References obtained from the getter see the new list.
	void setLastVisibleTracks(std::vector<int> tracks) { lastVisibleTracks_ = std::move(tracks); }
	int getLastVisibleTracksSongType() const { return lastVisibleTracksSongType_; }
	// Set this together with the track list. The two setters are independent, and a new list
	// beside an old type would be judged against the wrong kind of song.
	void setLastVisibleTracksSongType(int type) { lastVisibleTracksSongType_ = type; }
	bool getOverflowPaste() const { return overflowPaste_; }
	void setOverflowPaste(bool value) { overflowPaste_ = value; }
	std::size_t getPageJumpLength() const { return pageJumpLength_; }
	// The type is unsigned, so a negative int passed in does not stay negative: -1 becomes the
	// largest std::size_t. Check signed input before calling; the same goes for the editable step
	// and the buffer length.
	void setPageJumpLength(std::size_t value) { pageJumpLength_ = value; }
	std::size_t getEditableStep() const { return editableStep_; }
	void setEditableStep(std::size_t value) { editableStep_ = value; }
	bool getKeyRepetition() const { return keyRepetition_; }
	void setKeyRepetition(bool value) { keyRepetition_ = value; }
	int getFrameRate() const { return frameRate_; }
	void setFrameRate(int value) { frameRate_ = value; }
	int getNotationSystem() const { return notationSystem_; }
	void setNotationSystem(int value) { notationSystem_ = value; }
	KeyboardLayout getNoteEntryLayout() const { return noteEntryLayout_; }
	// Selects a map but does not check that one exists; the note-key lookup finds that out at the
	// next key press.
	void setNoteEntryLayout(KeyboardLayout value) { noteEntryLayout_ = value; }
	std::string getSoundAPI() const { return soundAPI_; }
	void setSoundAPI(const std::string& value) { soundAPI_ = value; }
	std::string getSoundDevice() const { return soundDevice_; }
	void setSoundDevice(const std::string& value) { soundDevice_ = value; }
	int getRealChipInterface() const { return realChipInterface_; }
	void setRealChipInterface(int value) { realChipInterface_ = value; }
	int getEmulator() const { return emulator_; }
	void setEmulator(int value) { emulator_ = value; }
	std::uint32_t getSampleRate() const { return sampleRate_; }
	// Unsigned 32-bit, so a signed value must be checked for being negative before it is passed
	// in.
	void setSampleRate(std::uint32_t value) { sampleRate_ = value; }
	std::size_t getBufferLength() const { return bufferLength_; }
	void setBufferLength(std::size_t value) { bufferLength_ = value; }
	int getResamplerType() const { return resamplerType_; }
	void setResamplerType(int value) { resamplerType_ = value; }
	bool getImmediateWriteModeEnabled() const { return immediateWriteModeEnabled_; }
	void setImmediateWriteModeEnabled(bool value) { immediateWriteModeEnabled_ = value; }
	bool getMidiEnabled() const { return midiEnabled_; }
	void setMidiEnabled(bool value) { midiEnabled_ = value; }
	std::string getMidiAPI() const { return midiAPI_; }
	void setMidiAPI(const std::string& value) { midiAPI_ = value; }
	std::string getInputPort() const { return inputPort_; }
	void setInputPort(const std::string& value) { inputPort_ = value; }
	// Not interchangeable with the FM and SSG volumes below: this is a whole number that starts at
	// 100, while they are doubles that start at 0.0.
	int getMixerVolumeMaster() const { return mixerVolumeMaster_; }
	void setMixerVolumeMaster(int value) { mixerVolumeMaster_ = value; }
	double getMixerVolumeFM() const { return mixerVolumeFM_; }
	void setMixerVolumeFM(double value) { mixerVolumeFM_ = value; }
	double getMixerVolumeSSG() const { return mixerVolumeSSG_; }
	void setMixerVolumeSSG(double value) { mixerVolumeSSG_ = value; }
	// Four independent font texts follow, for the header and the rows of the pattern editor and of
	// the order list; changing one does not carry over to the others.
	std::string getPatternEditorHeaderFont() const { return patternEditorHeaderFont_; }
	void setPatternEditorHeaderFont(const std::string& value) { patternEditorHeaderFont_ = value; }
	std::string getPatternEditorRowsFont() const { return patternEditorRowsFont_; }
	void setPatternEditorRowsFont(const std::string& value) { patternEditorRowsFont_ = value; }
	std::string getOrderListHeaderFont() const { return orderListHeaderFont_; }
	void setOrderListHeaderFont(const std::string& value) { orderListHeaderFont_ = value; }
	std::string getOrderListRowsFont() const { return orderListRowsFont_; }
	void setOrderListRowsFont(const std::string& value) { orderListRowsFont_ = value; }

	// Toolbars have no setter of their own: the reference lets callers change the stored placement
	// in place, and the const overload gives read access alone. The reference must not outlive the
	// Configuration.
	ToolbarConfiguration& getMainToolbarConfiguration() { return mainToolbar_; }
	const ToolbarConfiguration& getMainToolbarConfiguration() const { return mainToolbar_; }
	ToolbarConfiguration& getSubToolbarConfiguration() { return subToolbar_; }
	const ToolbarConfiguration& getSubToolbarConfiguration() const { return subToolbar_; }

	// Refers to the live map. setShortcuts replaces its contents, so iterators and references to
	// single texts must not be kept across that call.
	const ShortcutMap& getShortcuts() const noexcept { return shortcuts_; }
	// Actions missing from the new map keep an entry with no key: every action always has one.
	void setShortcuts(ShortcutMap shortcuts);

	// Includes the built-in layouts as well as Custom. Custom alone has a setter, so the others
	// stay as the constructor built them.
	const std::unordered_map<KeyboardLayout, KeyLayout>& getMappingLayouts() const noexcept { return mappingLayouts_; }
	// Throws std::out_of_range when there is no Custom layout (never after construction).
	KeyLayout getCustomLayoutKeys() const;
	// Replaces the whole custom map and merges nothing: a key text that is absent from the
	// argument is no longer bound. Whether the texts name real keys, or two of them the same key,
	// is not checked.
	void setCustomLayoutKeys(const KeyLayout& layout);

	// Gives a copy of all sets, so editing the result changes nothing until it is passed back
	// through the setter.
	std::vector<FMEnvelopeText> getFMEnvelopeTexts() const { return fmEnvelopeTexts_; }
	// Replaces the whole list, built-in sets included; nothing puts back a set that the argument
	// leaves out.
	void setFMEnvelopeTexts(const std::vector<FMEnvelopeText>& texts) { fmEnvelopeTexts_ = texts; }

private:
	// The initialisers from here on are the defaults of the simple settings. A value changed here
	// reaches every newly built Configuration until a setter overrides it.
	bool followMode_ = true;
	std::string workingDirectory_;
	int instrumentOpenFormat_ = 0;
	int bankOpenFormat_ = 0;
	bool instrumentMask_ = false;
	// The two masks start out opposite: volume on, instrument off.
	bool volumeMask_ = true;
	bool visibleToolbar_ = true;
	bool visibleStatusBar_ = true;
	bool visibleWaveView_ = true;
	int pasteMode_ = 0;
	int mainWindowWidth_ = 930;
	int mainWindowHeight_ = 780;
	bool mainWindowMaximized_ = false;
	int mainWindowX_ = -1;
	int mainWindowY_ = -1;
	bool mainWindowGeometryMissing_ = false;
	// Starts at -1, as does the drumkit editor's split, and the class gives the value no special
	// treatment; the window that applies it must.
	int mainWindowVerticalSplit_ = -1;
	int instrumentFMWindowWidth_ = 570;
	int instrumentFMWindowHeight_ = 750;
	int instrumentSSGWindowWidth_ = 510;
	int instrumentSSGWindowHeight_ = 390;
	int instrumentADPCMWindowWidth_ = 510;
	int instrumentADPCMWindowHeight_ = 430;
	int instrumentDrumkitWindowWidth_ = 590;
	int instrumentDrumkitWindowHeight_ = 430;
	int instrumentDrumkitWindowHorizontalSplit_ = -1;
	bool warpCursor_ = true;
	bool warpAcrossOrders_ = true;
	bool showRowNumberInHex_ = true;
	bool showPreviousNextOrders_ = true;
	bool backupModule_ = true;
	bool dontSelectOnDoubleClick_ = false;
	bool reverseFMVolumeOrder_ = true;
	bool moveCursorToRight_ = false;
	bool retrieveChannelState_ = false;
	bool enableTranslation_ = true;
	bool showFMDetuneAsSigned_ = false;
	bool fill00ToEffectValue_ = true;
	bool moveCursorByHScroll_ = true;
	bool overwriteUnusedUnedited_ = false;
	bool writeOnlyUsedSamples_ = false;
	bool reflectInstNumChange_ = false;
	bool fixJammingVolume_ = true;
	bool muteHiddenTracks_ = true;
	bool restoreTrackVisibility_ = false;
	std::vector<int> lastVisibleTracks_;
	// Pairs with the list above, which starts empty, so this 0 describes no kept tracks until both
	// have been set.
	int lastVisibleTracksSongType_ = 0;
	bool overflowPaste_ = false;
	// Both step lengths start above zero, but the setters accept 0, so code that advances by them
	// must not count on moving forward.
	std::size_t pageJumpLength_ = 4;
	std::size_t editableStep_ = 1;
	bool keyRepetition_ = true;
	int frameRate_ = 30;
	int notationSystem_ = 0;
	// Starts on a layout that the constructor fills. With Custom as the default no key would play
	// a note, because that map begins empty.
	KeyboardLayout noteEntryLayout_ = KeyboardLayout::QWERTY;
	std::string soundAPI_;
	std::string soundDevice_;
	int realChipInterface_ = 0;
	// Starts at 1, as does the resampler type, so a zero is a real change of setting here and not
	// the same as leaving it unset.
	int emulator_ = 1;
	std::uint32_t sampleRate_ = 44100;
	std::size_t bufferLength_ = 40;
	int resamplerType_ = 1;
	bool immediateWriteModeEnabled_ = false;
	bool midiEnabled_ = false;
	std::string midiAPI_;
	std::string inputPort_;
	int mixerVolumeMaster_ = 100;
	double mixerVolumeFM_ = 0.0;
	double mixerVolumeSSG_ = 0.0;
	std::string patternEditorHeaderFont_;
	std::string patternEditorRowsFont_;
	std::string orderListHeaderFont_;
	std::string orderListRowsFont_;
	// Both toolbars start at the top, so their numbers, 0 and 1, are what tells their default
	// placements apart.
	ToolbarConfiguration mainToolbar_{0};
	ToolbarConfiguration subToolbar_{1};
	// Holds an entry for every action once the constructor has run, 70 in total, and setShortcuts
	// keeps it so; readers can look an action up without handling a missing one.
	ShortcutMap shortcuts_;
	// Has one map for each KeyboardLayout value after construction. The setter for the custom keys
	// changes the contents of one map and removes none.
	std::unordered_map<KeyboardLayout, KeyLayout> mappingLayouts_;
	// A vector, so the sets keep the order in which they were given; nothing here prevents two
	// sets from having the same name.
	std::vector<FMEnvelopeText> fmEnvelopeTexts_;
};

// The note key that the active note-entry layout gives a key code (without modifier bits).
// Throws std::out_of_range("Unmapped Layout") when the active layout does not exist and
// std::invalid_argument("Unmapped key") when no key text of it matches.
JamKey getJamKeyFromLayoutMapping(Qt::Key key, std::weak_ptr<Configuration> config);
