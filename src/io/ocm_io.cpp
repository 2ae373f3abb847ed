#include "io/ocm_io.h"
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>
#include "io/file_corruption_error.h"
#include "io/instrument_records.h"
#include "io/native_file.h"
#include "io/property_records.h"
#include "io/record_reader.h"
#include "io/version.h"
#include "module/effect.h"
#include "module/module.h"
#include "instrument/instruments_manager.h"

namespace io
{
namespace
{
const uint32_t MODULE_VERSION = 0x010601;
// The limits the model keeps at edit time, so that what loads also saves.
const size_t MAX_SONGS = Module::MAX_SONGS;
const size_t TRACK_PATTERNS = Track::PATTERN_COUNT;
const size_t MAX_SONG_TRACKS = 19;  // an FM3chExpanded song, the kind with the most tracks
const size_t MAX_BOOKMARKS = Song::MAX_BOOKMARKS;
const size_t MAX_KEY_SIGNATURES = Song::MAX_KEY_SIGNATURES;
const size_t MAX_GROOVES = Module::MAX_GROOVES;
const size_t MAX_GROOVE_SPEEDS = Module::MAX_GROOVE_SPEEDS;
const int MAX_SONG_GROOVE = Module::MAX_SONG_GROOVE;
const int NOTE_MIN = Step::NOTE_KEY_CUT;
const int NOTE_MAX = 95;

// Flags of a stored step, in field order.
const uint16_t FLAG_NOTE = 1 << 0;
const uint16_t FLAG_INSTRUMENT = 1 << 1;
const uint16_t FLAG_VOLUME = 1 << 2;
inline uint16_t flagEffectId(int k) { return static_cast<uint16_t>(1 << (3 + 2 * k)); }
inline uint16_t flagEffectValue(int k) { return static_cast<uint16_t>(1 << (4 + 2 * k)); }
const uint16_t FLAGS_DEFINED = (1 << (3 + 2 * Step::N_EFFECT)) - 1;

[[noreturn]] void corrupt(size_t pos)
{
	throw FileCorruptionError(FileType::Module, pos);
}

// Level in dB as stored: tenths, truncated toward zero, in a signed byte.
int storedLevel(double level)
{
	return static_cast<int>(level * 10.0);
}

// Refuses, before anything is written, a module whose counts or levels do not fit the
// fields of the file: the reader could not follow what would be written instead.
void checkSavable(const Module& mod)
{
	const auto tooMany = [](const std::string& what, size_t n, size_t max) {
		if (n > max) {
			throw std::length_error("Cannot save " + std::to_string(n) + " " + what
									+ "; the module file holds at most " + std::to_string(max));
		}
	};
	// A value of the module, or of a song where names it, outside what its field holds.
	const auto inRange = [](const char* what, long long v, long long min, long long max, const std::string& where = "") {
		if (v < min || v > max) {
			throw std::out_of_range("Cannot save " + std::string(what) + " " + std::to_string(v) + where
									+ "; the module file holds " + std::to_string(min) + " to " + std::to_string(max));
		}
	};
	tooMany("songs", mod.getSongCount(), MAX_SONGS);
	tooMany("grooves", mod.getGrooveCount(), MAX_GROOVES);
	for (size_t g = 0; g < mod.getGrooveCount(); ++g) {
		const size_t n = mod.getGroove(static_cast<int>(g)).size();
		tooMany("speeds in groove " + std::to_string(g), n, MAX_GROOVE_SPEEDS);
	}
	for (size_t s = 0; s < mod.getSongCount(); ++s) {
		const Song& song = mod.getSong(static_cast<int>(s));
		const std::string where = " in song " + std::to_string(s);
		tooMany("bookmarks" + where, song.getBookmarkSize(), MAX_BOOKMARKS);
		tooMany("key signatures" + where, song.getKeySignatureSize(), MAX_KEY_SIGNATURES);
		inRange("tempo", song.getTempo(), Song::MIN_TEMPO, Song::MAX_TEMPO, where);
		inRange("speed", song.getSpeed(), Song::MIN_SPEED, Song::MAX_SPEED, where);
		inRange("groove number", song.getGroove(), 0, MAX_SONG_GROOVE, where);
	}
	inRange("tick frequency", mod.getTickFrequency(), Module::MIN_TICK_FREQUENCY, Module::MAX_TICK_FREQUENCY);
	inRange("step highlight distance", static_cast<long long>(mod.getStepHighlight1Distance()), 1, Module::MAX_STEP_HIGHLIGHT);
	inRange("step highlight distance", static_cast<long long>(mod.getStepHighlight2Distance()), 1, Module::MAX_STEP_HIGHLIGHT);
	if (mod.getMixerType() == MixerType::CUSTOM) {
		const auto fits = [](const char* what, double level) {
			const int v = storedLevel(level);
			if (v < INT8_MIN || v > INT8_MAX) {
				throw std::out_of_range(std::string("Cannot save the custom ") + what + " mixer level "
										+ std::to_string(level) + " dB; the module file holds -12.8 to 12.7 dB");
			}
		};
		fits("FM", mod.getCustomMixerFMLevel());
		fits("SSG", mod.getCustomMixerSSGLevel());
	}
}

void saveModuleSection(BinaryContainer& ctr, const Module& mod)
{
	const size_t lenPos = beginSection(ctr, "MODULE");
	appendText(ctr, mod.getTitle());
	appendText(ctr, mod.getAuthor());
	appendText(ctr, mod.getCopyright());
	appendText(ctr, mod.getComment());
	ctr.appendUint32(mod.getTickFrequency());
	ctr.appendUint32(static_cast<uint32_t>(mod.getStepHighlight1Distance()));
	ctr.appendUint32(static_cast<uint32_t>(mod.getStepHighlight2Distance()));
	ctr.appendUint8(static_cast<uint8_t>(mod.getMixerType()));
	if (mod.getMixerType() == MixerType::CUSTOM) {
		ctr.appendInt8(static_cast<int8_t>(storedLevel(mod.getCustomMixerFMLevel())));
		ctr.appendInt8(static_cast<int8_t>(storedLevel(mod.getCustomMixerSSGLevel())));
	}
	fillLength32(ctr, lenPos);
}

void saveGrooveSection(BinaryContainer& ctr, const Module& mod)
{
	const size_t lenPos = beginSection(ctr, "GROOVE");
	ctr.appendUint8(static_cast<uint8_t>(mod.getGrooveCount() - 1));
	for (size_t g = 0; g < mod.getGrooveCount(); ++g) {
		const std::vector<int> speeds = mod.getGroove(static_cast<int>(g));
		ctr.appendUint8(static_cast<uint8_t>(g));
		ctr.appendUint8(static_cast<uint8_t>(speeds.size()));
		for (const int s : speeds) ctr.appendUint8(static_cast<uint8_t>(s));
	}
	fillLength32(ctr, lenPos);
}

// Steps are gathered per pattern in a plain buffer and appended in one piece: a large
// module has millions of them.
inline bool isNoEffectId(const std::string& id)
{
	return id.size() == 2 && id[0] == '-' && id[1] == '-';
}

// The longest stored step: row, flags, note, instrument, volume and four ids with values.
const size_t MAX_STEP_BYTES = 6 + 3 * Step::N_EFFECT;

// Writes the step at out, which has room for MAX_STEP_BYTES, and returns the bytes written.
size_t saveStep(uint8_t* out, const Step& step, int row)
{
	size_t n = 3;
	out[0] = static_cast<uint8_t>(row);
	uint16_t flags = 0;
	if (step.getNoteNumber() != Step::NOTE_NONE) {
		flags |= FLAG_NOTE;
		out[n++] = static_cast<uint8_t>(step.getNoteNumber());
	}
	if (step.getInstrumentNumber() != -1) {
		flags |= FLAG_INSTRUMENT;
		out[n++] = static_cast<uint8_t>(step.getInstrumentNumber());
	}
	if (step.getVolume() != -1) {
		flags |= FLAG_VOLUME;
		out[n++] = static_cast<uint8_t>(step.getVolume());
	}
	for (int k = 0; k < Step::N_EFFECT; ++k) {
		const std::string& id = step.getEffectID(k);
		if (!isNoEffectId(id)) {
			flags |= flagEffectId(k);
			// Always two bytes, so that a malformed id cannot shift the fields behind it.
			out[n++] = static_cast<uint8_t>(id.size() > 0 ? id[0] : '-');
			out[n++] = static_cast<uint8_t>(id.size() > 1 ? id[1] : '-');
		}
		if (step.getEffectValue(k) != -1) {
			flags |= flagEffectValue(k);
			out[n++] = static_cast<uint8_t>(step.getEffectValue(k));
		}
	}
	out[1] = static_cast<uint8_t>(flags & 0xFF);
	out[2] = static_cast<uint8_t>(flags >> 8);
	return n;
}

// What a song takes of the heap when it is opened, before any pattern has steps: every track
// with all its pattern slots. The reader and the writer count it alike.
const size_t SONG_HEAP_COST = MAX_SONG_TRACKS * TRACK_PATTERNS * sizeof(Pattern);

// heap grows by what the reader will count for the track's patterns.
void saveTrack(BinaryContainer& ctr, const Track& track, size_t patternSize, size_t& heap)
{
	ctr.appendUint8(static_cast<uint8_t>(track.getAttribute().number));
	const size_t lenPos = appendLengthPlaceholder32(ctr);
	const size_t orders = track.getOrderSize();
	ctr.appendUint8(static_cast<uint8_t>(orders - 1));
	for (size_t o = 0; o < orders; ++o) {
		ctr.appendUint8(static_cast<uint8_t>(track.getOrderInfo(static_cast<int>(o)).pattern));
	}
	ctr.appendUint8(static_cast<uint8_t>(track.getEffectDisplayWidth()));
	std::vector<uint8_t> buf;
	for (const int p : track.getEditedPatternIndices()) {
		const Pattern& pattern = track.getPattern(p);
		// The edited steps within the size, as getEditedStepIndices() lists them, written
		// straight into a buffer sized for the worst case: pushing byte by byte cost the most.
		const int rows = static_cast<int>(pattern.getRawSize());
		buf.resize(static_cast<size_t>(rows) * MAX_STEP_BYTES);
		size_t used = 0;
		for (int row = 0; row < rows; ++row) {
			const Step& step = pattern.getStep(row);
			if (step.hasEvent()) used += saveStep(buf.data() + used, step, row);
		}
		buf.resize(used);
		// The reader makes a pattern's steps, at the song's pattern size, for a record with any.
		if (used > 0) heap += OcmIO::patternStepsCost(patternSize);
		ctr.appendUint8(static_cast<uint8_t>(p));
		ctr.appendUint32(static_cast<uint32_t>(buf.size() + 4));  // counted from its own field
		ctr.appendVector(buf);
	}
	fillLength32(ctr, lenPos);
}

// heap grows by what the reader will count for the songs.
void saveSongSection(BinaryContainer& ctr, const Module& mod, size_t& heap)
{
	const size_t lenPos = beginSection(ctr, "SONG");
	ctr.appendUint8(static_cast<uint8_t>(mod.getSongCount()));
	for (size_t s = 0; s < mod.getSongCount(); ++s) {
		const Song& song = mod.getSong(static_cast<int>(s));
		heap += SONG_HEAP_COST;
		ctr.appendUint8(static_cast<uint8_t>(s));
		const size_t songLenPos = appendLengthPlaceholder32(ctr);
		appendText(ctr, song.getTitle());
		ctr.appendUint32(static_cast<uint32_t>(song.getTempo()));
		ctr.appendUint8(static_cast<uint8_t>((song.getGroove() & 0x7F) | (song.isUsedTempo() ? 0x80 : 0)));
		ctr.appendUint32(static_cast<uint32_t>(song.getSpeed()));
		ctr.appendUint8(static_cast<uint8_t>(song.getDefaultPatternSize() - 1));
		ctr.appendUint8(static_cast<uint8_t>(song.getType()));

		const std::vector<TrackAttribute> attribs = song.getTrackAttributes();
		std::vector<int> hidden;
		for (const auto& a : attribs) {
			if (!song.getTrack(a.number).isVisible()) hidden.push_back(a.number);
		}
		ctr.appendUint8(static_cast<uint8_t>(hidden.size()));
		for (const int t : hidden) ctr.appendUint8(static_cast<uint8_t>(t));

		ctr.appendUint8(static_cast<uint8_t>(song.getBookmarkSize()));
		for (size_t b = 0; b < song.getBookmarkSize(); ++b) {
			const Bookmark bm = song.getBookmark(static_cast<int>(b));
			appendText(ctr, bm.name);
			ctr.appendUint8(static_cast<uint8_t>(bm.order));
			ctr.appendUint8(static_cast<uint8_t>(bm.step));
		}
		ctr.appendUint8(static_cast<uint8_t>(song.getKeySignatureSize()));
		for (size_t k = 0; k < song.getKeySignatureSize(); ++k) {
			const KeySignature ks = song.getKeySignature(static_cast<int>(k));
			ctr.appendUint8(static_cast<uint8_t>(ks.type));
			ctr.appendUint8(static_cast<uint8_t>(ks.order));
			ctr.appendUint8(static_cast<uint8_t>(ks.step));
		}
		for (const auto& a : attribs) saveTrack(ctr, song.getTrack(a.number), song.getDefaultPatternSize(), heap);
		fillLength32(ctr, songLenPos);
	}
	fillLength32(ctr, lenPos);
}

class ModuleReader
{
public:
	ModuleReader(const BinaryContainer& ctr, Module& mod, uint32_t version, size_t budget)
		: ctr_(ctr), mod_(mod), version_(version), budget_(budget), estimate_(ctr.size())
	{
	}

