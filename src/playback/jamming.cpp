#include "playback/jamming.h"

#include <algorithm>

JamManager::JamManager()
	: isJamMode_(true), isPolyphonic_(true)
{
	reset();
}

std::vector<JamKeyInfo> JamManager::keyOn(JamKey key, int channel, SoundSource source, int keyNum)
{
	JamKeyInfo info{ key, channel, source, keyNum };
	std::deque<int>& list = freeChannels_.at(source);

	if (!list.empty()) {
		if (key != JamKey::Midi) {
			// A held key pressed again (auto-repeat) takes over its own channel.
			auto same = std::find_if(keyOnTable_.begin(), keyOnTable_.end(), [&](const JamKeyInfo& k) {
				return k.key == key && k.source == source;
			});
			if (same != keyOnTable_.end()) return takeOver(same, info);
		}
		int ch = list.front();
		list.pop_front();
		if (isPolyphonic_) info.channel = ch;
		keyOnTable_.push_back(info);
		return { info };
	}

	// Every channel is busy: the oldest key of the source gives way. The invariant between
	// the free lists and the held keys guarantees one exists.
	auto oldest = std::find_if(keyOnTable_.begin(), keyOnTable_.end(), [&](const JamKeyInfo& k) {
		return k.source == source;
	});
	if (oldest == keyOnTable_.end()) {
		// Only reachable if the lists were refilled behind our back; recover a token.
		keyOnTable_.push_back(info);
		return { info };
	}
	return takeOver(oldest, info);
}

std::vector<JamKeyInfo> JamManager::takeOver(std::vector<JamKeyInfo>::iterator old, JamKeyInfo info)
{
	JamKeyInfo oldInfo = *old;
	if (isPolyphonic_) info.channel = oldInfo.channel;
	keyOnTable_.erase(old);
	keyOnTable_.push_back(info);
	return { info, oldInfo };
}

JamKeyInfo JamManager::keyOff(JamKey key, int keyNum)
{
	auto it = std::find_if(keyOnTable_.begin(), keyOnTable_.end(), [&](const JamKeyInfo& k) {
		return key == JamKey::Midi ? (k.key == JamKey::Midi && k.keyNum == keyNum) : k.key == key;
	});
	if (it == keyOnTable_.end()) return JamKeyInfo{ key, -1, SoundSource::FM, -1 };

	JamKeyInfo released{ key, it->channel, it->source, -1 };
	// The channel released last is the next one used.
	freeChannels_.at(it->source).push_front(it->channel);
	keyOnTable_.erase(it);
	return released;
}

std::vector<JamKeyInfo> JamManager::reset()
{
	if (isPolyphonic_) {
		freeChannels_[SoundSource::FM] = { 0, 1, 2, 3, 4, 5 };
		freeChannels_[SoundSource::SSG] = { 0, 1, 2 };
		freeChannels_[SoundSource::ADPCM] = { 0 };
	}
	else {
		for (SoundSource src : { SoundSource::FM, SoundSource::SSG, SoundSource::ADPCM }) {
			std::deque<int>& list = freeChannels_[src];
			int token = list.empty() ? 0 : list.front();
			list.assign(1, token);
		}
	}
	std::vector<JamKeyInfo> held;
	held.swap(keyOnTable_);
	return held;
}
