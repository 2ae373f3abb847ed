/*
 * Builds one translated sentence from the songs that have track names. No such song gives an empty
 * string, a single one is named without its number, and several become groups that go through the
 * same joining helper as the tracks.
 */
#include "gui/module_dialogs/removed_tracks_notice.h"

#include <QCoreApplication>

namespace removed_tracks_notice
{
namespace
{
QString tr(const char* text)
{
	return QCoreApplication::translate("ModulePropertiesDialog", text);
}

// "A", "A and B", "A, B and C".
QString listed(QStringList names)
{
	// value(0) gives an empty string for an empty list.
	if (names.size() < 2) return names.value(0);
	const QString last = names.takeLast();
	return tr("%1 and %2").arg(names.join(", "), last);
}
}

QString text(const std::vector<SongTracks>& removed)
{
	std::vector<const SongTracks*> songs;
	for (const SongTracks& s : removed) {
		if (!s.tracks.isEmpty()) songs.push_back(&s);
	}
	if (songs.empty()) return QString();
	if (songs.size() == 1) return tr("The notes of %1 will be removed.").arg(listed(songs.front()->tracks));
	QStringList groups;
	for (const SongTracks* s : songs) groups << tr("of %1 in song %2").arg(listed(s->tracks)).arg(s->song);
	return tr("The notes %1 will be removed.").arg(listed(groups));
}
}
