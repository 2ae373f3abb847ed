#pragma once

#include <QListWidget>

// The instrument list: reports an item dragged onto another as a pair of
// rows. The list itself never moves items; the swap goes through undo.
class DropDetectListWidget : public QListWidget
{
	Q_OBJECT

public:
	explicit DropDetectListWidget(QWidget* parent = nullptr);

signals:
	void itemDroppedAtItemIndex(int from, int to);

protected:
	void dropEvent(QDropEvent* event) override;
};
