#include "core/orris_composer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include "command/add_instrument_command.h"
#include "command/change_instrument_name_command.h"
#include "command/clone_instrument_command.h"
#include "command/clone_order_command.h"
#include "command/clone_patterns_command.h"
#include "command/deep_clone_instrument_command.h"
#include "command/delete_order_command.h"
#include "command/change_values_in_pattern_command.h"
#include "command/delete_previous_step_command.h"
#include "command/expand_pattern_command.h"
#include "command/interpolate_pattern_command.h"
#include "command/replace_instrument_in_pattern_command.h"
#include "command/reverse_pattern_command.h"
#include "command/shrink_pattern_command.h"
#include "command/transpose_note_in_pattern_command.h"
#include "command/duplicate_order_command.h"
#include "command/erase_cells_in_pattern_command.h"
#include "command/insert_order_below_command.h"
#include "command/move_order_command.h"
#include "command/paste_copied_data_to_order_command.h"
#include "command/paste_copied_data_to_pattern_command.h"
#include "command/paste_insert_copied_data_to_pattern_command.h"
#include "command/paste_mix_copied_data_to_pattern_command.h"
#include "command/paste_overwrite_copied_data_to_pattern_command.h"
#include "command/remove_instrument_command.h"
#include "command/set_pattern_to_order_command.h"
#include "command/swap_instruments_command.h"
#include "command/erase_effect_in_step_command.h"
#include "command/erase_effect_value_in_step_command.h"
#include "command/erase_instrument_in_step_command.h"
#include "command/erase_step_command.h"
#include "command/erase_volume_in_step_command.h"
#include "command/insert_step_command.h"
#include "command/set_echo_buffer_access_command.h"
#include "command/set_effect_id_to_step_command.h"
#include "command/set_effect_value_to_step_command.h"
#include "command/set_instrument_to_step_command.h"
#include "command/set_key_cut_to_step_command.h"
#include "command/set_key_off_to_step_command.h"
#include "command/set_key_on_to_step_command.h"
#include "command/set_volume_to_step_command.h"
#include "configuration/configuration.h"
#include "core/song_exporter.h"
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/instrument_io.h"
#include "io/module_io.h"
#include "module/module.h"
#include "playback/jam_key_info.h"
#include "playback/jam_utils.h"
#include "playback/jamming.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/song_length_calculator.h"
#include "playback/tick_counter.h"

namespace
{
constexpr int CHIP_CLOCK = 7987200;
constexpr int FM3_OPERATOR_CHANNELS[] = { 6, 7, 8 };
constexpr size_t ADPCM_UNIT = 32;

std::shared_ptr<Configuration> lockConfiguration(const std::weak_ptr<Configuration>& config)
{
	auto locked = config.lock();
	if (!locked) throw std::invalid_argument("The configuration is no longer available.");
	return locked;
}

int reverseFMVolume(int v)
{
	return v < 128 ? 127 - v : v;
}
}

/********** Construction and module lifecycle **********/

OrrisComposer::OrrisComposer(std::weak_ptr<Configuration> config)
{
	auto cfg = lockConfiguration(config);
	overwriteUnusedUnedited_ = cfg->getOverwriteUnusedUnedited();
	isRetrieveChannel_ = cfg->getRetrieveChannelState();
	instMan_ = std::make_shared<InstrumentsManager>(overwriteUnusedUnedited_);
	jamMan_ = std::make_unique<JamManager>();
	tickCounter_ = std::make_shared<TickCounter>();
	mod_ = std::make_shared<Module>("", "", "", "", "", 60);

	curOctave_ = 4;
	curSong_ = 0;
	curTrack_ = 0;
	curOrder_ = 0;
	curStep_ = 0;
	curInstrument_ = -1;
	curVolume_ = 127;
	markerOrder_ = -1;
	markerStep_ = -1;
	isFollowPlay_ = true;

	opnaCtrl_ = std::make_shared<OPNAController>(static_cast<chip::OpnaEmulator>(cfg->getEmulator()), CHIP_CLOCK,
												 static_cast<int>(cfg->getSampleRate()),
												 static_cast<int>(cfg->getBufferLength()),
												 static_cast<chip::ResamplerType>(cfg->getResamplerType()));
	opnaCtrl_->setImmediateWriteMode(cfg->getImmediateWriteModeEnabled());
	opnaCtrl_->setMasterVolume(cfg->getMixerVolumeMaster());
	opnaCtrl_->setMasterVolumeFM(cfg->getMixerVolumeFM());
	opnaCtrl_->setMasterVolumeSSG(cfg->getMixerVolumeSSG());

	songStyle_ = mod_->getSong(0).getStyle();
	playback_ = std::make_shared<PlaybackManager>(opnaCtrl_, instMan_, tickCounter_, mod_, isRetrieveChannel_);
	makeExporter();

	isUsedSampleOnly_ = cfg->getWriteOnlyUsedSamples();
	isFMReversed_ = cfg->getReverseFMVolumeOrder();

	makeNewModule(true);
}

OrrisComposer::~OrrisComposer() = default;

void OrrisComposer::makeNewModule()
{
	const DocumentLock lock(docMutex_);
	makeNewModule(true);
}

void OrrisComposer::makeNewModule(bool withInstrument)
{
	const DocumentLock lock(docMutex_);
	stopPlaySong();
	instMan_->clearAll();
	opnaCtrl_->reset();
	mod_ = std::make_shared<Module>("", "", "", "", "", 60);
	exporter_->setDocument(instMan_, mod_);
	tickCounter_->setInterruptRate(mod_->getTickFrequency());
	setCurrentSongNumber(0);
	if (withInstrument) {
		addInstrument(0, InstrumentType::FM, "Instrument 00");
		curInstrument_ = 0;
	}
	else {
		curInstrument_ = -1;
	}
	comMan_.clear();
}

void OrrisComposer::loadModule(io::BinaryContainer& container)
{
	// Read into objects of its own, outside the document lock that the audio thread's tick
	// waits on: a large module takes long to read, and a file that fails part-way must not
	// leave a half-read module in place of the one the user has open.
	auto newMod = std::make_shared<Module>("", "", "", "", "", 60);
	auto newInsts = std::make_shared<InstrumentsManager>(overwriteUnusedUnedited_);
	io::ModuleIO::getInstance()->loadModule(container, newMod, newInsts);

	// The file is sound: hand it over. The facade's own instruments manager stays the object
	// that instrument copies, the playback manager and the exporter refer to. The chip is
	// reset under its own lock, and the old module and instruments are freed, outside the
	// document lock: only the exchange itself keeps the tick waiting.
	stopPlaySong();
	opnaCtrl_->reset();
	std::shared_ptr<Module> oldMod = newMod;
	{
		const DocumentLock lock(docMutex_);
		instMan_->swapContents(*newInsts);
		std::swap(mod_, oldMod);
		exporter_->setDocument(instMan_, mod_);
		curInstrument_ = -1;
		tickCounter_->setInterruptRate(mod_->getTickFrequency());
		selectSong(0, false);
		comMan_.clear();
	}
	opnaCtrl_->reset();
	opnaCtrl_->setMode(songStyle_.type);
}

void OrrisComposer::saveModule(io::BinaryContainer& container)
{
	io::ModuleIO::getInstance()->saveModule(container, mod_, instMan_);
}

void OrrisComposer::setCurrentSongNumber(int num)
{
	const DocumentLock lock(docMutex_);
	selectSong(num, true);
}