	size_t readModuleSection(size_t pos);
	size_t readGrooveSection(size_t pos);
	size_t readSongSection(size_t pos);
	// Repairs that need every section read.
	void finish();

private:
	const BinaryContainer& ctr_;
	Module& mod_;
	uint32_t version_;
	std::string block_;  // the pattern being read, kept to reuse its buffer
	size_t budget_;
	size_t estimate_;  // heap bytes the model will take, counted before each part is made

	// Counts bytes more of the model; past the budget the file is refused at pos.
	void charge(size_t bytes, size_t pos)
	{
		if (estimate_ > budget_ || bytes > budget_ - estimate_) throw FileMemoryBudgetError(FileType::Module, pos, budget_);
		estimate_ += bytes;
	}

	void readSong(RecordReader& section, std::vector<bool>& songRead);
	void readTrack(RecordReader& songRecord, Song& song, std::vector<bool>& read, int& orderCount);
	void readPattern(size_t pos, size_t end, Pattern& pattern, const TrackAttribute& attrib);
};

// Refuses at pos a value outside what the editors can set: the tick counter and the
// pattern editor take the stored values as they stand.
void checkRange(uint32_t value, uint32_t min, uint32_t max, size_t pos)
{
	if (value < min || value > max) corrupt(pos);
}

size_t ModuleReader::readModuleSection(size_t pos)
{
	RecordReader r = openBlock32(ctr_, pos, FileType::Module);
	const auto text = [&](void (Module::*set)(const std::string&)) {
		const std::string s = r.readText();
		if (!s.empty()) (mod_.*set)(s);
	};
	text(&Module::setTitle);
	text(&Module::setAuthor);
	text(&Module::setCopyright);
	text(&Module::setComment);

	const auto field = [&](uint32_t min, uint32_t max) {
		const size_t at = r.position();
		const uint32_t v = r.readUint32();
		checkRange(v, min, max, at);
		return v;
	};
	mod_.setTickFrequency(field(Module::MIN_TICK_FREQUENCY, Module::MAX_TICK_FREQUENCY));
	const uint32_t hl1 = field(1, Module::MAX_STEP_HIGHLIGHT);
	mod_.setStepHighlight1Distance(hl1);
	if (version_ > Version::toBCD(1, 0, 2)) {
		mod_.setStepHighlight2Distance(field(1, Module::MAX_STEP_HIGHLIGHT));
	}
	else {
		// Kept within what the editor shows, so that the module saves what it loaded.
		mod_.setStepHighlight2Distance(std::min<size_t>(static_cast<size_t>(hl1) * 4, Module::MAX_STEP_HIGHLIGHT));
	}

	if (version_ >= Version::toBCD(1, 3, 0)) {
		const size_t at = r.position();
		const uint8_t type = r.readUint8();
		if (type > static_cast<uint8_t>(MixerType::PC_8801_MKIISR)) corrupt(at);
		mod_.setMixerType(static_cast<MixerType>(type));
		if (mod_.getMixerType() == MixerType::CUSTOM) {
			mod_.setCustomMixerFMLevel(r.readInt8() / 10.0);
			mod_.setCustomMixerSSGLevel(r.readInt8() / 10.0);
		}
	}
	else {
		mod_.setMixerType(MixerType::UNSPECIFIED);
	}
	r.expectEnd();
	return r.end();
}

size_t ModuleReader::readGrooveSection(size_t pos)
{
	RecordReader r = openBlock32(ctr_, pos, FileType::Module);
	const size_t count = static_cast<size_t>(r.readUint8()) + 1;
	std::vector<bool> read(MAX_GROOVES, false);
	for (size_t i = 0; i < count; ++i) {
		const size_t at = r.position();
		const int number = r.readUint8();
		// Groove 0 replaces the new module's default; the others come in ascending order.
		if (number != 0 && static_cast<size_t>(number) != mod_.getGrooveCount()) corrupt(at);
		r.checkFirstReading(read, static_cast<size_t>(number), at);
		const size_t len = r.readUint8();
		if (len == 0) corrupt(at + 1);
		std::vector<int> speeds(len);
		// A speed of 0 ticks never reaches the next step; older builds could store one.
		for (size_t k = 0; k < len; ++k) speeds[k] = std::max<int>(r.readUint8(), 1);
		if (number != 0 && !mod_.addGroove()) corrupt(at);
		mod_.setGroove(number, speeds);
	}
	r.expectEnd();
	return r.end();
}

size_t ModuleReader::readSongSection(size_t pos)
{
	RecordReader r = openBlock32(ctr_, pos, FileType::Module);
	const size_t count = r.readUint8();
	std::vector<bool> read(MAX_SONGS, false);
	for (size_t i = 0; i < count; ++i) readSong(r, read);
	r.expectEnd();
	return r.end();
}

void ModuleReader::readSong(RecordReader& section, std::vector<bool>& songRead)
{
	const size_t pos = section.position();
	const int number = section.readUint8();
	// Songs are numbered by their place: a number past the next free one would leave a
	// song whose number is not its index.
	if (static_cast<size_t>(number) > mod_.getSongCount()) corrupt(pos);
	if (static_cast<size_t>(number) >= MAX_SONGS) corrupt(pos);
	section.checkFirstReading(songRead, static_cast<size_t>(number), pos);
	RecordReader r = section.block32();
	const std::string title = r.readText();
	const size_t tempoAt = r.position();
	const uint32_t tempo = r.readUint32();
	checkRange(tempo, Song::MIN_TEMPO, Song::MAX_TEMPO, tempoAt);
	const uint8_t grooveByte = r.readUint8();
	const size_t speedAt = r.position();
	const uint32_t speed = r.readUint32();
	checkRange(speed, Song::MIN_SPEED, Song::MAX_SPEED, speedAt);
	const size_t patternSize = static_cast<size_t>(r.readUint8()) + 1;
	const size_t typeAt = r.position();
	const uint8_t type = r.readUint8();
	if (type > static_cast<uint8_t>(SongType::FM3chExpanded)) corrupt(typeAt);

	// A song makes every track with all its pattern slots, steps not yet made.
	charge(SONG_HEAP_COST, pos);
	mod_.addSong(number, static_cast<SongType>(type), title, (grooveByte & 0x80) != 0,
				 static_cast<int>(tempo), grooveByte & 0x7F, static_cast<int>(speed), patternSize);
	Song& song = mod_.getSong(number);

	if (version_ >= Version::toBCD(1, 6, 0)) {
		const size_t n = r.readUint8();
		for (size_t k = 0; k < n; ++k) {
			const size_t at = r.position();
			const uint8_t t = r.readUint8();
			if (t >= song.getTrackCount()) corrupt(at);
			song.getTrack(t).setVisibility(false);
		}
	}
	if (version_ > Version::toBCD(1, 4, 0)) {
		const size_t n = r.readUint8();
		for (size_t k = 0; k < n; ++k) {
			const std::string name = r.readText();
			const int order = r.readUint8();
			song.addBookmark(name, order, r.readUint8());
		}
	}
	if (version_ >= Version::toBCD(1, 6, 0)) {
		const size_t n = r.readUint8();
		for (size_t k = 0; k < n; ++k) {
			const size_t at = r.position();
			const uint8_t ks = r.readUint8();
			if (ks >= KeySignature::TYPE_COUNT) corrupt(at);
			const int order = r.readUint8();
			song.addKeySignature(static_cast<KeySignature::Type>(ks), order, r.readUint8());
		}
	}

	std::vector<bool> read(song.getTrackCount(), false);
	int orderCount = -1;
	while (r.remaining() > 0) readTrack(r, song, read, orderCount);

	if (version_ < Version::toBCD(1, 4, 0)) {
		// The ADPCM track was not stored: it plays pattern 0 in every order.
		Track& adpcm = song.getTrack(static_cast<int>(song.getTrackCount() - 1));
		const size_t orders = song.getOrderSize();
		for (size_t o = adpcm.getOrderSize(); o < orders; ++o) {
			adpcm.insertOrderBelow(static_cast<int>(o - 1));
			adpcm.registerPatternToOrder(static_cast<int>(o), 0);
		}
		adpcm.setEffectDisplayWidth(0);
	}
	// Playback steps every track through the same order rows.
	const size_t orders = song.getOrderSize();
	for (size_t t = 0; t < song.getTrackCount(); ++t) {
		if (song.getTrack(static_cast<int>(t)).getOrderSize() != orders) corrupt(pos);
	}
	// Older builds kept bookmarks past a deleted order or a shrunk pattern size; they come
	// back inside the song, as the edits now keep them.
	song.keepBookmarksInside();
}

void ModuleReader::readTrack(RecordReader& songRecord, Song& song, std::vector<bool>& read, int& orderCount)
{
	const size_t pos = songRecord.position();
	const int number = songRecord.readUint8();
	if (static_cast<size_t>(number) >= song.getTrackCount()) corrupt(pos);
	Track& track = song.getTrack(number);
	// A second record of one track would pile its orders onto the first.
	if (read[static_cast<size_t>(number)]) corrupt(pos);
	read[static_cast<size_t>(number)] = true;
	RecordReader r = songRecord.block32();

	const size_t ordersAt = r.position();
	const int orders = r.readUint8() + 1;
	if (orderCount >= 0 && orders != orderCount) corrupt(ordersAt);
	orderCount = orders;
	track.registerPatternToOrder(0, r.readUint8());
	for (int o = 1; o < orders; ++o) {
		const int pattern = r.readUint8();
		track.insertOrderBelow(o - 1);
		track.registerPatternToOrder(o, pattern);
	}
	if (version_ > Version::toBCD(1, 2, 0)) track.setEffectDisplayWidth(r.readUint8());

	const TrackAttribute attrib = track.getAttribute();
	std::vector<bool> charged(TRACK_PATTERNS, false);
	int lastPattern = -1;
	while (r.remaining() > 0) {
		const size_t at = r.position();
		const uint8_t patternNumber = r.readUint8();
		// The patterns are written once each, in ascending order.
		if (patternNumber <= lastPattern) corrupt(at);
		lastPattern = patternNumber;
		Pattern& pattern = track.getPattern(patternNumber);
		const RecordReader block = r.block32();
		// A record with steps makes the pattern's whole storage of steps.
		if (block.remaining() > 0 && !charged[patternNumber]) {
			charge(OcmIO::patternStepsCost(pattern.getStorageSize()), at);
			charged[patternNumber] = true;
		}
		readPattern(block.position(), block.end(), pattern, attrib);
	}
}

// A pattern's steps are read from one copy of its block; a step that runs past the block's
// end is damaged, reported at the file offset of the field that crosses it.
class BlockCursor
{
public:
	BlockCursor(const std::string& bytes, size_t base) : bytes_(bytes), base_(base) {}
	bool atEnd() const { return i_ >= bytes_.size(); }
	size_t filePosition() const { return base_ + i_; }
	uint8_t u8()
	{
		need(1);
		return static_cast<uint8_t>(bytes_[i_++]);
	}
	uint16_t u16()
	{
		need(2);
		const uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[i_]) | static_cast<uint8_t>(bytes_[i_ + 1]) << 8);
		i_ += 2;
		return v;
	}
	// Valid until the next call: one string rewritten in place, as millions of ids are read.
	const std::string& two()
	{
		need(2);
		std::memcpy(&id_[0], bytes_.data() + i_, 2);  // one two-byte store, read back at once
		i_ += 2;
		return id_;
	}

private:
	const std::string& bytes_;
	size_t base_;
	size_t i_ = 0;
	std::string id_ = "--";

