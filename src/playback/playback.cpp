#include "playback/playback.h"

#include <stdexcept>
#include <utility>
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/tick_counter.h"

namespace
{
size_t fmChannelCount(SongType type)
{
	switch (type) {
	case SongType::Standard:
		return 6;
	case SongType::FM3chExpanded:
		return 9;
	default:
		throw std::invalid_argument("Invalid SongType.");
	}
}

// Releases the references locked for one operation, whatever way it ends.
template <class F>
struct ScopeExit
{
	F f;
	~ScopeExit() { f(); }
};
template <class F>
ScopeExit<F> makeScopeExit(F f)
{
	return ScopeExit<F>{ std::move(f) };
}
}

PlaybackManager::PlaybackManager(std::shared_ptr<OPNAController> opnaCtrl, std::weak_ptr<InstrumentsManager> instMan,
								 std::weak_ptr<TickCounter> tickCounter, std::weak_ptr<Module> mod,
								 bool isRetrieveChannel)
	: opnaCtrl_(std::move(opnaCtrl)),
	  instMan_(std::move(instMan)),
	  tickCounter_(std::move(tickCounter)),
	  mod_(std::move(mod)),
	  curSongNum_(0),
	  playOrderNum_(-1),
	  playStepNum_(-1),
	  nextReadOrder_(-1),
	  nextReadStep_(-1),
	  playState_(0),
	  nextPosFixed_(false),
	  isRetrieveChannel_(isRetrieveChannel)
{
	if (auto m = mod_.lock()) songStyle_ = m->getSong(0).getStyle();
	// ADPCM has its single channel from the start; the other sources are sized by setSong.
	SourceStore& adpcm = store(SoundSource::ADPCM);
	adpcm.stepEffects.resize(1);
	adpcm.delayEffects.resize(1);
	adpcm.directRegisterSets.resize(1);
	adpcm.directRegisterSets.front().reserve(Step::N_EFFECT);
	adpcm.counters.resize(1);
}

PlaybackManager::~PlaybackManager() = default;

size_t PlaybackManager::sourceIndex(SoundSource src)
{
	switch (src) {
	case SoundSource::FM:
		return 0;
	case SoundSource::SSG:
		return 1;
	case SoundSource::RHYTHM:
		return 2;
	case SoundSource::ADPCM:
		return 3;
	default:
		throw std::out_of_range("Invalid sound source");
	}
}

PlaybackManager::DelayCounters& PlaybackManager::counters(SoundSource src, int ch)
{
	return store(src).counters.at(static_cast<size_t>(ch));
}

void PlaybackManager::setSong(std::weak_ptr<Module> mod, int songNum)
{
	auto m = mod.lock();
	SongStyle style = m ? m->getSong(songNum).getStyle() : SongStyle{ SongType::Standard, {} };
	const size_t fmCount = fmChannelCount(style.type);

	// The tick walks these lists: rebuild them only between ticks.
	std::lock_guard<std::mutex> lock(mutex_);
	mod_ = std::move(mod);
	curSongNum_ = songNum;
	songStyle_ = std::move(style);
	const std::pair<SoundSource, size_t> sizes[] = {
		{ SoundSource::FM, fmCount }, { SoundSource::SSG, 3 }, { SoundSource::RHYTHM, 6 }, { SoundSource::ADPCM, 1 },
	};
	for (const auto& [src, n] : sizes) {
		SourceStore& s = store(src);
		s.stepEffects.assign(n, EffectMemory());
		s.delayEffects.assign(n, EffectMemory());
		s.directRegisterSets.assign(n, {});
		for (auto& q : s.directRegisterSets) q.reserve(Step::N_EFFECT);
		if (src != SoundSource::ADPCM) s.counters.assign(n, DelayCounters());
	}
}

bool PlaybackManager::lockReferences()
{
	modLocked_ = mod_.lock();
	tcLocked_ = tickCounter_.lock();
	return modLocked_ && tcLocked_;
}

void PlaybackManager::releaseReferences()
{
	modLocked_.reset();
	tcLocked_.reset();
}

// ---- Start and stop ---------------------------------------------------------------------

