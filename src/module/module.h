#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "module/song.h"
#include "module/mixer_type.h"

// The song side of the document: texts, tick frequency, pattern-editor highlights,
// songs, grooves and the mixer setting. Song n sits at index n with number n.
class Module
{
public:
	// What the module file holds; the edits and the reader refuse to pass them.
	static constexpr size_t MAX_SONGS = 255;
	static constexpr size_t MAX_GROOVES = 256;
	static constexpr size_t MAX_GROOVE_SPEEDS = 255;
	static constexpr int MAX_GROOVE_SPEED = 255;
	// A song's groove number shares its stored byte with the tempo-mode bit.
	static constexpr int MAX_SONG_GROOVE = 127;
	// The ranges of the module properties dialog and the step-highlight spin boxes.
	static constexpr unsigned int MIN_TICK_FREQUENCY = 1;
	static constexpr unsigned int MAX_TICK_FREQUENCY = 511;
	static constexpr size_t MAX_STEP_HIGHLIGHT = 256;

	Module(const std::string& filePath = "", const std::string& title = "", const std::string& author = "",
		   const std::string& copyright = "", const std::string& comment = "", unsigned int tickFrequency = 60);

	std::string getFilePath() const { return filePath; }
	void setFilePath(const std::string& path) { filePath = path; }
	std::string getTitle() const { return title; }
	void setTitle(const std::string& str) { title = str; }
	std::string getAuthor() const { return author; }
	void setAuthor(const std::string& str) { author = str; }
	std::string getCopyright() const { return copyright; }
	void setCopyright(const std::string& str) { copyright = str; }
	std::string getComment() const { return comment; }
	void setComment(const std::string& str) { comment = str; }
	unsigned int getTickFrequency() const noexcept { return tickFrequency; }
	void setTickFrequency(unsigned int freq) noexcept { tickFrequency = freq; }
	size_t getStepHighlight1Distance() const noexcept { return stepHighlight1Distance; }
	void setStepHighlight1Distance(size_t dist) noexcept { stepHighlight1Distance = dist; }
	size_t getStepHighlight2Distance() const noexcept { return stepHighlight2Distance; }
	void setStepHighlight2Distance(size_t dist) noexcept { stepHighlight2Distance = dist; }
	MixerType getMixerType() const noexcept { return mixerType; }
	void setMixerType(MixerType type) noexcept { mixerType = type; }
	double getCustomMixerFMLevel() const noexcept { return customMixerFMLevel; }
	void setCustomMixerFMLevel(double level) noexcept { customMixerFMLevel = level; }
	double getCustomMixerSSGLevel() const noexcept { return customMixerSSGLevel; }
	void setCustomMixerSSGLevel(double level) noexcept { customMixerSSGLevel = level; }

	size_t getSongCount() const noexcept { return songs.size(); }
	// The song with this number; std::out_of_range when there is none.
	Song& getSong(int number);
	const Song& getSong(int number) const;
	// Appends a song numbered by the count: tempo mode, tempo 150, groove 0, speed 6, 64 rows.
	// False, adding nothing, when the module holds MAX_SONGS already.
	bool addSong(SongType type, const std::string& title);
	// The module reader's form: replaces the song at index n when there is one, else appends
	// a song numbered n. std::out_of_range for a negative n.
	void addSong(int n, SongType type, const std::string& title, bool isUsedTempo,
				 int tempo, int groove, int speed, size_t defaultPatternSize);
	// Song k becomes the old song at index order[k]; songs not named are dropped.
	// std::out_of_range, changing nothing, for an index that names no song.
	void sortSongs(const std::vector<int>& order);

	size_t getGrooveCount() const noexcept { return grooves.size(); }
	// Appends the groove {6, 6}; false at MAX_GROOVES.
	bool addGroove();
	// Later grooves move up, and so do the songs that use them; a song that used the removed
	// groove keeps its number where it still names one, else takes the last. False for the
	// only groove; std::out_of_range for a groove that does not exist.
	bool removeGroove(int n);
	// False, changing nothing, for speeds the file cannot hold (see isValidGroove).
	bool setGroove(int n, const std::vector<int>& speeds);
	std::vector<int> getGroove(int n) const;
	// False, changing nothing, for an empty list, more than MAX_GROOVES or an invalid groove.
	// Songs whose groove is gone take the last one.
	bool setGrooves(const std::vector<std::vector<int>>& grooves);
	// 1 to MAX_GROOVE_SPEEDS speeds of 1 to MAX_GROOVE_SPEED ticks.
	static bool isValidGroove(const std::vector<int>& speeds);
	// Points every song at a groove that exists; true when one changed.
	bool keepGroovesInside();

	// Every instrument number in the steps below the size of every pattern, used or not.
	std::set<int> getRegisterdInstruments() const;
	void clearUnusedPatterns();
	void replaceDuplicateInstrumentsInPatterns(const std::unordered_map<int, int>& map);

private:
	std::string filePath;
	std::string title;
	std::string author;
	std::string copyright;
	std::string comment;
	unsigned int tickFrequency;
	size_t stepHighlight1Distance;
	size_t stepHighlight2Distance;
	std::vector<Song> songs;
	std::vector<std::vector<int>> grooves;
	MixerType mixerType;
	double customMixerFMLevel;
	double customMixerSSGLevel;
};
