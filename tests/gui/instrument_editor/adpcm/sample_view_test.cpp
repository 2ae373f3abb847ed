/*
 * Checks the sample view in two layers. SampleView holds the state of zoom, cursor and drawing,
 * and is driven with plain numbers for pointer position, view size and sample count, so no widget
 * is needed. The layout function turns a sample and a scene into columns and points, which are
 * compared exactly, while the paint functions are checked by reading back single pixels. A drawing
 * stroke needs the cursor placed before each begin or continue call, since the stroke takes its
 * points from there.
 */
#include "gui/instrument_editor/adpcm/sample_view.h"

#include <QPixmap>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"

namespace
{
TEST(SampleViewTest, ZoomHalvesTheViewUntilTwoSamplesAndZoomOutRestoresItFromTheLength)
{
	SampleView view;
	view.fitToSampleCount(14);
	EXPECT_EQ(view.viewedSampleCount(), 14);
	// Zooming in halves the current count and rounds up: 14, 7, then 4 from 3.5, then 2.
	const int inCounts[] = { 7, 4, 2 };
	for (int i = 0; i < 3; ++i) {
		ASSERT_TRUE(view.zoomIn(14));
		EXPECT_EQ(view.viewedSampleCount(), inCounts[i]);
		// The factor after x is the zoom level plus one, so the first zoom in reads x2.
		EXPECT_EQ(view.detailText(14), QString("(0, 0), 14, x%1").arg(i + 2));
	}
	EXPECT_FALSE(view.zoomIn(14)) << "two samples is the closest view";
	EXPECT_EQ(view.zoom(), 3);
	// Zooming out starts from the full length and rounds down, so level 2 shows 14 / 4 = 3 here,
	// not the 4 seen on the way in.
	const int outCounts[] = { 3, 7, 14 };
	for (int count : outCounts) {
		ASSERT_TRUE(view.zoomOut(14));
		EXPECT_EQ(view.viewedSampleCount(), count);
	}
	EXPECT_FALSE(view.zoomOut(14));
	EXPECT_EQ(view.scrollMaximum(14), 0);
}

TEST(SampleViewTest, LoadingKeepsTheZoomLevelWhereTheNewLengthAllowsIt)
{
	struct Case
	{
		const char* name;
		int zoomIns;
		int newCount;
		int zoom;
		int viewed;
	} cases[] = {
		{ "unzoomed view shows everything", 0, 1000, 0, 1000 },
		{ "one level halves", 1, 1000, 1, 500 },
		{ "two levels", 2, 1000, 2, 250 },
		{ "too short for the level stops at two samples", 5, 8, 2, 2 },
		{ "two samples reset the zoom", 3, 2, 0, 2 },
		{ "three samples never show one", 3, 3, 1, 2 },
	};
	// Each case zooms on 4096 samples and then loads the new length. With five levels and 8
	// samples the view goes 8, 4, 2 and stops at level 2; with 3 samples, half is 1.5, rounded up
	// to 2, at level 1.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SampleView view;
		view.fitToSampleCount(4096);
		for (int i = 0; i < c.zoomIns; ++i) view.zoomIn(4096);
		view.fitToSampleCount(c.newCount);
		EXPECT_EQ(view.zoom(), c.zoom);
		EXPECT_EQ(view.viewedSampleCount(), c.viewed);
		// The last scroll position puts the end of the sample at the right edge, such as 1000 -
		// 250 = 750.
		EXPECT_EQ(view.scrollMaximum(c.newCount), c.newCount - c.viewed);
	}
}

