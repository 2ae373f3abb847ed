// The facade's playback: song play, muting, the stream callbacks and live (jam) play.
#include "core/orris_composer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/jam_key_info.h"
#include "playback/jam_utils.h"
#include "playback/jamming.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/tick_counter.h"

namespace
{
// Drives playback and live notes by passing each request to the playback manager, the chip
// controller and the jam manager. A song start first starts the playback manager, then switches
// the jam manager to its in-song state and sends the stored mute flags to the chip; a stop undoes
// both. While a song runs, the stream callback advances it tick by tick and, with follow play on,
// pulls the edit cursor along. Live keys, whether typed or MIDI, are reduced to a key number and a
// track attribute, then meet in one key-on and one key-off path, both of which do nothing during
// an export.
constexpr int FM3_OPERATOR_CHANNELS[] = { 6, 7, 8 };
}

/********** Playback **********/

void OrrisComposer::startPlay()
{
	// Live notes are polyphonic only while no song plays, and the reset drops keys held from
	// before, so none keeps its claim on a channel under the new setting.
	jamMan_->setPolyphonic(false);
	jamMan_->reset();
	applyMuteTable();
}

void OrrisComposer::applyMuteTable()
{
	for (const auto& [src, flags] : muteState_) {
		for (size_t ch = 0; ch < flags.size(); ++ch) opnaCtrl_->setMuteState(src, static_cast<int>(ch), flags[ch]);
	}
}

// Clears the mutes on the chip only. muteState_ keeps the user's choice, which applyMuteTable()
// sends again at the next start.
void OrrisComposer::unmuteAllOnChip()
{
	for (const auto& [src, flags] : muteState_) {
		for (size_t ch = 0; ch < flags.size(); ++ch) opnaCtrl_->setMuteState(src, static_cast<int>(ch), false);
	}
}

void OrrisComposer::startPlaySong()
{
	playback_->startPlaySong(curOrder_.load());
	startPlay();
	// Playback begins at the top of the current order, so a following cursor moves to step 0 at
	// once instead of waiting for the first step callback.
	if (isFollowPlay_.load()) curStep_ = 0;
}

void OrrisComposer::startPlayFromStart()
{
	playback_->startPlayFromStart();
	startPlay();
	if (isFollowPlay_.load()) {
		curOrder_ = 0;
		curStep_ = 0;
	}
}

void OrrisComposer::startPlayPattern()
{
	playback_->startPlayPattern(curOrder_.load());
	startPlay();
	if (isFollowPlay_.load()) curStep_ = 0;
}

void OrrisComposer::startPlayFromCurrentStep()
{
	playback_->startPlayFromPosition(curOrder_.load(), curStep_.load());
	startPlay();
}

// Returns false, with playback untouched, when no marker is set or when the marker no longer fits
// the current song, as after orders were removed or a pattern was shortened.
bool OrrisComposer::startPlayFromMarker()
{
	if (markerOrder_ < 0 || markerStep_ < 0) return false;
	const Song& song = mod_->getSong(curSong_);
	// The order is checked before the step because the pattern size is looked up through that
	// order. In a 64-step pattern, steps 0 to 63 pass and 64 is refused.
	if (static_cast<size_t>(markerOrder_) >= song.getOrderSize()) return false;
	if (static_cast<size_t>(markerStep_) >= song.getPatternSizeFromOrderNumber(markerOrder_)) return false;
	playback_->startPlayFromPosition(markerOrder_, markerStep_);
	startPlay();
	return true;
}

// Applies the mutes but leaves the jam manager as it is, unlike the song starts, so previewing a
// step does not drop held live keys.
void OrrisComposer::playStep()
{
	playback_->playStep(curOrder_.load(), curStep_.load());
	applyMuteTable();
}

void OrrisComposer::stopPlaySong()
{
	playback_->stopPlaySong();
	jamMan_->setPolyphonic(true);
	jamMan_->reset();
	unmuteAllOnChip();
}

bool OrrisComposer::isPlaySong() const
{
	return playback_->isPlaySong();
}

// Flags are kept by sound source and channel within it, not by track number. The chip is told at
// once only while a song plays; when stopped, the flag is just stored and live notes on that
// channel stay audible. An unknown track number throws from at().
void OrrisComposer::setTrackMuteState(int trackNum, bool isMute)
{
	const TrackAttribute& attrib = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum));
	muteState_.at(attrib.source).at(static_cast<size_t>(attrib.channelInSource)) = isMute;
	if (isPlaySong()) opnaCtrl_->setMuteState(attrib.source, attrib.channelInSource, isMute);
}

bool OrrisComposer::isMute(int trackNum)
{
	const TrackAttribute& attrib = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum));
	return muteState_.at(attrib.source).at(static_cast<size_t>(attrib.channelInSource));
}