void PlaybackManager::loadTickCounterFromSong()
{
	const Song& song = modLocked_->getSong(curSongNum_);
	tcLocked_->setTempo(song.getTempo());
	tcLocked_->setSpeed(song.getSpeed());
	// A groove number read from a file may name no groove: play groove 0 then. The tick
	// counter plays an empty groove at the current speed.
	std::vector<int> groove;
	if (modLocked_->getGrooveCount() > 0) {
		int n = song.getGroove();
		if (n < 0 || static_cast<size_t>(n) >= modLocked_->getGrooveCount()) n = 0;
		groove = modLocked_->getGroove(n);
	}
	tcLocked_->setGroove(groove);
	tcLocked_->setGrooveState(song.isUsedTempo() ? GrooveState::Off : GrooveState::On);
}

void PlaybackManager::startPlay()
{
	opnaCtrl_->reset();
	loadTickCounterFromSong();
	tcLocked_->resetCount();
	tcLocked_->setPlayState(true);
	clearEffectMaps();
	clearDelayWithinStepCounts();
	clearDelayBeyondStepCounts();
}

void PlaybackManager::startPlayWithPlan(int order, int step, uint8_t state, bool retrieve, RetrievalPlan& plan,
										bool hasPlan)
{
	std::lock_guard<std::mutex> lock(mutex_);
	auto release = makeScopeExit([this] { releaseReferences(); });
	if (!lockReferences()) return;
	startPlay();
	playState_ = state;
	playOrderNum_ = order;
	playStepNum_ = step;
	findNextStep();
	if (retrieve && isRetrieveChannel_) {
		applyChannelStates(order, step, plan, hasPlan);
	}
}

// The walk ran before the lock (the module is edited on this same thread, so it cannot go
// stale); it runs here only when retrieval was switched on in between.
void PlaybackManager::applyChannelStates(int order, int step, RetrievalPlan& plan, bool hasPlan)
{
	if (!hasPlan) plan = planChannelStates(order, step);
	for (auto& call : plan) call();
	// Restored speed, tempo or groove re-armed the first step's countdown: start it over so
	// that the first tick plays the start step at once.
	tcLocked_->setPlayState(false);
	if (tcLocked_->getGrooveEnabled()) tcLocked_->setGrooveState(GrooveState::On);
	tcLocked_->resetCount();
	tcLocked_->setPlayState(true);
}

void PlaybackManager::startPlayFromStart()
{
	RetrievalPlan none;
	startPlayWithPlan(0, 0, PLAY_SONG, false, none, true);
}

void PlaybackManager::startPlaySong(int order)
{
	startPlayFromPosition(order, 0);
}

void PlaybackManager::startPlayPattern(int order)
{
	RetrievalPlan plan;
	const bool retrieve = isRetrieveChannel_;
	if (retrieve) plan = planChannelStates(order, 0);
	startPlayWithPlan(order, 0, PLAY_SONG | PLAY_PATTERN, retrieve, plan, retrieve);
}

void PlaybackManager::startPlayFromPosition(int order, int step)
{
	RetrievalPlan plan;
	const bool retrieve = isRetrieveChannel_;
	if (retrieve) plan = planChannelStates(order, step);
	startPlayWithPlan(order, step, PLAY_SONG, retrieve, plan, retrieve);
}

void PlaybackManager::playStep(int order, int step)
{
	// Only the first step of a run restores channel states; prepare the walk before the lock.
	RetrievalPlan plan;
	bool hasPlan = false;
	if (!(playState_ & PLAY_STEP) && isRetrieveChannel_) {
		plan = planChannelStates(order, step);
		hasPlan = true;
	}

	std::lock_guard<std::mutex> lock(mutex_);
	auto release = makeScopeExit([this] { releaseReferences(); });
	if (!lockReferences()) return;
	const bool isFirstOfRun = !(playState_ & PLAY_STEP);
	if (isFirstOfRun) {
		opnaCtrl_->reset();
		loadTickCounterFromSong();
	}
	tcLocked_->resetCount();
	tcLocked_->setPlayState(true);
	clearEffectMaps();
	clearDelayWithinStepCounts();
	clearDelayBeyondStepCounts();
	playOrderNum_ = order;
	playStepNum_ = step;
	playState_ = PLAY_STEP;
	if (isFirstOfRun && isRetrieveChannel_) applyChannelStates(order, step, plan, hasPlan);
}