void OrrisComposer::selectSong(int num, bool resetChip)
{
	const Song& song = mod_->getSong(num);
	curSong_ = num;
	curTrack_ = 0;
	curOrder_ = 0;
	curStep_ = 0;
	markerOrder_ = -1;
	markerStep_ = -1;
	songStyle_ = song.getStyle();

	playback_->setSong(mod_, num);
	if (resetChip) {
		opnaCtrl_->reset();
		opnaCtrl_->setMode(songStyle_.type);
	}

	tickCounter_->resetCount();
	tickCounter_->setTempo(song.getTempo());
	tickCounter_->setSpeed(song.getSpeed());
	tickCounter_->setGroove(mod_->getGroove(song.getGroove()));
	tickCounter_->setGrooveState(song.isUsedTempo() ? GrooveState::Off : GrooveState::On);

	int fmCount;
	switch (songStyle_.type) {
	case SongType::Standard:
		fmCount = 6;
		break;
	case SongType::FM3chExpanded:
		fmCount = 9;
		break;
	default:
		throw std::invalid_argument("Invalid SongType.");
	}
	const std::pair<SoundSource, int> counts[] = {
		{ SoundSource::FM, fmCount }, { SoundSource::SSG, 3 }, { SoundSource::RHYTHM, 6 }, { SoundSource::ADPCM, 1 }
	};
	for (const auto& [src, count] : counts) {
		muteState_[src] = std::vector<bool>(static_cast<size_t>(count), false);
		for (int ch = 0; ch < count; ++ch) opnaCtrl_->setMuteState(src, ch, false);
	}
}

void OrrisComposer::changeConfiguration(std::weak_ptr<Configuration> config)
{
	const DocumentLock lock(docMutex_);
	auto cfg = lockConfiguration(config);
	opnaCtrl_->setRate(static_cast<int>(cfg->getSampleRate()));
	opnaCtrl_->setDuration(static_cast<int>(cfg->getBufferLength()));
	opnaCtrl_->setImmediateWriteMode(cfg->getImmediateWriteModeEnabled());
	opnaCtrl_->setResampler(static_cast<chip::ResamplerType>(cfg->getResamplerType()));
	opnaCtrl_->setMasterVolume(cfg->getMixerVolumeMaster());
	if (mod_->getMixerType() == MixerType::UNSPECIFIED) {
		opnaCtrl_->setMasterVolumeFM(cfg->getMixerVolumeFM());
		opnaCtrl_->setMasterVolumeSSG(cfg->getMixerVolumeSSG());
	}
	isRetrieveChannel_ = cfg->getRetrieveChannelState();
	playback_->setChannelRetrieving(isRetrieveChannel_);
	overwriteUnusedUnedited_ = cfg->getOverwriteUnusedUnedited();
	instMan_->setOverwriteUnusedUnedited(overwriteUnusedUnedited_);
	isUsedSampleOnly_ = cfg->getWriteOnlyUsedSamples();
	isFMReversed_ = cfg->getReverseFMVolumeOrder();
}

TrackAttribute OrrisComposer::getCurrentTrackAttribute() const
{
	return songStyle_.trackAttribs.at(static_cast<size_t>(curTrack_));
}

/********** Edit history **********/

bool OrrisComposer::undo()
{
	const DocumentLock lock(docMutex_);
	return comMan_.undo();
}

bool OrrisComposer::redo()
{
	const DocumentLock lock(docMutex_);
	return comMan_.redo();
}

void OrrisComposer::clearCommandHistory()
{
	const DocumentLock lock(docMutex_);
	comMan_.clear();
}

/********** Song export **********/

void OrrisComposer::makeExporter()
{
	SongExporter::Hooks hooks;
	hooks.isFollowPlay = [this] { return isFollowPlay(); };
	hooks.setFollowPlay = [this](bool on) { setFollowPlay(on); };
	hooks.afterPlaybackStart = [this] { startPlay(); };
	hooks.stopPlaySong = [this] { stopPlaySong(); };
	hooks.currentSongNumber = [this] { return curSong_; };
	hooks.assignSampleADPCMRawSamples = [this] { return assignSampleADPCMRawSamples(); };
	exporter_ = std::make_unique<SongExporter>(opnaCtrl_, playback_, instMan_, mod_, std::move(hooks));
}

bool OrrisComposer::exportToWav(io::WavContainer& container, int loopCnt, std::function<bool()> bar)
{
	const DocumentLock lock(docMutex_);
	return exporter_->exportToWav(container, loopCnt, std::move(bar));
}

bool OrrisComposer::exportToVgm(io::BinaryContainer& container, int target, bool gd3TagEnabled, const io::GD3Tag& tag,
								bool shouldSetMix, double gain, std::function<bool()> bar)
{
	const DocumentLock lock(docMutex_);
	return exporter_->exportToVgm(container, target, gd3TagEnabled, tag, shouldSetMix, gain, std::move(bar));
}

bool OrrisComposer::exportToS98(io::BinaryContainer& container, int target, bool tagEnabled, const io::S98Tag& tag,
								int rate, std::function<bool()> bar)
{
	const DocumentLock lock(docMutex_);
	return exporter_->exportToS98(container, target, tagEnabled, tag, rate, std::move(bar));
}

bool OrrisComposer::isExporting() const
{
	return exporter_->isExporting();
}

size_t OrrisComposer::estimateExportStepCount(int loopCnt) const
{
	return exporter_->estimateStepCount(loopCnt);
}

/********** Playback **********/

void OrrisComposer::startPlay()
{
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

bool OrrisComposer::startPlayFromMarker()
{
	if (markerOrder_ < 0 || markerStep_ < 0) return false;
	const Song& song = mod_->getSong(curSong_);
	if (static_cast<size_t>(markerOrder_) >= song.getOrderSize()) return false;
	if (static_cast<size_t>(markerStep_) >= song.getPatternSizeFromOrderNumber(markerOrder_)) return false;
	playback_->startPlayFromPosition(markerOrder_, markerStep_);
	startPlay();
	return true;
}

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
	if (isFollowed) followPlayingPosition();
}

void OrrisComposer::followPlayingPosition()
{
	const int order = playback_->getPlayingOrderNumber();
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
	const DocumentLock lock(docMutex_);
	const int state = playback_->streamCountUp();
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
int keyNumberOf(int octave, JamKey key)
{
	Note note = jam_utils::makeNote(octave, key);
	note.evaluateState(note.getOctave(), note.getName(), note.getPitch());
	return note.getOctave() * 12 + note.getName();
}
}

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

void OrrisComposer::funcJamKeyOn(JamKey key, int keyNum, const TrackAttribute& attrib, bool volumeSet,
								 std::shared_ptr<AbstractInstrument> inst)
{
	// Live notes would be recorded into the exported sound.
	if (isExporting()) return;
	if (playback_->isPlayingStep()) playback_->stopPlaySong();

	if (attrib.source == SoundSource::RHYTHM) {
		if (volumeSet) opnaCtrl_->setVolumeRhythm(attrib.channelInSource, std::min(curVolume_, 31));
		opnaCtrl_->setKeyOnFlagRhythm(attrib.channelInSource);
		opnaCtrl_->updateKeyOnOffStatusRhythm(true);
		return;
	}

	std::vector<JamKeyInfo> infos = jamMan_->keyOn(key, attrib.channelInSource, attrib.source, keyNum);
	if (infos.empty()) return;
	if (infos.size() > 1) keyOffJamChannel(infos[1]);
	const JamKeyInfo& info = infos.front();
	if (info.channel < 0) return;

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
			const int v = isFMReversed_ ? std::max(127 - curVolume_, 0) : std::min(curVolume_, 127);
			opnaCtrl_->setVolumeFM(info.channel, v);
		}
		opnaCtrl_->keyOnFM(info.channel, note, true);
		if (songStyle_.type == SongType::FM3chExpanded && info.channel == 2) {
			for (int ch : FM3_OPERATOR_CHANNELS) opnaCtrl_->keyOnFM(ch, note, true);
		}
		break;
	}
	default:
		break;
	}
}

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
	for (const auto& info : jamMan_->reset()) keyOffJamChannel(info);
	for (int d = 0; d < 6; ++d) opnaCtrl_->setKeyOffFlagRhythm(d);
	opnaCtrl_->updateRegisterStates();
}