void OrrisComposer::setFollowPlay(bool isFollowed)
{
	isFollowPlay_ = isFollowed;
	// Jumps to the playing position right away, so the cursor does not lag until the next step.
	if (isFollowed) followPlayingPosition();
}

void OrrisComposer::followPlayingPosition()
{
	const int order = playback_->getPlayingOrderNumber();
	// A negative order means there is no playing position, and the cursor then stays where it is.
	if (order < 0) return;
	const int step = playback_->getPlayingStepNumber();
	curOrder_ = order;
	curStep_ = step;
}

int OrrisComposer::getPlayingOrderNumber() const
{
	return playback_->getPlayingOrderNumber();
}

int OrrisComposer::getPlayingStepNumber() const
{
	return playback_->getPlayingStepNumber();
}

void OrrisComposer::setMarker(int order, int step)
{
	// Setting the marker where it already stands removes it: a second call with order 2, step 16
	// leaves -1 and -1, which startPlayFromMarker() takes as no marker.
	if (markerOrder_ == order && markerStep_ == step) {
		markerOrder_ = -1;
		markerStep_ = -1;
	}
	else {
		markerOrder_ = order;
		markerStep_ = step;
	}
}

void OrrisComposer::killSound()
{
	jamMan_->reset();
	opnaCtrl_->reset();
}

int OrrisComposer::streamCountUp()
{
	// Held for the whole tick, including the cursor update, so code that takes the same mutex to
	// edit the document cannot change it halfway through.
	const DocumentLock lock(docMutex_);
	const int state = playback_->streamCountUp();
	// State 0 marks the start of a step, the only moment the position needs copying. A single
	// previewed step is left out so that it does not move the cursor.
	if (state == 0 && isFollowPlay_.load() && !playback_->isPlayingStep()) followPlayingPosition();
	return state;
}

bool OrrisComposer::getStreamSamples(int16_t* container, size_t nSamples)
{
	return opnaCtrl_->getStreamSamples(container, nSamples);
}

int OrrisComposer::getStreamRate() const
{
	return opnaCtrl_->getRate();
}

void OrrisComposer::setStreamRate(int rate)
{
	opnaCtrl_->setRate(rate);
}

int OrrisComposer::getStreamDuration() const
{
	return opnaCtrl_->getDuration();
}

void OrrisComposer::setStreamDuration(int duration)
{
	opnaCtrl_->setDuration(duration);
}

int OrrisComposer::getStreamTempo() const
{
	return tickCounter_->getTempo();
}

int OrrisComposer::getStreamSpeed() const
{
	return tickCounter_->getSpeed();
}

bool OrrisComposer::getStreamGrooveEnabled() const
{
	return tickCounter_->getGrooveEnabled();
}

void OrrisComposer::setMasterVolume(int percentage)
{
	opnaCtrl_->setMasterVolume(percentage);
}

void OrrisComposer::setMasterVolumeFM(double dB)
{
	opnaCtrl_->setMasterVolumeFM(dB);
}

void OrrisComposer::setMasterVolumeSSG(double dB)
{
	opnaCtrl_->setMasterVolumeSSG(dB);
}

void OrrisComposer::connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* f)
{
	opnaCtrl_->connectToRealChip(type, f);
}

RealChipInterfaceType OrrisComposer::getRealChipInterfaceType() const
{
	return opnaCtrl_->getRealChipInterfaceType();
}

bool OrrisComposer::hasConnectedToRealChip() const
{
	return opnaCtrl_->hasConnectedToRealChip();
}

/********** Live play **********/

namespace
{
// Builds the number from the octave and name as they stand after evaluateState(): octave 4 with
// name 9 gives 4 * 12 + 9 = 57.
int keyNumberOf(int octave, JamKey key)
{
	Note note = jam_utils::makeNote(octave, key);
	note.evaluateState(note.getOctave(), note.getName(), note.getPitch());
	return note.getOctave() * 12 + note.getName();
}
}

// Prefers the current track, so a forced note sounds on the channel being edited, and otherwise
// takes the first track of that source in the song style. Throws std::out_of_range if the style
// has none.
TrackAttribute OrrisComposer::trackAttributeForSource(SoundSource src) const
{
	const TrackAttribute cur = getCurrentTrackAttribute();
	if (cur.source == src) return cur;
	for (const auto& attrib : songStyle_.trackAttribs) {
		if (attrib.source == src) return attrib;
	}
	throw std::out_of_range("The current song has no track of this sound source.");
}

void OrrisComposer::jamKeyOn(JamKey key, bool volumeSet)
{
	funcJamKeyOn(key, keyNumberOf(curOctave_, key), getCurrentTrackAttribute(), volumeSet, nullptr);
}