void PlaybackManager::stopPlaySong()
{
	std::lock_guard<std::mutex> lock(mutex_);
	auto release = makeScopeExit([this] { releaseReferences(); });
	lockReferences();
	stopPlay();
}

void PlaybackManager::stopPlay()
{
	opnaCtrl_->reset();
	if (tcLocked_) tcLocked_->setPlayState(false);
	playState_ = 0;
	playOrderNum_ = -1;
	playStepNum_ = -1;
}

bool PlaybackManager::isPlaySong() const
{
	return playState_ & PLAY_SONG;
}

bool PlaybackManager::isPlayingStep() const
{
	return playState_ & PLAY_STEP;
}

int PlaybackManager::getPlayingOrderNumber() const
{
	return playOrderNum_;
}

int PlaybackManager::getPlayingStepNumber() const
{
	return playStepNum_;
}

void PlaybackManager::setChannelRetrieving(bool enabled)
{
	isRetrieveChannel_ = enabled;
}

void PlaybackManager::checkPlayPosition(int maxStepSize)
{
	std::lock_guard<std::mutex> lock(mutex_);
	auto release = makeScopeExit([this] { releaseReferences(); });
	if (!lockReferences()) return;
	if ((playState_ & PLAY_SONG) && playStepNum_ >= maxStepSize) {
		playStepNum_ = maxStepSize - 1;
		findNextStep();
	}
}

// ---- Ticks ------------------------------------------------------------------------------

int PlaybackManager::streamCountUp()
{
	// The audio thread must not see an exception: a malformed song or a failing part below
	// stops play instead.
	try {
		std::lock_guard<std::mutex> lock(mutex_);
		auto release = makeScopeExit([this] { releaseReferences(); });
		if (!lockReferences()) return -1;
		try {
			return countUpLocked();
		}
		catch (...) {
			try {
				stopPlay();
			}
			catch (...) {
			}
			return -1;
		}
	}
	catch (...) {
		return -1;
	}
}

int PlaybackManager::countUpLocked()
{
	const int count = tcLocked_->countUp();
	if (count > 0) {
		checkValidPosition();
		tickProcess(count);
	}
	else if (count == 0) {
		checkValidPosition();
		stepDown();
	}
	else {
		// Stopped: live notes keep running their instrument sequences.
		for (const TrackAttribute& attrib : songStyle_.trackAttribs) {
			opnaCtrl_->tickEvent(attrib.source, attrib.channelInSource);
		}
	}
	return count;
}

void PlaybackManager::stepDown()
{
	const uint8_t state = playState_;
	if (!(state & READ_FIRST_STEP)) {
		playState_ = state | READ_FIRST_STEP;
	}
	else if (state & PLAY_STEP) {
		return;
	}
	else if (nextReadOrder_ < 0 || nextReadStep_ < 0) {
		nextPosFixed_ = false;
		stopPlay();
		return;
	}
	else {
		playOrderNum_ = nextReadOrder_;
		playStepNum_ = nextReadStep_;
		// Orders or rows removed since the next position was chosen may leave it outside.
		checkValidPosition();
	}
	stepProcess();
	if (!nextPosFixed_) findNextStep();
}

void PlaybackManager::findNextStep()
{
	nextReadOrder_ = playOrderNum_;
	nextReadStep_ = playStepNum_;
	const int size = getPatternSizeFromOrderNumber(nextReadOrder_);
	if (size != 0 && nextReadStep_ < size - 1) {
		++nextReadStep_;
	}
	else {
		nextReadStep_ = 0;
		if (!(playState_ & PLAY_PATTERN)) {
			nextReadOrder_ = (nextReadOrder_ + 1 < getOrderSize()) ? nextReadOrder_ + 1 : 0;
		}
	}
	nextPosFixed_ = true;
}

