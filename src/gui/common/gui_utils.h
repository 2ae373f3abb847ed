#pragma once

#include <string>
#include <vector>
#include <QKeySequence>
#include <QString>
#include "module/song_type.h"
#include "module/sound_source.h"

namespace gui_utils
{
// Display name of a track; empty when the source or channel has none.
QString getTrackName(SongType songType, SoundSource src, int channelInSource);

// Renumbers a list of visible tracks for a song of another type, keeping its order.
std::vector<int> adaptVisibleTrackList(std::vector<int> list, SongType prevType, SongType curType);

// A stored key text ("Ctrl+F7", "Num+*"); empty or unreadable gives no key.
inline QKeySequence strToKeySeq(const std::string& str)
{
	return QKeySequence(QString::fromUtf8(str.c_str()), QKeySequence::NativeText);
}
}