void OrrisComposer::jamKeyOn(int keyNum, bool volumeSet)
{
	funcJamKeyOn(JamKey::Midi, keyNum, getCurrentTrackAttribute(), volumeSet, nullptr);
}

void OrrisComposer::jamKeyOnForced(JamKey key, SoundSource src, bool volumeSet, std::shared_ptr<AbstractInstrument> inst)
{
	funcJamKeyOn(key, keyNumberOf(curOctave_, key), trackAttributeForSource(src), volumeSet, std::move(inst));
}

void OrrisComposer::jamKeyOnForced(int keyNum, SoundSource src, bool volumeSet, std::shared_ptr<AbstractInstrument> inst)
{
	funcJamKeyOn(JamKey::Midi, keyNum, trackAttributeForSource(src), volumeSet, std::move(inst));
}

void OrrisComposer::jamKeyOff(JamKey key)
{
	funcJamKeyOff(key, keyNumberOf(curOctave_, key), getCurrentTrackAttribute());
}

void OrrisComposer::jamKeyOff(int keyNum)
{
	funcJamKeyOff(JamKey::Midi, keyNum, getCurrentTrackAttribute());
}

void OrrisComposer::jamKeyOffForced(JamKey key, SoundSource src)
{
	funcJamKeyOff(key, keyNumberOf(curOctave_, key), trackAttributeForSource(src));
}

void OrrisComposer::jamKeyOffForced(int keyNum, SoundSource src)
{
	funcJamKeyOff(JamKey::Midi, keyNum, trackAttributeForSource(src));
}

// The shared end of all key-on calls. A null inst means the current instrument; volumeSet decides
// whether the current volume is sent or the channel keeps the one it has.
void OrrisComposer::funcJamKeyOn(JamKey key, int keyNum, const TrackAttribute& attrib, bool volumeSet,
								 std::shared_ptr<AbstractInstrument> inst)
{
	// Live notes would be recorded into the exported sound.
	if (isExporting()) return;
	// A previewed step is stopped first, so it does not sound along with the live note.
	if (playback_->isPlayingStep()) playback_->stopPlaySong();

	// Rhythm channels bypass the jam manager: the note goes straight to the track's own channel,
	// and the volume is capped at 31.
	if (attrib.source == SoundSource::RHYTHM) {
		if (volumeSet) opnaCtrl_->setVolumeRhythm(attrib.channelInSource, std::min(curVolume_, 31));
		opnaCtrl_->setKeyOnFlagRhythm(attrib.channelInSource);
		opnaCtrl_->updateKeyOnOffStatusRhythm(true);
		return;
	}

	std::vector<JamKeyInfo> infos = jamMan_->keyOn(key, attrib.channelInSource, attrib.source, keyNum);
	if (infos.empty()) return;
	// A second entry is the note that had to give up its channel. It is keyed off before the new
	// note starts, since both may use the same channel.
	if (infos.size() > 1) keyOffJamChannel(infos[1]);
	const JamKeyInfo& info = infos.front();
	if (info.channel < 0) return;

	// With no instrument given or selected, inst stays null. The casts below then yield null too,
	// as they do for an instrument of another source, and the note sounds with whatever the
	// channel already holds.
	if (!inst && curInstrument_ >= 0) inst = instMan_->getInstrumentSharedPtr(curInstrument_);
	const Note note = jam_utils::makeNote(info, curOctave_);

	switch (info.source) {
	case SoundSource::SSG:
		if (auto ssg = std::dynamic_pointer_cast<InstrumentSSG>(inst)) opnaCtrl_->setInstrumentSSG(info.channel, ssg);
		if (volumeSet) opnaCtrl_->setVolumeSSG(info.channel, std::min(curVolume_, 15));
		opnaCtrl_->keyOnSSG(info.channel, note, true);
		break;
	case SoundSource::ADPCM:
		if (auto adpcm = std::dynamic_pointer_cast<InstrumentADPCM>(inst)) opnaCtrl_->setInstrumentADPCM(adpcm);
		else if (auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(inst)) opnaCtrl_->setInstrumentDrumkit(kit);
		if (volumeSet) opnaCtrl_->setVolumeADPCM(curVolume_);
		opnaCtrl_->keyOnADPCM(note, true);
		break;
	case SoundSource::FM: {
		if (auto fm = std::dynamic_pointer_cast<InstrumentFM>(inst)) opnaCtrl_->setInstrumentFM(info.channel, fm);
		if (volumeSet) {
			// FM volume is limited to 0 to 127. When reversed, the value is mirrored: 100 becomes
			// 27, 0 becomes 127, and anything above 127 becomes 0.
			const int v = isFMReversed_ ? std::max(127 - curVolume_, 0) : std::min(curVolume_, 127);
			opnaCtrl_->setVolumeFM(info.channel, v);
		}
		opnaCtrl_->keyOnFM(info.channel, note, true);
		// In the expanded FM3 mode, channel 2 is split over further channels 6, 7 and 8. They must
		// be keyed together with it for the whole voice to sound, and keyOffJamChannel() releases
		// the same set.
		if (songStyle_.type == SongType::FM3chExpanded && info.channel == 2) {
			for (int ch : FM3_OPERATOR_CHANNELS) opnaCtrl_->keyOnFM(ch, note, true);
		}
		break;
	}
	default:
		break;
	}
}