void PlaybackManager::checkValidPosition()
{
	const int orderCount = getOrderSize();
	if (playOrderNum_ >= orderCount) {
		playOrderNum_ = playStepNum_ = 0;
		nextReadOrder_ = nextReadStep_ = 0;
	}
	else if (playStepNum_ < getPatternSizeFromOrderNumber(playOrderNum_)) {
		return;
	}
	else if (playOrderNum_ == orderCount - 1) {
		playOrderNum_ = playStepNum_ = 0;
		nextReadOrder_ = nextReadStep_ = 0;
	}
	else {
		playOrderNum_ = playOrderNum_ + 1;
		playStepNum_ = 0;
		nextReadOrder_ = playOrderNum_;
		nextReadStep_ = 0;
	}
}

int PlaybackManager::getOrderSize() const
{
	return static_cast<int>(modLocked_->getSong(curSongNum_).getOrderSize());
}

int PlaybackManager::getPatternSizeFromOrderNumber(int order) const
{
	if (order < 0) return 0;
	return static_cast<int>(modLocked_->getSong(curSongNum_).getPatternSizeFromOrderNumber(order));
}

const Step& PlaybackManager::stepAt(int track, int order, int step) const
{
	return modLocked_->getSong(curSongNum_).getTrack(track).getPatternFromOrderNumber(order).getStep(step);
}

void PlaybackManager::stepProcess()
{
	clearDelayWithinStepCounts();
	updateDelayEventCounts();

	const int order = playOrderNum_;
	const int stepNum = playStepNum_;
	for (const TrackAttribute& attrib : songStyle_.trackAttribs) {
		const Step& step = stepAt(attrib.number, order, stepNum);
		SourceStore& s = store(attrib.source);
		const size_t ch = static_cast<size_t>(attrib.channelInSource);
		s.stepEffects.at(ch).clear();
		s.delayEffects.at(ch).clear();
		s.directRegisterSets.at(ch).clear();
		for (int i = 0; i < Step::N_EFFECT; ++i) {
			storeEffect(attrib.source, attrib.channelInSource,
						effect_utils::validateEffect(attrib.source, step.getEffectID(i), step.getEffectValue(i)));
		}
	}

	const bool fixed = executeStoredEffectsGlobal();
	// Read after the global effects, so that this step's speed or tempo change counts.
	const int counts = tcLocked_->getCountsInCurrentStep();

	for (const TrackAttribute& attrib : songStyle_.trackAttribs) {
		const Step& step = stepAt(attrib.number, order, stepNum);
		const int ch = attrib.channelInSource;
		EffectMemory& delays = store(attrib.source).delayEffects.at(static_cast<size_t>(ch));
		// A delay the step does not last is dropped and the step plays at once.
		delays.removeIf([counts](const Effect& e) { return e.type == EffectType::NoteDelay && e.value >= counts; });
		if (delays.empty()) {
			executeStepEvents(attrib.source, step, ch, false);
			continue;
		}

		executeStoredEffects(attrib.source, ch);
		if (attrib.source == SoundSource::FM) {
			bool ticked = false;
			checkFMNoteDelayAndEnvelopeReset(step, ch, ticked);
			if (!ticked) opnaCtrl_->tickEvent(SoundSource::FM, ch);
		}
		else {
			if (counters(attrib.source, ch).noteDelayCount == 0) executeStepEvents(attrib.source, step, ch, true);
			opnaCtrl_->tickEvent(attrib.source, ch);
		}
	}

	opnaCtrl_->updateRegisterStates();
	nextPosFixed_ = fixed;
}

void PlaybackManager::tickProcess(int rest)
{
	if (!(playState_ & READ_FIRST_STEP)) return;

	updateDelayEventCounts();

	const int order = playOrderNum_;
	const int stepNum = playStepNum_;
	// The next position may have left the song through an edit; it is put right at the boundary.
	const bool canLookAhead = rest == 1 && nextReadOrder_ >= 0 && nextReadStep_ >= 0 && !(playState_ & PLAY_STEP)
							  && nextReadStep_ < getPatternSizeFromOrderNumber(nextReadOrder_);
	for (const TrackAttribute& attrib : songStyle_.trackAttribs) {
		const Step& step = stepAt(attrib.number, order, stepNum);
		const int ch = attrib.channelInSource;
		bool ticked = false;
		const bool fired = checkDelayEventsInTick(attrib.source, step, ch, ticked);

		if (canLookAhead && attrib.source == SoundSource::FM) {
			// On the last tick of a step, a new FM note starts from a released envelope.
			const Step& next = stepAt(attrib.number, nextReadOrder_, nextReadStep_);
			bool isDelayed = false;
			for (int i = 0; i < Step::N_EFFECT; ++i) {
				Effect e = effect_utils::validateEffect(SoundSource::FM, next.getEffectID(i), next.getEffectValue(i));
				if (e.type == EffectType::NoteDelay && e.value > 0) isDelayed = true;
			}
			if (isDelayed) opnaCtrl_->tickEvent(SoundSource::FM, ch);
			else if (counters(SoundSource::FM, ch).noteCutCount != 0) envelopeResetEffectFM(next, ch);
			continue;
		}
		if (!fired && !ticked) opnaCtrl_->tickEvent(attrib.source, ch);
	}

	opnaCtrl_->updateRegisterStates();
}

