/*
 * Checks a song as a whole: the tracks each type lays out, the conversion between the two layouts,
 * and edits that must reach the tracks alike. The cases build a song, change it through its own
 * methods or through the Track, Pattern and Step references it hands out, and read the result back
 * along the same path. STANDARD and EXPANDED are the expected layouts, and the literal track
 * numbers in the cases are positions in them. A type change moves those positions, so the same
 * music may have to be looked up under another number afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/song.h"

namespace
{
constexpr SoundSource FM = SoundSource::FM, SSG = SoundSource::SSG, RHYTHM = SoundSource::RHYTHM,
					  ADPCM = SoundSource::ADPCM;

// The number of a track is the list's size before the push, so entries count 0, 1, 2 in the order
// written. Inserting an entry in a layout therefore renumbers those behind it.
std::vector<TrackAttribute> numbered(const std::vector<std::pair<SoundSource, int>>& layout)
{
	std::vector<TrackAttribute> attribs;
	for (const auto& [source, channel] : layout) attribs.push_back({static_cast<int>(attribs.size()), source, channel});
	return attribs;
}

// Sixteen tracks: FM 0-5, SSG 6-8, RHYTHM 9-14 and ADPCM 15.
const std::vector<TrackAttribute> STANDARD = numbered({
	{FM, 0}, {FM, 1}, {FM, 2}, {FM, 3}, {FM, 4}, {FM, 5}, {SSG, 0}, {SSG, 1}, {SSG, 2},
	{RHYTHM, 0}, {RHYTHM, 1}, {RHYTHM, 2}, {RHYTHM, 3}, {RHYTHM, 4}, {RHYTHM, 5}, {ADPCM, 0},
});

// Nineteen tracks. FM channels 6, 7 and 8 follow channel 2 directly, so tracks 2-5 are the group
// that a type change fills from track 2 or folds back into it. What comes after moves up by three:
// FM channel 3 is track 3 in STANDARD but 6 here, and ADPCM goes from 15 to 18.
const std::vector<TrackAttribute> EXPANDED = numbered({
	{FM, 0}, {FM, 1}, {FM, 2}, {FM, 6}, {FM, 7}, {FM, 8}, {FM, 3}, {FM, 4}, {FM, 5},
	{SSG, 0}, {SSG, 1}, {SSG, 2},
	{RHYTHM, 0}, {RHYTHM, 1}, {RHYTHM, 2}, {RHYTHM, 3}, {RHYTHM, 4}, {RHYTHM, 5}, {ADPCM, 0},
});

Song makeSong(SongType type, size_t patternSize = 64)
{
	return Song(0, type, "", true, 150, 0, 6, patternSize);
}

TEST(SongTest, NewSongLayoutPerType)
{
	struct Case
	{
		const char* name;
		SongType type;
		const std::vector<TrackAttribute>* attribs;
	};
	const Case cases[] = {
		{"standard", SongType::Standard, &STANDARD},
		{"FM3ch expanded", SongType::FM3chExpanded, &EXPANDED},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The numeric arguments all differ, so a getter that returned a neighbouring field would
		// fail.
		const Song song(4, c.type, "t", false, 120, 2, 3, 32);
		EXPECT_EQ(song.getTrackAttributes(), *c.attribs);
		EXPECT_EQ(song.getStyle(), (SongStyle{c.type, *c.attribs}));
		EXPECT_EQ(song.getNumber(), 4);
		EXPECT_EQ(song.getTitle(), "t");
		EXPECT_FALSE(song.isUsedTempo());
		EXPECT_EQ(song.getTempo(), 120);
		EXPECT_EQ(song.getGroove(), 2);
		EXPECT_EQ(song.getSpeed(), 3);
		EXPECT_EQ(song.getDefaultPatternSize(), 32u);
		// Pattern 7 is in no order row and the track is the last one, so the default size has to
		// reach unused patterns at the end of the layout too.
		EXPECT_EQ(song.getTrack(static_cast<int>(c.attribs->size()) - 1).getPattern(7).getRawSize(), 32u);
		EXPECT_EQ(song.getOrderSize(), 1u);
		EXPECT_EQ(song.getBookmarkSize(), 0u);
		ASSERT_EQ(song.getKeySignatureSize(), 1u);
		EXPECT_EQ(song.getKeySignature(0), (KeySignature{KeySignature::Type(6), 0, 0}));
	}
}

TEST(SongTest, InvalidTypeIsRejected)
{
	// The try block lets the message be compared as well as the type. FAIL is reached only if the
	// constructor returns, and it leaves the test at once.
	try {
		Song(0, static_cast<SongType>(2), "", true, 150, 0, 6, 64);
		FAIL() << "no exception";
	}
	catch (const std::invalid_argument& e) {
		EXPECT_STREQ(e.what(), "Invalid SongType.");
	}
	Song song = makeSong(SongType::Standard);
	EXPECT_THROW(song.changeType(static_cast<SongType>(-1)), std::invalid_argument);
	// A rejected change must leave the old type and tracks in place.
	EXPECT_EQ(song.getType(), SongType::Standard);
	EXPECT_EQ(song.getTrackAttributes(), STANDARD);
}

// Gives a track of a two-row song recognisable music: an order list and a marked pattern.
void writeMusic(Track& t, int marker)
{
	// Row 1 must exist already, since registering to a missing row throws. Callers insert an order
	// below row 0 first.
	t.registerPatternToOrder(1, 5);
	t.getPattern(5).getStep(3).setNoteNumber(marker);
	t.getPattern(5).getStep(3).setInstrumentNumber(marker);
	t.setEffectDisplayWidth(2);
}

// Counterpart of writeMusic with the same marker. The used count of 1 shows that order list and
// counts were carried over together. A failed ASSERT leaves this helper but not the calling test.
void expectMusic(const Track& t, int marker)
{
	ASSERT_EQ(t.getOrderSize(), 2u);
	EXPECT_EQ(t.getOrderInfo(1).pattern, 5);
	EXPECT_EQ(t.getPattern(5).getStep(3).getNoteNumber(), marker);
	EXPECT_EQ(t.getPattern(5).getUsedCount(), 1);
	EXPECT_EQ(t.getEffectDisplayWidth(), 2u);
}

TEST(SongTest, ChangeTypeCopiesFm3IntoOperatorTracksAndBack)
{
	// Going out, track 2 is copied to tracks 2-5, and the note on track 6 turns up on track 9.
	// Coming back, track 2 supplies FM 3 again, so the 41 written to track 4 must not appear
	// there.
	Song song = makeSong(SongType::Standard);
	song.insertOrderBelow(0);
	writeMusic(song.getTrack(2), 40);
	song.getTrack(6).getPattern(9).getStep(0).setNoteNumber(66);  // SSG 1

	song.changeType(SongType::FM3chExpanded);
	EXPECT_EQ(song.getType(), SongType::FM3chExpanded);
	EXPECT_EQ(song.getTrackAttributes(), EXPANDED);
	for (int k : {2, 3, 4, 5}) {
		SCOPED_TRACE("track " + std::to_string(k));
		expectMusic(song.getTrack(k), 40);
	}
	EXPECT_EQ(song.getTrack(9).getPattern(9).getStep(0).getNoteNumber(), 66);

	// The copies are independent.
	song.getTrack(4).getPattern(5).getStep(3).setNoteNumber(41);
	EXPECT_EQ(song.getTrack(2).getPattern(5).getStep(3).getNoteNumber(), 40);

	song.changeType(SongType::Standard);
	EXPECT_EQ(song.getType(), SongType::Standard);
	EXPECT_EQ(song.getTrackAttributes(), STANDARD);
	expectMusic(song.getTrack(2), 40);
	EXPECT_EQ(song.getTrack(6).getPattern(9).getStep(0).getNoteNumber(), 66);
	EXPECT_EQ(song.getOrderSize(), 2u);
}

// The way back to the standard layout removes the operator tracks 2-4 of FM 3; the ones the
// user wrote into are named, the untouched ones are not.
TEST(SongTest, TracksLosingWorkOnTheWayBackToStandard)
{
	struct Case
	{
		const char* name;
		std::function<void(Song&)> edit;  // on an expanded song of three order rows
		std::vector<int> losing;          // track numbers
	};
	// A track is listed if one of its patterns holds an event, whether or not a row plays that
	// pattern. Tracks 3, 4 and 5 are the candidates, because track 2 and those from 6 on survive
	// the change.
	const Case cases[] = {
		{"untouched", [](Song&) {}, {}},
		{"notes_only_in_fm3_op1_and_fm4", [](Song& s) {
			 // Track 2 stays and track 6 becomes standard track 3, so neither note is lost.
			 s.getTrack(2).getPattern(0).getStep(0).setNoteNumber(40);
			 s.getTrack(6).getPattern(1).getStep(5).setNoteNumber(41);
		 }, {}},
		{"notes_in_op2_and_op3", [](Song& s) {
			 s.getTrack(3).getPattern(0).getStep(0).setNoteNumber(40);
			 s.getTrack(4).getPattern(2).getStep(63).setNoteNumber(Step::NOTE_KEY_OFF);
		 }, {3, 4}},
		{"only_an_effect_in_op4", [](Song& s) { s.getTrack(5).getPattern(0).getStep(7).setEffectID(2, "0A"); }, {5}},
		{"a_volume_in_a_pattern_no_row_plays", [](Song& s) { s.getTrack(4).getPattern(200).getStep(0).setVolume(9); }, {4}},
		{"a_step_past_the_pattern_size", [](Song& s) {
			 // Written while patterns have 64 steps. After the shrink to 32, step 60 lies past the
			 // end but still counts as work.
			 s.getTrack(3).getPattern(0).getStep(60).setInstrumentNumber(1);
			 s.setDefaultPatternSize(32);
		 }, {3}},
		// Order lists over blank patterns carry no music, however they were made.
		{"an_order_entry_typed_over_a_blank_pattern", [](Song& s) { s.getTrack(5).registerPatternToOrder(0, 7); }, {}},
		{"a_blank_pattern_played_twice", [](Song& s) { s.getTrack(3).registerPatternToOrder(2, 0); }, {}},
		{"an_order_duplicated_on_every_track", [](Song& s) {
			 // Rows holding patterns 0, 1, 2 become 0, 0, 1, 2 once the new row is pointed at row
			 // 0's pattern.
			 s.insertOrderBelow(0);
			 for (size_t t = 0; t < s.getTrackCount(); ++t) {
				 Track& track = s.getTrack(static_cast<int>(t));
				 track.registerPatternToOrder(1, track.getOrderInfo(0).pattern);
			 }
		 }, {}},
		{"notes_in_op2_and_op3_and_orders_typed_in_op4", [](Song& s) {
			 s.getTrack(3).getPattern(1).getStep(0).setNoteNumber(40);
			 s.getTrack(4).getPattern(2).getStep(0).setNoteNumber(41);
			 // Puts patterns 9, 8 and 7 in the three rows. They are blank, so track 5 stays off
			 // the list.
			 for (int o = 0; o < 3; ++o) s.getTrack(5).registerPatternToOrder(o, 9 - o);
		 }, {3, 4}},
		{"rows_deleted_and_inserted_on_every_track", [](Song& s) {
			 s.deleteOrder(0);
			 s.insertOrderBelow(0);
			 s.swapOrder(0, 2);
		 }, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Song song = makeSong(SongType::FM3chExpanded);
		// The rows now hold patterns 0, 1 and 2 on each track, which makes 7 and 200 in the cases
		// unused patterns.
		song.insertOrderBelow(0);
		song.insertOrderBelow(1);
		c.edit(song);
		std::vector<int> losing;
		for (const TrackAttribute& a : song.getTracksLosingWorkOnTypeChange(SongType::Standard)) {
			// The result describes the layout before the change. For a number outside it, at()
			// throws instead of reading past the end.
			EXPECT_EQ(a, EXPANDED.at(static_cast<size_t>(a.number)));
			losing.push_back(a.number);
		}
		EXPECT_EQ(losing, c.losing);
		EXPECT_TRUE(song.getTracksLosingWorkOnTypeChange(SongType::FM3chExpanded).empty()) << "no change, no loss";
	}
	// The way out to the expanded layout removes nothing.
	Song standard = makeSong(SongType::Standard);
	standard.insertOrderBelow(0);
	// Track 3 would be lost in the expanded layout, but here it is an ordinary FM channel, so
	// music on it must not be reported.
	writeMusic(standard.getTrack(3), 40);
	EXPECT_TRUE(standard.getTracksLosingWorkOnTypeChange(SongType::FM3chExpanded).empty());
	EXPECT_THROW(standard.getTracksLosingWorkOnTypeChange(static_cast<SongType>(7)), std::invalid_argument);
}

TEST(SongTest, ChangeToSameTypeChangesNothing)
{
	Song song = makeSong(SongType::FM3chExpanded);
	// Track 4 is one that a real conversion fills from track 2, so a surviving volume shows that
	// no copy was made.
	song.getTrack(4).getPattern(0).getStep(0).setVolume(3);
	song.changeType(SongType::FM3chExpanded);
	EXPECT_EQ(song.getTrackAttributes(), EXPANDED);
	EXPECT_EQ(song.getTrack(4).getPattern(0).getStep(0).getVolume(), 3);
}

TEST(SongTest, BackToStandardKeepsFm3VisibleIfAnyOperatorWas)
{
	struct Case
	{
		const char* name;
		bool visible[4];  // tracks 2-5
		bool want;
	};
	// The four flags combine as a logical or: one visible track among 2-5 is enough, and four
	// hidden ones give a hidden track 2.
	const Case cases[] = {
		{"only operator 3 visible", {false, false, true, false}, true},
		{"all hidden", {false, false, false, false}, false},
		{"only operator 1 visible", {true, false, false, false}, true},
		{"hidden operator 1, visible operator 4", {false, false, false, true}, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Song song = makeSong(SongType::FM3chExpanded);
		for (int k = 0; k < 4; ++k) song.getTrack(2 + k).setVisibility(c.visible[k]);
		song.getTrack(6).setVisibility(false);  // FM 4 keeps its own flag
		song.changeType(SongType::Standard);
		EXPECT_EQ(song.getTrack(2).isVisible(), c.want);
		// Standard track 3 is the former track 6, so the hidden flag came along with the
		// renumbering.
		EXPECT_FALSE(song.getTrack(3).isVisible());
	}
}

TEST(SongTest, OrderInsertionStopsAt256Rows)
{
	Song song = makeSong(SongType::Standard, 1);
	// One row plus 254 inserts gives 255, one short of the limit. Row i is the last row at each
	// insert.
	for (int i = 0; i < 254; ++i) song.insertOrderBelow(i);
	ASSERT_EQ(song.getOrderSize(), 255u);
	EXPECT_TRUE(song.canAddNewOrder());

	song.insertOrderBelow(0);
	EXPECT_EQ(song.getOrderSize(), 256u);
	EXPECT_FALSE(song.canAddNewOrder());
	for (int t = 0; t < 16; ++t) ASSERT_EQ(song.getTrack(t).getOrderSize(), 256u) << "track " << t;

	// At the limit an insert does nothing and does not throw. Row 255 exists, so the second call
	// is refused for the limit and not for a bad row.
	song.insertOrderBelow(0);
	song.insertOrderBelow(255);
	EXPECT_EQ(song.getOrderSize(), 256u);
	for (int t = 0; t < 16; ++t) ASSERT_EQ(song.getTrack(t).getOrderSize(), 256u) << "track " << t;
}

TEST(SongTest, OrderEditsApplyToEveryTrack)
{
	Song song = makeSong(SongType::Standard);
	song.getTrack(7).getPattern(1).getStep(0).setNoteNumber(1);  // track 7 must skip pattern 1
	song.insertOrderBelow(0);
	const auto data = song.getOrderData(1);
	ASSERT_EQ(data.size(), 16u);
	for (int t = 0; t < 16; ++t) {
		SCOPED_TRACE("track " + std::to_string(t));
		EXPECT_EQ(data[static_cast<size_t>(t)].trackAttribute, STANDARD[static_cast<size_t>(t)]);
		EXPECT_EQ(data[static_cast<size_t>(t)].order, 1);
		// Track 7 takes pattern 2 because its pattern 1 has an event, even though no row plays it.
		EXPECT_EQ(data[static_cast<size_t>(t)].pattern, t == 7 ? 2 : 1);
	}

	// Track 7 goes from 0, 2 to 2, 0. Deleting row 0 then leaves 0 and brings the used count of
	// pattern 2 back to zero.
	song.swapOrder(0, 1);
	EXPECT_EQ(song.getOrderData(0)[7].pattern, 2);
	song.deleteOrder(0);
	EXPECT_EQ(song.getOrderSize(), 1u);
	EXPECT_EQ(song.getOrderData(0)[7].pattern, 0);
	EXPECT_EQ(song.getTrack(7).getPattern(2).getUsedCount(), 0);

	// Just row 0 is left here. The sizes checked at the end show that no track was changed before
	// the throw.
	EXPECT_THROW(song.getOrderData(1), std::out_of_range);
	EXPECT_THROW(song.swapOrder(0, 3), std::out_of_range);
	EXPECT_THROW(song.deleteOrder(2), std::out_of_range);
	EXPECT_THROW(song.insertOrderBelow(4), std::out_of_range);
	for (int t = 0; t < 16; ++t) ASSERT_EQ(song.getTrack(t).getOrderSize(), 1u) << "track " << t;
}

TEST(SongTest, PatternSizeOfAnOrderIsTheShortestTrack)
{
	Song song = makeSong(SongType::Standard);
	Step& s = song.getTrack(11).getPatternFromOrderNumber(0).getStep(9);
	// This effect ends the pattern at step 9, so the track counts 10 steps against 64 on the
	// others.
	s.setEffectID(0, "0D");
	s.setEffectValue(0, 0);
	EXPECT_EQ(song.getPatternSizeFromOrderNumber(0), 10u);
	// A missing row gives 0 here, where getOrderData throws.
	EXPECT_EQ(song.getPatternSizeFromOrderNumber(1), 0u);
	song.setDefaultPatternSize(8);
	// The new size of 8 is shorter than the 10 steps set by the effect, so it decides.
	EXPECT_EQ(song.getPatternSizeFromOrderNumber(0), 8u);
	EXPECT_EQ(song.getTrack(15).getPattern(200).getRawSize(), 8u);
	EXPECT_EQ(song.getDefaultPatternSize(), 8u);
}

TEST(SongTest, SwapTracksExchangesMusicNotAttributes)
{
	Song song = makeSong(SongType::Standard);
	song.insertOrderBelow(0);
	writeMusic(song.getTrack(0), 20);
	song.getTrack(6).getPattern(0).getStep(0).setNoteNumber(70);
	song.getTrack(6).setVisibility(false);

	song.swapTracks(0, 6);
	EXPECT_EQ(song.getTrackAttributes(), STANDARD);
	// Order list, patterns, effect width and visibility change places, while number, source and
	// channel stay.
	expectMusic(song.getTrack(6), 20);
	EXPECT_TRUE(song.getTrack(6).isVisible());
	EXPECT_EQ(song.getTrack(0).getPattern(0).getStep(0).getNoteNumber(), 70);
	EXPECT_FALSE(song.getTrack(0).isVisible());
	EXPECT_EQ(song.getTrack(0).getOrderInfo(1).pattern, 1);

	song.swapTracks(3, 3);
	EXPECT_EQ(song.getTrackAttributes(), STANDARD);
}

TEST(SongTest, SwapTracksWithUnknownNumberThrows)
{
	// Each pair has one valid number, so both positions are checked. 16 is the first number past
	// the standard layout.
	const int bad[][2] = {{0, 40}, {-1, 2}, {16, 0}};
	for (const auto& pair : bad) {
		SCOPED_TRACE(std::to_string(pair[0]) + " <-> " + std::to_string(pair[1]));
		Song song = makeSong(SongType::Standard);
		song.getTrack(0).getPattern(0).getStep(0).setNoteNumber(12);
		try {
			song.swapTracks(pair[0], pair[1]);
			FAIL() << "no exception";
		}
		catch (const std::invalid_argument& e) {
			EXPECT_STREQ(e.what(), "Invalid track number");
		}
		EXPECT_EQ(song.getTrack(0).getPattern(0).getStep(0).getNoteNumber(), 12);
	}
}

TEST(SongTest, TransposeAndInstrumentsCoverEveryTrack)
{
	Song song = makeSong(SongType::FM3chExpanded);
	struct Cell
	{
		int track;
		int pattern;
		int note;
		int instrument;
		int want;
	};
	// With -12 and instrument 3 excluded, 30 becomes 18, 5 would become -7 and stops at 0, and 50
	// stays. A key off is no pitch and is left alone.
	const Cell cells[] = {
		{0, 0, 30, 1, 18},
		{5, 200, 5, 2, 0},    // clamped, unused pattern too
		{18, 7, 50, 3, 50},   // excluded instrument
		{12, 0, Step::NOTE_KEY_OFF, 4, Step::NOTE_KEY_OFF},
	};
	for (const auto& c : cells) {
		Step& s = song.getTrack(c.track).getPattern(c.pattern).getStep(1);
		s.setNoteNumber(c.note);
		s.setInstrumentNumber(c.instrument);
	}
	song.transpose(-12, {3});
	for (const auto& c : cells) {
		SCOPED_TRACE("track " + std::to_string(c.track));
		EXPECT_EQ(song.getTrack(c.track).getPattern(c.pattern).getStep(1).getNoteNumber(), c.want);
	}
	EXPECT_EQ(song.getRegisteredInstruments(), (std::set<int>{1, 2, 3, 4}));

	// The map runs from old to new number, so 2 becomes 1 and leaves the set.
	song.replaceDuplicateInstrumentsInPatterns({{2, 1}});
	EXPECT_EQ(song.getRegisteredInstruments(), (std::set<int>{1, 3, 4}));
	// Instrument 3 stands in pattern 7, which no row plays, so clearing removes it.
	song.clearUnusedPatterns();
	EXPECT_EQ(song.getRegisteredInstruments(), (std::set<int>{1, 4}));
}

TEST(SongTest, TrackAccessOutOfRangeThrows)
{
	Song song = makeSong(SongType::Standard);
	EXPECT_THROW(song.getTrack(16), std::out_of_range);
	EXPECT_THROW(song.getTrack(-1), std::out_of_range);
	Song expanded = makeSong(SongType::FM3chExpanded);
	EXPECT_NO_THROW(expanded.getTrack(18));
}
}