	void need(size_t n) const
	{
		if (bytes_.size() - i_ < n) corrupt(filePosition());
	}
};

void ModuleReader::readPattern(size_t pos, size_t end, Pattern& pattern, const TrackAttribute& attrib)
{
	if (end <= pos) return;
	const bool oldFMNotes = version_ < Version::toBCD(1, 0, 2);
	const bool invertedNoisePitch = version_ <= Version::toBCD(1, 3, 0);
	// As readString() but into a reused buffer, copied a segment at a time: a large module
	// has thousands of patterns.
	const size_t length = end - pos;
	if (pos >= ctr_.size() || length > ctr_.size() - pos) {
		throw ContainerRangeError(std::min(pos, ctr_.size()));
	}
	block_.resize(length);
	const auto first = ctr_.begin() + static_cast<std::ptrdiff_t>(pos);
	std::copy(first, first + static_cast<std::ptrdiff_t>(length), block_.begin());
	BlockCursor c(block_, pos);
	// The writer stores each step that holds something once, in ascending rows, with only
	// the defined flags: a step read out of line breaks one of these long before its
	// pattern's end, where the lengths alone would let it pass as other steps.
	int lastRow = -1;
	while (!c.atEnd()) {
		const size_t rowAt = c.filePosition();
		const uint8_t row = c.u8();
		if (row >= pattern.getStorageSize() || row <= lastRow) corrupt(rowAt);
		lastRow = row;
		Step& step = pattern.getStep(row);
		const size_t flagsAt = c.filePosition();
		const uint16_t flags = c.u16();
		if (flags == 0 || (flags & ~FLAGS_DEFINED) != 0) corrupt(flagsAt);
		if (flags & FLAG_NOTE) {
			const size_t at = c.filePosition();
			int note = static_cast<int8_t>(c.u8());
			if (oldFMNotes && attrib.number >= 0 && attrib.number <= 5 && note >= 0 && note <= 83) note += 12;
			if (note < NOTE_MIN || note > NOTE_MAX) corrupt(at);
			step.setNoteNumber(note);
		}
		if (flags & FLAG_INSTRUMENT) step.setInstrumentNumber(c.u8());
		if (flags & FLAG_VOLUME) step.setVolume(c.u8());
		for (int k = 0; k < Step::N_EFFECT; ++k) {
			const bool hasId = (flags & flagEffectId(k)) != 0;
			if (hasId) step.setEffectID(k, c.two());
			if (flags & flagEffectValue(k)) {
				int value = c.u8();
				if (invertedNoisePitch && hasId && value <= 31
						&& effect_utils::validateEffectId(attrib.source, step.getEffectID(k)) == EffectType::NoisePitch) {
					value = 31 - value;
				}
				step.setEffectValue(k, value);
			}
		}
	}
}