// ---- Delayed events ---------------------------------------------------------------------

void PlaybackManager::clearEffectMaps()
{
	speedEffects_.clear();
	positionEffects_.clear();
	for (SourceStore& s : stores_) {
		for (auto& m : s.stepEffects) m.clear();
		for (auto& m : s.delayEffects) m.clear();
		for (auto& q : s.directRegisterSets) q.clear();
	}
}

void PlaybackManager::clearDelayWithinStepCounts()
{
	for (SourceStore& s : stores_) {
		for (DelayCounters& c : s.counters) {
			c.noteDelayCount = -1;
			c.retriggerCount = -1;
			c.retriggerCycle = -1;
		}
	}
}

void PlaybackManager::clearDelayBeyondStepCounts()
{
	for (SourceStore& s : stores_) {
		for (DelayCounters& c : s.counters) {
			c.noteReleaseCount = -1;
			c.volumeDelayCount = -1;
			c.noteCutCount = -1;
			c.transposeDelayCount = -1;
			c.volumeDelayValue = -1;
			c.transposeDelayValue = 0;
		}
	}
}

void PlaybackManager::clearDelayBeyondStepCounts(SoundSource src, int ch)
{
	DelayCounters& c = counters(src, ch);
	c.noteReleaseCount = -1;
	c.volumeDelayCount = -1;
	c.noteCutCount = -1;
	c.transposeDelayCount = -1;
	c.volumeDelayValue = -1;
	c.transposeDelayValue = 0;
}

void PlaybackManager::updateDelayEventCounts()
{
	for (SourceStore& s : stores_) {
		for (DelayCounters& c : s.counters) {
			for (int* n : { &c.noteDelayCount, &c.noteReleaseCount, &c.volumeDelayCount, &c.transposeDelayCount,
							&c.noteCutCount }) {
				if (*n != -1) --*n;
			}
			if (c.retriggerCount == 0) c.retriggerCount = c.retriggerCycle - 1;
			else if (c.retriggerCount != -1) --c.retriggerCount;
		}
	}
}

