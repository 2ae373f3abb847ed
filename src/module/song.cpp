/*
 * Holds a piece of music as a list of tracks and keeps them in step: edits to order rows, pattern
 * size, instruments and pitch are passed to each track in turn, and row numbers are checked before
 * the first track changes. The tracks are laid out from one of two tables and can be converted
 * between the two later. Bookmarks form a freely ordered list that is pulled back inside when rows
 * are deleted or the pattern size is set, while key signatures stay sorted by position so that
 * lookups can use binary search.
 */
#include "module/song.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{
struct LayoutEntry
{
	SoundSource source;
	int channel;
};

// The index of an entry becomes the track number, so the order here matters: SSG channel 0 is
// track 6 in this table but track 9 in the expanded one.
constexpr LayoutEntry STANDARD_LAYOUT[] = {
	{SoundSource::FM, 0}, {SoundSource::FM, 1}, {SoundSource::FM, 2},
	{SoundSource::FM, 3}, {SoundSource::FM, 4}, {SoundSource::FM, 5},
	{SoundSource::SSG, 0}, {SoundSource::SSG, 1}, {SoundSource::SSG, 2},
	{SoundSource::RHYTHM, 0}, {SoundSource::RHYTHM, 1}, {SoundSource::RHYTHM, 2},
	{SoundSource::RHYTHM, 3}, {SoundSource::RHYTHM, 4}, {SoundSource::RHYTHM, 5},
	{SoundSource::ADPCM, 0},
};

// FM channels 6-8 stand for operators 2-4 of FM 3, whose channel 2 carries operator 1.
constexpr LayoutEntry FM3CH_EXPANDED_LAYOUT[] = {
	{SoundSource::FM, 0}, {SoundSource::FM, 1}, {SoundSource::FM, 2},
	{SoundSource::FM, 6}, {SoundSource::FM, 7}, {SoundSource::FM, 8},
	{SoundSource::FM, 3}, {SoundSource::FM, 4}, {SoundSource::FM, 5},
	{SoundSource::SSG, 0}, {SoundSource::SSG, 1}, {SoundSource::SSG, 2},
	{SoundSource::RHYTHM, 0}, {SoundSource::RHYTHM, 1}, {SoundSource::RHYTHM, 2},
	{SoundSource::RHYTHM, 3}, {SoundSource::RHYTHM, 4}, {SoundSource::RHYTHM, 5},
	{SoundSource::ADPCM, 0},
};

// Track 2 is FM 3 (operator 1 in the expanded layout); 3-5 are the extra operator tracks.
constexpr int FM3_TRACK = 2;
constexpr int FIRST_EXTRA_OPERATOR_TRACK = 3;
constexpr int EXTRA_OPERATOR_TRACK_COUNT = 3;
// These values must agree with entries 3-5 of FM3CH_EXPANDED_LAYOUT, since changeType builds the
// operator tracks from them and the constructor from the table. For k = 1 they give track 4 on FM
// channel 7.
constexpr int FIRST_EXTRA_OPERATOR_CHANNEL = 6;

void checkSongType(SongType type)
{
	// A cast can put any int into the enum, so the value is compared with both known types.
	if (type != SongType::Standard && type != SongType::FM3chExpanded) {
		throw std::invalid_argument("Invalid SongType.");
	}
}

// Orders rows first and steps second: (1, 40) comes before (2, 0), and equal positions are not
// less than each other, as the sorts and searches below require.
bool positionLess(int orderA, int stepA, int orderB, int stepB) noexcept
{
	return orderA < orderB || (orderA == orderB && stepA < stepB);
}

template <class Mark>
bool markLess(const Mark& a, const Mark& b) noexcept
{
	return positionLess(a.order, a.step, b.order, b.step);
}

// Shared by the bookmark and key signature lists. It throws before the caller touches its list, so
// a bad index leaves the song unchanged.
template <class List>
size_t checkedIndex(const List& list, int i)
{
	if (i < 0 || static_cast<size_t>(i) >= list.size()) {
		throw std::out_of_range("Index " + std::to_string(i) + " out of range " + std::to_string(list.size()));
	}
	return static_cast<size_t>(i);
}

