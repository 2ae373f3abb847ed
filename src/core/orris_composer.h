#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "chip/opna_emulator.h"
#include "chip/real_chip_interface_generator_func.h"
#include "chip/real_chip_interface_type.h"
#include "chip/resampler_type.h"
#include "command/command_manager.h"
#include "command/effect_display_control.h"
#include "command/vector_2d.h"
#include "instrument/fm_envelope_parameter.h"
#include "instrument/fm_lfo_parameter.h"
#include "instrument/instrument_sequence_base_unit.h"
#include "instrument/instrument_sequence_extend_unit.h"
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/instrument_type.h"
#include "instrument/sample_repeat_range.h"
#include "instrument/sequence_type.h"
#include "module/bookmark.h"
#include "module/key_signature.h"
#include "module/mixer_type.h"
#include "module/note.h"
#include "module/order_info.h"
#include "module/song_style.h"
#include "module/song_type.h"
#include "module/sound_source.h"
#include "module/track_attribute.h"
#include "playback/jam_key.h"

class Configuration;
class InstrumentsManager;
class JamManager;
class TickCounter;
class Module;
class OPNAController;
class PlaybackManager;
class AbstractInstrument;
class AbstractBank;
struct JamKeyInfo;

class SongExporter;

namespace io
{
class BinaryContainer;
class WavContainer;
struct GD3Tag;
struct S98Tag;
}

// Declares the editing operations shared by every sequence property kind. PRE is the leading
// parameter of the kinds that are split by FM envelope parameter (empty for the others).
#define ORRIS_FACADE_SEQUENCE_OPS(NAME, UNIT, PRE) \
	void add##NAME##SequenceData(PRE int n, UNIT data); \
	void remove##NAME##SequenceData(PRE int n); \
	void set##NAME##SequenceData(PRE int n, int pos, UNIT data); \
	bool add##NAME##Loop(PRE int n, const InstrumentSequenceLoop& loop); \
	void remove##NAME##Loop(PRE int n, int begin, int end); \
	bool change##NAME##Loop(PRE int n, int begin, int end, const InstrumentSequenceLoop& loop); \
	void clear##NAME##Loops(PRE int n); \
	void set##NAME##Release(PRE int n, const InstrumentSequenceRelease& release); \
	std::multiset<int> get##NAME##Users(PRE int n) const;

#define ORRIS_FACADE_OPERATOR_PARAM FMEnvelopeParameter param,
#define ORRIS_FACADE_SEQUENCE_TYPE_OP(NAME) void set##NAME##Type(int n, SequenceType type);

// The one object through which the GUI reads and edits the module and the instruments, plays,
// loads and saves. It owns the document, the playback objects and the edit history. Everything
// but the two stream callbacks runs on the GUI thread; the callbacks run on the audio thread
// (or on the GUI thread when a real chip is driven by the precise timer).
class OrrisComposer
{
public:
	explicit OrrisComposer(std::weak_ptr<Configuration> config);
	~OrrisComposer();
	OrrisComposer(const OrrisComposer&) = delete;
	OrrisComposer& operator=(const OrrisComposer&) = delete;

	/********** Module lifecycle **********/
	void makeNewModule();
	void makeNewModule(bool withInstrument);
	// Checks the whole image first: a failing file leaves the open module untouched and
	// rethrows the reader's exception.
	void loadModule(io::BinaryContainer& container);
	void saveModule(io::BinaryContainer& container);
	void setCurrentSongNumber(int num);
	void changeConfiguration(std::weak_ptr<Configuration> config);

	/********** Cursor state **********/
	void setCurrentOctave(int octave) { curOctave_ = octave; }
	int getCurrentOctave() const { return curOctave_; }
	void setCurrentVolume(int volume) { curVolume_ = volume; }
	int getCurrentVolume() const { return curVolume_; }
	void setCurrentTrack(int num) { curTrack_ = num; }
	TrackAttribute getCurrentTrackAttribute() const;
	void setCurrentInstrument(int n) { curInstrument_ = n; }
	int getCurrentInstrumentNumber() const { return curInstrument_; }
	int getCurrentSongNumber() const { return curSong_; }
	void setCurrentOrderNumber(int num) { curOrder_.store(num); }
	int getCurrentOrderNumber() const { return curOrder_.load(); }
	void setCurrentStepNumber(int num) { curStep_.store(num); }
	int getCurrentStepNumber() const { return curStep_.load(); }