void OrrisComposer::toggleJamMode()
{
	jamMan_->setJamMode(!jamMan_->isJamMode());
	jamMan_->setPolyphonic(jamMan_->isJamMode() && !isPlaySong());
	jamMan_->reset();
}

bool OrrisComposer::isJamMode() const
{
	return jamMan_->isJamMode();
}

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
			if (sampAddrs.count(samp)) continue;
			size_t start = 0;
			size_t stop = 0;
			if (opnaCtrl_->storeSampleADPCM(kit->getRawSample(key), start, stop)) sampAddrs[samp] = { start, stop };
			else allStored = false;
		}
		return allStored;
	}
	return false;
}

/********** Module and songs **********/

void OrrisComposer::setModulePath(const std::string& path) { const DocumentLock lock(docMutex_); mod_->setFilePath(path); }
std::string OrrisComposer::getModulePath() const { return mod_->getFilePath(); }
void OrrisComposer::setModuleTitle(const std::string& title) { const DocumentLock lock(docMutex_); mod_->setTitle(title); }
std::string OrrisComposer::getModuleTitle() const { return mod_->getTitle(); }
void OrrisComposer::setModuleAuthor(const std::string& author) { const DocumentLock lock(docMutex_); mod_->setAuthor(author); }
std::string OrrisComposer::getModuleAuthor() const { return mod_->getAuthor(); }
void OrrisComposer::setModuleCopyright(const std::string& copyright) { const DocumentLock lock(docMutex_); mod_->setCopyright(copyright); }
std::string OrrisComposer::getModuleCopyright() const { return mod_->getCopyright(); }
void OrrisComposer::setModuleComment(const std::string& comment) { const DocumentLock lock(docMutex_); mod_->setComment(comment); }
std::string OrrisComposer::getModuleComment() const { return mod_->getComment(); }

bool OrrisComposer::setModuleTickFrequency(unsigned int freq)
{
	if (freq == 0) return false;
	const DocumentLock lock(docMutex_);
	mod_->setTickFrequency(freq);
	tickCounter_->setInterruptRate(freq);
	return true;
}

unsigned int OrrisComposer::getModuleTickFrequency() const { return mod_->getTickFrequency(); }
bool OrrisComposer::setModuleStepHighlight1Distance(size_t dist)
{
	if (dist == 0 || dist > UINT32_MAX) return false;
	const DocumentLock lock(docMutex_);
	mod_->setStepHighlight1Distance(dist);
	return true;
}

size_t OrrisComposer::getModuleStepHighlight1Distance() const { return mod_->getStepHighlight1Distance(); }
bool OrrisComposer::setModuleStepHighlight2Distance(size_t dist)
{
	if (dist == 0 || dist > UINT32_MAX) return false;
	const DocumentLock lock(docMutex_);
	mod_->setStepHighlight2Distance(dist);
	return true;
}

size_t OrrisComposer::getModuleStepHighlight2Distance() const { return mod_->getStepHighlight2Distance(); }
void OrrisComposer::setModuleMixerType(MixerType type) { const DocumentLock lock(docMutex_); mod_->setMixerType(type); }
MixerType OrrisComposer::getModuleMixerType() const { return mod_->getMixerType(); }
void OrrisComposer::setModuleCustomMixerFMLevel(double level) { const DocumentLock lock(docMutex_); mod_->setCustomMixerFMLevel(level); }
double OrrisComposer::getModuleCustomMixerFMLevel() const { return mod_->getCustomMixerFMLevel(); }
void OrrisComposer::setModuleCustomMixerSSGLevel(double level) { const DocumentLock lock(docMutex_); mod_->setCustomMixerSSGLevel(level); }
double OrrisComposer::getModuleCustomMixerSSGLevel() const { return mod_->getCustomMixerSSGLevel(); }

size_t OrrisComposer::getGrooveCount() const { return mod_->getGrooveCount(); }
bool OrrisComposer::setGroove(int num, const std::vector<int>& seq)
{
	const DocumentLock lock(docMutex_);
	if (!mod_->setGroove(num, seq)) return false;
	refreshStreamGroove();
	return true;
}
bool OrrisComposer::setGrooves(const std::vector<std::vector<int>>& seqs)
{
	const DocumentLock lock(docMutex_);
	if (!mod_->setGrooves(seqs)) return false;
	refreshStreamGroove();
	return true;
}

void OrrisComposer::refreshStreamGroove()
{
	tickCounter_->setGroove(mod_->getGroove(mod_->getSong(curSong_).getGroove()));
}
std::vector<int> OrrisComposer::getGroove(int num) const { return mod_->getGroove(num); }

void OrrisComposer::clearUnusedPatterns() { const DocumentLock lock(docMutex_); mod_->clearUnusedPatterns(); }

std::unordered_map<int, int> OrrisComposer::replaceDuplicateInstrumentsInPatterns()
{
	const DocumentLock lock(docMutex_);
	std::unordered_map<int, int> map = instMan_->getDuplicateInstrumentMap();
	mod_->replaceDuplicateInstrumentsInPatterns(map);
	return map;
}

void OrrisComposer::clearUnusedADPCMSamples() { const DocumentLock lock(docMutex_); instMan_->clearUnusedSamplesADPCM(); }

void OrrisComposer::setSongTitle(int songNum, const std::string& title) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).setTitle(title); }
std::string OrrisComposer::getSongTitle(int songNum) const { return mod_->getSong(songNum).getTitle(); }

void OrrisComposer::setSongTempo(int songNum, int tempo)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setTempo(tempo);
	if (songNum == curSong_) tickCounter_->setTempo(tempo);
}

int OrrisComposer::getSongTempo(int songNum) const { return mod_->getSong(songNum).getTempo(); }

void OrrisComposer::setSongSpeed(int songNum, int speed)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setSpeed(speed);
	if (songNum == curSong_) tickCounter_->setSpeed(speed);
}

int OrrisComposer::getSongSpeed(int songNum) const { return mod_->getSong(songNum).getSpeed(); }

bool OrrisComposer::setSongGroove(int songNum, int groove)
{
	const DocumentLock lock(docMutex_);
	if (groove < 0 || groove > Module::MAX_SONG_GROOVE || static_cast<size_t>(groove) >= mod_->getGrooveCount()) {
		return false;
	}
	mod_->getSong(songNum).setGroove(groove);
	if (songNum == curSong_) tickCounter_->setGroove(mod_->getGroove(groove));
	return true;
}

int OrrisComposer::getSongGroove(int songNum) const { return mod_->getSong(songNum).getGroove(); }

void OrrisComposer::toggleTempoOrGrooveInSong(int songNum, bool isUsedTempo)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).toggleTempoOrGroove(isUsedTempo);
	if (songNum == curSong_) tickCounter_->setGrooveState(isUsedTempo ? GrooveState::Off : GrooveState::On);
}

