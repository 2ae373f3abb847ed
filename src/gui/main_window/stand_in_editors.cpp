/*
 * Draws a framed panel with its name centred in the placeholder colour.
 */
#include "gui/main_window/stand_in_editors.h"

#include <QPainter>

StandInEditorBase::StandInEditorBase(const QString& what, QWidget* parent) : QFrame(parent), what_(what)
{
	// Lets the panel take the focus by click and by Tab.
	setFocusPolicy(Qt::StrongFocus);
	setFrameShape(QFrame::StyledPanel);
}

void StandInEditorBase::paintEvent(QPaintEvent* event)
{
	// The frame goes first, so the text lies on top.
	QFrame::paintEvent(event);
	QPainter painter(this);
	painter.setPen(palette().color(QPalette::PlaceholderText));
	painter.drawText(rect(), Qt::AlignCenter, tr("%1 (not built yet)").arg(what_));
}