void ModuleReader::finish()
{
	// A song whose groove was removed by an older build takes the last groove, as the
	// removal now does.
	mod_.keepGroovesInside();
}
}

size_t OcmIO::patternStepsCost(size_t storageSize)
{
	return storageSize * sizeof(Step) + sizeof(std::vector<Step>) + 4 * sizeof(void*);
}

OcmIO::OcmIO(size_t memoryBudget) : AbstractModuleIO("ocm", "OrrisComposer module", true, true), budget_(memoryBudget) {}

void OcmIO::save(BinaryContainer& container, std::weak_ptr<Module> mod,
				 std::weak_ptr<InstrumentsManager> instMan) const
{
	std::shared_ptr<Module> m = mod.lock();
	std::shared_ptr<InstrumentsManager> im = instMan.lock();
	if (!m || !im) throw std::invalid_argument("No module to save");
	checkSavable(*m);

	// Built apart, so that a refused save appends nothing.
	BinaryContainer file;
	appendNativeHeader(file, MODULE_MAGIC, MODULE_VERSION);
	saveModuleSection(file, *m);
	writeInstrumentSection(file, *im);
	writeModulePropertySection(file, *im);
	saveGrooveSection(file, *m);
	size_t heap = 0;
	saveSongSection(file, *m, heap);
	finishNativeFile(file);
	// The reader refuses a file past its budget as damaged, so nothing past it may be saved:
	// it would never open again. The estimate is the reader's own, from the file's size on.
	if (file.size() > budget_ || heap > budget_ - file.size()) {
		throw std::length_error("Cannot save the module: opening it again would need more than "
								+ std::to_string(budget_ >> 20) + " MiB of memory. Remove songs, "
								"or clear patterns that hold steps, or make the songs' pattern size smaller.");
	}
	container.appendBinaryContainer(std::move(file));
}