bool OrrisComposer::isUsedTempoInSong(int songNum) const { return mod_->getSong(songNum).isUsedTempo(); }
SongStyle OrrisComposer::getSongStyle(int songNum) const { return mod_->getSong(songNum).getStyle(); }
void OrrisComposer::changeSongType(int songNum, SongType type) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).changeType(type); }
size_t OrrisComposer::getSongCount() const { return mod_->getSongCount(); }
bool OrrisComposer::addSong(SongType songType, const std::string& title) { const DocumentLock lock(docMutex_); return mod_->addSong(songType, title); }
bool OrrisComposer::sortSongs(const std::vector<int>& numbers)
{
	// A module keeps one song at least and no more than its file holds.
	if (numbers.empty() || numbers.size() > Module::MAX_SONGS) return false;
	const DocumentLock lock(docMutex_);
	mod_->sortSongs(numbers);
	return true;
}

void OrrisComposer::transposeSong(int songNum, int seminotes, const std::vector<int>& excludeInsts)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).transpose(seminotes, excludeInsts);
}

void OrrisComposer::swapTracks(int songNum, int track1, int track2) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).swapTracks(track1, track2); }

double OrrisComposer::estimateSongLength(int songNum) const
{
	return SongLengthCalculator(*mod_, songNum).approximateLengthBySecond();
}

size_t OrrisComposer::getTotalStepCount(int songNum, size_t loopCnt) const
{
	uint64_t intro = 0;
	uint64_t loop = 0;
	SongLengthCalculator(*mod_, songNum).totalStepCount(intro, loop);
	return static_cast<size_t>(intro + loopCnt * loop);
}

bool OrrisComposer::setDefaultPatternSize(int songNum, size_t size)
{
	if (size < 1 || size > Pattern::MAX_SIZE) return false;
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setDefaultPatternSize(size);
	playback_->checkPlayPosition(static_cast<int>(size));
	return true;
}

size_t OrrisComposer::getDefaultPatternSize(int songNum) const { return mod_->getSong(songNum).getDefaultPatternSize(); }

namespace
{
// Marks name a step of the song: the file keeps them only there.
bool isInsideSong(const Song& song, int order, int step)
{
	return order >= 0 && static_cast<size_t>(order) < song.getOrderSize() && step >= 0
		   && static_cast<size_t>(step) < song.getDefaultPatternSize();
}
}

bool OrrisComposer::addBookmark(int songNum, const std::string& name, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	if (!isInsideSong(song, order, step)) return false;
	return song.addBookmark(name, order, step) >= 0;
}

bool OrrisComposer::changeBookmark(int songNum, int i, const std::string& name, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	if (!isInsideSong(song, order, step)) return false;
	song.changeBookmark(i, name, order, step);
	return true;
}

void OrrisComposer::removeBookmark(int songNum, int i) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).removeBookmark(i); }
void OrrisComposer::clearBookmark(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).clearBookmark(); }
void OrrisComposer::swapBookmarks(int songNum, int a, int b) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).swapBookmarks(a, b); }
void OrrisComposer::sortBookmarkByPosition(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).sortBookmarkByPosition(); }
void OrrisComposer::sortBookmarkByName(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).sortBookmarkByName(); }
Bookmark OrrisComposer::getBookmark(int songNum, int i) const { return mod_->getSong(songNum).getBookmark(i); }
size_t OrrisComposer::getBookmarkSize(int songNum) const { return mod_->getSong(songNum).getBookmarkSize(); }

std::vector<int> OrrisComposer::findBookmarks(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).findBookmarks(order, step);
}

Bookmark OrrisComposer::getPreviousBookmark(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).getPreviousBookmark(order, step);
}

Bookmark OrrisComposer::getNextBookmark(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).getNextBookmark(order, step);
}

bool OrrisComposer::addKeySignature(int songNum, KeySignature::Type type, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	if (!isInsideSong(song, order, step) || static_cast<int>(type) < 0 || static_cast<int>(type) >= KeySignature::TYPE_COUNT) {
		return false;
	}
	return song.addKeySignature(type, order, step);
}

bool OrrisComposer::changeKeySignature(int songNum, int i, KeySignature::Type type, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	if (!isInsideSong(song, order, step) || static_cast<int>(type) < 0 || static_cast<int>(type) >= KeySignature::TYPE_COUNT) {
		return false;
	}
	song.changeKeySignature(i, type, order, step);
	return true;
}

void OrrisComposer::removeKeySignature(int songNum, int i) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).removeKeySignature(i); }
void OrrisComposer::clearKeySignature(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).clearKeySignature(); }
KeySignature OrrisComposer::getKeySignature(int songNum, int i) const { return mod_->getSong(songNum).getKeySignature(i); }
size_t OrrisComposer::getKeySignatureSize(int songNum) const { return mod_->getSong(songNum).getKeySignatureSize(); }

KeySignature::Type OrrisComposer::searchKeySignatureAt(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).searchKeySignatureAt(order, step);
}

void OrrisComposer::setEffectDisplayWidth(int songNum, int trackNum, size_t w)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).getTrack(trackNum).setEffectDisplayWidth(w);
}

size_t OrrisComposer::getEffectDisplayWidth(int songNum, int trackNum) const
{
	return mod_->getSong(songNum).getTrack(trackNum).getEffectDisplayWidth();
}

void OrrisComposer::setTrackVisibility(int songNum, int trackNum, bool visibility)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).getTrack(trackNum).setVisibility(visibility);
}

bool OrrisComposer::isVisibleTrack(int songNum, int trackNum) const
{
	return mod_->getSong(songNum).getTrack(trackNum).isVisible();
}

std::vector<OrderInfo> OrrisComposer::getOrderData(int songNum, int orderNum) const
{
	return mod_->getSong(songNum).getOrderData(orderNum);
}

size_t OrrisComposer::getOrderSize(int songNum) const { return mod_->getSong(songNum).getOrderSize(); }
bool OrrisComposer::canAddNewOrder(int songNum) const { return mod_->getSong(songNum).canAddNewOrder(); }

size_t OrrisComposer::getPatternSizeFromOrderNumber(int songNum, int orderNum) const
{
	return mod_->getSong(songNum).getPatternSizeFromOrderNumber(orderNum);
}

namespace
{
const Step& stepOf(const Module& mod, int songNum, int trackNum, int orderNum, int stepNum)
{
	return mod.getSong(songNum).getTrack(trackNum).getPatternFromOrderNumber(orderNum).getStep(stepNum);
}
}

int OrrisComposer::getStepNoteNumber(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getNoteNumber();
}

int OrrisComposer::getStepInstrument(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getInstrumentNumber();
}

int OrrisComposer::getStepVolume(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getVolume();
}

std::string OrrisComposer::getStepEffectID(int songNum, int trackNum, int orderNum, int stepNum, int n) const
{
	if (n < 0 || n > 3) throw std::out_of_range("Invalid effect column");
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getEffectID(n);
}

int OrrisComposer::getStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n) const
{
	if (n < 0 || n > 3) throw std::out_of_range("Invalid effect column");
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getEffectValue(n);
}

void OrrisComposer::getOutputHistory(int16_t* history)
{
	opnaCtrl_->getOutputHistory(history);
}

/********** Undoable step edits **********/

