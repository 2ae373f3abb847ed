#include "core/song_exporter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include "chip/s98_logger.h"
#include "chip/vgm_logger.h"
#include "configuration/save_failure_reason.h"
#include "configuration/user_store.h"
#include "instrument/instruments_manager.h"
#include "io/binary_container.h"
#include "io/export_io.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/vgm_mix.h"
#include "io/wav_container.h"
#include "module/effect.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/song_length_calculator.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
constexpr uint32_t kChipClock = 7987200;
constexpr int kVgmRate = 44100;
// Steps beyond the song-length estimate an export may play before it is cut: one pattern of
// the largest size, so a song the estimate slightly undercounts still reaches its end.
constexpr uint64_t kStepMargin = 256;

// Where playback returns after the song's end, judged from the last step of each order
// only, as playback reads position effects there: (-1, -1) for a song that ends.
void checkNextPositionOfLastStepAndStepSize(const Song& song, int& loopOrder, int& loopStep)
{
	loopOrder = 0;
	loopStep = 0;
	const int orderCount = static_cast<int>(song.getOrderSize());
	if (orderCount <= 0) {
		loopOrder = -1;
		loopStep = -1;
		return;
	}
	const int lastOrder = orderCount - 1;
	const size_t firstSize = song.getPatternSizeFromOrderNumber(0);
	std::vector<bool> visited(static_cast<size_t>(orderCount), false);
	const std::vector<TrackAttribute> attribs = song.getTrackAttributes();

	int cur = 0;
	while (!visited[static_cast<size_t>(cur)]) {
		visited[static_cast<size_t>(cur)] = true;
		int nextOrder = (cur + 1) % orderCount;
		int nextStep = 0;
		const size_t size = song.getPatternSizeFromOrderNumber(cur);
		const size_t nextSize = song.getPatternSizeFromOrderNumber(cur + 1);
		if (size > 0) {
			for (const TrackAttribute& attrib : attribs) {
				const Step& step = song.getTrack(attrib.number).getPatternFromOrderNumber(cur).getStep(static_cast<int>(size - 1));
				for (int c = 0; c < Step::N_EFFECT; ++c) {
					const Effect e = effect_utils::validateEffect(attrib.source, step.getEffectID(c), step.getEffectValue(c));
					switch (e.type) {
					case EffectType::SongEnd:
						loopOrder = -1;
						loopStep = -1;
						return;
					case EffectType::PatternBreak:
						if (e.value < 0) break;
						if (cur == lastOrder && static_cast<size_t>(e.value) < firstSize) {
							nextOrder = 0;
							nextStep = e.value;
						}
						else if (static_cast<size_t>(e.value) < nextSize) {
							nextOrder = cur + 1;
							nextStep = e.value;
						}
						break;
					case EffectType::PositionJump:
						if (e.value >= 0 && e.value <= lastOrder) {
							nextOrder = e.value;
							nextStep = 0;
						}
						break;
					default:
						break;
					}
				}
			}
		}
		loopOrder = nextOrder;
		loopStep = nextStep;
		cur = nextOrder;
	}
}

// Waits of the recorders in whole samples of their rate: rate / tickFrequency per tick with
// the remainder carried exactly, so no sample is lost over a long song.
class TickSamples
{
public:
	TickSamples(uint64_t rate, uint64_t tickFrequency)
		: whole_(rate / tickFrequency), remainder_(rate % tickFrequency), divisor_(tickFrequency)
	{
	}
	size_t next()
	{
		carry_ += remainder_;
		const uint64_t extra = carry_ / divisor_;
		carry_ -= extra * divisor_;
		return static_cast<size_t>(whole_ + extra);
	}

private:
	uint64_t whole_;
	uint64_t remainder_;
	uint64_t divisor_;
	uint64_t carry_ = 0;
};

bool askCancel(const std::function<bool()>& cancel)
{
	return cancel && cancel();
}
}

// The common frame of the three exports: what it changes on the way in is put back on every
// way out, cancelled, finished or thrown through.
struct SongExporter::Session
{
	SongExporter& ex;
	int savedRate;
	bool savedFollow;
	bool recorderAttached = false;
	bool ended = false;