bool holdsSteps(const Track& track)
{
	for (size_t p = 0; p < Track::PATTERN_COUNT; ++p) {
		const Pattern& pattern = track.getPattern(static_cast<int>(p));
		// Goes through the stored steps rather than the current pattern size, because steps beyond
		// that size are still kept and would be lost with the track.
		for (size_t s = 0; s < pattern.getStorageSize(); ++s) {
			if (pattern.getStep(static_cast<int>(s)).hasEvent()) return true;
		}
	}
	return false;
}

constexpr KeySignature DEFAULT_KEY_SIGNATURE = {KeySignature::DEFAULT_TYPE, 0, 0};
}

Song::Song(int number, SongType type, const std::string& title, bool isUsedTempo,
		   int tempo, int groove, int speed, size_t defaultPatternSize)
	: number(number), type(type), title(title), isTempoMode(isUsedTempo), tempo(tempo),
	  groove(groove), speed(speed), defaultPatternSize(defaultPatternSize),
	  keySignatures{DEFAULT_KEY_SIGNATURE}
{
	// Must come before the layout is chosen, because the else branch below would take any other
	// value for the expanded type.
	checkSongType(type);
	// A generic lambda, since the two tables are arrays of different lengths and std::size needs
	// the real array type.
	const auto build = [&](const auto& layout) {
		tracks.reserve(std::size(layout));
		int n = 0;
		for (const auto& entry : layout) {
			// Numbers run from 0 in table order, so a new track's number equals its position.
			tracks.emplace_back(n++, entry.source, entry.channel, static_cast<int>(defaultPatternSize));
		}
	};
	if (type == SongType::Standard) build(STANDARD_LAYOUT);
	else build(FM3CH_EXPANDED_LAYOUT);
}

void Song::setDefaultPatternSize(size_t size)
{
	// Set before the bookmarks are clamped, because keepBookmarksInside takes the last step from
	// this field.
	defaultPatternSize = size;
	for (auto& track : tracks) track.changeDefaultPatternSize(size);
	keepBookmarksInside();
}

SongStyle Song::getStyle() const
{
	return {type, getTrackAttributes()};
}

std::vector<TrackAttribute> Song::getTrackAttributes() const
{
	std::vector<TrackAttribute> attribs;
	attribs.reserve(tracks.size());
	for (const auto& track : tracks) attribs.push_back(track.getAttribute());
	return attribs;
}

Track& Song::getTrack(int n)
{
	// A negative n turns into a huge size_t, so at() throws for it as well.
	return tracks.at(static_cast<size_t>(n));
}

const Track& Song::getTrack(int n) const
{
	return tracks.at(static_cast<size_t>(n));
}

size_t Song::getOrderSize() const
{
	return tracks.front().getOrderSize();
}

bool Song::canAddNewOrder() const
{
	return tracks.front().canAddNewOrder();
}

void Song::checkOrder(int order) const
{
	// Every track has the same rows, so track 0 answers for all; this keeps a bad row
	// from changing some tracks before another one throws.
	tracks.front().getOrderInfo(order);
}

std::vector<OrderInfo> Song::getOrderData(int order) const
{
	std::vector<OrderInfo> data;
	data.reserve(tracks.size());
	for (const auto& track : tracks) data.push_back(track.getOrderInfo(order));
	return data;
}

void Song::insertOrderBelow(int order)
{
	// The row limit is tested here because Track::insertOrderBelow does not test it. A full song
	// returns before the row number is looked at.
	if (!canAddNewOrder()) return;
	// Row -1 means above the first row and is no existing row, so it skips the check. Each track
	// then picks its own free pattern, so the new row may hold different pattern numbers.
	if (order != -1) checkOrder(order);
	for (auto& track : tracks) track.insertOrderBelow(order);
}

void Song::deleteOrder(int order)
{
	checkOrder(order);
	for (auto& track : tracks) track.deleteOrder(order);
	// Runs after the rows are gone, so that the clamp uses the new row count.
	keepBookmarksInside();
}