bool OrrisComposer::setStepNote(int songNum, int trackNum, int orderNum, int stepNum, const Note& note,
								bool instMask, bool volMask)
{
	const DocumentLock lock(docMutex_);
	Note n = note;
	if (n.isUnevaluated()) n.evaluateState(n.getOctave(), n.getName(), n.getPitch());
	const int noteNum = n.getOctave() * 12 + n.getName();
	const SoundSource src = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum)).source;

	int inst = -1;
	if (!instMask && curInstrument_ >= 0) {
		auto ptr = instMan_->getInstrumentSharedPtr(curInstrument_);
		if (ptr && ptr->getSoundSource() == src) inst = curInstrument_;
	}
	const bool reversed = src == SoundSource::FM && isFMReversed_;
	return comMan_.invoke(std::make_unique<SetKeyOnToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, noteNum,
														   instMask, inst, volMask, curVolume_, reversed));
}

bool OrrisComposer::setStepKeyOff(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<SetKeyOffToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepKeyCut(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<SetKeyCutToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setEchoBufferAccess(int songNum, int trackNum, int orderNum, int stepNum, int bufNum)
{
	return invokeCommand<SetEchoBufferAccessCommand>(mod_, songNum, trackNum, orderNum, stepNum, bufNum);
}

bool OrrisComposer::eraseStepNote(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepInstrumentDigit(int songNum, int trackNum, int orderNum, int stepNum, int instNum,
										   bool secondEntry)
{
	return invokeCommand<SetInstrumentToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, instNum, secondEntry);
}

bool OrrisComposer::eraseStepInstrument(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseInstrumentInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

int OrrisComposer::setStepVolumeDigit(int songNum, int trackNum, int orderNum, int stepNum, int volume,
									  bool secondEntry)
{
	const DocumentLock lock(docMutex_);
	const SoundSource src = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum)).source;
	const bool reversed = src == SoundSource::FM && isFMReversed_;
	comMan_.invoke(std::make_unique<SetVolumeToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, volume,
															reversed, secondEntry));
	const int v = stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getVolume();
	curVolume_ = reversed ? reverseFMVolume(v) : v;
	return curVolume_;
}

bool OrrisComposer::eraseStepVolume(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseVolumeInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepEffectIDCharacter(int songNum, int trackNum, int orderNum, int stepNum, int n,
											 const std::string& id, bool fillValue00, bool secondEntry)
{
	return invokeCommand<SetEffectIDToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n, id, fillValue00, secondEntry);
}

bool OrrisComposer::setStepEffectValueDigit(int songNum, int trackNum, int orderNum, int stepNum, int n, int value,
											EffectDisplayControl ctrl, bool secondEntry)
{
	return invokeCommand<SetEffectValueToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n, value, ctrl, secondEntry);
}

bool OrrisComposer::eraseStepEffect(int songNum, int trackNum, int orderNum, int stepNum, int n)
{
	return invokeCommand<EraseEffectInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n);
}

bool OrrisComposer::eraseStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n)
{
	return invokeCommand<EraseEffectValueInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n);
}

bool OrrisComposer::insertStep(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<InsertStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::deletePreviousStep(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<DeletePreviousStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

/********** Block edits **********/

namespace
{
constexpr size_t COLUMNS_PER_TRACK = 11;

// The part of a pasted block that lands inside the song: no column past the last track, and
// no row past the order's pattern unless the rows may run on into the next orders. A block
// whose rows differ in length (clipboard text from outside) is refused as empty.
Vector2d<std::string> clipCellsToFitPastedArea(size_t trackCount, size_t patternSize, int beginTrack, int beginColumn,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow)
{
	if (cells.empty() || !cells.isRectangular() || beginTrack < 0 || beginColumn < 0 || beginStep < 0)
		return Vector2d<std::string>();
	const long room = (static_cast<long>(trackCount) - beginTrack) * static_cast<long>(COLUMNS_PER_TRACK) - beginColumn;
	const size_t width = std::min(cells.columnSize(), static_cast<size_t>(std::max(room, 0L)));
	size_t height = cells.rowSize();
	if (!overflow) {
		const long left = static_cast<long>(patternSize) - beginStep;
		height = std::min(height, static_cast<size_t>(std::max(left, 0L)));
	}
	Vector2d<std::string> clipped;
	if (width == 0) return clipped;
	for (size_t r = 0; r < height; ++r) {
		const auto& row = cells[r];
		clipped.appendRow(std::vector<std::string>(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(width)));
	}
	return clipped;
}
}

bool OrrisComposer::erasePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  int endTrack, int endColumn, int endStep)
{
	return invokeCommand<EraseCellsInPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

namespace
{
template <class Command>
std::unique_ptr<Command> pasteCommand(std::unique_ptr<Command> command, const std::vector<int>& keptTracks)
{
	command->leaveTracksAlone(keptTracks);
	return command;
}
}

bool OrrisComposer::pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  const Vector2d<std::string>& cells, bool overflow)
{
	return pastePatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										 const Vector2d<std::string>& cells, bool overflow)
{
	return pasteMixPatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow)
{
	return pasteOverwritePatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
											const Vector2d<std::string>& cells)
{
	return pasteInsertPatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells,
								   std::vector<int>());
}

bool OrrisComposer::pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  const Vector2d<std::string>& cells, bool overflow,
									  const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	const auto clipped = clipCellsToFitPastedArea(songStyle_.trackAttribs.size(),
												  mod_->getSong(songNum).getPatternSizeFromOrderNumber(beginOrder),
												  beginTrack, beginColumn, beginStep, cells, overflow);
	if (clipped.empty()) return false;
	return comMan_.invoke(pasteCommand(std::make_unique<PasteCopiedDataToPatternCommand>(
										   mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, clipped),
									   keptTracks));
}

bool OrrisComposer::pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										 const Vector2d<std::string>& cells, bool overflow,
										 const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	const auto clipped = clipCellsToFitPastedArea(songStyle_.trackAttribs.size(),
												  mod_->getSong(songNum).getPatternSizeFromOrderNumber(beginOrder),
												  beginTrack, beginColumn, beginStep, cells, overflow);
	if (clipped.empty()) return false;
	return comMan_.invoke(pasteCommand(std::make_unique<PasteMixCopiedDataToPatternCommand>(
										   mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, clipped),
									   keptTracks));
}

bool OrrisComposer::pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow,
											   const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	if (!cells.empty() && !cells.isRectangular()) return false;
	const auto clipped = clipCellsToFitPastedArea(songStyle_.trackAttribs.size(),
												  mod_->getSong(songNum).getPatternSizeFromOrderNumber(beginOrder),
												  beginTrack, beginColumn, beginStep, cells, overflow);
	return comMan_.invoke(pasteCommand(std::make_unique<PasteOverwriteCopiedDataToPatternCommand>(
										   mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, clipped),
									   keptTracks));
}

bool OrrisComposer::pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
											const Vector2d<std::string>& cells, const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	if (!cells.empty() && !cells.isRectangular()) return false;
	const auto clipped = clipCellsToFitPastedArea(songStyle_.trackAttribs.size(),
												  mod_->getSong(songNum).getPatternSizeFromOrderNumber(beginOrder),
												  beginTrack, beginColumn, beginStep, cells, false);
	return comMan_.invoke(pasteCommand(std::make_unique<PasteInsertCopiedDataToPatternCommand>(
										   mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, clipped),
									   keptTracks));
}

/********** Pattern transforms **********/

bool OrrisComposer::transposeNoteInPattern(int songNum, int beginTrack, int beginOrder, int beginStep, int endTrack,
										   int endStep, int seminotes)
{
	return invokeCommand<TransposeNoteInPatternCommand>(mod_, songNum, beginTrack, beginOrder, beginStep, endTrack, endStep, seminotes);
}