	/********** Edit history **********/
	bool undo();
	bool redo();
	void clearCommandHistory();
	// The depths of the history and what the latest edit did to it, which the window's own
	// history follows: a digit merges there exactly when it merged here.
	std::size_t getUndoDepth() const;
	std::size_t getRedoDepth() const;
	HistoryEffect getLastEditEffect() const;

	/********** Playback **********/
	void startPlaySong();
	void startPlayFromStart();
	void startPlayPattern();
	void startPlayFromCurrentStep();
	bool startPlayFromMarker();
	void playStep();
	void stopPlaySong();
	bool isPlaySong() const;
	void setTrackMuteState(int trackNum, bool isMute);
	bool isMute(int trackNum);
	void setFollowPlay(bool isFollowed);
	bool isFollowPlay() const { return isFollowPlay_.load(); }
	int getPlayingOrderNumber() const;
	int getPlayingStepNumber() const;
	void setMarker(int order, int step);
	int getMarkerOrder() const { return markerOrder_; }
	int getMarkerStep() const { return markerStep_; }
	void killSound();

	// Audio-thread callbacks.
	int streamCountUp();
	bool getStreamSamples(int16_t* container, size_t nSamples);

	int getStreamRate() const;
	void setStreamRate(int rate);
	int getStreamDuration() const;
	void setStreamDuration(int duration);
	int getStreamTempo() const;
	int getStreamSpeed() const;
	bool getStreamGrooveEnabled() const;
	void setMasterVolume(int percentage);
	void setMasterVolumeFM(double dB);
	void setMasterVolumeSSG(double dB);
	void connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* f = nullptr);
	RealChipInterfaceType getRealChipInterfaceType() const;
	bool hasConnectedToRealChip() const;

	/********** Live play **********/
	void jamKeyOn(JamKey key, bool volumeSet);
	void jamKeyOn(int keyNum, bool volumeSet);
	void jamKeyOnForced(JamKey key, SoundSource src, bool volumeSet, std::shared_ptr<AbstractInstrument> inst = nullptr);
	void jamKeyOnForced(int keyNum, SoundSource src, bool volumeSet, std::shared_ptr<AbstractInstrument> inst = nullptr);
	void jamKeyOff(JamKey key);
	void jamKeyOff(int keyNum);
	void jamKeyOffForced(JamKey key, SoundSource src);
	void jamKeyOffForced(int keyNum, SoundSource src);
	void jamkeyOffAll();
	void toggleJamMode();
	bool isJamMode() const;
	bool assignADPCMBeforeForcedJamKeyOn(std::shared_ptr<AbstractInstrument> inst,
										 std::unordered_map<int, std::array<size_t, 2>>& sampAddrs);

	/********** Song export **********/
	// The current song from its start into a WAV image, or as register writes into a VGM or
	// S98 image; GUI thread, with the tick source stopped. Live notes are ignored meanwhile.
	bool exportToWav(io::WavContainer& container, int loopCnt, std::function<bool()> bar);
	bool exportToVgm(io::BinaryContainer& container, int target, bool gd3TagEnabled, const io::GD3Tag& tag,
					 bool shouldSetMix, double gain, std::function<bool()> bar);
	bool exportToS98(io::BinaryContainer& container, int target, bool tagEnabled, const io::S98Tag& tag, int rate,
					 std::function<bool()> bar);
	bool isExporting() const;
	// Steps an export of the current song plays with the loop count (the progress maximum).
	size_t estimateExportStepCount(int loopCnt) const;

	/********** Module and songs **********/
	void setModulePath(const std::string& path);
	std::string getModulePath() const;
	void setModuleTitle(const std::string& title);
	std::string getModuleTitle() const;
	void setModuleAuthor(const std::string& author);
	std::string getModuleAuthor() const;
	void setModuleCopyright(const std::string& copyright);
	std::string getModuleCopyright() const;
	void setModuleComment(const std::string& comment);
	std::string getModuleComment() const;
	// False, changing nothing, outside 1 to Module::MAX_TICK_FREQUENCY (the highlights: 1 to
	// Module::MAX_STEP_HIGHLIGHT), the ranges that the module file holds.
	bool setModuleTickFrequency(unsigned int freq);
	unsigned int getModuleTickFrequency() const;
	bool setModuleStepHighlight1Distance(size_t dist);
	size_t getModuleStepHighlight1Distance() const;
	bool setModuleStepHighlight2Distance(size_t dist);
	size_t getModuleStepHighlight2Distance() const;
	void setModuleMixerType(MixerType type);
	MixerType getModuleMixerType() const;
	void setModuleCustomMixerFMLevel(double level);
	double getModuleCustomMixerFMLevel() const;
	void setModuleCustomMixerSSGLevel(double level);
	double getModuleCustomMixerSSGLevel() const;

	// The module edits below return false, changing nothing, for a value the module file
	// cannot hold or a position outside the song, so that every module saves and reopens.
	size_t getGrooveCount() const;
	bool setGroove(int num, const std::vector<int>& seq);
	bool setGrooves(const std::vector<std::vector<int>>& seqs);
	std::vector<int> getGroove(int num) const;

	void clearUnusedPatterns();
	std::unordered_map<int, int> replaceDuplicateInstrumentsInPatterns();
	void clearUnusedADPCMSamples();

	void setSongTitle(int songNum, const std::string& title);
	std::string getSongTitle(int songNum) const;
	void setSongTempo(int songNum, int tempo);
	int getSongTempo(int songNum) const;
	void setSongSpeed(int songNum, int speed);
	int getSongSpeed(int songNum) const;
	bool setSongGroove(int songNum, int groove);
	int getSongGroove(int songNum) const;
	void toggleTempoOrGrooveInSong(int songNum, bool isUsedTempo);
	bool isUsedTempoInSong(int songNum) const;
	SongStyle getSongStyle(int songNum) const;
	void changeSongType(int songNum, SongType type);
	// The tracks that changeSongType would remove while they hold work of the user (Song).
	std::vector<TrackAttribute> getTracksLosingWorkOnTypeChange(int songNum, SongType type) const;
	size_t getSongCount() const;
	bool addSong(SongType songType, const std::string& title);
	bool sortSongs(const std::vector<int>& numbers);
	void transposeSong(int songNum, int seminotes, const std::vector<int>& excludeInsts);
	void swapTracks(int songNum, int track1, int track2);
	double estimateSongLength(int songNum) const;
	size_t getTotalStepCount(int songNum, size_t loopCnt) const;
	bool setDefaultPatternSize(int songNum, size_t size);
	size_t getDefaultPatternSize(int songNum) const;

	bool addBookmark(int songNum, const std::string& name, int order, int step);
	bool changeBookmark(int songNum, int i, const std::string& name, int order, int step);
	void removeBookmark(int songNum, int i);
	void clearBookmark(int songNum);
	void swapBookmarks(int songNum, int a, int b);
	void sortBookmarkByPosition(int songNum);
	void sortBookmarkByName(int songNum);
	Bookmark getBookmark(int songNum, int i) const;
	size_t getBookmarkSize(int songNum) const;
	std::vector<int> findBookmarks(int songNum, int order, int step) const;
	Bookmark getPreviousBookmark(int songNum, int order, int step) const;
	Bookmark getNextBookmark(int songNum, int order, int step) const;

	bool addKeySignature(int songNum, KeySignature::Type type, int order, int step);
	bool changeKeySignature(int songNum, int i, KeySignature::Type type, int order, int step);
	void removeKeySignature(int songNum, int i);
	void clearKeySignature(int songNum);
	KeySignature getKeySignature(int songNum, int i) const;
	size_t getKeySignatureSize(int songNum) const;
	KeySignature::Type searchKeySignatureAt(int songNum, int order, int step) const;

	void setEffectDisplayWidth(int songNum, int trackNum, size_t w);
	size_t getEffectDisplayWidth(int songNum, int trackNum) const;
	void setTrackVisibility(int songNum, int trackNum, bool visibility);
	bool isVisibleTrack(int songNum, int trackNum) const;
	std::vector<OrderInfo> getOrderData(int songNum, int orderNum) const;
	size_t getOrderSize(int songNum) const;
	bool canAddNewOrder(int songNum) const;
	size_t getPatternSizeFromOrderNumber(int songNum, int orderNum) const;
	int getStepNoteNumber(int songNum, int trackNum, int orderNum, int stepNum) const;
	int getStepInstrument(int songNum, int trackNum, int orderNum, int stepNum) const;
	int getStepVolume(int songNum, int trackNum, int orderNum, int stepNum) const;
	std::string getStepEffectID(int songNum, int trackNum, int orderNum, int stepNum, int n) const;
	int getStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n) const;

	void getOutputHistory(int16_t* history);

	/********** Undoable step and pattern edits **********/
	// Each answers whether its command entered the history (a failed one is dropped).
	bool setStepNote(int songNum, int trackNum, int orderNum, int stepNum, const Note& note,
					 bool instMask = false, bool volMask = false);
	bool setStepKeyOff(int songNum, int trackNum, int orderNum, int stepNum);
	bool setStepKeyCut(int songNum, int trackNum, int orderNum, int stepNum);
	bool setEchoBufferAccess(int songNum, int trackNum, int orderNum, int stepNum, int bufNum);
	bool eraseStepNote(int songNum, int trackNum, int orderNum, int stepNum);
	bool setStepInstrumentDigit(int songNum, int trackNum, int orderNum, int stepNum, int instNum, bool secondEntry);
	bool eraseStepInstrument(int songNum, int trackNum, int orderNum, int stepNum);
	// Returns the new current volume: the step's volume as typed (reversed for FM when set so).
	int setStepVolumeDigit(int songNum, int trackNum, int orderNum, int stepNum, int volume, bool secondEntry);
	bool eraseStepVolume(int songNum, int trackNum, int orderNum, int stepNum);
	bool setStepEffectIDCharacter(int songNum, int trackNum, int orderNum, int stepNum, int n, const std::string& id,
								  bool fillValue00, bool secondEntry);
	bool setStepEffectValueDigit(int songNum, int trackNum, int orderNum, int stepNum, int n, int value,
								 EffectDisplayControl ctrl, bool secondEntry);
	bool eraseStepEffect(int songNum, int trackNum, int orderNum, int stepNum, int n);
	bool eraseStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n);
	bool insertStep(int songNum, int trackNum, int orderNum, int stepNum);
	bool deletePreviousStep(int songNum, int trackNum, int orderNum, int stepNum);

	// Block edits; false when the command failed (the pattern is then as before).
	bool erasePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
						   int endTrack, int endColumn, int endStep);
	bool pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
						   const Vector2d<std::string>& cells, bool overflow);
	bool pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
							  const Vector2d<std::string>& cells, bool overflow);
	bool pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									const Vector2d<std::string>& cells, bool overflow);
	bool pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								 const Vector2d<std::string>& cells);
	// The same pastes, leaving the cells of keptTracks as they are though the block spans them.
	bool pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
						   const Vector2d<std::string>& cells, bool overflow, const std::vector<int>& keptTracks);
	bool pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
							  const Vector2d<std::string>& cells, bool overflow, const std::vector<int>& keptTracks);
	bool pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									const Vector2d<std::string>& cells, bool overflow,
									const std::vector<int>& keptTracks);
	bool pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								 const Vector2d<std::string>& cells, const std::vector<int>& keptTracks);

	// Each returns whether it entered the history (false: the pattern is as before).
	bool transposeNoteInPattern(int songNum, int beginTrack, int beginOrder, int beginStep, int endTrack, int endStep,
								int seminotes);
	bool changeValuesInPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
							   int endTrack, int endColumn, int endStep, int value);
	bool expandPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep, int endTrack,
					   int endColumn, int endStep);
	bool shrinkPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep, int endTrack,
					   int endColumn, int endStep);
	bool interpolatePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep, int endTrack,
							int endColumn, int endStep);
	bool reversePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep, int endTrack,
						int endColumn, int endStep);
	bool replaceInstrumentInPattern(int songNum, int beginTrack, int beginOrder, int beginStep, int endTrack,
									int endStep, int newInstNum);

	/********** Undoable order edits **********/
	// Each returns whether it entered the history (false: the song is as before).
	void setOrderPatternDigit(int songNum, int trackNum, int orderNum, int patternNum, bool secondEntry);
	bool insertOrderBelow(int songNum, int orderNum);
	bool deleteOrder(int songNum, int orderNum);
	bool duplicateOrder(int songNum, int orderNum);
	bool MoveOrder(int songNum, int orderNum, bool isUp);
	bool clonePatterns(int songNum, int beginOrder, int beginTrack, int endOrder, int endTrack);
	bool cloneOrder(int songNum, int orderNum);
	bool pasteOrderCells(int songNum, int beginTrack, int beginOrder, const Vector2d<int>& cells);

	/********** Undoable instrument edits **********/
	void addInstrument(int num, InstrumentType type, const std::string& name);
	void removeInstrument(int num);
	void setInstrumentName(int num, const std::string& name);
	void cloneInstrument(int num, int refNum);
	void deepCloneInstrument(int num, int refNum);
	void swapInstruments(int a, int b, bool patternChange);
	// Read an instrument file or take a bank entry, then add it undoably under the number.
	void loadInstrument(io::BinaryContainer& container, const std::string& path, int instNum);
	void importInstrument(const AbstractBank& bank, size_t index, int instNum);
	void saveInstrument(io::BinaryContainer& container, int instNum);
	void exportInstruments(io::BinaryContainer& container, const std::vector<int>& instNums);

	/********** Instruments and properties **********/
	int findFirstFreeInstrumentNumber() const;
	void clearAllInstrument();
	std::vector<int> getInstrumentIndices() const;
	std::vector<std::string> getInstrumentNames() const;
	void clearUnusedInstrumentProperties();
	std::unique_ptr<AbstractInstrument> getInstrument(int num);
	std::vector<int> getUnusedInstrumentIndices() const;

	// False, changing nothing, for a value outside the chip's range of the parameter.
	bool setEnvelopeFMParameter(int envNum, FMEnvelopeParameter param, int value);
	void setEnvelopeFMOperatorEnable(int envNum, int opNum, bool enabled);
	void setInstrumentFMEnvelope(int instNum, int envNum);
	std::multiset<int> getEnvelopeFMUsers(int envNum) const;
	// False, changing nothing, for a value outside the chip's range of the parameter.
	bool setLFOFMParameter(int lfoNum, FMLFOParameter param, int value);
	void setInstrumentFMLFO(int instNum, int lfoNum);
	void setInstrumentFMLFOEnabled(int instNum, bool enabled);
	std::multiset<int> getLFOFMUsers(int lfoNum) const;
	void setInstrumentFMEnvelopeResetEnabled(int instNum, FMOperatorType op, bool enabled);

	ORRIS_FACADE_SEQUENCE_OPS(OperatorSequenceFM, int, ORRIS_FACADE_OPERATOR_PARAM)
	ORRIS_FACADE_SEQUENCE_OPS(ArpeggioFM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(PitchFM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(PanFM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(WaveformSSG, const InstrumentSequenceExtendUnit&, )
	ORRIS_FACADE_SEQUENCE_OPS(ToneNoiseSSG, int, )
	ORRIS_FACADE_SEQUENCE_OPS(EnvelopeSSG, const InstrumentSequenceExtendUnit&, )
	ORRIS_FACADE_SEQUENCE_OPS(ArpeggioSSG, int, )
	ORRIS_FACADE_SEQUENCE_OPS(PitchSSG, int, )
	ORRIS_FACADE_SEQUENCE_OPS(EnvelopeADPCM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(ArpeggioADPCM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(PitchADPCM, int, )
	ORRIS_FACADE_SEQUENCE_OPS(PanADPCM, int, )
	ORRIS_FACADE_SEQUENCE_TYPE_OP(ArpeggioFM)
	ORRIS_FACADE_SEQUENCE_TYPE_OP(PitchFM)
	ORRIS_FACADE_SEQUENCE_TYPE_OP(ArpeggioSSG)
	ORRIS_FACADE_SEQUENCE_TYPE_OP(PitchSSG)
	ORRIS_FACADE_SEQUENCE_TYPE_OP(ArpeggioADPCM)
	ORRIS_FACADE_SEQUENCE_TYPE_OP(PitchADPCM)

	void setInstrumentFMOperatorSequence(int instNum, FMEnvelopeParameter param, int opSeqNum);
	void setInstrumentFMOperatorSequenceEnabled(int instNum, FMEnvelopeParameter param, bool enabled);
	void setInstrumentFMArpeggio(int instNum, FMOperatorType op, int arpNum);
	void setInstrumentFMArpeggioEnabled(int instNum, FMOperatorType op, bool enabled);
	void setInstrumentFMPitch(int instNum, FMOperatorType op, int ptNum);
	void setInstrumentFMPitchEnabled(int instNum, FMOperatorType op, bool enabled);
	void setInstrumentFMPan(int instNum, int panNum);
	void setInstrumentFMPanEnabled(int instNum, bool enabled);

	void setInstrumentSSGWaveform(int instNum, int wfNum);
	void setInstrumentSSGWaveformEnabled(int instNum, bool enabled);
	void setInstrumentSSGToneNoise(int instNum, int tnNum);
	void setInstrumentSSGToneNoiseEnabled(int instNum, bool enabled);
	void setInstrumentSSGEnvelope(int instNum, int envNum);
	void setInstrumentSSGEnvelopeEnabled(int instNum, bool enabled);
	void setInstrumentSSGArpeggio(int instNum, int arpNum);
	void setInstrumentSSGArpeggioEnabled(int instNum, bool enabled);
	void setInstrumentSSGPitch(int instNum, int ptNum);
	void setInstrumentSSGPitchEnabled(int instNum, bool enabled);

	void setInstrumentADPCMEnvelope(int instNum, int envNum);
	void setInstrumentADPCMEnvelopeEnabled(int instNum, bool enabled);
	void setInstrumentADPCMArpeggio(int instNum, int arpNum);
	void setInstrumentADPCMArpeggioEnabled(int instNum, bool enabled);
	void setInstrumentADPCMPitch(int instNum, int ptNum);
	void setInstrumentADPCMPitchEnabled(int instNum, bool enabled);
	void setInstrumentADPCMPan(int instNum, int panNum);
	void setInstrumentADPCMPanEnabled(int instNum, bool enabled);

	void setSampleADPCMRootKeyNumber(int sampNum, int n);
	int getSampleADPCMRootKeyNumber(int sampNum) const;
	void setSampleADPCMRootDeltaN(int sampNum, int dn);
	int getSampleADPCMRootDeltaN(int sampNum) const;
	void setSampleADPCMRepeatEnabled(int sampNum, bool enabled);
	bool getSampleADPCMRepeatEnabled(int sampNum) const;
	bool setSampleADPCMRepeatRange(int sampNum, const SampleRepeatRange& range);
	SampleRepeatRange getSampleADPCMRepeatRange(int sampNum) const;
	bool storeSampleADPCMRawSample(int sampNum, const std::vector<uint8_t>& sample);
	bool storeSampleADPCMRawSample(int sampNum, std::vector<uint8_t>&& sample);
	std::vector<uint8_t> getSampleADPCMRawSample(int sampNum) const;
	void clearSampleADPCMRawSample(int sampNum);
	size_t getSampleADPCMStartAddress(int sampNum) const;
	size_t getSampleADPCMStopAddress(int sampNum) const;
	std::multiset<int> getSampleADPCMUsers(int sampNum) const;
	void setInstrumentADPCMSample(int instNum, int sampNum);
	size_t getADPCMLimit() const;
	size_t getADPCMStoredSize() const;
	// Writes the samples into chip memory; false when some did not fit. Those are pointed at a
	// silent block, so no instrument plays another sample's memory.
	bool assignSampleADPCMRawSamples();

	void setInstrumentDrumkitSample(int instNum, int key, int sampNum);
	void setInstrumentDrumkitSampleEnabled(int instNum, int key, bool enabled);
	void setInstrumentDrumkitPitch(int instNum, int key, int pitch);
	void setInstrumentDrumkitPan(int instNum, int key, int pan);

private:
	// Serialises the document edits of the GUI thread with the tick of the audio thread, which
	// reads the module and the instruments while it plays. Recursive: edits call each other.
	using DocumentLock = std::lock_guard<std::recursive_mutex>;
	mutable std::recursive_mutex docMutex_;

	// Runs a reader that fills the tables and returns the instrument, then adds it undoably.
	void addReadInstrument(const std::function<std::unique_ptr<AbstractInstrument>()>& read);

	// Builds one edit command and runs it through the history, serialised with the tick.
	template <typename Command, typename... Args>
	bool invokeCommand(Args&&... args)
	{
		const DocumentLock lock(docMutex_);
		return comMan_.invoke(std::make_unique<Command>(std::forward<Args>(args)...));
	}

	CommandManager comMan_;
	std::shared_ptr<InstrumentsManager> instMan_;
	std::unique_ptr<JamManager> jamMan_;
	std::shared_ptr<OPNAController> opnaCtrl_;
	std::shared_ptr<TickCounter> tickCounter_;
	// Shared with the exporter, which drives it during an export.
	std::shared_ptr<PlaybackManager> playback_;
	std::shared_ptr<Module> mod_;
	std::unique_ptr<SongExporter> exporter_;

	int curOctave_;
	int curSong_;
	SongStyle songStyle_;
	int curTrack_;
	// Written by the tick on the audio thread while following play, read by the GUI.
	std::atomic<int> curOrder_;
	std::atomic<int> curStep_;
	int curInstrument_;
	int curVolume_;
	bool isFMReversed_;
	std::unordered_map<SoundSource, std::vector<bool>> muteState_;
	int markerOrder_;
	int markerStep_;
	std::atomic<bool> isFollowPlay_;
	bool isUsedSampleOnly_;
	// Kept to build the instruments manager that checks a module file before it is loaded.
	bool overwriteUnusedUnedited_;
	bool isRetrieveChannel_;

	void makeExporter();
	// Makes song num current; resetChip false leaves the chip's reset to the caller (a load
	// resets it outside the document lock).
	void selectSong(int num, bool resetChip);
	// The tick counter follows the current song's groove after the grooves changed.
	void refreshStreamGroove();
	void startPlay();
	void applyMuteTable();
	void unmuteAllOnChip();
	void followPlayingPosition();

	TrackAttribute trackAttributeForSource(SoundSource src) const;
	void funcJamKeyOn(JamKey key, int keyNum, const TrackAttribute& attrib, bool volumeSet,
					  std::shared_ptr<AbstractInstrument> inst);
	void funcJamKeyOff(JamKey key, int keyNum, const TrackAttribute& attrib);
	void keyOffJamChannel(const JamKeyInfo& info);
	void keyOnFMJam(int ch, int keyNum, const JamKeyInfo& info);

	std::vector<int> samplesToAssign() const;
	bool storeSamples(const std::vector<int>& samples, bool reserveSilence);
};

#undef ORRIS_FACADE_SEQUENCE_OPS
#undef ORRIS_FACADE_SEQUENCE_TYPE_OP
#undef ORRIS_FACADE_OPERATOR_PARAM
