/*
 * Checks the arithmetic that places windows on screens, using plain rectangles, so no window or
 * real display is needed. fit moves a rectangle into an available area and shrinks it only where
 * it is too large, centreOn places one over an anchor within the same limits, and screenOf picks
 * the index of the screen a rectangle belongs to.
 */
#include "gui/common/screen_fit.h"

#include <ostream>
#include <sstream>
#include <string>
#include <gtest/gtest.h>

// Readable rectangles in test messages.
void PrintTo(const QRect& r, std::ostream* os)
{
	*os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace
{
// Gives failure messages the same form as PrintTo, which stays outside this namespace because
// GoogleTest looks it up beside QRect.
std::string text(const QRect& r)
{
	std::ostringstream os;
	PrintTo(r, &os);
	return os.str();
}

const QRect SMALL(0, 0, 1280, 720);
// A screen right of a 1920 wide one, with a 40 px panel at its top.
const QRect SECOND(1920, 40, 1280, 680);

TEST(ScreenFitTest, fits_a_window_into_the_available_area_moving_and_shrinking_it_the_least)
{
	struct Case
	{
		const char* name;
		QRect rect;
		QRect available;
		QRect expected;
	};
	// Position and size are handled per axis. At 1000,600 a 400 x 300 window moves to 1280 - 400 =
	// 880 and 720 - 300 = 420 and keeps its size; one 780 high at y -30 goes to the top and loses
	// 60 px.
	const Case cases[] = {
		{"inside_stays_as_it_is", {100, 50, 640, 480}, SMALL, {100, 50, 640, 480}},
		{"filling_the_screen_exactly_stays", {0, 0, 1280, 720}, SMALL, {0, 0, 1280, 720}},
		{"first_start_centred_above_the_top_moves_down", {64, -30, 1152, 780}, SMALL, {64, 0, 1152, 720}},
		{"a_size_saved_at_1920x1080_shrinks", {0, 0, 1920, 1080}, SMALL, {0, 0, 1280, 720}},
		{"past_the_right_and_bottom_moves_back", {1000, 600, 400, 300}, SMALL, {880, 420, 400, 300}},
		{"left_of_the_screen_moves_right", {-500, 10, 300, 200}, SMALL, {0, 10, 300, 200}},
		{"a_dialog_taller_than_the_screen_shrinks_to_its_height", {300, 0, 570, 750}, SMALL, {300, 0, 570, 720}},
		{"on_a_second_screen_below_its_panel", {2000, 0, 600, 400}, SECOND, {2000, 40, 600, 400}},
		{"larger_than_the_second_screen", {1900, 0, 1920, 1080}, SECOND, {1920, 40, 1280, 680}},
		{"no_screen_changes_nothing", {-5, -5, 10, 10}, QRect(), {-5, -5, 10, 10}},
	};
	for (const Case& c : cases) {
		const QRect got = ScreenFit::fit(c.rect, c.available);
		EXPECT_EQ(got, c.expected) << c.name << ": got " << text(got) << ", expected " << text(c.expected);
		// The default QRect stands for no screen and is not valid, so there is no area to be
		// inside of.
		if (c.available.isValid()) { EXPECT_TRUE(ScreenFit::isInside(got, c.available)) << c.name; }
	}
}

TEST(ScreenFitTest, centres_on_the_anchor_and_stays_inside)
{
	// A 300 x 320 tool window over a main window that fills the screen, and over one near a corner.
	EXPECT_EQ(ScreenFit::centreOn(QRect(0, 0, 300, 320), QRect(0, 0, 1280, 720), SMALL), QRect(490, 200, 300, 320));
	// The anchor's centre is 1200,650, which would put the window at 1050,490. Its right and
	// bottom edges would then leave the screen, so it is pulled back to 980,400.
	EXPECT_EQ(ScreenFit::centreOn(QRect(0, 0, 300, 320), QRect(1100, 600, 200, 100), SMALL),
			  QRect(980, 400, 300, 320));
}

TEST(ScreenFitTest, finds_the_screen_a_rectangle_belongs_to)
{
	// The screens meet at x = 1920, so a rectangle from 1800 to 2600 has 120 px on the first and
	// 680 on the second.
	const std::vector<QRect> screens = { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720) };
	EXPECT_EQ(ScreenFit::screenOf(QRect(100, 100, 300, 300), screens), 0);
	// Mostly on the second screen.
	EXPECT_EQ(ScreenFit::screenOf(QRect(1800, 100, 800, 300), screens), 1);
	// Off every screen: the nearest.
	EXPECT_EQ(ScreenFit::screenOf(QRect(4000, 100, 100, 100), screens), 1);
	EXPECT_EQ(ScreenFit::screenOf(QRect(-3000, -3000, 100, 100), screens), 0);
	// With no screens the result is -1, which must not be used as an index.
	EXPECT_EQ(ScreenFit::screenOf(QRect(0, 0, 10, 10), {}), -1);
}
}
