/*
 * Drives one OrrisComposer through random edits and compares saved images of its module. EditRun
 * draws the choice of edit and its arguments from a single generator, reading the sizes of the
 * song before each edit because the one before may have changed them. The first third of the run
 * mixes undoable and direct edits; then the history is cleared, an image is kept as the start, and
 * only undoable edits follow. At intervals the current image is loaded into a separate module and
 * saved again, and a last series of undos must lead back to the start image.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include "core/facade_rig.h"
#include "instrument/instrument.h"
#include "instrument/instruments_manager.h"
#include "io/module_io.h"
#include "module/module.h"

// A seeded random run of edits of every kind: after every few edits the module must save and
// reopen to the same bytes, and undoing every undoable edit must give back the module as it
// was, byte for byte. The seed and the number of edits come from ORRIS_EDIT_SEED and
// ORRIS_EDIT_COUNT for longer runs by hand; a failure names the seed and the edit.
using namespace facade_rig;

namespace
{
// An unset or empty variable gives the fallback. Text with no leading decimal number gives 0, as
// strtoul does, and not the fallback.
unsigned long fromEnvironment(const char* name, unsigned long fallback)
{
	const char* text = std::getenv(name);
	if (!text || !*text) return fallback;
	return std::strtoul(text, nullptr, 10);
}

const unsigned long SEED = fromEnvironment("ORRIS_EDIT_SEED", 20261226);
const unsigned long EDITS = fromEnvironment("ORRIS_EDIT_COUNT", 3000);
// ORRIS_EDIT_TRACE lists every edit on standard error; ORRIS_EDIT_STEPWISE also undoes and
// redoes each undoable edit at once, to name the first one whose undo does not give back.
const bool TRACE = std::getenv("ORRIS_EDIT_TRACE") != nullptr;
// Only the presence of the variable counts, so setting it to 0 or to nothing also switches this
// on.
const bool STEPWISE = std::getenv("ORRIS_EDIT_STEPWISE") != nullptr;
// Counted from edit 0, with the last edit added: 3000 edits are checked at 0, 12, ... 2988 and at
// 2999, 251 times in all.
constexpr int REOPEN_EVERY = 12;
// An undoable edit that finds more orders than this in the current song deletes one instead, so a
// song that has grown to 13 shrinks again.
constexpr int MAX_ORDERS = 12;

// Keeps a reference to the composer, which must outlive it, and the one generator behind every
// choice. Each draw moves the generator on, so adding, removing or reordering a draw changes all
// edits after it. A seed repeats a run only with the same build and standard library, since the
// mapping of the distribution and the order in which call arguments are evaluated are left to the
// implementation.
class EditRun
{
public:
	EditRun(OrrisComposer& oc, unsigned long seed) : oc_(oc), rng_(seed) {}

	// Both ends are included and lo must not exceed hi, so callers check that a list is not empty
	// before they draw an index into it.
	int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
	bool coin() { return pick(0, 1) == 1; }

	// One edit the history can undo; returns its name for the failure message.
	std::string undoableEdit()
	{
		const int song = oc_.getCurrentSongNumber();
		const int tracks = static_cast<int>(oc_.getSongStyle(song).trackAttribs.size());
		const int orders = static_cast<int>(oc_.getOrderSize(song));
		// These two draws need at least one track and one order in the song.
		const int track = pick(0, tracks - 1);
		const int order = pick(0, orders - 1);
		const int size = static_cast<int>(oc_.getPatternSizeFromOrderNumber(song, order));
		const int step = pick(0, size - 1);
		// The end of the region is drawn from its start onwards, so it is never reversed. It
		// covers at most three tracks: in a song of 6, track 3 can end at 3 to 5 and track 5 only
		// at 5.
		const int endStep = pick(step, size - 1);
		const int endTrack = pick(track, std::min(track + 2, tracks - 1));
		const int column = pick(0, 10);
		// Within one track the end column may not lie before the start, so column 8 allows 8 to
		// 10. In a later track any of the 11 columns can be the end.
		const int endColumn = endTrack == track ? pick(column, 10) : pick(0, 10);
		const int n = pick(0, 3);
		// Songs of a few orders keep every save quick; the 256-row limit has its own test.
		if (orders > MAX_ORDERS) {
			oc_.deleteOrder(song, order);
			return "delete order";
		}
		// 42 equally likely values, of which 41 falls to the default and the pastes hold four. A
		// new case needs the upper bound raised, or it is never drawn.
		switch (pick(0, 41)) {
		case 0: oc_.setStepNote(song, track, order, step, Note(pick(0, 95)), coin(), coin()); return "note";
		case 1: oc_.setStepKeyOff(song, track, order, step); return "key off";
		case 2: oc_.setStepKeyCut(song, track, order, step); return "key cut";
		case 3: oc_.setEchoBufferAccess(song, track, order, step, pick(0, 3)); return "echo buffer";
		case 4: oc_.eraseStepNote(song, track, order, step); return "erase note";
		case 5: oc_.setStepInstrumentDigit(song, track, order, step, pick(0, 15), coin()); return "instrument digit";
		case 6: oc_.eraseStepInstrument(song, track, order, step); return "erase instrument";
		case 7: oc_.setStepVolumeDigit(song, track, order, step, pick(0, 15), coin()); return "volume digit";
		case 8: oc_.eraseStepVolume(song, track, order, step); return "erase volume";
		case 9: oc_.setStepEffectIDCharacter(song, track, order, step, n, std::string(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[pick(0, 35)]), coin(), coin()); return "effect id";
		case 10: oc_.setStepEffectValueDigit(song, track, order, step, n, pick(0, 15), static_cast<EffectDisplayControl>(pick(0, 2)), coin()); return "effect value";
		case 11: oc_.eraseStepEffect(song, track, order, step, n); return "erase effect";
		case 12: oc_.eraseStepEffectValue(song, track, order, step, n); return "erase effect value";
		case 13: oc_.insertStep(song, track, order, step); return "insert step";
		case 14: oc_.deletePreviousStep(song, track, order, pick(1, size)); return "delete previous step";
		// Drawn from 1 to size, one higher at both ends than the step used by the other cases.
		case 15: oc_.erasePatternCells(song, track, column, order, step, endTrack, endColumn, endStep); return "erase cells";
		// A block of up to 4 rows and 13 columns for one of the four kinds of paste. It may be
		// wider than the 11 columns of a track and is not trimmed to the pattern.
		case 16: case 17: case 18: case 19: {
			Vector2d<std::string> cells;
			const int rows = pick(1, 4);
			const int width = pick(1, 13);
			for (int r = 0; r < rows; ++r) {
				std::vector<std::string> row;
				// The text has to suit the column it is meant for, so the count wraps after column
				// 10: a start at column 9 with width 4 makes text for columns 9, 10, 0 and 1.
				for (int c = 0; c < width; ++c) row.push_back(cellText((column + c) % 11));
				cells.appendRow(row);
			}
			const bool overflow = coin();
			// Every branch returns, so control cannot run on into case 20.
			switch (pick(0, 3)) {
			case 0: oc_.pastePatternCells(song, track, column, order, step, cells, overflow); return "paste";
			case 1: oc_.pasteMixPatternCells(song, track, column, order, step, cells, overflow); return "paste mix";
			case 2: oc_.pasteOverwritePatternCells(song, track, column, order, step, cells, overflow); return "paste overwrite";
			default: oc_.pasteInsertPatternCells(song, track, column, order, step, cells); return "paste insert";
			}
		}
		case 20: oc_.transposeNoteInPattern(song, track, order, step, endTrack, endStep, pick(-24, 24)); return "transpose";
		case 21: oc_.changeValuesInPattern(song, track, column, order, step, endTrack, endColumn, endStep, pick(-16, 16)); return "change values";
		case 22: oc_.expandPattern(song, track, column, order, step, endTrack, endColumn, endStep); return "expand";
		case 23: oc_.shrinkPattern(song, track, column, order, step, endTrack, endColumn, endStep); return "shrink";
		case 24: oc_.interpolatePattern(song, track, column, order, step, endTrack, endColumn, endStep); return "interpolate";
		case 25: oc_.reversePattern(song, track, column, order, step, endTrack, endColumn, endStep); return "reverse";
		case 26: oc_.replaceInstrumentInPattern(song, track, order, step, endTrack, endStep, pick(0, 127)); return "replace instrument";
		case 27: oc_.setOrderPatternDigit(song, track, order, pick(0, 15), coin()); return "order pattern digit";
		case 28: oc_.insertOrderBelow(song, order); return "insert order";
		case 29: oc_.deleteOrder(song, order); return "delete order";
		case 30: oc_.duplicateOrder(song, order); return "duplicate order";
		case 31: oc_.MoveOrder(song, order, coin()); return "move order";
		// The last order is drawn from the first one upwards, which keeps the range in order.
		case 32: oc_.clonePatterns(song, order, track, pick(order, orders - 1), endTrack); return "clone patterns";
		case 33: oc_.cloneOrder(song, order); return "clone order";
		// The block may reach past the last order or track, as its start can be any cell and its
		// size is drawn without regard to the song.
		case 34: {
			Vector2d<int> cells;
			const int rows = pick(1, 3);
			const int width = pick(1, 3);
			for (int r = 0; r < rows; ++r) {
				Vector2d<int>::Row row;
				for (int c = 0; c < width; ++c) row.push_back(pick(0, 255));
				cells.appendRow(row);
			}
			oc_.pasteOrderCells(song, track, order, cells);
			return "paste orders";
		}
		// The number is drawn without asking whether it is taken, so this can also meet an
		// occupied slot.
		case 35: oc_.addInstrument(pick(0, 127), static_cast<InstrumentType>(pick(0, 3)), "i" + std::to_string(pick(0, 99))); return "add instrument";
		// With no instrument in the module nothing is called, but the name is still returned, so
		// this counts as an edit that changed nothing.
		case 36: if (auto n2 = anyInstrument(); n2 >= 0) oc_.removeInstrument(n2); return "remove instrument";
		case 37: if (auto n2 = anyInstrument(); n2 >= 0) oc_.setInstrumentName(n2, "n" + std::to_string(pick(0, 99))); return "rename instrument";
		// The first argument is the new number and the second the source.
		case 38: if (auto r = anyInstrument(); r >= 0) oc_.cloneInstrument(freeInstrument(), r); return "clone instrument";
		case 39: if (auto r = anyInstrument(); r >= 0) oc_.deepCloneInstrument(freeInstrument(), r); return "deep clone instrument";
		case 40: {
			// Both draws can give the same number, which tries a swap of an instrument with
			// itself.
			const int a = anyInstrument();
			const int b = anyInstrument();
			if (a >= 0 && b >= 0) oc_.swapInstruments(a, b, coin());
			return "swap instruments";
		}
		// In a module without instruments this passes -1.
		default: oc_.setCurrentInstrument(anyInstrument()); return "current instrument";
		}
	}

	// One edit outside the history: module, song, bookmark, groove and property edits.
	std::string directEdit()
	{
		const int song = oc_.getCurrentSongNumber();
		const int orders = static_cast<int>(oc_.getOrderSize(song));
		const int marks = static_cast<int>(oc_.getBookmarkSize(song));
		// The default pattern size, which need not be the size of the pattern at any given order.
		// Positions below are drawn up to and including the counts, so they can lie one past the
		// end.
		const int size = static_cast<int>(oc_.getDefaultPatternSize(song));
		const int inst = anyInstrument();
		// Any of the 128 entries, whether or not an instrument uses it.
		const int entry = pick(0, 127);
		switch (pick(0, 27)) {
		case 0: oc_.addBookmark(song, "b" + std::to_string(pick(0, 9)), pick(0, orders), pick(0, size)); return "add bookmark";
		// The order can also be -1, one before the first.
		case 1: if (marks) oc_.changeBookmark(song, pick(0, marks - 1), "c", pick(-1, orders), pick(0, size)); return "change bookmark";
		case 2: if (marks) oc_.removeBookmark(song, pick(0, marks - 1)); return "remove bookmark";
		case 3: if (marks) oc_.swapBookmarks(song, pick(0, marks - 1), pick(0, marks - 1)); return "swap bookmarks";
		case 4: if (coin()) oc_.sortBookmarkByName(song); else oc_.sortBookmarkByPosition(song); return "sort bookmarks";
		case 5: oc_.addKeySignature(song, static_cast<KeySignature::Type>(pick(0, KeySignature::TYPE_COUNT - 1)), pick(0, orders), pick(0, size)); return "add key signature";
		// Index 0 is never removed, so there must be at least two signatures before one is drawn.
		case 6: if (oc_.getKeySignatureSize(song) > 1) oc_.removeKeySignature(song, pick(1, static_cast<int>(oc_.getKeySignatureSize(song)) - 1)); return "remove key signature";
		case 7: {
			// Includes the extremes: no grooves at all, grooves without values and values of 0.
			std::vector<std::vector<int>> grooves(static_cast<size_t>(pick(0, 4)));
			for (auto& g : grooves) {
				g.resize(static_cast<size_t>(pick(0, 5)));
				for (int& s : g) s = pick(0, 20);
			}
			oc_.setGrooves(grooves);
			return "set grooves";
		}
		// The draw needs a groove count of at least 1, also after case 7 has passed an empty list.
		case 8: oc_.setGroove(pick(0, static_cast<int>(oc_.getGrooveCount()) - 1), { pick(0, 300), pick(1, 12) }); return "set groove";
		// The groove number is drawn without looking at how many grooves there are.
		case 9: oc_.setSongGroove(song, pick(0, 4)); oc_.toggleTempoOrGrooveInSong(song, coin()); return "song groove";
		// Reaches from 0 to a little past 256.
		case 10: oc_.setDefaultPatternSize(song, static_cast<size_t>(pick(0, 260))); return "pattern size";
		case 11: oc_.setSongTempo(song, pick(32, 255)); oc_.setSongSpeed(song, pick(1, 31)); return "tempo and speed";
		case 12: if (oc_.getSongCount() < 4) oc_.addSong(static_cast<SongType>(pick(0, 1)), "s"); return "add song";
		case 13: oc_.changeSongType(song, static_cast<SongType>(pick(0, 1))); oc_.setCurrentSongNumber(song); return "song type";
		case 14: oc_.setCurrentSongNumber(pick(0, static_cast<int>(oc_.getSongCount()) - 1)); return "current song";
		// One range serves all 42 parameters, whatever range each has, and includes -1.
		case 15: oc_.setEnvelopeFMParameter(entry, static_cast<FMEnvelopeParameter>(pick(0, 41)), pick(-1, 130)); return "envelope value";
		case 16: oc_.setLFOFMParameter(entry, static_cast<FMLFOParameter>(pick(0, 7)), pick(-1, 260)); return "LFO value";
		case 17: oc_.addArpeggioFMSequenceData(entry, pick(0, 95)); return "arpeggio unit";
		// The second position can come before the first, such as 3 and 0.
		case 18: oc_.addArpeggioFMLoop(entry, InstrumentSequenceLoop(pick(0, 3), pick(0, 4), pick(-1, 300))); return "arpeggio loop";
		case 19: oc_.setArpeggioFMRelease(entry, InstrumentSequenceRelease(InstrumentSequenceRelease::FixedRelease, pick(0, 4))); return "arpeggio release";
		case 20: oc_.setArpeggioFMType(entry, static_cast<SequenceType>(pick(0, 2))); return "arpeggio type";
		case 21: oc_.addPanFMSequenceData(entry, pick(0, 3)); return "pan unit";
		case 22: oc_.addEnvelopeSSGSequenceData(entry, InstrumentSequenceExtendUnit::makeOnlyDataUnit(pick(0, 15))); return "SSG envelope unit";
		// The entry may hold no loop 0; nothing checks that first.
		case 23: oc_.changeArpeggioFMLoop(entry, 0, pick(0, 3), InstrumentSequenceLoop(0, pick(0, 3), pick(0, 300))); return "change loop";
		// The test for -1 must come first, because kindOf looks the instrument up and uses the
		// result at once.
		case 24: if (inst >= 0 && kindOf(inst) == InstrumentType::FM) oc_.setInstrumentFMEnvelope(inst, entry); return "instrument envelope";
		case 25: if (inst >= 0 && kindOf(inst) == InstrumentType::FM) oc_.setInstrumentFMArpeggioEnabled(inst, FMOperatorType::All, coin()); return "instrument arpeggio";
		case 26: if (inst >= 0 && kindOf(inst) == InstrumentType::SSG) oc_.setInstrumentSSGEnvelopeEnabled(inst, coin()); return "instrument SSG envelope";
		default: oc_.removeArpeggioFMSequenceData(entry); return "remove arpeggio unit";
		}
	}

private:
	OrrisComposer& oc_;
	std::mt19937 rng_;

	// Text for one pasted cell in the form its column takes. One cell in four gets "--" in the
	// two-character columns or "-1" in the others instead of a drawn value.
	std::string cellText(int column)
	{
		if (pick(0, 3) == 0) return column == 3 || column == 5 || column == 7 || column == 9 ? "--" : "-1";
		switch (column) {
		// Unlike the other number columns this one also draws below zero, down to -7.
		case 0: return std::to_string(pick(-7, 95));
		case 1: return std::to_string(pick(0, 255));
		case 3: case 5: case 7: case 9: {
			const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
			// The braces make a string of these two characters; parentheses would select the
			// constructor taking a count and a character.
			return std::string{ chars[pick(0, 35)], chars[pick(0, 35)] };
		}
		default: return std::to_string(pick(0, 255));
		}
	}

	// Instrument numbers can have gaps, so an index into the list is drawn and not a number.
	// Callers must handle -1, which means there are none.
	int anyInstrument()
	{
		const std::vector<int> numbers = oc_.getInstrumentIndices();
		if (numbers.empty()) return -1;
		return numbers[static_cast<size_t>(pick(0, static_cast<int>(numbers.size()) - 1))];
	}

	InstrumentType kindOf(int n) { return oc_.getInstrument(n)->getType(); }

	// When no number is free, any number is returned, so the clone is aimed at a taken slot.
	int freeInstrument()
	{
		const int n = oc_.findFirstFreeInstrumentNumber();
		return n < 0 ? pick(0, 127) : n;
	}
};

// Where two images part, for a readable failure.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
	size_t i = 0;
	while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
	// Equal images give an empty text, which the checks compare with "". If one is the start of
	// the other, the offset is the length of the shorter: 1 2 3 against 1 2 differ from offset 2.
	if (i == a.size() && i == b.size()) return "";
	return "images of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes differ from offset "
		   + std::to_string(i);
}

// The image read back into a fresh module and saved again, as a reopened file would be.
std::vector<uint8_t> reopened(const std::vector<uint8_t>& image)
{
	// No composer takes part, so whatever the second image holds must have come through the first.
	io::BinaryContainer c(image);
	auto mod = std::make_shared<Module>();
	auto insts = std::make_shared<InstrumentsManager>(true);
	io::ModuleIO::getInstance()->loadModule(c, mod, insts);
	io::BinaryContainer out;
	io::ModuleIO::getInstance()->saveModule(out, mod, insts);
	return out.toVector();
}
}

TEST(EditPropertyTest, EveryEditSequenceSavesReopensAndUndoesToTheStartByteForByte)
{
	SCOPED_TRACE(testing::Message() << "ORRIS_EDIT_SEED=" << SEED << " ORRIS_EDIT_COUNT=" << EDITS);
	auto config = makeConfiguration();
	OrrisComposer oc(config);
	EditRun run(oc, SEED);

	// First every kind of edit, with the history in use, to reach a rich module; then, from
	// that module, only edits the history undoes, so that undoing them all must give it back.
	const unsigned long mixed = EDITS / 3;
	std::vector<uint8_t> start;
	for (unsigned long i = 0; i < EDITS; ++i) {
		if (i == mixed) {
			// The history is cleared at the very point the image is taken; otherwise the undos at
			// the end would run past it into the mixed part.
			oc.clearCommandHistory();
			start = saved(oc);
		}
		std::string what;
		// Images for the stepwise check are taken only when it is on, as it needs two more saves
		// for each edit.
		const std::vector<uint8_t> before = STEPWISE && i >= mixed ? saved(oc) : std::vector<uint8_t>();
		try {
			// The coin is tossed only in the mixed part, where about half the edits are direct.
			what = i < mixed && run.coin() ? run.directEdit() : run.undoableEdit();
			const std::vector<uint8_t> after = STEPWISE && i >= mixed ? saved(oc) : std::vector<uint8_t>();
			// An edit that changed nothing may not be in the history: it is not undone here.
			if (STEPWISE && i >= mixed && after != before) {
				ASSERT_TRUE(oc.undo());
				ASSERT_EQ(difference(saved(oc), before), "") << "undo of edit " << i << " (" << what << ")";
				// The redo puts the module back where the edit left it. No draw is made in this
				// check, so a seed gives the same edits with it or without it.
				ASSERT_TRUE(oc.redo());
				ASSERT_EQ(difference(saved(oc), after), "") << "redo of edit " << i << " (" << what << ")";
			}
		}
		catch (const std::exception& e) {
			// Only the number is given, since the name is still empty when the edit itself throws.
			FAIL() << "edit " << i << " threw: " << e.what();
		}
		// Written once the edit has returned, so an edit that throws is not in the list.
		if (TRACE) std::fprintf(stderr, "%lu %s\n", i, what.c_str());
		if (i % REOPEN_EVERY == 0 || i + 1 == EDITS) {
			std::vector<uint8_t> image;
			try {
				image = saved(oc);
				ASSERT_EQ(difference(reopened(image), image), "") << "after edit " << i << " (" << what << ")";
			}
			catch (const std::exception& e) {
				FAIL() << "after edit " << i << " (" << what << "): " << e.what();
			}
		}
	}
	// An empty history undoes as a success, so as many undos as there were edits reach the start.
	for (unsigned long i = 0; i < EDITS; ++i) {
		ASSERT_TRUE(oc.undo()) << "undo " << i << " failed";
	}
	EXPECT_EQ(difference(saved(oc), start), "") << "undoing every edit did not give back the module";
}