	Session(SongExporter& e, int rate) : ex(e), savedRate(e.opnaCtrl_->getRate()), savedFollow(e.hooks_.isFollowPlay ? e.hooks_.isFollowPlay() : false)
	{
		ex.exporting_.store(true);
		ex.opnaCtrl_->setRate(rate);
		if (ex.hooks_.setFollowPlay) ex.hooks_.setFollowPlay(false);
	}

	void attach(std::shared_ptr<chip::AbstractRegisterWriteLogger> recorder)
	{
		ex.opnaCtrl_->setExportContainer(std::move(recorder));
		recorderAttached = true;
	}

	void startPlayback()
	{
		ex.playback_->startPlayFromStart();
		if (ex.hooks_.afterPlaybackStart) ex.hooks_.afterPlaybackStart();
	}

	void end()
	{
		if (ended) return;
		ended = true;
		if (recorderAttached) ex.opnaCtrl_->setExportContainer(nullptr);
		if (ex.hooks_.stopPlaySong) ex.hooks_.stopPlaySong();
		else ex.playback_->stopPlaySong();
		if (ex.hooks_.setFollowPlay) ex.hooks_.setFollowPlay(savedFollow);
		ex.opnaCtrl_->setRate(savedRate);
		ex.exporting_.store(false);
	}

	~Session()
	{
		try {
			end();
		}
		catch (...) {
			ex.exporting_.store(false);
		}
	}
};

SongExporter::SongExporter(std::shared_ptr<OPNAController> opnaCtrl, std::shared_ptr<PlaybackManager> playback,
						   std::weak_ptr<InstrumentsManager> instMan, std::weak_ptr<Module> mod, Hooks hooks)
	: opnaCtrl_(std::move(opnaCtrl)), playback_(std::move(playback)), instMan_(std::move(instMan)), mod_(std::move(mod)), hooks_(std::move(hooks))
{
}

void SongExporter::setDocument(std::weak_ptr<InstrumentsManager> instMan, std::weak_ptr<Module> mod)
{
	instMan_ = std::move(instMan);
	mod_ = std::move(mod);
}

uint64_t SongExporter::stepLimit(uint64_t introSteps, uint64_t loopSteps, uint64_t loops)
{
	return introSteps + (loops + 1) * loopSteps + kStepMargin;
}

size_t SongExporter::estimateStepCount(int loopCount) const
{
	auto mod = mod_.lock();
	if (!mod) return 0;
	uint64_t intro = 0;
	uint64_t loop = 0;
	SongLengthCalculator(*mod, hooks_.currentSongNumber ? hooks_.currentSongNumber() : 0).totalStepCount(intro, loop);
	return static_cast<size_t>(intro + static_cast<uint64_t>(std::max(loopCount, 0)) * loop);
}

std::vector<int> SongExporter::tracksOfStandardTrack(SongType type, int t)
{
	if (t < 0 || t > 15) return {};
	if (type != SongType::FM3chExpanded || t < 2) return { t };
	if (t == 2) return { 2, 3, 4, 5 };
	return { t + 3 };
}

namespace
{
// What every export reads of the song before it starts.
struct SongPlan
{
	int loopOrder = -1;
	int loopStep = -1;
	uint64_t introSteps = 0;
	uint64_t loopSteps = 0;
	unsigned int tickFrequency = 0;

	bool loops() const { return loopOrder >= 0; }
};

bool makePlan(Module& mod, int songNum, SongPlan& plan)
{
	plan.tickFrequency = mod.getTickFrequency();
	if (plan.tickFrequency == 0) return false;
	const Song& song = mod.getSong(songNum);
	checkNextPositionOfLastStepAndStepSize(song, plan.loopOrder, plan.loopStep);
	SongLengthCalculator(mod, songNum).totalStepCount(plan.introSteps, plan.loopSteps);
	return true;
}

// The per-step decisions of the recorder exports, which stop at the second arrival at the
// loop position or at the song end.
enum class StepOutcome
{
	Continue,
	FirstLoopArrival,
	Finish,
	Cancel,
};
}

