#pragma once

#include <vector>
#include <QString>
#include <QStringList>

// The sentence that tells, before song data is rewritten, which tracks will go with what the
// user wrote into them.
namespace removed_tracks_notice
{
struct SongTracks
{
	int song;            // the number the song will have
	QStringList tracks;  // display names, in track order
};

// "The notes of FM3-OP2 and FM3-OP3 will be removed."; with more than one song each group
// says its song ("... of FM3-OP2 in song 0 and of FM3-OP4 in song 2 ..."). Songs without
// tracks are left out; empty when nothing is removed.
QString text(const std::vector<SongTracks>& removed);
}
