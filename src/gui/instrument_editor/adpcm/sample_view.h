#pragma once

#include <cstdint>
#include <vector>
#include <QPoint>
#include <QString>

class QPixmap;
class ColorPalette;

// What the waveform view of the sample editor shows and how the pointer edits it: the zoom
// level, the span of samples in view, the cursor read-out and the line drawing of the two
// draw modes. It knows nothing of widgets; every index it writes is clamped to the sample.
class SampleView
{
public:
	int zoom() const { return zoom_; }
	int viewedSampleCount() const { return viewedSampleCount_; }
	int cursorSampleIndex() const { return cursorSampleIndex_; }
	int cursorSampleValue() const { return cursorSampleValue_; }
	int gridInterval() const { return gridInterval_; }
	void setGridInterval(int interval) { gridInterval_ = interval < 1 ? 1 : interval; }

	// After a load or a length change: keeps the zoom level where the new length allows it.
	void fitToSampleCount(int count);
	// False when nothing changed (already at the closest or the widest view).
	bool zoomIn(int count);
	bool zoomOut(int count);
	// Largest first sample in view: the view never passes the end.
	int scrollMaximum(int count) const;

	// The sample under a pointer position of a view of width x height pixels whose first
	// sample is `first`.
	void detectCursor(int x, int y, int width, int height, int first, int count);
	// "(index, value), sample count, xZoom"
	QString detailText(int count) const;

	// A button press: draws the cursor's point; false when there was nothing to draw.
	bool beginDraw(std::vector<int16_t>& sample);
	// A pointer move with the button held: joins the previous point to the cursor by a line.
	bool continueDraw(std::vector<int16_t>& sample);
	void endDraw() { prevDrawnSampleIndex_ = -1; }
	bool isDrawing() const { return prevDrawnSampleIndex_ != -1; }

private:
	int zoom_ = 0;
	int viewedSampleCount_ = 2;
	int gridInterval_ = 1;
	int cursorSampleIndex_ = 0;
	int cursorSampleValue_ = 0;
	int prevDrawnSampleIndex_ = -1;
	int prevDrawnSampleValue_ = -1;
};

// The lines of one picture of the view, in pixel columns, before they are painted.
struct SampleViewFigure
{
	std::vector<int> gridColumns;
	std::vector<int> repeatBeginColumns;
	std::vector<int> repeatEndColumns;
	std::vector<QPoint> wave;  // joined by straight segments
};

struct SampleViewScene
{
	int width = 0;
	int height = 0;
	int first = 0;  // the scroll position
	int viewedCount = 0;
	bool grid = false;
	int gridInterval = 1;
	bool repeat = false;
	int repeatBegin = 0;  // sample indices
	int repeatEnd = 0;
};

// Empty when the view is narrower than two pixels or shows fewer than two samples.
SampleViewFigure layoutSampleView(const std::vector<int16_t>& sample, const SampleViewScene& scene);

// drawMode 0 reads, 1 draws into the working copy, 2 draws straight into the stored sample.
void paintSampleView(QPixmap& pixmap, const std::vector<int16_t>& sample, const SampleViewScene& scene,
					 int drawMode, const ColorPalette& palette);

// The chip memory bar: the bytes the stored samples fill and, when placed, the shown sample.
void paintSampleMemoryBar(QPixmap& pixmap, size_t storedBytes, size_t limitBytes, size_t startAddress,
						  size_t stopAddress, const ColorPalette& palette);
