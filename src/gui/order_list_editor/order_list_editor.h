#pragma once

#include <vector>
#include "gui/common/grid_frame.h"

class OrderListPanel;

namespace Ui
{
class OrderListEditor;
}

// The frame the main window places around the order list panel: it keeps the scroll bars in
// step with the panel's cursor and view, and passes the panel's signals on under its own name.
class OrderListEditor : public GridFrame
{
	Q_OBJECT

public:
	explicit OrderListEditor(QWidget* parent = nullptr);
	~OrderListEditor() override;

	void changeEditable();
	void updatePositionByOrderUpdate(bool isFirstUpdate);
	void updatePositionByPositionJump(bool trackChanged = false);

	void copySelectedCells();
	void deleteOrder();
	void insertOrderBelow();

	void setVisibleTracks(std::vector<int> tracks);

	// The inner grid, for tests and for wiring that needs the widget itself.
	OrderListPanel* panel() const;

public slots:
	void onPatternEditorCurrentTrackChanged(int idx);
	void onPatternEditorCurrentOrderChanged(int num, int max);
	void onSongLoaded();
	void onShortcutUpdated();
	void onPastePressed();
	void onSelectPressed(int type);
	void onDuplicatePressed();
	void onMoveOrderPressed(bool isUp);
	void onClonePatternsPressed();
	void onCloneOrderPressed();
	void onFollowModeChanged();
	void onStoppedPlaySong();
	void onGoOrderRequested(bool toNext);
	void onOrderDataGlobalChanged();

signals:
	void currentTrackChanged(int idx);
	void currentOrderChanged(int num);
	void orderEdited();
	void selected(bool isSelected);

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	Ui::OrderListEditor* ui;
	bool songLoadCompleted_;

	void updateHorizontalSliderMaximum() override;
	void updateMaximumWidth();
};
