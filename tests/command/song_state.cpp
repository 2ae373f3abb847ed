/*
 * Turns a song into plain values that can be compared, and uses them to test edits with their undo
 * and redo. runEditCase captures the song once prepared and again after the edit, undoes back to
 * the first capture, then redoes to the second. diffSongs returns text rather than a yes or no, so
 * a failed comparison against "" names the place.
 */
#include "song_state.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
bool isBlank(const Step& st)
{
	// -1 means unset. An effect column is blank only if its value is -1 and its ID is "--", so an
	// ID entered without a value still counts as content.
	if (st.getNoteNumber() != -1 || st.getInstrumentNumber() != -1 || st.getVolume() != -1) return false;
	for (int i = 0; i < Step::N_EFFECT; ++i) {
		if (st.getEffectValue(i) != -1) return false;
		const std::string& id = st.getEffectID(i);
		if (id.size() != 2 || id[0] != '-' || id[1] != '-') return false;
	}
	return true;
}
}

SongState captureSong(const Song& song)
{
	SongState s;
	for (size_t t = 0; t < song.getTrackCount(); ++t) {
		const Track& track = song.getTrack(static_cast<int>(t));
		std::vector<int> orders;
		for (size_t o = 0; o < track.getOrderSize(); ++o) orders.push_back(track.getOrderInfo(static_cast<int>(o)).pattern);
		s.orders.push_back(orders);
		std::vector<PatternState> patterns;
		for (size_t p = 0; p < Track::PATTERN_COUNT; ++p) {
			const Pattern& pattern = track.getPattern(static_cast<int>(p));
			PatternState ps{pattern.getUsedCount(), pattern.getRawSize(), pattern.getStorageSize(), {}};
			// Runs over the stored steps, not just those within the size, so content left past the
			// end of the pattern is compared too. The index is kept because skipped blanks leave
			// gaps.
			for (size_t i = 0; i < pattern.getStorageSize(); ++i) {
				const Step& st = pattern.getStep(static_cast<int>(i));
				if (!isBlank(st)) ps.steps.emplace_back(static_cast<int>(i), st);
			}
			patterns.push_back(ps);
		}
		s.patterns.push_back(patterns);
	}
	return s;
}

namespace
{
std::string stepText(const Step& s)
{
	std::ostringstream os;
	os << s.getNoteNumber() << ' ' << s.getInstrumentNumber() << ' ' << s.getVolume();
	for (int i = 0; i < Step::N_EFFECT; ++i) os << ' ' << s.getEffectID(i) << ':' << s.getEffectValue(i);
	return os.str();
}
}

std::string diffSongs(const SongState& a, const SongState& b)
{
	std::ostringstream os;
	if (a.orders.size() != b.orders.size()) return "track counts differ";
	for (size_t t = 0; t < a.orders.size(); ++t) {
		if (a.orders[t] != b.orders[t]) {
			os << "track " << t << ": order lists differ (" << a.orders[t].size() << " vs " << b.orders[t].size() << " rows)";
			return os.str();
		}
		for (size_t p = 0; p < a.patterns[t].size(); ++p) {
			const PatternState& x = a.patterns[t][p];
			const PatternState& y = b.patterns[t][p];
			os << "track " << t << " pattern " << p << ": ";
			// storage takes no part in the comparison, so a pattern that only gained blank steps
			// counts as equal.
			if (x.used != y.used) return os.str() + "use counts " + std::to_string(x.used) + " vs " + std::to_string(y.used);
			if (x.size != y.size) return os.str() + "sizes differ";
			for (size_t i = 0; i < std::max(x.steps.size(), y.steps.size()); ++i) {
				// The lists are matched by place: steps 3 and 5 against step 5 alone report "step
				// 3 ... vs step 5 ...".
				if (i >= x.steps.size() || i >= y.steps.size() || x.steps[i].first != y.steps[i].first
					|| x.steps[i].second != y.steps[i].second) {
					if (i < x.steps.size()) os << "step " << x.steps[i].first << " [" << stepText(x.steps[i].second) << "]";
					else os << "(none)";
					os << " vs ";
					if (i < y.steps.size()) os << "step " << y.steps[i].first << " [" << stepText(y.steps[i].second) << "]";
					else os << "(none)";
					return os.str();
				}
			}
			// Drops the prefix of this equal pattern, or the next message would begin with it.
			os.str("");
		}
	}
	return "";
}

std::shared_ptr<Module> makeTestModule(int orderRows)
{
	auto mod = std::make_shared<Module>();
	Song& song = mod->getSong(0);
	for (int i = 1; i < orderRows; ++i) song.insertOrderBelow(i - 1);
	return mod;
}

Step& stepAt(Module& mod, int track, int order, int step)
{
	return mod.getSong(0).getTrack(track).getPatternFromOrderNumber(order).getStep(step);
}

void runEditCase(const EditCase& c, int orderRows)
{
	SCOPED_TRACE(c.name);
	auto mod = makeTestModule(orderRows);
	if (c.prepare) c.prepare(*mod);
	// Taken after prepare, so undo must lead back to the prepared song and not to an empty one.
	const SongState before = captureSong(mod->getSong(0));
	CommandManager cm;
	c.edit(cm, mod);
	if (c.check) c.check(*mod);
	const SongState after = captureSong(mod->getSong(0));
	for (int i = 0; i < c.entries; ++i) ASSERT_TRUE(cm.undo()) << "undo " << i;
	// With the undo calls above, this makes c.entries exact: too few entries fail the ASSERT, too
	// many fail here.
	EXPECT_FALSE(cm.canUndo()) << "more history entries than expected";
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), before)) << "after undo";
	for (int i = 0; i < c.entries; ++i) ASSERT_TRUE(cm.redo()) << "redo " << i;
	EXPECT_EQ("", diffSongs(captureSong(mod->getSong(0)), after)) << "after redo";
	if (c.check) c.check(*mod);
}