bool OrrisComposer::changeValuesInPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										  int endTrack, int endColumn, int endStep, int value)
{
	return invokeCommand<ChangeValuesInPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep, value, isFMReversed_);
}

bool OrrisComposer::expandPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								  int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ExpandPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::shrinkPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								  int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ShrinkPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::interpolatePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									   int endTrack, int endColumn, int endStep)
{
	return invokeCommand<InterpolatePatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::reversePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								   int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ReversePatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::replaceInstrumentInPattern(int songNum, int beginTrack, int beginOrder, int beginStep,
											   int endTrack, int endStep, int newInstNum)
{
	return invokeCommand<ReplaceInstrumentInPatternCommand>(mod_, songNum, beginTrack, beginOrder, beginStep, endTrack, endStep, newInstNum);
}

/********** Order edits **********/

void OrrisComposer::setOrderPatternDigit(int songNum, int trackNum, int orderNum, int patternNum, bool secondEntry)
{
	invokeCommand<SetPatternToOrderCommand>(mod_, songNum, trackNum, orderNum, patternNum, secondEntry);
}

bool OrrisComposer::insertOrderBelow(int songNum, int orderNum)
{
	return invokeCommand<InsertOrderBelowCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::deleteOrder(int songNum, int orderNum)
{
	return invokeCommand<DeleteOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::duplicateOrder(int songNum, int orderNum)
{
	return invokeCommand<DuplicateOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::MoveOrder(int songNum, int orderNum, bool isUp)
{
	return invokeCommand<MoveOrderCommand>(mod_, songNum, orderNum, isUp);
}

bool OrrisComposer::clonePatterns(int songNum, int beginOrder, int beginTrack, int endOrder, int endTrack)
{
	return invokeCommand<ClonePatternsCommand>(mod_, songNum, beginOrder, beginTrack, endOrder, endTrack);
}

bool OrrisComposer::cloneOrder(int songNum, int orderNum)
{
	return invokeCommand<CloneOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::pasteOrderCells(int songNum, int beginTrack, int beginOrder, const Vector2d<int>& cells)
{
	const DocumentLock lock(docMutex_);
	if (cells.empty() || beginTrack < 0 || beginOrder < 0) return false;
	// Only the part of the block that lies on the song's orders and tracks is pasted.
	const long roomRows = static_cast<long>(mod_->getSong(songNum).getOrderSize()) - beginOrder;
	const long roomColumns = static_cast<long>(songStyle_.trackAttribs.size()) - beginTrack;
	const size_t rows = static_cast<size_t>(std::max(0L, std::min(static_cast<long>(cells.rowSize()), roomRows)));
	const size_t columns = static_cast<size_t>(std::max(0L, std::min(static_cast<long>(cells[0].size()), roomColumns)));
	if (rows == 0 || columns == 0) return false;
	Vector2d<int> clipped;
	for (size_t r = 0; r < rows; ++r) {
		const auto& row = cells[r];
		if (row.size() < columns) return false;  // a ragged block is not an order block
		clipped.appendRow(Vector2d<int>::Row(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(columns)));
	}
	return comMan_.invoke(std::make_unique<PasteCopiedDataToOrderCommand>(mod_, songNum, beginTrack, beginOrder, clipped));
}

/********** Instruments **********/

void OrrisComposer::addInstrument(int num, InstrumentType type, const std::string& name)
{
	invokeCommand<AddInstrumentCommand>(instMan_, num, type, name);
}

void OrrisComposer::removeInstrument(int num)
{
	invokeCommand<RemoveInstrumentCommand>(instMan_, num);
}

void OrrisComposer::setInstrumentName(int num, const std::string& name)
{
	invokeCommand<ChangeInstrumentNameCommand>(instMan_, num, name);
}

void OrrisComposer::cloneInstrument(int num, int refNum)
{
	invokeCommand<cloneInstrumentCommand>(instMan_, num, refNum);
}

void OrrisComposer::deepCloneInstrument(int num, int refNum)
{
	invokeCommand<DeepCloneInstrumentCommand>(instMan_, num, refNum);
}

void OrrisComposer::swapInstruments(int a, int b, bool patternChange)
{
	if (!patternChange) {
		invokeCommand<SwapInstrumentsCommand>(instMan_, mod_, a, b, false);
		return;
	}
	// The steps are found before the lock is taken (this thread is the only writer), so the
	// tick waits only for the exchange itself.
	std::vector<SwapInstrumentsCommand::StepRef> steps = SwapInstrumentsCommand::findSteps(*mod_, a, b);
	invokeCommand<SwapInstrumentsCommand>(instMan_, mod_, a, b, std::move(steps));
}

void OrrisComposer::loadInstrument(io::BinaryContainer& container, const std::string& path, int instNum)
{
	const DocumentLock lock(docMutex_);
	std::unique_ptr<AbstractInstrument> inst(
		io::InstrumentIO::getInstance()->loadInstrument(container, path, instMan_, instNum));
	if (!inst) return;
	comMan_.invoke(std::make_unique<AddInstrumentCommand>(instMan_, std::move(inst)));
}

void OrrisComposer::importInstrument(const AbstractBank& bank, size_t index, int instNum)
{
	const DocumentLock lock(docMutex_);
	// A bank entry that fails part-way leaves the module as it was.
	std::unique_ptr<AbstractInstrument> inst(io::BankIO::getInstance()->loadInstrument(bank, index, instMan_, instNum));
	if (!inst) return;
	comMan_.invoke(std::make_unique<AddInstrumentCommand>(instMan_, std::move(inst)));
}

void OrrisComposer::saveInstrument(io::BinaryContainer& container, int instNum)
{
	io::InstrumentIO::getInstance()->saveInstrument(container, instMan_, instNum);
}

void OrrisComposer::exportInstruments(io::BinaryContainer& container, const std::vector<int>& instNums)
{
	io::BankIO::getInstance()->saveBank(container, instMan_, instNums);
}

int OrrisComposer::findFirstFreeInstrumentNumber() const { return instMan_->findFirstFreeInstrument(); }
void OrrisComposer::clearAllInstrument() { const DocumentLock lock(docMutex_); instMan_->clearAll(); }
std::vector<int> OrrisComposer::getInstrumentIndices() const { return instMan_->getInstrumentIndices(); }
std::vector<std::string> OrrisComposer::getInstrumentNames() const { return instMan_->getInstrumentNameList(); }
void OrrisComposer::clearUnusedInstrumentProperties() { const DocumentLock lock(docMutex_); instMan_->clearUnusedInstrumentProperties(); }

std::unique_ptr<AbstractInstrument> OrrisComposer::getInstrument(int num)
{
	if (num < 0 || num >= static_cast<int>(InstrumentsManager::TABLE_SIZE)) return nullptr;
	auto inst = instMan_->getInstrumentSharedPtr(num);
	return inst ? inst->clone() : nullptr;
}

std::vector<int> OrrisComposer::getUnusedInstrumentIndices() const
{
	const std::vector<int> all = instMan_->getInstrumentIndices();
	const std::set<int> used = mod_->getRegisterdInstruments();
	std::vector<int> unused;
	std::set_difference(all.begin(), all.end(), used.begin(), used.end(), std::back_inserter(unused));
	return unused;
}

bool OrrisComposer::setEnvelopeFMParameter(int envNum, FMEnvelopeParameter param, int value)
{
	if (!InstrumentsManager::isValidEnvelopeFMValue(param, value)) return false;
	const DocumentLock lock(docMutex_);
	instMan_->setEnvelopeFMParameter(envNum, param, value);
	opnaCtrl_->updateInstrumentFMEnvelopeParameter(envNum, param);
	return true;
}

void OrrisComposer::setEnvelopeFMOperatorEnable(int envNum, int opNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setEnvelopeFMOperatorEnabled(envNum, opNum, enabled);
	opnaCtrl_->setInstrumentFMOperatorEnabled(envNum, opNum);
}

void OrrisComposer::setInstrumentFMEnvelope(int instNum, int envNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMEnvelope(instNum, envNum);
	opnaCtrl_->updateInstrumentFM(instNum);
}

std::multiset<int> OrrisComposer::getEnvelopeFMUsers(int envNum) const { return instMan_->getEnvelopeFMUsers(envNum); }

bool OrrisComposer::setLFOFMParameter(int lfoNum, FMLFOParameter param, int value)
{
	if (!InstrumentsManager::isValidLFOFMValue(param, value)) return false;
	const DocumentLock lock(docMutex_);
	instMan_->setLFOFMParameter(lfoNum, param, value);
	opnaCtrl_->updateInstrumentFMLFOParameter(lfoNum, param);
	return true;
}

void OrrisComposer::setInstrumentFMLFO(int instNum, int lfoNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMLFO(instNum, lfoNum);
	opnaCtrl_->updateInstrumentFM(instNum);
}

void OrrisComposer::setInstrumentFMLFOEnabled(int instNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMLFOEnabled(instNum, enabled);
	opnaCtrl_->updateInstrumentFM(instNum);
}

std::multiset<int> OrrisComposer::getLFOFMUsers(int lfoNum) const { return instMan_->getLFOFMUsers(lfoNum); }

void OrrisComposer::setInstrumentFMEnvelopeResetEnabled(int instNum, FMOperatorType op, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentFMEnvelopeResetEnabled(instNum, op, enabled);
	opnaCtrl_->updateInstrumentFM(instNum);
}

// Sequence edits change the shared property only; the channels read it at their next step.
#define ORRIS_FACADE_SEQUENCE_DEFS(NAME, UNIT, PRE, ARG) \
	void OrrisComposer::add##NAME##SequenceData(PRE int n, UNIT data) { const DocumentLock lock(docMutex_); instMan_->add##NAME##SequenceData(ARG n, data); } \
	void OrrisComposer::remove##NAME##SequenceData(PRE int n) { const DocumentLock lock(docMutex_); instMan_->remove##NAME##SequenceData(ARG n); } \
	void OrrisComposer::set##NAME##SequenceData(PRE int n, int pos, UNIT data) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->set##NAME##SequenceData(ARG n, pos, data); \
	} \
	bool OrrisComposer::add##NAME##Loop(PRE int n, const InstrumentSequenceLoop& loop) \
	{ \
		const DocumentLock lock(docMutex_); \
		return instMan_->add##NAME##Loop(ARG n, loop); \
	} \
	void OrrisComposer::remove##NAME##Loop(PRE int n, int begin, int end) { const DocumentLock lock(docMutex_); instMan_->remove##NAME##Loop(ARG n, begin, end); } \
	bool OrrisComposer::change##NAME##Loop(PRE int n, int begin, int end, const InstrumentSequenceLoop& loop) \
	{ \
		const DocumentLock lock(docMutex_); \
		return instMan_->change##NAME##Loop(ARG n, begin, end, loop); \
	} \
	void OrrisComposer::clear##NAME##Loops(PRE int n) { const DocumentLock lock(docMutex_); instMan_->clear##NAME##Loops(ARG n); } \
	void OrrisComposer::set##NAME##Release(PRE int n, const InstrumentSequenceRelease& release) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->set##NAME##Release(ARG n, release); \
	} \
	std::multiset<int> OrrisComposer::get##NAME##Users(PRE int n) const { return instMan_->get##NAME##Users(ARG n); }

#define ORRIS_FACADE_SEQUENCE_TYPE_DEF(NAME) \
	void OrrisComposer::set##NAME##Type(int n, SequenceType type) { const DocumentLock lock(docMutex_); instMan_->set##NAME##Type(n, type); }

#define ORRIS_FACADE_OPERATOR_PARAM FMEnvelopeParameter param,
#define ORRIS_FACADE_OPERATOR_ARG param,
ORRIS_FACADE_SEQUENCE_DEFS(OperatorSequenceFM, int, ORRIS_FACADE_OPERATOR_PARAM, ORRIS_FACADE_OPERATOR_ARG)
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PanFM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(WaveformSSG, const InstrumentSequenceExtendUnit&, , )
ORRIS_FACADE_SEQUENCE_DEFS(ToneNoiseSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(EnvelopeSSG, const InstrumentSequenceExtendUnit&, , )
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchSSG, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(EnvelopeADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(ArpeggioADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PitchADPCM, int, , )
ORRIS_FACADE_SEQUENCE_DEFS(PanADPCM, int, , )
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioFM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchFM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioSSG)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchSSG)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(ArpeggioADPCM)
ORRIS_FACADE_SEQUENCE_TYPE_DEF(PitchADPCM)

#undef ORRIS_FACADE_SEQUENCE_DEFS
#undef ORRIS_FACADE_SEQUENCE_TYPE_DEF
#undef ORRIS_FACADE_OPERATOR_PARAM
#undef ORRIS_FACADE_OPERATOR_ARG

// Instrument assignments: the manager's setter, then a refresh of the channels playing it.
#define ORRIS_FACADE_INSTRUMENT_OP(NAME, REFRESH, ...) \
	{ \
		const DocumentLock lock(docMutex_); \
		instMan_->NAME(__VA_ARGS__); \
		opnaCtrl_->REFRESH(instNum); \
	}

void OrrisComposer::setInstrumentFMOperatorSequence(int instNum, FMEnvelopeParameter param, int opSeqNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMOperatorSequence, updateInstrumentFM, instNum, param, opSeqNum)
void OrrisComposer::setInstrumentFMOperatorSequenceEnabled(int instNum, FMEnvelopeParameter param, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMOperatorSequenceEnabled, updateInstrumentFM, instNum, param, enabled)
void OrrisComposer::setInstrumentFMArpeggio(int instNum, FMOperatorType op, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMArpeggio, updateInstrumentFM, instNum, op, arpNum)
void OrrisComposer::setInstrumentFMArpeggioEnabled(int instNum, FMOperatorType op, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMArpeggioEnabled, updateInstrumentFM, instNum, op, enabled)
void OrrisComposer::setInstrumentFMPitch(int instNum, FMOperatorType op, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPitch, updateInstrumentFM, instNum, op, ptNum)
void OrrisComposer::setInstrumentFMPitchEnabled(int instNum, FMOperatorType op, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPitchEnabled, updateInstrumentFM, instNum, op, enabled)
void OrrisComposer::setInstrumentFMPan(int instNum, int panNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPan, updateInstrumentFM, instNum, panNum)
void OrrisComposer::setInstrumentFMPanEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentFMPanEnabled, updateInstrumentFM, instNum, enabled)

void OrrisComposer::setInstrumentSSGWaveform(int instNum, int wfNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGWaveform, updateInstrumentSSG, instNum, wfNum)
void OrrisComposer::setInstrumentSSGWaveformEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGWaveformEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGToneNoise(int instNum, int tnNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGToneNoise, updateInstrumentSSG, instNum, tnNum)
void OrrisComposer::setInstrumentSSGToneNoiseEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGToneNoiseEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGEnvelope(int instNum, int envNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGEnvelope, updateInstrumentSSG, instNum, envNum)
void OrrisComposer::setInstrumentSSGEnvelopeEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGEnvelopeEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGArpeggio(int instNum, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGArpeggio, updateInstrumentSSG, instNum, arpNum)
void OrrisComposer::setInstrumentSSGArpeggioEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGArpeggioEnabled, updateInstrumentSSG, instNum, enabled)
void OrrisComposer::setInstrumentSSGPitch(int instNum, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGPitch, updateInstrumentSSG, instNum, ptNum)
void OrrisComposer::setInstrumentSSGPitchEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentSSGPitchEnabled, updateInstrumentSSG, instNum, enabled)