bool SongExporter::exportToWav(io::WavContainer& container, int loopCount, std::function<bool()> cancel)
{
	if (exporting_.load()) return false;
	auto mod = mod_.lock();
	if (!mod) return false;
	SongPlan plan;
	if (!makePlan(*mod, hooks_.currentSongNumber ? hooks_.currentSongNumber() : 0, plan)) return false;

	const int rate = static_cast<int>(container.getSampleRate());
	Session session(*this, rate);
	const size_t chunk = std::max<size_t>(1, static_cast<size_t>(rate) * static_cast<size_t>(std::max(opnaCtrl_->getDuration(), 0)) / 1000);
	// 22050 Hz at 60 ticks a second is 367.5 frames a tick: the fraction is carried from tick
	// to tick, as the recorders do, so the file keeps the song's tempo and length.
	TickSamples framesPerTick(static_cast<uint64_t>(std::max(rate, 0)), plan.tickFrequency);
	std::vector<int16_t> buf(chunk * 2, 0);
	uint64_t loopsLeft = static_cast<uint64_t>(std::max(loopCount, 0));
	const uint64_t limit = stepLimit(plan.introSteps, plan.loopSteps, loopsLeft);
	uint64_t steps = 0;

	session.startPlayback();
	// Stored here as the recorder exports do, so an ADPCM note plays its sample whatever was
	// stored before.
	if (hooks_.assignSampleADPCMRawSamples) hooks_.assignSampleADPCMRawSamples();

	size_t filled = 0;
	size_t tickLeft = 0;
	auto flush = [&] {
		if (filled) container.appendSample(buf.data(), filled);
		filled = 0;
	};
	for (;;) {
		if (tickLeft == 0) {
			const int r = playback_->streamCountUp();
			if (r < 0) break;  // playback stopped by itself
			if (r == 0) {
				if (askCancel(cancel)) {
					flush();
					session.end();
					return false;
				}
				const int order = playback_->getPlayingOrderNumber();
				const int step = playback_->getPlayingStepNumber();
				if (order < 0 || ++steps > limit) break;
				if (order == plan.loopOrder && step == plan.loopStep) {
					if (loopsLeft == 0) break;
					--loopsLeft;
				}
			}
			tickLeft = framesPerTick.next();
			if (tickLeft == 0) continue;
		}
		const size_t n = std::min(tickLeft, chunk - filled);
		if (!opnaCtrl_->getStreamSamples(buf.data() + filled * 2, n)) {
			flush();
			session.end();
			return false;
		}
		filled += n;
		tickLeft -= n;
		if (filled == chunk) flush();
	}
	flush();
	session.end();
	return true;
}