TEST(SampleViewTest, CursorReadsTheSampleAndValueUnderThePointer)
{
	SampleView view;
	view.fitToSampleCount(1000);  // compressed: 1000 samples over 100 columns
	view.detectCursor(0, 0, 100, 200, 0, 1000);
	EXPECT_EQ(view.cursorSampleIndex(), 0);
	EXPECT_EQ(view.cursorSampleValue(), 32767);
	// Row 100 is the centre of 200 rows, so row 199 reads (100 - 199) * 32767 / 100, which is
	// -32439 once the fraction is dropped.
	view.detectCursor(99, 199, 100, 200, 0, 1000);
	EXPECT_EQ(view.cursorSampleIndex(), 999);
	EXPECT_EQ(view.cursorSampleValue(), -32439);
	view.detectCursor(500, 100, 100, 200, 0, 1000);
	EXPECT_EQ(view.cursorSampleIndex(), 999) << "a pointer past the edge reads the last column";
	EXPECT_EQ(view.cursorSampleValue(), 0);

	view.fitToSampleCount(10);  // expanded: 10 samples over 100 columns, 11.1 pixels apart
	// Sample 1 sits near column 11, so column 5 is still closer to sample 0 and column 6 is
	// already closer to sample 1. Row 300 would give -65534 before clamping.
	view.detectCursor(5, 300, 100, 200, 0, 10);
	EXPECT_EQ(view.cursorSampleIndex(), 0);
	EXPECT_EQ(view.cursorSampleValue(), -32768) << "values are clamped below the view";
	view.detectCursor(6, 0, 100, 200, 0, 10);
	EXPECT_EQ(view.cursorSampleIndex(), 1);
	view.detectCursor(99, 0, 100, 200, 0, 10);
	EXPECT_EQ(view.cursorSampleIndex(), 9);
	EXPECT_EQ(view.detailText(10), "(9, 32767), 10, x1");
}

TEST(SampleViewTest, DrawingJoinsThePreviousPointToTheCursorByAStraightLine)
{
	std::vector<int16_t> sample(20, 0);
	SampleView view;
	view.fitToSampleCount(20);
	// Sample k of the expanded view sits at column k * 19 / 19 in a 20-pixel view.
	auto pointAt = [&](int index, int value) {
		// Value v sits at row c - v * c / 32767 with c = 32767: the row is the value's distance from the top.
		view.detectCursor(index, 32767 - value, 20, 65534, 0, 20);
		// A failing ASSERT leaves only this lambda, and the test body carries on.
		ASSERT_EQ(view.cursorSampleIndex(), index);
		ASSERT_EQ(view.cursorSampleValue(), value);
	};
	EXPECT_FALSE(view.continueDraw(sample)) << "no button held";
	pointAt(10, 1000);
	ASSERT_TRUE(view.beginDraw(sample));
	EXPECT_EQ(sample[10], 1000);
	pointAt(14, 2000);
	ASSERT_TRUE(view.continueDraw(sample));
	// Four steps lead from 1000 to 2000, so each sample in between rises by 250.
	EXPECT_EQ(std::vector<int16_t>(sample.begin() + 10, sample.begin() + 15),
			  (std::vector<int16_t>{ 1000, 1250, 1500, 1750, 2000 }));

	std::fill(sample.begin(), sample.end(), 0);
	// The button is still held and the previous point is index 14. Its value is put back by hand
	// because drawing back to 10 is not expected to write it.
	sample[14] = 2000;
	pointAt(10, 1000);
	ASSERT_TRUE(view.continueDraw(sample));
	EXPECT_EQ(std::vector<int16_t>(sample.begin() + 10, sample.begin() + 15),
			  (std::vector<int16_t>{ 1000, 1250, 1500, 1750, 2000 }))
		<< "drawing back leaves the previous point as it was";
	view.endDraw();
	EXPECT_FALSE(view.isDrawing());

	pointAt(19, 500);
	ASSERT_TRUE(view.beginDraw(sample));
	// The previous point, index 19, now lies beyond the last valid index, 3.
	sample.resize(4);  // the sample shrank under a held button
	pointAt(2, 100);
	EXPECT_TRUE(view.continueDraw(sample)) << "indices are clamped to the new length";
	EXPECT_EQ(sample[2], 100);
}

// Grid and repeat keep their defaults; a test turns on the one it needs.
SampleViewScene scene(int width, int first, int viewed)
{
	SampleViewScene s;
	s.width = width;
	s.height = 100;
	s.first = first;
	s.viewedCount = viewed;
	return s;
}

