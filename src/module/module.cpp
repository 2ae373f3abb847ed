/*
 * Keeps a module's songs and grooves consistent while either list is edited. Songs refer to
 * grooves by index, so the code that removes or replaces grooves ends with keepGroovesInside,
 * which pulls song groove numbers back into range. Input is checked before the lists change: a
 * full list or bad speeds give false, a bad index throws std::out_of_range. Pattern and instrument
 * work is handed on to the songs one by one.
 */
#include "module/module.h"
#include <algorithm>

#include <stdexcept>
#include <string>

namespace
{
constexpr bool NEW_SONG_TEMPO_MODE = true;
constexpr int NEW_SONG_TEMPO = 150;
constexpr int NEW_SONG_GROOVE = 0;
constexpr int NEW_SONG_SPEED = 6;
constexpr size_t NEW_SONG_PATTERN_SIZE = 64;

const std::vector<int>& defaultGroove()
{
	static const std::vector<int> groove = {6, 6};
	return groove;
}
}

Module::Module(const std::string& filePath, const std::string& title, const std::string& author,
			   const std::string& copyright, const std::string& comment, unsigned int tickFrequency)
	: filePath(filePath), title(title), author(author), copyright(copyright), comment(comment),
	  tickFrequency(tickFrequency), stepHighlight1Distance(4), stepHighlight2Distance(16),
	  grooves{defaultGroove()}, mixerType(MixerType::PC_9821_PC_9801_86),
	  customMixerFMLevel(0.0), customMixerSSGLevel(0.0)
{
	// The initializer list has already made groove 0, which this first song refers to.
	addSong(SongType::Standard, "");
}

Song& Module::getSong(int number)
{
	// Searched by number, not index, because the numbered addSong can make them differ: n = 5 on a
	// module with one song lands at index 1.
	for (auto& song : songs) {
		if (song.getNumber() == number) return song;
	}
	throw std::out_of_range("Invalid song number: " + std::to_string(number));
}

const Song& Module::getSong(int number) const
{
	for (const auto& song : songs) {
		if (song.getNumber() == number) return song;
	}
	throw std::out_of_range("Invalid song number: " + std::to_string(number));
}

bool Module::addSong(SongType type, const std::string& title)
{
	if (songs.size() >= MAX_SONGS) return false;
	songs.emplace_back(static_cast<int>(songs.size()), type, title, NEW_SONG_TEMPO_MODE,
					   NEW_SONG_TEMPO, NEW_SONG_GROOVE, NEW_SONG_SPEED, NEW_SONG_PATTERN_SIZE);
	return true;
}

void Module::addSong(int n, SongType type, const std::string& title, bool isUsedTempo,
					 int tempo, int groove, int speed, size_t defaultPatternSize)
{
	if (n < 0) throw std::out_of_range("Invalid song number: " + std::to_string(n));
	// Built in full before the list is touched, so a throw here leaves the songs as they were. The
	// groove number is not checked against the groove list.
	Song song(n, type, title, isUsedTempo, tempo, groove, speed, defaultPatternSize);
	if (static_cast<size_t>(n) < songs.size()) songs[static_cast<size_t>(n)] = std::move(song);
	else songs.push_back(std::move(song));
}

void Module::sortSongs(const std::vector<int>& order)
{
	std::vector<Song> sorted;
	sorted.reserve(order.size());
	// Copies into a separate list, so a throw from at() leaves songs untouched; a negative index
	// turns into a huge one and throws too. With three songs, order {2, 0} makes old song 2 number
	// 0 and old song 0 number 1, and drops old song 1.
	for (const int index : order) sorted.push_back(songs.at(static_cast<size_t>(index)));
	for (size_t k = 0; k < sorted.size(); ++k) sorted[k].setNumber(static_cast<int>(k));
	songs = std::move(sorted);
}

bool Module::addGroove()
{
	if (grooves.size() >= MAX_GROOVES) return false;
	grooves.push_back(defaultGroove());
	return true;
}

bool Module::removeGroove(int n)
{
	const auto index = static_cast<size_t>(n);
	if (n < 0 || index >= grooves.size()) throw std::out_of_range("Invalid groove number: " + std::to_string(n));
	if (grooves.size() == 1) return false;
	grooves.erase(grooves.begin() + n);
	// Removing groove 1 of four moves a song on 3 to 2, while a song on 1 stays there and now
	// plays the former groove 2. Removing groove 3 leaves a song on 3 out of range, which
	// keepGroovesInside lowers to 2; it reads the new count, so it must follow the erase.
	for (Song& song : songs) {
		if (song.getGroove() > n) song.setGroove(song.getGroove() - 1);
	}
	keepGroovesInside();
	return true;
}

bool Module::isValidGroove(const std::vector<int>& speeds)
{
	if (speeds.empty() || speeds.size() > MAX_GROOVE_SPEEDS) return false;
	return std::all_of(speeds.begin(), speeds.end(), [](int s) { return s >= 1 && s <= MAX_GROOVE_SPEED; });
}

bool Module::setGroove(int n, const std::vector<int>& speeds)
{
	// Looked up first, so a bad n throws even when the speeds are invalid as well.
	auto& groove = grooves.at(static_cast<size_t>(n));
	if (!isValidGroove(speeds)) return false;
	groove = speeds;
	return true;
}

bool Module::keepGroovesInside()
{
	// With 200 grooves the limit is 127, not 199, so a song on 150 is moved to 127.
	const int last = std::min(static_cast<int>(grooves.size()) - 1, MAX_SONG_GROOVE);
	bool changed = false;
	for (Song& song : songs) {
		const int g = std::clamp(song.getGroove(), 0, std::max(last, 0));
		if (g != song.getGroove()) {
			song.setGroove(g);
			changed = true;
		}
	}
	return changed;
}

std::vector<int> Module::getGroove(int n) const
{
	return grooves.at(static_cast<size_t>(n));
}

bool Module::setGrooves(const std::vector<std::vector<int>>& list)
{
	if (list.empty() || list.size() > MAX_GROOVES) return false;
	if (!std::all_of(list.begin(), list.end(), isValidGroove)) return false;
	grooves = list;
	keepGroovesInside();
	return true;
}

std::set<int> Module::getRegisterdInstruments() const
{
	std::set<int> set;
	for (const auto& song : songs) set.merge(song.getRegisteredInstruments());
	return set;
}

void Module::clearUnusedPatterns()
{
	for (auto& song : songs) song.clearUnusedPatterns();
}

void Module::replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map)
{
	for (auto& song : songs) song.replaceDuplicateInstrumentsInPatterns(map);
}