// Releases one note for the displaced, the released and the all-off cases. A negative channel
// means the note never got one, so there is nothing to release.
void OrrisComposer::keyOffJamChannel(const JamKeyInfo& info)
{
	if (info.channel < 0) return;
	switch (info.source) {
	case SoundSource::SSG:
		opnaCtrl_->keyOffSSG(info.channel, true, false);
		break;
	case SoundSource::ADPCM:
		opnaCtrl_->keyOffADPCM(true, false);
		break;
	case SoundSource::FM:
		opnaCtrl_->keyOffFM(info.channel, true);
		if (songStyle_.type == SongType::FM3chExpanded && info.channel == 2) {
			for (int ch : FM3_OPERATOR_CHANNELS) opnaCtrl_->keyOffFM(ch, true);
		}
		break;
	default:
		break;
	}
}

void OrrisComposer::funcJamKeyOff(JamKey key, int keyNum, const TrackAttribute& attrib)
{
	// Live notes would be recorded into the exported sound.
	if (isExporting()) return;
	if (attrib.source == SoundSource::RHYTHM) {
		opnaCtrl_->setKeyOffFlagRhythm(attrib.channelInSource);
		opnaCtrl_->updateKeyOnOffStatusRhythm(true);
		return;
	}
	keyOffJamChannel(jamMan_->keyOff(key, keyNum));
}

void OrrisComposer::jamkeyOffAll()
{
	// Live notes would be recorded into the exported sound.
	if (isExporting()) return;
	// reset() hands back the notes it forgets, and this list is the last record of which channels
	// still need a key-off.
	for (const auto& info : jamMan_->reset()) keyOffJamChannel(info);
	// Rhythm notes are unknown to the jam manager, so all six channels are flagged regardless, and
	// the registers are updated once afterwards.
	for (int d = 0; d < 6; ++d) opnaCtrl_->setKeyOffFlagRhythm(d);
	opnaCtrl_->updateRegisterStates();
}

void OrrisComposer::toggleJamMode()
{
	jamMan_->setJamMode(!jamMan_->isJamMode());
	// Reads the mode back after the switch above, so the order matters. Turning jam mode on during
	// a song leaves polyphony off until stopPlaySong() enables it.
	jamMan_->setPolyphonic(jamMan_->isJamMode() && !isPlaySong());
	jamMan_->reset();
}

bool OrrisComposer::isJamMode() const
{
	return jamMan_->isJamMode();
}

// Replaces the chip's sample memory with the samples of one instrument and reports their addresses
// in sampAddrs, by sample number for a drumkit and under key 0 for a plain ADPCM instrument. Any
// other instrument, or null, returns false and leaves the memory alone.
bool OrrisComposer::assignADPCMBeforeForcedJamKeyOn(std::shared_ptr<AbstractInstrument> inst,
													std::unordered_map<int, std::array<size_t, 2>>& sampAddrs)
{
	if (auto adpcm = std::dynamic_pointer_cast<InstrumentADPCM>(inst)) {
		opnaCtrl_->clearSamplesADPCM();
		size_t start = 0;
		size_t stop = 0;
		const bool ok = opnaCtrl_->storeSampleADPCM(adpcm->getRawSample(), start, stop);
		if (ok) sampAddrs[0] = { start, stop };
		return ok;
	}
	if (auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(inst)) {
		opnaCtrl_->clearSamplesADPCM();
		bool allStored = true;
		for (int key : kit->getAssignedKeys()) {
			const int samp = kit->getSampleNumber(key);
			// Keys that share a sample store it once: if keys 36 and 38 both use sample 5, the
			// second is skipped. The map must therefore arrive empty, because an entry from an
			// earlier call would count as stored although the memory was just cleared.
			if (sampAddrs.count(samp)) continue;
			size_t start = 0;
			size_t stop = 0;
			// A sample that does not fit gets no entry and makes the result false, but the
			// remaining keys are still tried, as a smaller sample may fit.
			if (opnaCtrl_->storeSampleADPCM(kit->getRawSample(key), start, stop)) sampAddrs[samp] = { start, stop };
			else allStored = false;
		}
		return allStored;
	}
	return false;
}