// Fires the channel's delayed events that are due on this tick, in a fixed order per source.
// Returns true when the delayed step ran; sets ticked when the channel was ticked already.
bool PlaybackManager::checkDelayEventsInTick(SoundSource src, const Step& step, int ch, bool& ticked)
{
	DelayCounters& c = counters(src, ch);
	switch (src) {
	case SoundSource::FM:
		if (!c.volumeDelayCount) fireVolumeDelay(src, ch);
		if (!c.noteReleaseCount) opnaCtrl_->keyOffFM(ch, false);
		if (!c.transposeDelayCount) opnaCtrl_->setTransposeEffectFM(ch, c.transposeDelayValue);
		if (!c.noteCutCount) opnaCtrl_->resetFMChannelEnvelope(ch);
		if (!c.retriggerCount) opnaCtrl_->retriggerKeyOnFM(ch, c.retriggerVolume);
		return checkFMNoteDelayAndEnvelopeReset(step, ch, ticked);
	case SoundSource::SSG:
		if (!c.volumeDelayCount) fireVolumeDelay(src, ch);
		if (!c.noteReleaseCount) opnaCtrl_->keyOffSSG(ch, false, false);
		if (!c.noteCutCount) opnaCtrl_->setNoteCutSSG(ch);
		if (!c.transposeDelayCount) opnaCtrl_->setTransposeEffectSSG(ch, c.transposeDelayValue);
		if (!c.retriggerCount) opnaCtrl_->retriggerKeyOnSSG(ch, c.retriggerVolume);
		if (!c.noteDelayCount) {
			executeSSGStepEvents(step, ch, true);
			return true;
		}
		return false;
	case SoundSource::RHYTHM:
		if (!c.volumeDelayCount) fireVolumeDelay(src, ch);
		if (!c.noteReleaseCount || !c.noteCutCount) opnaCtrl_->setKeyOffFlagRhythm(ch);
		if (!c.retriggerCount) opnaCtrl_->retriggerKeyOnFlagRhythm(ch, c.retriggerVolume);
		if (!c.noteDelayCount) {
			executeRhythmStepEvents(step, ch, true);
			return true;
		}
		return false;
	case SoundSource::ADPCM:
		if (!c.volumeDelayCount) fireVolumeDelay(src, ch);
		if (!c.noteReleaseCount) opnaCtrl_->keyOffADPCM(false, false);
		if (!c.noteCutCount) opnaCtrl_->setNoteCutADPCM();
		if (!c.transposeDelayCount) opnaCtrl_->setTransposeEffectADPCM(c.transposeDelayValue);
		if (!c.retriggerCount) opnaCtrl_->retriggerKeyOnADPCM(c.retriggerVolume);
		if (!c.noteDelayCount) {
			executeADPCMStepEvents(step, true);
			return true;
		}
		return false;
	default:
		throw std::out_of_range("Invalid sound source");
	}
}

// Sets the one-shot volume of a due volume delay once.
void PlaybackManager::fireVolumeDelay(SoundSource src, int ch)
{
	DelayCounters& c = counters(src, ch);
	c.volumeDelayCount = -1;
	switch (src) {
	case SoundSource::FM:
		opnaCtrl_->setOneshotVolumeFM(ch, c.volumeDelayValue);
		break;
	case SoundSource::SSG:
		opnaCtrl_->setOneshotVolumeSSG(ch, c.volumeDelayValue);
		break;
	case SoundSource::RHYTHM:
		opnaCtrl_->setOneshotVolumeRhythm(ch, c.volumeDelayValue);
		break;
	case SoundSource::ADPCM:
		opnaCtrl_->setOneshotVolumeADPCM(c.volumeDelayValue);
		break;
	default:
		break;
	}
}

// A due note delay plays the step (true). One tick before it, the envelope-reset check takes
// the channel's tick; ticked tells the caller so that the channel is not ticked twice.
bool PlaybackManager::checkFMNoteDelayAndEnvelopeReset(const Step& step, int ch, bool& ticked)
{
	DelayCounters& c = counters(SoundSource::FM, ch);
	if (c.noteDelayCount == 0) {
		executeFMStepEvents(step, ch, true);
		return true;
	}
	if (c.noteDelayCount == 1 && c.noteCutCount != 0) ticked = envelopeResetEffectFM(step, ch);
	return false;
}

// Takes the channel's tick one tick before a new note: the envelope is reset so that the note
// starts from silence, unless the note slides in or the instrument does not reset. Returns
// true when the channel was ticked rather than reset.
bool PlaybackManager::envelopeResetEffectFM(const Step& step, int ch)
{
	const int note = step.getNoteNumber();
	if (note == Step::NOTE_NONE || note == Step::NOTE_KEY_OFF || !opnaCtrl_->enableFMEnvelopeReset(ch)) {
		opnaCtrl_->tickEvent(SoundSource::FM, ch);
		return true;
	}
	for (int i = 0; i < Step::N_EFFECT; ++i) {
		Effect e = effect_utils::validateEffect(SoundSource::FM, step.getEffectID(i), step.getEffectValue(i));
		if (e.type == EffectType::TonePortamento) {
			if (e.value) {
				opnaCtrl_->tickEvent(SoundSource::FM, ch);
				return true;
			}
			opnaCtrl_->resetFMChannelEnvelope(ch);
			return false;
		}
	}
	if (opnaCtrl_->isTonePortamentoFM(ch)) {
		opnaCtrl_->tickEvent(SoundSource::FM, ch);
		return true;
	}
	opnaCtrl_->resetFMChannelEnvelope(ch);
	return false;
}
