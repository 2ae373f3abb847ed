#include "gui/common/drop_detect_list_widget.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>

DropDetectListWidget::DropDetectListWidget(QWidget* parent) : QListWidget(parent) {}

void DropDetectListWidget::dropEvent(QDropEvent* event)
{
	// The base handling would move the item; ignore the drop so the list
	// stays as it is and report the pair instead.
	event->setDropAction(Qt::IgnoreAction);
	event->accept();
	if (event->source() != this) return;

	const QPoint pos = event->position().toPoint();
	const QModelIndex target = indexAt(pos);
	if (!target.isValid()) return;
	const int to = target.row();

	const QByteArray data = event->mimeData()->data("application/x-qabstractitemmodeldatalist");
	QDataStream stream(data);
	int from = -1;
	stream >> from;
	if (stream.status() != QDataStream::Ok || from < 0 || from >= count()) return;
	emit itemDroppedAtItemIndex(from, to);
}
