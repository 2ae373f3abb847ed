#pragma once

#include <QString>

class QWidget;

namespace gui_test
{
// Where the pictures go: <build>/screenshots, or the folder ORRIS_SCREENSHOT_DIR names, so
// that a run under other fonts keeps its own pictures beside the first run's. Made if missing.
QString screenshotDir();

// Shows the widget as a top-level window, lets it lay out and paint, and
// writes what it shows to <screenshotDir>/<name>.png. Returns the path.
// Fails the current test when the picture cannot be taken or written.
QString saveScreenshot(QWidget& widget, const QString& name);

// Processes events for the given time so that queued work and paints finish.
void settle(int milliseconds = 50);
}
