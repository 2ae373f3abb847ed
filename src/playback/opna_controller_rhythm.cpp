/*
 * Drives six drum channels by keeping a volume, an optional one-shot volume, pan and mute state
 * for each and writing them to chip registers. Level and pan changes are written at once, whereas
 * key-ons and key-offs only gather as bits in two masks. Those bits reach register 0x10 when
 * updateKeyOnOffStatusRhythm runs, so it must follow the requests of a step.
 */
#include "playback/opna_controller.h"

#include <algorithm>
#include "chip/opna.h"

void OPNAController::initRhythm()
{
	keyOnFlagRhythm_ = 0;
	keyOffFlagRhythm_ = 0;
	masterVolumeRhythm_ = 63;
	writeRegister(0x11, 63);
	for (int d = 0; d < 6; ++d) {
		RhythmChannel& r = rhythm_[static_cast<size_t>(d)];
		r.volume = 31;
		// -1 means no one-shot level is active; 0 cannot serve, being a valid level.
		r.oneshotVolume = -1;
		r.pan = 3;
		// 0xDF is pan 3 in the top two bits plus level 31, matching the fields set above.
		writeRegister(0x18 + d, 0xDF);
	}
}

void OPNAController::writeRhythmLevel(int ch)
{
	const RhythmChannel& r = rhythm_[static_cast<size_t>(ch)];
	const int level = r.oneshotVolume == -1 ? r.volume : r.oneshotVolume;
	writeRegister(0x18 + ch, (r.pan & 3) << 6 | (level & 0x1F));
}

// Key-ons first, so a drum requested both ways in one step is keyed on, then dumped.
void OPNAController::flushRhythmMasks()
{
	if (keyOnFlagRhythm_) {
		writeRegister(0x10, keyOnFlagRhythm_);
		keyOnFlagRhythm_ = 0;
	}
	if (keyOffFlagRhythm_) {
		// Bit 7 turns the same channel mask into a dump: channel 2 alone gives 0x84.
		writeRegister(0x10, keyOffFlagRhythm_ | 0x80);
		keyOffFlagRhythm_ = 0;
	}
}

void OPNAController::setKeyOnFlagRhythm(int ch)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5) return;
	RhythmChannel& r = rhythm_[static_cast<size_t>(ch)];
	if (r.isMute) return;
	// A plain key-on ends any one-shot level, restoring the stored volume before the drum sounds.
	if (r.oneshotVolume != -1) {
		r.oneshotVolume = -1;
		writeRhythmLevel(ch);
	}
	keyOnFlagRhythm_ |= static_cast<uint8_t>(1 << ch);
}

void OPNAController::setKeyOffFlagRhythm(int ch)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5) return;
	keyOffFlagRhythm_ |= static_cast<uint8_t>(1 << ch);
}

void OPNAController::retriggerKeyOnFlagRhythm(int ch, int volumeDiff)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5) return;
	RhythmChannel& r = rhythm_[static_cast<size_t>(ch)];
	if (r.isMute) return;
	if (volumeDiff) {
		// Differences accumulate across retriggers: volume 20 with -4 gives 16, then 12.
		r.oneshotVolume = std::clamp((r.oneshotVolume == -1 ? r.volume : r.oneshotVolume) + volumeDiff, 0, 31);
		writeRhythmLevel(ch);
	}
	keyOnFlagRhythm_ |= static_cast<uint8_t>(1 << ch);
}

void OPNAController::updateKeyOnOffStatusRhythm(bool isJam)
{
	Lock lock(stateMutex_);
	opna_->useSecondQueue = isJam;
	flushRhythmMasks();
	// Reset so that later writes do not stay on the second queue.
	opna_->useSecondQueue = false;
}

void OPNAController::setVolumeRhythm(int ch, int volume)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5 || volume < 0 || volume > 31) return;
	RhythmChannel& r = rhythm_[static_cast<size_t>(ch)];
	r.volume = volume;
	r.oneshotVolume = -1;
	writeRhythmLevel(ch);
}

void OPNAController::setOneshotVolumeRhythm(int ch, int volume)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5 || volume < 0 || volume > 31) return;
	rhythm_[static_cast<size_t>(ch)].oneshotVolume = volume;
	writeRhythmLevel(ch);
}

void OPNAController::setMasterVolumeRhythm(int volume)
{
	Lock lock(stateMutex_);
	masterVolumeRhythm_ = volume;
	writeRegister(0x11, volume);
}

void OPNAController::setPanRhythm(int ch, int value)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5) return;
	rhythm_[static_cast<size_t>(ch)].pan = static_cast<uint8_t>(value & 3);
	writeRhythmLevel(ch);
}

bool OPNAController::isMuteRhythm(int ch) const
{
	Lock lock(stateMutex_);
	// Unlike the setters, a bad channel throws here through at().
	return rhythm_.at(static_cast<size_t>(ch)).isMute;
}

void OPNAController::setMuteRhythmState(int ch, bool isMute)
{
	Lock lock(stateMutex_);
	if (ch < 0 || ch > 5) return;
	rhythm_[static_cast<size_t>(ch)].isMute = isMute;
	if (isMute) {
		keyOffFlagRhythm_ |= static_cast<uint8_t>(1 << ch);
		// This relocks stateMutex_ while held, so it must be recursive; it also sends other drums'
		// pending requests early.
		updateKeyOnOffStatusRhythm(false);
	}
}
