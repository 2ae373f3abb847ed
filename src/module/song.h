#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "module/song_type.h"
#include "module/song_style.h"
#include "module/track.h"
#include "module/order_info.h"
#include "module/bookmark.h"
#include "module/key_signature.h"

// One piece of music: tempo settings, default pattern size, one track per chip channel in
// the layout of its type, bookmarks and key signatures. All tracks keep the same number of
// order rows; the song's order count is that of track 0.
class Song
{
public:
	// What the module file holds per song; the edits refuse to pass them.
	static constexpr size_t MAX_BOOKMARKS = 255;
	static constexpr size_t MAX_KEY_SIGNATURES = 255;
	// The ranges of the tempo and speed spin boxes; the speed/tempo effect stays inside them too.
	static constexpr int MIN_TEMPO = 32;
	static constexpr int MAX_TEMPO = 255;
	static constexpr int MIN_SPEED = 1;
	static constexpr int MAX_SPEED = 31;

	// std::invalid_argument "Invalid SongType." for a type outside the enumeration.
	Song(int number, SongType type, const std::string& title, bool isUsedTempo,
		 int tempo, int groove, int speed, size_t defaultPatternSize);

	int getNumber() const noexcept { return number; }
	void setNumber(int n) noexcept { number = n; }
	std::string getTitle() const { return title; }
	void setTitle(const std::string& str) { title = str; }
	bool isUsedTempo() const noexcept { return isTempoMode; }
	void toggleTempoOrGroove(bool isUsedTempo) noexcept { isTempoMode = isUsedTempo; }
	int getTempo() const noexcept { return tempo; }
	void setTempo(int t) noexcept { tempo = t; }
	int getGroove() const noexcept { return groove; }
	void setGroove(int n) noexcept { groove = n; }
	int getSpeed() const noexcept { return speed; }
	void setSpeed(int s) noexcept { speed = s; }
	size_t getDefaultPatternSize() const noexcept { return defaultPatternSize; }
	// Gives every pattern of every track the size; callers pass 1-256. Bookmarks past the
	// new size move onto its last step.
	void setDefaultPatternSize(size_t size);

	SongType getType() const noexcept { return type; }
	SongStyle getStyle() const;
	std::vector<TrackAttribute> getTrackAttributes() const;
	size_t getTrackCount() const noexcept { return tracks.size(); }
	// Track by position; std::out_of_range past the end.
	Track& getTrack(int n);
	const Track& getTrack(int n) const;

	size_t getOrderSize() const;
	bool canAddNewOrder() const;
	std::vector<OrderInfo> getOrderData(int order) const;
	// Does nothing at 256 rows.
	void insertOrderBelow(int order);
	// Bookmarks left past the last row move onto it.
	void deleteOrder(int order);
	void swapOrder(int a, int b);
	// Steps playback plays in the order: the smallest effective pattern size over the
	// tracks; 0 at or past the order count.
	size_t getPatternSizeFromOrderNumber(int order) const;

	void transpose(int semitones, const std::vector<int>& excludedInstruments);
	std::set<int> getRegisteredInstruments() const;
	void clearUnusedPatterns();
	void replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map);

	// Exchanges the music of the tracks numbered a and b; each keeps its own attribute.
	// std::invalid_argument "Invalid track number" when the song has no such track.
	void swapTracks(int a, int b);
	// Converts between the 16-track and the 19-track layout; new FM 3 operator tracks
	// start as copies of FM 3 operator 1.
	void changeType(SongType type);
	// The tracks the change to the type would remove while they hold music, in track order:
	// a step that is not blank in any of their patterns (past the pattern size too). An order
	// list over blank patterns plays nothing, so it does not count. Empty when the change
	// removes no track or only ones without notes.
	std::vector<TrackAttribute> getTracksLosingWorkOnTypeChange(SongType type) const;

	// Bookmarks, kept in the order added or last sorted/swapped. addBookmark returns the new
	// index, or -1 (nothing added) when the song holds MAX_BOOKMARKS already.
	int addBookmark(const std::string& name, int order, int step);
	void changeBookmark(int i, const std::string& name, int order, int step);
	void removeBookmark(int i);
	void clearBookmark();
	void swapBookmarks(int i, int j);
	void sortBookmarkByPosition();
	void sortBookmarkByName();
	Bookmark getBookmark(int i) const;
	size_t getBookmarkSize() const noexcept { return bookmarks.size(); }
	std::vector<int> findBookmarks(int order, int step) const;
	std::vector<Bookmark> getSortedBookmarkList() const;
	const std::vector<Bookmark>& getBookmarks() const noexcept { return bookmarks; }
	void setBookmarks(const std::vector<Bookmark>& list) { bookmarks = list; }
	// Moves every bookmark onto the song's rows and steps (clamped); true when one moved.
	bool keepBookmarksInside();
	// Nearest bookmark strictly before / after the position, wrapping around.
	// The list must not be empty (std::out_of_range if it is).
	Bookmark getPreviousBookmark(int order, int step) const;
	Bookmark getNextBookmark(int order, int step) const;

	// Key signatures, always sorted by position with at most one per position. A new
	// position past MAX_KEY_SIGNATURES is refused (false).
	bool addKeySignature(KeySignature::Type type, int order, int step);
	void changeKeySignature(int i, KeySignature::Type type, int order, int step);
	void removeKeySignature(int i);
	void clearKeySignature();
	KeySignature getKeySignature(int i) const;
	size_t getKeySignatureSize() const noexcept { return keySignatures.size(); }
	KeySignature::Type searchKeySignatureAt(int order, int step) const;

private:
	int number;
	SongType type;
	std::string title;
	bool isTempoMode;
	int tempo;
	int groove;
	int speed;
	size_t defaultPatternSize;
	std::vector<Track> tracks;
	std::vector<Bookmark> bookmarks;
	std::vector<KeySignature> keySignatures;

	int trackPositionOf(int trackNumber) const;
	void checkOrder(int order) const;
};