void Song::swapOrder(int a, int b)
{
	// Both rows are checked first, so a bad b cannot leave some tracks swapped and others not.
	checkOrder(a);
	checkOrder(b);
	for (auto& track : tracks) track.swapOrder(a, b);
}

size_t Song::getPatternSizeFromOrderNumber(int order) const
{
	// Only rows past the end give 0; a negative order passes this test and makes the track lookup
	// throw.
	if (order >= 0 && static_cast<size_t>(order) >= getOrderSize()) return 0;
	// Starts above the largest pattern size so that the tracks decide the result: sizes 64, 32 and
	// 64 give 32.
	size_t size = Pattern::MAX_SIZE + 1;
	for (const auto& track : tracks) size = std::min(size, track.getPatternFromOrderNumber(order).getSize());
	return size;
}

void Song::transpose(int semitones, const std::vector<int>& excludedInstruments)
{
	for (auto& track : tracks) track.transpose(semitones, excludedInstruments);
}

std::set<int> Song::getRegisteredInstruments() const
{
	std::set<int> set;
	// merge moves the nodes out of the temporary set, and a number that is already present is not
	// added twice.
	for (const auto& track : tracks) set.merge(track.getRegisteredInstruments());
	return set;
}

void Song::clearUnusedPatterns()
{
	for (auto& track : tracks) track.clearUnusedPatterns();
}

void Song::replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map)
{
	for (auto& track : tracks) track.replaceDuplicateInstrumentsInPatterns(map);
}

int Song::trackPositionOf(int trackNumber) const
{
	// Searches by the number in the attribute instead of using it as an index, so swapTracks works
	// on track numbers and not on positions.
	for (size_t i = 0; i < tracks.size(); ++i) {
		if (tracks[i].getAttribute().number == trackNumber) return static_cast<int>(i);
	}
	throw std::invalid_argument("Invalid track number");
}

void Song::swapTracks(int a, int b)
{
	const auto posA = static_cast<size_t>(trackPositionOf(a));
	const auto posB = static_cast<size_t>(trackPositionOf(b));
	if (posA == posB) return;
	// The attributes are copied out before the swap, which exchanges whole tracks, and then
	// written back by position. Order list, patterns, visibility and effect display width
	// therefore move, while number, source and channel stay.
	const TrackAttribute attribA = tracks[posA].getAttribute();
	const TrackAttribute attribB = tracks[posB].getAttribute();
	std::swap(tracks[posA], tracks[posB]);
	tracks[posA].setAttribute(attribA.number, attribA.source, attribA.channelInSource);
	tracks[posB].setAttribute(attribB.number, attribB.source, attribB.channelInSource);
}

void Song::changeType(SongType newType)
{
	checkSongType(newType);
	if (newType == type) return;
	type = newType;

	// Only the number is rewritten; source and channel still describe the chip channel the track
	// plays on.
	const auto renumberFrom = [this](size_t first) {
		for (size_t i = first; i < tracks.size(); ++i) {
			const TrackAttribute attrib = tracks[i].getAttribute();
			tracks[i].setAttribute(static_cast<int>(i), attrib.source, attrib.channelInSource);
		}
	};

	const auto fm3 = tracks.begin() + FM3_TRACK;
	if (newType == SongType::FM3chExpanded) {
		const Track copy = *fm3;
		// The copies carry over the order list as well as the patterns, so the new tracks have the
		// same row count as the rest of the song.
		std::vector<Track> operators(EXTRA_OPERATOR_TRACK_COUNT, copy);
		for (int k = 0; k < EXTRA_OPERATOR_TRACK_COUNT; ++k) {
			operators[static_cast<size_t>(k)].setAttribute(
				FIRST_EXTRA_OPERATOR_TRACK + k, SoundSource::FM, FIRST_EXTRA_OPERATOR_CHANNEL + k);
		}
		tracks.insert(fm3 + 1, operators.begin(), operators.end());
		// The insertion invalidates fm3, so the code goes on by index. The old track 3 now sits at
		// position 6 and gets that number, and the song grows from 16 to 19 tracks.
		renumberFrom(FIRST_EXTRA_OPERATOR_TRACK + EXTRA_OPERATOR_TRACK_COUNT);
	}
	else {
		const auto extraEnd = fm3 + 1 + EXTRA_OPERATOR_TRACK_COUNT;
		// Read before the erase: if any of tracks 2-5 was shown, the single FM 3 track that
		// remains is shown too.
		const bool anyVisible = std::any_of(fm3, extraEnd, [](const Track& t) { return t.isVisible(); });
		tracks.erase(fm3 + 1, extraEnd);
		renumberFrom(FIRST_EXTRA_OPERATOR_TRACK);
		tracks[FM3_TRACK].setVisibility(anyVisible);
	}
}