void OrrisComposer::setInstrumentADPCMEnvelope(int instNum, int envNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMEnvelope, updateInstrumentADPCM, instNum, envNum)
void OrrisComposer::setInstrumentADPCMEnvelopeEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMEnvelopeEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMArpeggio(int instNum, int arpNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMArpeggio, updateInstrumentADPCM, instNum, arpNum)
void OrrisComposer::setInstrumentADPCMArpeggioEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMArpeggioEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMPitch(int instNum, int ptNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPitch, updateInstrumentADPCM, instNum, ptNum)
void OrrisComposer::setInstrumentADPCMPitchEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPitchEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMPan(int instNum, int panNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPan, updateInstrumentADPCM, instNum, panNum)
void OrrisComposer::setInstrumentADPCMPanEnabled(int instNum, bool enabled)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMPanEnabled, updateInstrumentADPCM, instNum, enabled)
void OrrisComposer::setInstrumentADPCMSample(int instNum, int sampNum)
	ORRIS_FACADE_INSTRUMENT_OP(setInstrumentADPCMSample, updateInstrumentADPCM, instNum, sampNum)

#undef ORRIS_FACADE_INSTRUMENT_OP

/********** ADPCM samples and drum kits **********/

void OrrisComposer::setSampleADPCMRootKeyNumber(int sampNum, int n) { const DocumentLock lock(docMutex_); instMan_->setSampleADPCMRootKeyNumber(sampNum, n); }
int OrrisComposer::getSampleADPCMRootKeyNumber(int sampNum) const { return instMan_->getSampleADPCMRootKeyNumber(sampNum); }
void OrrisComposer::setSampleADPCMRootDeltaN(int sampNum, int dn) { const DocumentLock lock(docMutex_); instMan_->setSampleADPCMRootDeltaN(sampNum, dn); }
int OrrisComposer::getSampleADPCMRootDeltaN(int sampNum) const { return instMan_->getSampleADPCMRootDeltaN(sampNum); }