TEST(SampleViewTest, GridAndRepeatLinesFollowTheViewMode)
{
	const std::vector<int16_t> sample(1000, 0);
	{
		SCOPED_TRACE("compressed view with grid interval 1: a line in every column");
		SampleViewScene s = scene(100, 0, 1000);
		s.grid = true;
		const auto fig = layoutSampleView(sample, s);
		EXPECT_EQ(fig.gridColumns.size(), 100u);
		EXPECT_EQ(fig.wave.size(), 100u);
	}
	{
		SCOPED_TRACE("expanded view with grid interval 1: a line at every sample");
		SampleViewScene s = scene(100, 0, 10);
		s.grid = true;
		const auto fig = layoutSampleView(sample, s);
		// Ten samples span columns 0 to 99, so sample k is at 99 * k / 9 = 11 * k.
		EXPECT_EQ(fig.gridColumns, (std::vector<int>{ 0, 11, 22, 33, 44, 55, 66, 77, 88, 99 }));
	}
	{
		SCOPED_TRACE("a repeat begin at the first sample in a compressed view shows no line");
		SampleViewScene s = scene(100, 64, 900);
		s.repeat = true;
		s.repeatBegin = 64;
		s.repeatEnd = 127;
		const auto fig = layoutSampleView(sample, s);
		EXPECT_TRUE(fig.repeatBeginColumns.empty());
		// Sample 127 is inside the 900 viewed from 64, so the end line does show.
		ASSERT_EQ(fig.repeatEndColumns.size(), 1u);
	}
	{
		SCOPED_TRACE("in an expanded view it is drawn at x = 0");
		SampleViewScene s = scene(100, 64, 10);
		s.repeat = true;
		s.repeatBegin = 64;
		s.repeatEnd = 127;
		const auto fig = layoutSampleView(sample, s);
		EXPECT_EQ(fig.repeatBeginColumns, (std::vector<int>{ 0 }));
		// The view covers samples 64 to 73, which leaves the end at 127 outside.
		EXPECT_TRUE(fig.repeatEndColumns.empty());
	}
	{
		SCOPED_TRACE("a view narrower than two pixels draws nothing");
		SampleViewScene s = scene(1, 0, 1000);
		s.grid = true;
		const auto fig = layoutSampleView(sample, s);
		EXPECT_TRUE(fig.gridColumns.empty());
		EXPECT_TRUE(fig.wave.empty());
	}
	{
		SCOPED_TRACE("a view count past the end is clamped to the sample");
		// Ten samples from index 3 run past the four there are; all four are expected, not just
		// the last one.
		const auto fig = layoutSampleView(std::vector<int16_t>(4, 0), scene(100, 3, 10));
		EXPECT_EQ(fig.wave.size(), 4u);
	}
}

TEST(SampleViewTest, WaveRowsPutFullScaleAtTheTopAndSilenceAtTheCentre)
{
	const std::vector<int16_t> sample{ 32767, 0, -32767, 0 };
	// With a height of 100 the centre is row 50, and a value v lies at 50 - v * 50 / 32767.
	const auto fig = layoutSampleView(sample, scene(4, 0, 4));
	ASSERT_EQ(fig.wave.size(), 4u);
	EXPECT_EQ(fig.wave[0], QPoint(0, 0));
	EXPECT_EQ(fig.wave[1], QPoint(1, 50));
	EXPECT_EQ(fig.wave[2], QPoint(2, 100));

	QPixmap pixmap(4, 100);
	ColorPalette palette;
	paintSampleView(pixmap, sample, scene(4, 0, 4), 0, palette);
	const QImage image = pixmap.toImage();
	EXPECT_EQ(image.pixelColor(0, 0), palette.sampleViewWave);
	// The wave climbs from row 100 to row 50 in the last column, so row 20 stays clear.
	EXPECT_EQ(image.pixelColor(3, 20), palette.sampleViewBackground);
}

TEST(SampleViewTest, MemoryBarShowsTheStoredBytesAndTheShownSample)
{
	ColorPalette palette;
	QPixmap bar(100, 4);
	// 64 of 256 KiB fills the first 25 of 100 columns. Column 55 is past that, so only the shown
	// sample can colour it.
	paintSampleMemoryBar(bar, 64 * 1024, 256 * 1024, 4096, 6144, palette);
	const QImage image = bar.toImage();
	EXPECT_NE(image.pixelColor(10, 2), palette.sampleMemoryBarBackground) << "the first quarter is stored";
	EXPECT_EQ(image.pixelColor(30, 2), palette.sampleMemoryBarBackground) << "beyond a quarter of the memory";
	EXPECT_EQ(image.pixelColor(80, 2), palette.sampleMemoryBarBackground);
	EXPECT_NE(image.pixelColor(55, 2), palette.sampleMemoryBarBackground) << "the shown sample at units 4096..6144";
	QPixmap empty(100, 4);
	paintSampleMemoryBar(empty, 0, 0, 0, 0, palette);
	EXPECT_EQ(empty.toImage().pixelColor(0, 0), palette.sampleMemoryBarBackground) << "no memory: nothing to draw";
}
}