std::vector<TrackAttribute> Song::getTracksLosingWorkOnTypeChange(SongType newType) const
{
	checkSongType(newType);
	std::vector<TrackAttribute> losing;
	// Only the way back to the standard layout removes tracks: the operators 2-4 of FM 3.
	if (newType == type || newType != SongType::Standard) return losing;

	// An order list over blank patterns plays nothing: only a track with a step that holds
	// something, in any of its patterns, loses music.
	for (int k = 0; k < EXTRA_OPERATOR_TRACK_COUNT; ++k) {
		// The current type must be the expanded one here, so tracks 3-5 are the operator tracks.
		const size_t n = static_cast<size_t>(FIRST_EXTRA_OPERATOR_TRACK + k);
		if (holdsSteps(tracks[n])) losing.push_back(tracks[n].getAttribute());
	}
	return losing;
}

// ----- bookmarks -----

int Song::addBookmark(const std::string& name, int order, int step)
{
	if (bookmarks.size() >= MAX_BOOKMARKS) return -1;
	bookmarks.push_back({name, order, step});
	return static_cast<int>(bookmarks.size()) - 1;
}

void Song::changeBookmark(int i, const std::string& name, int order, int step)
{
	// The position is stored as given; only keepBookmarksInside clamps it.
	bookmarks[checkedIndex(bookmarks, i)] = {name, order, step};
}

void Song::removeBookmark(int i)
{
	bookmarks.erase(bookmarks.begin() + static_cast<std::ptrdiff_t>(checkedIndex(bookmarks, i)));
}

void Song::clearBookmark()
{
	bookmarks.clear();
}

void Song::swapBookmarks(int i, int j)
{
	const size_t a = checkedIndex(bookmarks, i);
	const size_t b = checkedIndex(bookmarks, j);
	std::swap(bookmarks[a], bookmarks[b]);
}

void Song::sortBookmarkByPosition()
{
	// The stable sort keeps bookmarks that share a position in their present order.
	std::stable_sort(bookmarks.begin(), bookmarks.end(), markLess<Bookmark>);
}

void Song::sortBookmarkByName()
{
	// std::string compares as unsigned bytes, and a prefix sorts first.
	std::stable_sort(bookmarks.begin(), bookmarks.end(),
					 [](const Bookmark& a, const Bookmark& b) { return a.name < b.name; });
}

Bookmark Song::getBookmark(int i) const
{
	return bookmarks[checkedIndex(bookmarks, i)];
}

std::vector<int> Song::findBookmarks(int order, int step) const
{
	// Several bookmarks may share a position, so all matching indices are returned, in ascending
	// order.
	std::vector<int> found;
	for (size_t i = 0; i < bookmarks.size(); ++i) {
		if (bookmarks[i].order == order && bookmarks[i].step == step) found.push_back(static_cast<int>(i));
	}
	return found;
}

bool Song::keepBookmarksInside()
{
	const int lastOrder = static_cast<int>(getOrderSize()) - 1;
	const int lastStep = static_cast<int>(defaultPatternSize) - 1;
	bool moved = false;
	for (Bookmark& b : bookmarks) {
		// std::clamp needs a lower bound no greater than the upper one, hence the max with 0. With
		// a pattern size of 32, a bookmark on step 63 moves to step 31.
		const int order = std::clamp(b.order, 0, std::max(lastOrder, 0));
		const int step = std::clamp(b.step, 0, std::max(lastStep, 0));
		if (order != b.order || step != b.step) {
			b.order = order;
			b.step = step;
			moved = true;
		}
	}
	return moved;
}

