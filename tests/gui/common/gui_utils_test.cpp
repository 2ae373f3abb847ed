/*
 * Checks three helpers of the user interface: naming a track, carrying a list of visible tracks
 * from one song type to another, and reading a key sequence from stored text. The tests are plain
 * calls with literal results and share no state.
 */
#include "gui/common/gui_utils.h"

#include <gtest/gtest.h>

namespace
{
TEST(GuiUtilsTest, names_tracks_by_song_type_source_and_channel)
{
	struct Case
	{
		SongType type;
		SoundSource src;
		int ch;
		const char* name;
	};
	// In the expanded type, channel 2 is the first operator of FM3 and channels 6 to 8 are the
	// other three. An unknown song type, source or drum number gives an empty name.
	const Case cases[] = {
		{SongType::Standard, SoundSource::FM, 0, "FM1"},
		{SongType::Standard, SoundSource::FM, 2, "FM3"},
		{SongType::FM3chExpanded, SoundSource::FM, 2, "FM3-OP1"},
		{SongType::FM3chExpanded, SoundSource::FM, 5, "FM6"},
		{SongType::FM3chExpanded, SoundSource::FM, 6, "FM3-OP2"},
		{SongType::FM3chExpanded, SoundSource::FM, 8, "FM3-OP4"},
		{static_cast<SongType>(5), SoundSource::FM, 0, ""},
		{SongType::Standard, SoundSource::SSG, 0, "SSG1"},
		{SongType::Standard, SoundSource::RHYTHM, 0, "Bass drum"},
		{SongType::Standard, SoundSource::RHYTHM, 3, "Hi-hat"},
		{SongType::Standard, SoundSource::RHYTHM, 5, "Rim shot"},
		{SongType::Standard, SoundSource::RHYTHM, 6, ""},
		{SongType::FM3chExpanded, SoundSource::ADPCM, 0, "ADPCM"},
		{SongType::Standard, static_cast<SoundSource>(16), 0, ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(gui_utils::getTrackName(c.type, c.src, c.ch).toStdString(), c.name)
			<< static_cast<int>(c.type) << "/" << static_cast<int>(c.src) << "/" << c.ch;
}

TEST(GuiUtilsTest, renumbers_visible_tracks_between_song_types_in_order)
{
	using V = std::vector<int>;
	const auto toExp = [](V v) { return gui_utils::adaptVisibleTrackList(v, SongType::Standard, SongType::FM3chExpanded); };
	const auto toStd = [](V v) { return gui_utils::adaptVisibleTrackList(v, SongType::FM3chExpanded, SongType::Standard); };
	// Track 2 opens into the four operator tracks 2 to 5, so later tracks move up by three: 4
	// becomes 7.
	EXPECT_EQ(toExp({0, 2, 4}), (V{0, 2, 3, 4, 5, 7}));
	EXPECT_EQ(toStd({0, 2, 3, 4, 5, 7}), (V{0, 2, 4}));
	// One operator track is enough to keep FM3 visible.
	EXPECT_EQ(toStd({4}), (V{2}));
	// Tracks keep the order given, not sorted: 15 - 3 = 12 stays first.
	EXPECT_EQ(toStd({15, 3, 1}), (V{12, 2, 1}));
	EXPECT_EQ(toExp({}), V{});
	EXPECT_EQ(toStd({}), V{});
	EXPECT_EQ(gui_utils::adaptVisibleTrackList({3, 1}, SongType::Standard, SongType::Standard), (V{3, 1}));
}

TEST(GuiUtilsTest, reads_stored_key_texts)
{
	EXPECT_EQ(gui_utils::strToKeySeq("Ctrl+F7"), QKeySequence(Qt::CTRL | Qt::Key_F7));
	EXPECT_TRUE(gui_utils::strToKeySeq("").isEmpty());
	EXPECT_EQ(gui_utils::strToKeySeq("Return"), QKeySequence(Qt::Key_Return));
}
}
