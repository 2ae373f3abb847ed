#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include "module/effect.h"
#include "module/song_style.h"
#include "module/sound_source.h"
#include "playback/effect_memory.h"

class OPNAController;
class InstrumentsManager;
class TickCounter;
class Module;
class Step;

// The sequencer: binds one song, keeps the playing position and the next one, and on every
// tick either reads a new step of every track (routing and carrying out its effects and
// playing its notes through the controller) or counts down the channels' delayed events
// and lets the controller run the channels' instrument sequences.
//
// Threads: the GUI thread starts, stops, steps and binds songs; the audio thread (or the GUI
// thread in exports and real-chip play) calls streamCountUp. Both hold mutex_. The play
// state and position queries read atomics and take no lock.
class PlaybackManager
{
public:
	// One queued register write of the register effects; address bit 8 selects port B.
	struct RegisterUnit
	{
		int address;
		int value;
		bool enabled;
	};

	PlaybackManager(std::shared_ptr<OPNAController> opnaCtrl, std::weak_ptr<InstrumentsManager> instMan,
					std::weak_ptr<TickCounter> tickCounter, std::weak_ptr<Module> mod, bool isRetrieveChannel);
	~PlaybackManager();
	PlaybackManager(const PlaybackManager&) = delete;
	PlaybackManager& operator=(const PlaybackManager&) = delete;

	// Binds the song; std::invalid_argument "Invalid SongType." for an unknown song type.
	void setSong(std::weak_ptr<Module> mod, int songNum);

	void startPlayFromStart();
	void startPlaySong(int order);
	void startPlayPattern(int order);
	void startPlayFromPosition(int order, int step);
	void playStep(int order, int step);
	void stopPlaySong();

	// One tick: -1 while stopped, 0 when a step began, else the ticks left in the step.
	// Never throws: a failure below stops play and returns -1.
	int streamCountUp();

	bool isPlaySong() const;
	bool isPlayingStep() const;
	int getPlayingOrderNumber() const;
	int getPlayingStepNumber() const;

	void setChannelRetrieving(bool enabled);
	// After a change of the default pattern size: moves a playing step past the new size back.
	void checkPlayPosition(int maxStepSize);

private:
	// Per-channel delayed-event counters; -1 is idle.
	struct DelayCounters
	{
		int noteDelayCount = -1;
		int noteReleaseCount = -1;
		int volumeDelayCount = -1;
		int noteCutCount = -1;
		int retriggerCount = -1;
		int volumeDelayValue = -1;
		int transposeDelayCount = -1;
		int transposeDelayValue = 0;
		int retriggerCycle = -1;
		int retriggerVolume = 0;
	};

	// Stores of one sound source, one entry per channel.
	struct SourceStore
	{
		std::vector<EffectMemory> stepEffects;
		std::vector<EffectMemory> delayEffects;
		std::vector<std::vector<RegisterUnit>> directRegisterSets;
		std::vector<DelayCounters> counters;
	};

	// Deferred calls on the controller and the tick counter gathered by the channel-state
	// walk, so that the long walk runs before the playback lock is taken.
	using RetrievalPlan = std::vector<std::function<void()>>;

	static constexpr uint8_t PLAY_SONG = 0x01;
	static constexpr uint8_t READ_FIRST_STEP = 0x02;
	static constexpr uint8_t PLAY_PATTERN = 0x04;
	static constexpr uint8_t PLAY_STEP = 0x08;

	std::shared_ptr<OPNAController> opnaCtrl_;
	std::weak_ptr<InstrumentsManager> instMan_;
	std::weak_ptr<TickCounter> tickCounter_;
	std::weak_ptr<Module> mod_;
	std::mutex mutex_;

	int curSongNum_;
	SongStyle songStyle_;
	std::atomic<int> playOrderNum_;
	std::atomic<int> playStepNum_;
	int nextReadOrder_;
	int nextReadStep_;
	std::atomic<uint8_t> playState_;
	bool nextPosFixed_;

	EffectMemory speedEffects_;
	EffectMemory positionEffects_;
	// Indexed by sourceIndex: FM, SSG, rhythm, ADPCM.
	std::array<SourceStore, 4> stores_;

	std::atomic<bool> isRetrieveChannel_;

	// Locked for the duration of one start, stop or tick.
	std::shared_ptr<Module> modLocked_;
	std::shared_ptr<TickCounter> tcLocked_;

	static size_t sourceIndex(SoundSource src);
	SourceStore& store(SoundSource src) { return stores_[sourceIndex(src)]; }
	DelayCounters& counters(SoundSource src, int ch);

	// ---- Sequencing (under mutex_) ----
	bool lockReferences();
	void releaseReferences();
	void startPlay();
	void loadTickCounterFromSong();
	void startPlayWithPlan(int order, int step, uint8_t state, bool retrieve, RetrievalPlan& plan, bool hasPlan);
	void stopPlay();
	int countUpLocked();
	void stepDown();
	void stepProcess();
	void tickProcess(int rest);
	void findNextStep();
	void checkValidPosition();
	int getOrderSize() const;
	int getPatternSizeFromOrderNumber(int order) const;
	const Step& stepAt(int track, int order, int step) const;

	void clearEffectMaps();
	void clearDelayWithinStepCounts();
	void clearDelayBeyondStepCounts();
	void clearDelayBeyondStepCounts(SoundSource src, int ch);
	void updateDelayEventCounts();
	bool checkDelayEventsInTick(SoundSource src, const Step& step, int ch, bool& ticked);
	void fireVolumeDelay(SoundSource src, int ch);
	bool checkFMNoteDelayAndEnvelopeReset(const Step& step, int ch, bool& ticked);
	bool envelopeResetEffectFM(const Step& step, int ch);

	// ---- Effects ----
	void storeEffect(SoundSource src, int ch, const Effect& eff);
	void storeDirectRegisterSetEffectToQueue(SoundSource src, int ch, const Effect& eff);
	bool executeStoredEffectsGlobal();
	void effSpeedChange(int speed);
	void effTempoChange(int tempo);
	void effGrooveChange(int num);
	bool effPositionJump(int order);
	bool effPatternBreak(int step);
	void effSongEnd();
	// Returns false when a note delay postponed the channel's effects.
	bool executeStoredEffects(SoundSource src, int ch);
	void executeChannelEffectFM(int ch, const Effect& eff);
	void executeChannelEffectSSG(int ch, const Effect& eff);
	void executeChannelEffectRhythm(int ch, const Effect& eff);
	void executeChannelEffectADPCM(const Effect& eff);
	bool executeCounterEffect(SoundSource src, int ch, const Effect& eff);
	void executeDirectRegisterSetEffect(std::vector<RegisterUnit>& queue);
	void executeStepEvents(SoundSource src, const Step& step, int ch, bool isDelayed);
	void executeFMStepEvents(const Step& step, int ch, bool isDelayed);
	void executeSSGStepEvents(const Step& step, int ch, bool isDelayed);
	void executeRhythmStepEvents(const Step& step, int ch, bool isDelayed);
	void executeADPCMStepEvents(const Step& step, bool isDelayed);

	// ---- Channel-state retrieval ----
	// Walks back from (order, step) and returns the calls that restore each channel's latest
	// instrument, volume and lasting effects. Reads only the module and instruments.
	RetrievalPlan planChannelStates(int order, int step);
	void applyChannelStates(int order, int step, RetrievalPlan& plan, bool hasPlan);
};