void OcmIO::load(const BinaryContainer& container, std::weak_ptr<Module> mod,
				 std::weak_ptr<InstrumentsManager> instMan) const
{
	std::shared_ptr<Module> m = mod.lock();
	std::shared_ptr<InstrumentsManager> im = instMan.lock();
	if (!m || !im) throw std::invalid_argument("No module to load into");
	const NativeFileHeader header = readNativeHeader(container, MODULE_MAGIC, MODULE_VERSION, FileType::Module);
	ModuleReader reader(container, *m, header.version, budget_);
	// Every module is saved with all five sections; one missing was cut off or overwritten.
	bool seen[5] = {};
	const auto mark = [&seen](int k, size_t next) {
		seen[k] = true;
		return next;
	};
	const SectionTable sections = {
		{ "MODULE  ", [&](size_t pos, uint32_t) { return mark(0, reader.readModuleSection(pos)); } },
		{ "INSTRMNT", [&](size_t pos, uint32_t v) { return mark(1, loadInstrumentSection(im, container, pos, v)); } },
		{ "INSTPROP", [&](size_t pos, uint32_t v) { return mark(2, loadPropertySection(im, container, pos, v)); } },
		{ "GROOVE  ", [&](size_t pos, uint32_t) { return mark(3, reader.readGrooveSection(pos)); } },
		{ "SONG    ", [&](size_t pos, uint32_t) { return mark(4, reader.readSongSection(pos)); } },
	};
	walkSections(container, header, sections, FileType::Module);
	for (const bool s : seen) {
		if (!s) corrupt(header.dataEnd());
	}
	reader.finish();
}
}