void OrrisComposer::setSampleADPCMRepeatEnabled(int sampNum, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setSampleADPCMRepeatEnabled(sampNum, enabled);
}

bool OrrisComposer::getSampleADPCMRepeatEnabled(int sampNum) const { return instMan_->isSampleADPCMRepeatable(sampNum); }

bool OrrisComposer::setSampleADPCMRepeatRange(int sampNum, const SampleRepeatRange& range)
{
	const DocumentLock lock(docMutex_);
	return instMan_->setSampleADPCMRepeatrange(sampNum, range);
}

SampleRepeatRange OrrisComposer::getSampleADPCMRepeatRange(int sampNum) const
{
	return instMan_->getSampleADPCMRepeatRange(sampNum);
}

bool OrrisComposer::storeSampleADPCMRawSample(int sampNum, const std::vector<uint8_t>& sample)
{
	const DocumentLock lock(docMutex_);
	return instMan_->storeSampleADPCMRawSample(sampNum, sample);
}

bool OrrisComposer::storeSampleADPCMRawSample(int sampNum, std::vector<uint8_t>&& sample)
{
	const DocumentLock lock(docMutex_);
	return instMan_->storeSampleADPCMRawSample(sampNum, std::move(sample));
}

std::vector<uint8_t> OrrisComposer::getSampleADPCMRawSample(int sampNum) const
{
	return instMan_->getSampleADPCMRawSample(sampNum);
}

void OrrisComposer::clearSampleADPCMRawSample(int sampNum) { const DocumentLock lock(docMutex_); instMan_->clearSampleADPCMRawSample(sampNum); }

size_t OrrisComposer::getSampleADPCMStartAddress(int sampNum) const
{
	return static_cast<size_t>(instMan_->getSampleADPCMStartAddress(sampNum));
}

size_t OrrisComposer::getSampleADPCMStopAddress(int sampNum) const
{
	return static_cast<size_t>(instMan_->getSampleADPCMStopAddress(sampNum));
}

std::multiset<int> OrrisComposer::getSampleADPCMUsers(int sampNum) const { return instMan_->getSampleADPCMUsers(sampNum); }
size_t OrrisComposer::getADPCMLimit() const { return opnaCtrl_->getDRAMSize(); }
size_t OrrisComposer::getADPCMStoredSize() const { return opnaCtrl_->getADPCMStoredSize(); }

std::vector<int> OrrisComposer::samplesToAssign() const
{
	// "Write only used samples" keeps the memory for samples an instrument plays; otherwise
	// every sample that is used or holds the user's own data goes in.
	std::vector<int> numbers = instMan_->getSampleADPCMValidIndices();
	if (isUsedSampleOnly_) {
		numbers.erase(std::remove_if(numbers.begin(), numbers.end(),
									 [&](int n) { return instMan_->getSampleADPCMUsers(n).empty(); }),
					  numbers.end());
	}
	return numbers;
}

bool OrrisComposer::storeSamples(const std::vector<int>& samples, bool reserveSilence)
{
	const DocumentLock lock(docMutex_);
	opnaCtrl_->clearSamplesADPCM();
	size_t silentStart = 0;
	size_t silentStop = 0;
	if (reserveSilence) {
		// ADPCM-B nibbles 8 and 0 alternate the smallest step down and up: a silent block.
		opnaCtrl_->storeSampleADPCM(std::vector<uint8_t>(ADPCM_UNIT, 0x80), silentStart, silentStop);
	}
	bool allStored = true;
	for (int n : samples) {
		size_t start = 0;
		size_t stop = 0;
		if (opnaCtrl_->storeSampleADPCM(instMan_->getSampleADPCMRawSample(n), start, stop)) {
			instMan_->setSampleADPCMStartAddress(n, start);
			instMan_->setSampleADPCMStopAddress(n, stop);
		}
		else {
			allStored = false;
			instMan_->setSampleADPCMStartAddress(n, silentStart);
			instMan_->setSampleADPCMStopAddress(n, silentStop);
		}
	}
	return allStored;
}

bool OrrisComposer::assignSampleADPCMRawSamples()
{
	const DocumentLock lock(docMutex_);
	const std::vector<int> samples = samplesToAssign();
	if (storeSamples(samples, false)) return true;
	// Some did not fit: lay the memory out again behind a silent block that those samples point
	// at, so they never play the memory of a sample stored after their old place.
	storeSamples(samples, true);
	return false;
}

void OrrisComposer::setInstrumentDrumkitSample(int instNum, int key, int sampNum)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitSamples(instNum, key, sampNum);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitSampleEnabled(int instNum, int key, bool enabled)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitSamplesEnabled(instNum, key, enabled);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitPitch(int instNum, int key, int pitch)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitPitch(instNum, key, pitch);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}

void OrrisComposer::setInstrumentDrumkitPan(int instNum, int key, int pan)
{
	const DocumentLock lock(docMutex_);
	instMan_->setInstrumentDrumkitPan(instNum, key, pan);
	// Heard at once, as the drum-kit editor expects.
	opnaCtrl_->updateInstrumentDrumkit(instNum, key);
}
