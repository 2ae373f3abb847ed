#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "module/song_type.h"

class OPNAController;
class PlaybackManager;
class InstrumentsManager;
class Module;

namespace io
{
class BinaryContainer;
class WavContainer;
struct GD3Tag;
struct S98Tag;
}

// Plays the current song from its start, as fast as the emulation allows, into a WAV image or
// through a register-write recorder into a VGM or S98 image. Runs on the GUI thread with the
// tick source stopped; the facade forwards its three export operations here and supplies,
// through the hooks, what only it knows.
class SongExporter
{
public:
	struct Hooks
	{
		std::function<bool()> isFollowPlay;
		std::function<void(bool)> setFollowPlay;
		// The facade's own steps after the playback manager has started: jam reset, mute table.
		std::function<void()> afterPlaybackStart;
		// The facade's stopPlaySong (playback stop, jam reset, channels unmuted on the chip).
		std::function<void()> stopPlaySong;
		std::function<int()> currentSongNumber;
		// The facade's assignSampleADPCMRawSamples (honours the used-samples-only setting).
		std::function<bool()> assignSampleADPCMRawSamples;
	};

	SongExporter(std::shared_ptr<OPNAController> opnaCtrl, std::shared_ptr<PlaybackManager> playback,
				 std::weak_ptr<InstrumentsManager> instMan, std::weak_ptr<Module> mod, Hooks hooks);

	// The facade calls this whenever it replaces its module or instruments manager.
	void setDocument(std::weak_ptr<InstrumentsManager> instMan, std::weak_ptr<Module> mod);

	// True when finished; false when cancelled or rendering failed (the container then holds
	// the frames rendered so far).
	bool exportToWav(io::WavContainer& container, int loopCount, std::function<bool()> cancel);
	// True when the file image was appended to the container; false when cancelled (nothing
	// appended). Exceptions of the file writer pass to the caller after the exit steps.
	bool exportToVgm(io::BinaryContainer& container, int target, bool gd3Enabled, const io::GD3Tag& tag,
					 bool mixEnabled, double gainDb, std::function<bool()> cancel);
	// resolution: sync ticks per second, used as the output rate.
	bool exportToS98(io::BinaryContainer& container, int target, bool tagEnabled, const io::S98Tag& tag,
					 int resolution, std::function<bool()> cancel);

	// Set while an export runs: live and MIDI notes must not reach the exported sound, and
	// the cancel callback lets GUI events (and so jam entries) run in the middle of it.
	bool isExporting() const { return exporting_.load(); }

	// Steps an export of the current song plays with the loop count: intro + count x loop
	// (the progress maximum of the export flows; VGM and S98 use count 1).
	size_t estimateStepCount(int loopCount) const;

	// The tracks of a song of the type that stand for track t (0-15) of the 16-track
	// layout: in the FM3ch-expanded layout FM 3 is its four operator tracks. Empty outside
	// 0-15. The per-track WAV export mutes every other track with these.
	static std::vector<int> tracksOfStandardTrack(SongType type, int t);

	// Upper bound of steps an export plays before it ends anyway: a song whose real flow
	// never reaches its loop position (a jump before a pattern's last step skips it) would
	// otherwise never finish. intro + (loops + 1) x loop steps + the longest pattern.
	static uint64_t stepLimit(uint64_t introSteps, uint64_t loopSteps, uint64_t loops);

private:
	std::shared_ptr<OPNAController> opnaCtrl_;
	std::shared_ptr<PlaybackManager> playback_;
	std::weak_ptr<InstrumentsManager> instMan_;
	std::weak_ptr<Module> mod_;
	Hooks hooks_;
	std::atomic<bool> exporting_{ false };

	struct Session;
};

namespace song_export
{
// Writes the bytes to a temporary file beside path and renames it over path (QSaveFile), so a
// failed write reports false, names the reason in error in the program's own words
// (io::saveFailureReason: "The disk is full." for a full disk at any size, "The folder ... does
// not exist.", "You are not allowed to write to the folder ...", never the system's text) and
// leaves any existing file of that name as it was, with no temporary file behind. Success means
// every byte reached the file. A symbolic link is written through to the file its chain ends
// in, and a chain that loops is refused; the file keeps its mode (and owner where allowed); a
// file the user may not write is refused.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
}
