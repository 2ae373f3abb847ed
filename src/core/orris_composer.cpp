// The facade: construction, the module's life (new, load, save, song selection), the edit
// history and song export. The other concerns live beside it in orris_composer_*.cpp.
#include "core/orris_composer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include "configuration/configuration.h"
#include "core/song_exporter.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/gd3_tag.h"
#include "io/module_io.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"
#include "module/module.h"
#include "playback/jamming.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/tick_counter.h"

namespace
{
// Used once, when the constructor builds the controller. changeConfiguration can alter the rate,
// duration and resampler of that controller, but not its clock.
constexpr int CHIP_CLOCK = 7987200;

// Turns the weak reference into a shared one, so the configuration cannot be destroyed while the
// caller reads it. Both callers do this before applying any setting, so an expired configuration
// throws with nothing half applied.
std::shared_ptr<Configuration> lockConfiguration(const std::weak_ptr<Configuration>& config)
{
	auto locked = config.lock();
	if (!locked) throw std::invalid_argument("The configuration is no longer available.");
	return locked;
}
}

/********** Construction and module lifecycle **********/

OrrisComposer::OrrisComposer(std::weak_ptr<Configuration> config)
{
	auto cfg = lockConfiguration(config);
	overwriteUnusedUnedited_ = cfg->getOverwriteUnusedUnedited();
	isRetrieveChannel_ = cfg->getRetrieveChannelState();
	// The flag must already be read from the configuration here, as the manager takes it at
	// construction.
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
	// Needs the controller, playback manager, instruments manager and module built above, and must
	// come before makeNewModule, which calls the exporter through exporter_.
	makeExporter();

	isUsedSampleOnly_ = cfg->getWriteOnlyUsedSamples();
	isFMReversed_ = cfg->getReverseFMVolumeOrder();

	// Replaces the module made above, which only served to construct the playback manager and the
	// exporter, and brings the cursor, chip and tick counter to the same state as a later new
	// module.
	makeNewModule(true);
}

// Defined here rather than in the header, where JamManager and SongExporter are only forward
// declared: unique_ptr needs the complete types to delete them.
OrrisComposer::~OrrisComposer() = default;

void OrrisComposer::makeNewModule()
{
	// The overload called next locks again on the same thread, which works only because the mutex
	// is recursive.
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
	// The exporter was handed the previous module, so it must be pointed at the new one whenever
	// mod_ is replaced.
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
	// Comes last so that the history starts empty: the first instrument is added by an undoable
	// edit, and older commands belong to the discarded module.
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
	// Starts as the new module; the swap below leaves the old one here. Declared outside the
	// locked block, it keeps the old module alive until the function returns.
	std::shared_ptr<Module> oldMod = newMod;
	{
		const DocumentLock lock(docMutex_);
		instMan_->swapContents(*newInsts);
		std::swap(mod_, oldMod);
		exporter_->setDocument(instMan_, mod_);
		curInstrument_ = -1;
		tickCounter_->setInterruptRate(mod_->getTickFrequency());
		// Passes false because the reset and the mode change follow below, once the lock is
		// released.
		selectSong(0, false);
		comMan_.clear();
	}
	// The earlier reset ran before the exchange, when a tick could still play the old module. This
	// one clears the chip for the new module, and the mode is set after it, in the same order as
	// in selectSong.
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

// Both callers hold the document lock. The cursor returns to the start of the song and the marker
// is cleared (-1), while octave, volume and instrument are kept.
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

	// Passes the module as well as the number, since after a load or a new module mod_ is a
	// different object.
	playback_->setSong(mod_, num);
	if (resetChip) {
		opnaCtrl_->reset();
		opnaCtrl_->setMode(songStyle_.type);
	}

	tickCounter_->resetCount();
	tickCounter_->setTempo(song.getTempo());
	tickCounter_->setSpeed(song.getSpeed());
	tickCounter_->setGroove(mod_->getGroove(song.getGroove()));
	// Tempo, speed and groove are all handed over above; this state decides whether the groove
	// applies, and it is off for a song that uses tempo.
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
	// Clears the mutes in the table and on the chip together, so the two agree and no mute carries
	// over from the previous song. The table is resized to the style: 6+3+6+1 = 16 flags for
	// Standard, 19 for FM3chExpanded.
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
	// The configured FM and SSG levels apply only when the module names no mixer type of its own;
	// otherwise the current levels stay.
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
	// setCurrentTrack stores its number unchecked, so the range check happens here: at() throws
	// for a track past the end, and also for -1, which the cast turns into a huge index.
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

std::size_t OrrisComposer::getUndoDepth() const { return comMan_.undoDepth(); }

std::size_t OrrisComposer::getRedoDepth() const { return comMan_.redoDepth(); }

HistoryEffect OrrisComposer::getLastEditEffect() const { return comMan_.lastInvokeEffect(); }

/********** Song export **********/

void OrrisComposer::makeExporter()
{
	// The hooks capture this, which stays valid because the facade owns the exporter and cannot be
	// copied. They read state when called, so a later song change is seen without building the
	// exporter again.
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
	// Held until the export ends, progress callbacks included, so a tick on another thread would
	// wait that long.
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
	// Takes no document lock: an export holds it throughout, so a caller on another thread would
	// get its answer only after the export had finished.
	return exporter_->isExporting();
}

size_t OrrisComposer::estimateExportStepCount(int loopCnt) const
{
	return exporter_->estimateStepCount(loopCnt);
}