std::vector<Bookmark> Song::getSortedBookmarkList() const
{
	// Sorts a copy, so stepping through bookmarks by position does not disturb the order of the
	// song's own list.
	std::vector<Bookmark> sorted = bookmarks;
	std::stable_sort(sorted.begin(), sorted.end(), markLess<Bookmark>);
	return sorted;
}

Bookmark Song::getPreviousBookmark(int order, int step) const
{
	if (bookmarks.empty()) throw std::out_of_range("No bookmark");
	const std::vector<Bookmark> sorted = getSortedBookmarkList();
	// Finds the first bookmark at or after the position; the one before it is the answer, so a
	// bookmark exactly on the position is skipped.
	const auto it = std::partition_point(sorted.begin(), sorted.end(), [&](const Bookmark& b) {
		return positionLess(b.order, b.step, order, step);
	});
	const auto i = static_cast<size_t>(it - sorted.begin());
	// The size is added before 1 is taken off because the index is unsigned. With three bookmarks
	// and i = 0 this gives 2, wrapping to the last one.
	return sorted[(i + sorted.size() - 1) % sorted.size()];
}

Bookmark Song::getNextBookmark(int order, int step) const
{
	if (bookmarks.empty()) throw std::out_of_range("No bookmark");
	const std::vector<Bookmark> sorted = getSortedBookmarkList();
	// Finds the first bookmark strictly after the position. If there is none, i equals the size
	// and the modulo wraps it to 0.
	const auto it = std::partition_point(sorted.begin(), sorted.end(), [&](const Bookmark& b) {
		return !positionLess(order, step, b.order, b.step);
	});
	const auto i = static_cast<size_t>(it - sorted.begin());
	return sorted[i % sorted.size()];
}

// ----- key signatures -----

bool Song::addKeySignature(KeySignature::Type type, int order, int step)
{
	const KeySignature added = {type, order, step};
	const auto it = std::lower_bound(keySignatures.begin(), keySignatures.end(), added, markLess<KeySignature>);
	// An occupied position only changes its type. This comes before the limit test, so a full list
	// still accepts it.
	if (it != keySignatures.end() && it->order == order && it->step == step) {
		it->type = type;
		return true;
	}
	if (keySignatures.size() >= MAX_KEY_SIGNATURES) return false;
	// Inserting at the lower bound keeps the list sorted without another sort.
	keySignatures.insert(it, added);
	return true;
}

// The entry is filed again by position, so its index may change. If another entry already sits at
// the new position, that one takes the type and the list ends up one shorter.
void Song::changeKeySignature(int i, KeySignature::Type type, int order, int step)
{
	// One out, one in: the limit cannot be passed.
	removeKeySignature(i);
	addKeySignature(type, order, step);
}

void Song::removeKeySignature(int i)
{
	keySignatures.erase(keySignatures.begin() + static_cast<std::ptrdiff_t>(checkedIndex(keySignatures, i)));
}

void Song::clearKeySignature()
{
	// Leaves one default entry at order 0, step 0, the same state a new song starts with.
	keySignatures.assign(1, DEFAULT_KEY_SIGNATURE);
}

KeySignature Song::getKeySignature(int i) const
{
	return keySignatures[checkedIndex(keySignatures, i)];
}

KeySignature::Type Song::searchKeySignatureAt(int order, int step) const
{
	// Finds the first entry after the position; the one before it is in force. With entries at (0,
	// 0) and (2, 0), position (1, 5) stops at index 1 and yields the type of entry 0.
	const auto it = std::partition_point(keySignatures.begin(), keySignatures.end(), [&](const KeySignature& k) {
		return !positionLess(order, step, k.order, k.step);
	});
	// Entry 0 sits at the start, so only a list emptied by a caller has nothing before.
	if (it == keySignatures.begin()) return KeySignature::DEFAULT_TYPE;
	return std::prev(it)->type;
}
