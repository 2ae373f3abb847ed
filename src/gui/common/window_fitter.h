#pragma once

#include <QObject>
#include <QRect>

class QScreen;
class QWidget;

// Keeps every window of the program inside the screen it opens on: installed on the
// application, it fits each top-level window into its screen's available geometry as the
// window is shown, so a size saved on a larger screen or a form's default size never puts
// a title bar or a button out of reach.
class WindowFitter : public QObject
{
	Q_OBJECT

public:
	explicit WindowFitter(QObject* parent = nullptr);

	// Installs one fitter on the running application; later calls change nothing.
	static void installOnApplication();

	// The screen a window belongs to by its geometry, or the primary one.
	static QScreen* screenOf(const QRect& rect);
	// The available geometry of that screen (an invalid rectangle when there is no screen).
	static QRect availableGeometryFor(const QRect& rect);

	// Fits the window into the available geometry of its screen.
	static void fitToScreen(QWidget& window);
	// Centres the window on another one (its frame), kept inside the screen.
	static void centreOn(QWidget& window, const QWidget& anchor);

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
};
