/*
 * Names tracks for display and renumbers visible-track lists when the song type changes; both
 * treat FM 3 as one track in the standard layout and four in the expanded one.
 */
#include "gui/common/gui_utils.h"

namespace gui_utils
{
QString getTrackName(SongType songType, SoundSource src, int channelInSource)
{
	switch (src) {
	case SoundSource::FM:
		switch (songType) {
		case SongType::Standard:
			return "FM" + QString::number(channelInSource + 1);
		case SongType::FM3chExpanded:
			// Operators 2 to 4 of FM 3 are channels 6 to 8, apart from operator 1 at channel 2.
			switch (channelInSource) {
			case 2: return "FM3-OP1";
			case 6: return "FM3-OP2";
			case 7: return "FM3-OP3";
			case 8: return "FM3-OP4";
			default: return "FM" + QString::number(channelInSource + 1);
			}
		default:
			return QString();
		}
	case SoundSource::SSG:
		return "SSG" + QString::number(channelInSource + 1);
	case SoundSource::RHYTHM:
		switch (channelInSource) {
		case 0: return "Bass drum";
		case 1: return "Snare drum";
		case 2: return "Top cymbal";
		case 3: return "Hi-hat";
		case 4: return "Tom";
		case 5: return "Rim shot";
		default: return QString();
		}
	case SoundSource::ADPCM:
		return "ADPCM";
	default:
		return QString();
	}
}

std::vector<int> adaptVisibleTrackList(std::vector<int> list, SongType prevType, SongType curType)
{
	if (prevType == curType) return list;
	std::vector<int> out;
	out.reserve(list.size() + 3);
	// Track 2 widens to 2-5 and later tracks shift by 3: {1, 2, 3} becomes {1, 2, 3, 4, 5, 6}.
	if (prevType == SongType::Standard) {
		for (int t : list) {
			if (t < 2) out.push_back(t);
			else if (t == 2) out.insert(out.end(), {2, 3, 4, 5});
			else out.push_back(t + 3);
		}
	}
	else {
		// Any of tracks 2-5 yields a single 2: {1, 3, 4, 6} becomes {1, 2, 3}.
		bool fm3Added = false;
		for (int t : list) {
			if (t < 2) out.push_back(t);
			else if (t <= 5) {
				if (!fm3Added) out.push_back(2);
				fm3Added = true;
			}
			else out.push_back(t - 3);
		}
	}
	return out;
}
}
