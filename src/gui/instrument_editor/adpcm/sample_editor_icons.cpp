/*
 * Gives a toolbar action its icon, from the named resource if it exists and otherwise from a
 * pictogram painted on a transparent 32 by 32 pixmap. The last part of the resource path picks the
 * drawing, so the branch names must match the resource names, not the actions they stand for. The
 * helpers paint with the pen and brush the caller has set and may leave them changed, so the order
 * of drawing matters.
 */
#include "gui/instrument_editor/adpcm/sample_editor_icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
constexpr int SIZE = 32;  // drawn at twice the toolbar size, so it stays sharp when scaled

void magnifier(QPainter& p, bool plus)
{
	p.drawEllipse(QRectF(4, 4, 17, 17));
	p.drawLine(QPointF(19, 19), QPointF(28, 28));
	p.drawLine(QPointF(8.5, 12.5), QPointF(16.5, 12.5));
	// The horizontal bar alone reads as a minus; this second stroke turns it into a plus.
	if (plus) p.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 16.5));
}

void pencil(QPainter& p, const QColor& tip)
{
	QPainterPath body;
	body.moveTo(6, 26);
	body.lineTo(8, 19);
	body.lineTo(22, 5);
	body.lineTo(27, 10);
	body.lineTo(13, 24);
	body.closeSubpath();
	p.drawPath(body);
	// The brush is set only now, so the body keeps the caller's brush and just the tip is filled.
	// It stays set on return.
	p.setBrush(tip);
	QPainterPath point;
	point.moveTo(6, 26);
	point.lineTo(8, 19);
	point.lineTo(13, 24);
	point.closeSubpath();
	p.drawPath(point);
}

QPixmap draw(const QString& name)
{
	QPixmap pix(SIZE, SIZE);
	pix.fill(Qt::transparent);
	QPainter p(&pix);
	p.setRenderHint(QPainter::Antialiasing);
	const QColor ink(60, 60, 70);
	p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
	p.setBrush(Qt::NoBrush);
	if (name == "zoom_in" || name == "zoom_out") {
		magnifier(p, name == "zoom_in");
	}
	else if (name == "settings") {  // resize: a span with arrows at both ends
		p.drawLine(QPointF(4, 16), QPointF(28, 16));
		p.drawPolyline(QPolygonF({ QPointF(10, 10), QPointF(4, 16), QPointF(10, 22) }));
		p.drawPolyline(QPolygonF({ QPointF(22, 10), QPointF(28, 16), QPointF(22, 22) }));
		p.drawLine(QPointF(2, 6), QPointF(2, 26));
		p.drawLine(QPointF(30, 6), QPointF(30, 26));
	}
	else if (name == "reverse") {
		p.drawLine(QPointF(6, 10), QPointF(26, 10));
		p.drawPolyline(QPolygonF({ QPointF(20, 5), QPointF(26, 10), QPointF(20, 15) }));
		p.drawLine(QPointF(6, 22), QPointF(26, 22));
		p.drawPolyline(QPolygonF({ QPointF(12, 17), QPointF(6, 22), QPointF(12, 27) }));
	}
	else if (name == "load_inst") {  // import: an arrow into a tray
		p.drawLine(QPointF(16, 3), QPointF(16, 19));
		p.drawPolyline(QPolygonF({ QPointF(10, 13), QPointF(16, 19), QPointF(22, 13) }));
		p.drawPolyline(QPolygonF({ QPointF(4, 18), QPointF(4, 28), QPointF(28, 28), QPointF(28, 18) }));
	}
	else if (name == "duplicate_order") {  // clear: a flat line through an empty frame
		p.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
		p.setPen(QPen(QColor(200, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
		p.drawLine(QPointF(8, 16), QPointF(24, 16));
	}
	else if (name == "eye") {  // grid view
		p.setPen(QPen(ink, 2));
		p.drawRect(QRectF(4, 4, 24, 24));
		for (int x : { 12, 20 }) p.drawLine(QPointF(x, 4), QPointF(x, 28));
		for (int y : { 12, 20 }) p.drawLine(QPointF(4, y), QPointF(28, y));
	}
	else if (name == "edit_inst") {  // draw sample
		pencil(p, QColor(230, 60, 60));
	}
	else if (name == "chart_edit") {  // direct draw: a pencil over a wave
		p.setPen(QPen(QColor(240, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
		QPainterPath wave;
		wave.moveTo(2, 26);
		wave.cubicTo(8, 16, 12, 32, 18, 24);
		p.drawPath(wave);
		p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
		// The shift stays on the painter, so the pencil has to be drawn last, after the wave it
		// lies over.
		p.translate(4, -2);
		pencil(p, QColor(240, 150, 0));
	}
	return pix;
}
}

namespace sample_editor_icons
{
QIcon icon(const QString& resource)
{
	if (QFile::exists(resource)) return QIcon(resource);
	// A path ending in "/zoom_in" passes "zoom_in"; a name that no branch knows gives a fully
	// transparent icon.
	return QIcon(draw(resource.section('/', -1)));
}
}