bool SongExporter::exportToVgm(io::BinaryContainer& container, int target, bool gd3Enabled, const io::GD3Tag& tag,
							   bool mixEnabled, double gainDb, std::function<bool()> cancel)
{
	if (exporting_.load()) return false;
	auto mod = mod_.lock();
	auto instMan = instMan_.lock();
	if (!mod || !instMan) return false;
	SongPlan plan;
	if (!makePlan(*mod, hooks_.currentSongNumber ? hooks_.currentSongNumber() : 0, plan)) return false;

	Session session(*this, kVgmRate);
	auto recorder = std::make_shared<chip::VgmLogger>(target, plan.tickFrequency);

	// The whole sample memory goes into the file as one data block, laid out as the chip holds it.
	// A sample that does not fit must not keep addresses that now hold another sample's data:
	// then the memory is laid out again behind one silent block that such samples point at.
	std::vector<uint8_t> image;
	const std::vector<int> samples = instMan->getSampleADPCMValidIndices();
	auto layOut = [&](bool reserveSilence) {
		opnaCtrl_->clearSamplesADPCM();
		image.clear();
		auto place = [&](const std::vector<uint8_t>& bytes, size_t start, size_t stop) {
			const size_t begin = start * 32;
			image.resize(std::max(image.size(), (stop + 1) * 32), 0);
			const size_t count = std::min(bytes.size(), image.size() - std::min(begin, image.size()));
			std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(begin));
		};
		size_t silentStart = 0;
		size_t silentStop = 0;
		if (reserveSilence) {
			// ADPCM-B nibbles 8 and 0 alternate the smallest step down and up: a silent block.
			const std::vector<uint8_t> silence(32, 0x80);
			if (opnaCtrl_->storeSampleADPCM(silence, silentStart, silentStop)) place(silence, silentStart, silentStop);
		}
		bool allStored = true;
		for (int n : samples) {
			const std::vector<uint8_t> bytes = instMan->getSampleADPCMRawSample(n);
			size_t start = 0;
			size_t stop = 0;
			if (opnaCtrl_->storeSampleADPCM(bytes, start, stop)) {
				instMan->setSampleADPCMStartAddress(n, start);
				instMan->setSampleADPCMStopAddress(n, stop);
				place(bytes, start, stop);
			}
			else {
				allStored = false;
				instMan->setSampleADPCMStartAddress(n, silentStart);
				instMan->setSampleADPCMStopAddress(n, silentStop);
			}
		}
		return allStored;
	};
	if (!layOut(false)) layOut(true);
	recorder->setDataBlock(std::move(image));

	session.attach(recorder);
	session.startPlayback();
	uint32_t loopOffset = recorder->forceMoveLoopPoint();
	size_t loopStart = 0;
	bool loopReached = false;
	const uint64_t limit = stepLimit(plan.introSteps, plan.loopSteps, 1);
	uint64_t steps = 0;
	TickSamples ticks(kVgmRate, plan.tickFrequency);

	for (;;) {
		const int r = playback_->streamCountUp();
		if (r < 0) break;
		if (r == 0) {
			if (askCancel(cancel)) return false;  // the session's exit steps run on the way out
			const int order = playback_->getPlayingOrderNumber();
			const int step = playback_->getPlayingStepNumber();
			if (order < 0 || ++steps > limit) break;
			if (order == plan.loopOrder && step == plan.loopStep) {
				if (loopReached) break;
				loopReached = true;
				loopOffset = recorder->setLoopPoint();
				loopStart = recorder->getSampleLength();
			}
		}
		recorder->elapse(ticks.next());
	}
	session.end();

	io::VgmMix mix{ 0 };
	if (mixEnabled) {
		const double db = gainDb + opnaCtrl_->getMasterVolumeSSG() - opnaCtrl_->getMasterVolumeFM();
		mix.volume = static_cast<uint16_t>((static_cast<int>(std::pow(10.0, db / 20.0) * 256) & 0xFFFF) | 0x8000);
	}
	const size_t total = recorder->getSampleLength();
	const bool loopFlag = plan.loops() && loopReached;
	io::writeVgm(container, target, recorder->getData(), kChipClock, plan.tickFrequency, loopFlag, loopOffset,
				 static_cast<uint32_t>(total - loopStart), static_cast<uint32_t>(total), gd3Enabled ? &tag : nullptr,
				 mixEnabled ? &mix : nullptr);
	return true;
}

bool SongExporter::exportToS98(io::BinaryContainer& container, int target, bool tagEnabled, const io::S98Tag& tag,
							   int resolution, std::function<bool()> cancel)
{
	if (exporting_.load() || resolution <= 0) return false;
	auto mod = mod_.lock();
	if (!mod) return false;
	SongPlan plan;
	if (!makePlan(*mod, hooks_.currentSongNumber ? hooks_.currentSongNumber() : 0, plan)) return false;

	Session session(*this, resolution);
	auto recorder = std::make_shared<chip::S98Logger>(target);
	session.attach(recorder);
	session.startPlayback();
	// Recorded, so the file carries its own sample uploads.
	if (hooks_.assignSampleADPCMRawSamples) hooks_.assignSampleADPCMRawSamples();
	uint32_t loopOffset = recorder->forceMoveLoopPoint();
	bool loopReached = false;
	const uint64_t limit = stepLimit(plan.introSteps, plan.loopSteps, 1);
	uint64_t steps = 0;
	TickSamples ticks(static_cast<uint64_t>(resolution), plan.tickFrequency);

	for (;;) {
		// Every tick ends with its own wait command.
		recorder->flushWait();
		const int r = playback_->streamCountUp();
		if (r < 0) break;
		if (r == 0) {
			if (askCancel(cancel)) return false;
			const int order = playback_->getPlayingOrderNumber();
			const int step = playback_->getPlayingStepNumber();
			if (order < 0 || ++steps > limit) break;
			if (order == plan.loopOrder && step == plan.loopStep) {
				if (loopReached) break;
				loopReached = true;
				loopOffset = recorder->setLoopPoint();
			}
		}
		recorder->elapse(ticks.next());
	}
	session.end();

	io::writeS98(container, target, recorder->getData(), kChipClock, static_cast<uint32_t>(resolution),
				 plan.loops() && loopReached, loopOffset, tagEnabled, tag);
	return true;
}

