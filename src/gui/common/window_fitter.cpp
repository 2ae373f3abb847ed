#include "gui/common/window_fitter.h"

#include <vector>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include "gui/common/screen_fit.h"

namespace
{
// The frame the window system has put around a shown window; none before.
QMargins measuredFrame(const QWidget& window)
{
	const QRect frame = window.frameGeometry();
	const QRect client = window.geometry();
	return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
					frame.bottom() - client.bottom());
}

// The frame a window has or will get: before the window manager has framed it, the frame
// of another window of the program is the best guess.
QMargins frameMarginsOf(const QWidget& window)
{
	const QMargins own = measuredFrame(window);
	if (!own.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return own;
	for (const QWidget* w : QApplication::topLevelWidgets()) {
		if (w == &window || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
			continue;
		const QMargins other = measuredFrame(*w);
		if (!other.isNull()) return other;
	}
	return own;
}

// Set on a window shown before its frame was known: fitted once more when the frame comes.
constexpr char FIT_PENDING[] = "orrisFitPendingFrame";

// Puts the frame on the outer rectangle by placing the client area inside it. The client is
// placed, not the frame (move()): a window manager frames a new window around the client where
// it stands, whatever frame position the window asked for, so only the client's place puts a
// frame that is known or guessed where it belongs.
void place(QWidget& window, const QRect& outer, const QMargins& frame)
{
	QRect client = outer.marginsRemoved(frame);
	client.setSize(client.size().expandedTo(QSize(0, 0)));
	if (client != window.geometry()) window.setGeometry(client);
}

bool isPlacedWindow(const QWidget& w)
{
	if (!w.isWindow()) return false;
	switch (w.windowType()) {
	case Qt::Popup:
	case Qt::ToolTip:
	case Qt::SplashScreen:
	case Qt::Desktop:
		return false;  // menus and tips place themselves
	default:
		return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
	}
}
}

WindowFitter::WindowFitter(QObject* parent) : QObject(parent) {}

void WindowFitter::installOnApplication()
{
	static QPointer<WindowFitter> installed;
	if (installed || !qApp) return;
	installed = new WindowFitter(qApp);
	qApp->installEventFilter(installed);
}

QScreen* WindowFitter::screenOf(const QRect& rect)
{
	const QList<QScreen*> screens = QGuiApplication::screens();
	std::vector<QRect> areas;
	for (const QScreen* s : screens) areas.push_back(s->geometry());
	const int i = ScreenFit::screenOf(rect, areas);
	return i < 0 ? QGuiApplication::primaryScreen() : screens.at(i);
}

QRect WindowFitter::availableGeometryFor(const QRect& rect)
{
	const QScreen* screen = screenOf(rect);
	return screen ? screen->availableGeometry() : QRect();
}

void WindowFitter::fitToScreen(QWidget& window)
{
	const QRect available = availableGeometryFor(window.frameGeometry());
	if (!available.isValid()) return;
	const QMargins frame = frameMarginsOf(window);
	const QRect outer = ScreenFit::fit(window.geometry().marginsAdded(frame), available);
	// A fit is no place of the program's choosing: a dialog not placed yet still centres itself
	// on its parent as it shows, and is fitted again once it is framed.
	const bool placed = window.testAttribute(Qt::WA_Moved);
	place(window, outer, frame);
	window.setAttribute(Qt::WA_Moved, placed);
}

void WindowFitter::centreOn(QWidget& window, const QWidget& anchor)
{
	// A window not shown yet still has its form's size: let its layout settle it first.
	if (window.layout()) window.layout()->activate();
	const QRect anchorFrame = anchor.frameGeometry();
	const QRect available = availableGeometryFor(anchorFrame);
	const QMargins frame = frameMarginsOf(window);
	QRect outer = window.geometry().marginsAdded(frame);
	outer = available.isValid() ? ScreenFit::centreOn(outer, anchorFrame, available)
								: outer.translated(anchorFrame.center() - outer.center());
	place(window, outer, frame);
}

namespace
{
// Fits a window shown before its frame was known once the window manager has framed it: the
// title bar may now stand out. Where the frame is only guessed from the program's other
// windows, the guess is taken only when asked for.
void refitOnceFramed(QWidget& w, bool guessedFrameWillDo)
{
	if (!w.property(FIT_PENDING).toBool()) return;
	if ((guessedFrameWillDo ? frameMarginsOf(w) : measuredFrame(w)).isNull()) return;
	w.setProperty(FIT_PENDING, false);
	if (isPlacedWindow(w)) WindowFitter::fitToScreen(w);
}
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event)
{
	// Every event of the program passes here: the type test comes first.
	const QEvent::Type type = event->type();
	if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()) {
		auto* w = static_cast<QWidget*>(watched);
		if (!w->isWindow()) return false;
		if (type == QEvent::Show) {
			if (!isPlacedWindow(*w)) return false;
			fitToScreen(*w);
			const bool framed = !measuredFrame(*w).isNull() || w->windowFlags().testFlag(Qt::FramelessWindowHint);
			w->setProperty(FIT_PENDING, !framed);
		}
		else {
			refitOnceFramed(*w, false);
		}
	}
	else if (type == QEvent::Expose) {
		// A window manager that puts its frame around a window where it stands sends no move,
		// and Qt may learn that frame late or never: the window's first exposure, which comes
		// after the framing, fits it with the frame the other windows have where its own is
		// not known yet.
		if (auto* surface = qobject_cast<QWindow*>(watched)) {
			if (QWidget* w = QWidget::find(surface->winId()); w && w->isWindow()) refitOnceFramed(*w, true);
		}
	}
	return QObject::eventFilter(watched, event);
}
