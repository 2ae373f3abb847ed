/*
 * Drives the macro graphs as a user would, by sending hover, mouse and text-line input to child
 * widgets found by object name. A test first calls show, so that the graph has its size and
 * palette, then takes a point from cell, loopStrip or releaseStrip and passes it with panel to
 * hover or click. Those points come from the editor's own geometry, which Exposed makes public.
 * Recorder turns the resulting signals into strings that can be compared in order.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <QApplication>
#include <QHoverEvent>
#include <QLineEdit>
#include <QTest>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"

namespace macro_rig
{
// Opens the geometry of a graph to the tests.
template <typename Editor>
class Exposed : public Editor
{
public:
	using Editor::columnWidth;
	using Editor::columnX;
	using Editor::rowHeight;
	using Editor::rowTop;
	using Editor::visibleRowCount;
	using Editor::fieldHeight_;
	using Editor::fontHeight_;
	using Editor::labelWidth_;
	using Editor::upperRow_;
};

// Every signal of a graph as one line of text, in order.
struct Recorder
{
	std::vector<std::string> events;

	// The lambdas capture this and are tied to no receiver object, so the recorder must stay at
	// its address for as long as the editor can emit. A loop over columns 1 to 3 with count 2 is
	// stored as "loopAdded 1..3x2".
	void attach(VisualizedInstrumentMacroEditor& e)
	{
		using E = VisualizedInstrumentMacroEditor;
		QObject::connect(&e, &E::sequenceDataChanged, [this](int r, int c) { add("changed " + n(r) + " " + n(c)); });
		QObject::connect(&e, &E::sequenceDataAdded, [this](int r, int c) { add("added " + n(r) + " " + n(c)); });
		QObject::connect(&e, &E::sequenceDataRemoved, [this] { add("removed"); });
		QObject::connect(&e, &E::loopCleared, [this] { add("loopCleared"); });
		QObject::connect(&e, &E::loopAdded, [this](InstrumentSequenceLoop l) { add("loopAdded " + loop(l)); });
		QObject::connect(&e, &E::loopRemoved, [this](int b, int en) { add("loopRemoved " + n(b) + " " + n(en)); });
		QObject::connect(&e, &E::loopChanged, [this](int b, int en, InstrumentSequenceLoop l) {
			add("loopChanged " + n(b) + " " + n(en) + " " + loop(l));
		});
		QObject::connect(&e, &E::releaseChanged, [this](InstrumentSequenceRelease r) {
			add("release " + n(r.getType()) + " " + n(r.getBeginPos()));
		});
	}
	void clear() { events.clear(); }

private:
	static std::string n(int v) { return std::to_string(v); }
	static std::string loop(const InstrumentSequenceLoop& l)
	{
		return n(l.getBeginPos()) + ".." + n(l.getEndPos()) + "x" + n(l.getTimes());
	}
	void add(const std::string& s) { events.push_back(s); }
};

inline QWidget* panel(QWidget& e)
{
	// findChild gives null if no descendant has this name; the helpers that take the widget use it
	// unchecked.
	return e.findChild<QWidget*>("panel");
}

inline void hover(QWidget* w, QPoint p)
{
	// sendEvent delivers before it returns, so the event can live on the stack. The old position
	// (-1, -1) lies outside the widget.
	QHoverEvent ev(QEvent::HoverMove, p, w->mapToGlobal(p), QPoint(-1, -1));
	QApplication::sendEvent(w, &ev);
}

// Hover first, as a real pointer does, then press and release.
inline void click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
	hover(w, p);
	QTest::mousePress(w, b, Qt::NoModifier, p);
	QTest::mouseRelease(w, b, Qt::NoModifier, p);
}

template <typename Editor>
QPoint cell(Exposed<Editor>& e, int col, int visRow)
{
	// visRow counts down from the top shown row and is not a row number. With upper row 15, row 12
	// is at visRow 15 - 12 = 3.
	return QPoint(e.columnX(col) + e.columnWidth(col) / 2, e.rowTop(visRow) + e.rowHeight(visRow) / 2);
}

template <typename Editor>
QPoint loopStrip(Exposed<Editor>& e, int col)
{
	// The loop strip starts right under the field and is one font height tall; the release strip
	// follows it, hence the extra fontHeight_ in releaseStrip.
	return QPoint(e.columnX(col) + e.columnWidth(col) / 2, e.fieldHeight_ + e.fontHeight_ / 2);
}

template <typename Editor>
QPoint releaseStrip(Exposed<Editor>& e, int col)
{
	return QPoint(e.columnX(col) + e.columnWidth(col) / 2, e.fieldHeight_ + e.fontHeight_ + e.fontHeight_ / 2);
}

// Types a text into the line and finishes the edit.
inline void typeLine(QWidget& e, const QString& text)
{
	auto* line = e.findChild<QLineEdit*>("lineEdit");
	line->setText(text);
	// setText does not emit editingFinished, so the signal is raised by hand to make the editor
	// parse the text.
	emit line->editingFinished();
}

inline QString lineText(QWidget& e)
{
	return e.findChild<QLineEdit*>("lineEdit")->text();
}

template <typename Editor>
void show(Exposed<Editor>& e, std::shared_ptr<ColorPalette> palette, int w = 420, int h = 260)
{
	e.setColorPalette(palette);
	e.resize(w, h);
	e.show();
	// Lets pending resize and paint events run before a caller asks for positions.
	QApplication::processEvents();
}
}