namespace song_export
{
namespace
{
// Whether the file may be replaced, as the system would judge a write to it: 0, or why not
// (EACCES, or EROFS for a disk that can only be read).
int writeRefusal(const QFileInfo& info)
{
#if defined(__unix__) || defined(__APPLE__)
	if (::faccessat(AT_FDCWD, QFile::encodeName(info.filePath()).constData(), W_OK, AT_EACCESS) != 0) return errno;
	return 0;
#else
	return info.isWritable() ? 0 : EACCES;
#endif
}

// Writes every byte through the open file's own handle, so that each failed write is seen
// (a buffered device may drop the failure of its last flush), and asks the system to put the
// bytes on the disk, where a file system that allocates late reports a full disk. Returns the
// system's error number, 0 when all is written.
int writeAll(QSaveFile& file, const std::vector<uint8_t>& bytes)
{
#if defined(__unix__) || defined(__APPLE__)
	const int fd = file.handle();
	if (fd < 0) return EBADF;
	const uint8_t* data = bytes.data();
	size_t left = bytes.size();
	while (left) {
		const ssize_t n = ::write(fd, data, left);
		if (n < 0) {
			if (errno == EINTR) continue;
			return errno;
		}
		if (n == 0) return EIO;
		data += n;
		left -= static_cast<size_t>(n);
	}
	// A file system that cannot sync (EINVAL) has nothing more to report.
	if (::fsync(fd) != 0 && errno != EINVAL) return errno;
	struct stat st {};
	if (::fstat(fd, &st) != 0) return errno;
	if (static_cast<uint64_t>(st.st_size) != bytes.size()) return EIO;
	return 0;
#else
	const qint64 size = static_cast<qint64>(bytes.size());
	if (size && file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return EIO;
	if (!file.flush() || file.size() != size) return EIO;
	return 0;
#endif
}
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
	const auto fail = [error](const QString& why) {
		if (error) *error = why.toStdString();
		return false;
	};
	if (path.empty()) return fail(QStringLiteral("No file name was given."));
	// A link stays a link: the file it points to is what the user saves.
	const std::optional<QString> resolved = io::followLinks(QString::fromStdString(path));
	if (!resolved) return fail(io::saveFailureReason(ELOOP, QString::fromStdString(path), io::RefusedBy::File));
	const QString target = *resolved;
	const QFileInfo info(target);
	if (info.isDir()) return fail(io::saveFailureReason(EISDIR, target, io::RefusedBy::File));
	// The rename would replace a file the user may not write; refuse it as the system would.
	if (info.exists()) {
		if (const int err = writeRefusal(info)) return fail(io::saveFailureReason(err, target, io::RefusedBy::File));
	}

	QSaveFile file(target);
	// Never write in place: a failure must keep the old file whole.
	file.setDirectWriteFallback(false);
	// The new file is made in the target's folder, so what refuses it there is the folder.
	errno = 0;
	if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
		return fail(io::saveFailureReason(errno, target, io::RefusedBy::Folder));
	}
	if (const int err = writeAll(file, bytes)) {
		file.cancelWriting();
		return fail(io::saveFailureReason(err, target, io::RefusedBy::File));
	}
	// The rename (and on this system the naming of a file made without a name) meets the name's
	// length and the rights on the old file.
	errno = 0;
	if (!file.commit()) return fail(io::saveFailureReason(errno, target, io::RefusedBy::File));
	// The new file takes the old one's mode, and its owner where the system allows.
	if (info.exists()) {
		QFile::setPermissions(target, info.permissions());
#if defined(__unix__) || defined(__APPLE__)
		if (::chown(QFile::encodeName(target).constData(), info.ownerId(), info.groupId()) != 0) {
			// Only the owner's own group or root may give a file away; the save stands.
		}
#endif
	}
	if (error) error->clear();
	return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
	return writeFileAtomically(path, bytes, nullptr);
}
}
