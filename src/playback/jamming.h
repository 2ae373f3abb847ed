#pragma once

#include <deque>
#include <unordered_map>
#include <vector>

#include "playback/jam_key_info.h"

// Allocates chip channels to live keys: spread over all channels of the source while jam mode
// is on and no song plays, otherwise one channel per source (the cursor's track).
// Used from the GUI thread only.
class JamManager
{
public:
	JamManager();

	/// The new key's record first and, when a held key had to give way, that key's record second.
	/// Throws std::out_of_range for a source without channels to allocate (rhythm).
	std::vector<JamKeyInfo> keyOn(JamKey key, int channel, SoundSource source, int keyNum);
	/// The released key's record; channel -1 when the key was not held.
	JamKeyInfo keyOff(JamKey key, int keyNum);
	/// Refills the free channels and returns (and forgets) the keys that were held, oldest first.
	std::vector<JamKeyInfo> reset();

	bool isJamMode() const { return isJamMode_; }
	void setJamMode(bool enabled) { isJamMode_ = enabled; }
	bool isPolyphonic() const { return isPolyphonic_; }
	void setPolyphonic(bool enabled) { isPolyphonic_ = enabled; }

private:
	bool isJamMode_;
	bool isPolyphonic_;
	std::vector<JamKeyInfo> keyOnTable_;
	std::unordered_map<SoundSource, std::deque<int>> freeChannels_;

	std::vector<JamKeyInfo> takeOver(std::vector<JamKeyInfo>::iterator old, JamKeyInfo info);
};
