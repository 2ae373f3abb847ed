#pragma once

#include <memory>
#include <vector>
#include <QFont>
#include <QFrame>

class OrrisComposer;
class Configuration;
class ColorPalette;
class QUndoStack;
class QAction;
class OrderListPanel;

namespace Ui
{
class OrderListEditor;
}

// The frame the main window places: the order list panel with its two scroll bars. It hands
// the main window's settings and commands to the panel, keeps the scroll bars in step with the
// panel's cursor and view, and passes the panel's signals on under its own name.
class OrderListEditor : public QFrame
{
	Q_OBJECT

public:
	explicit OrderListEditor(QWidget* parent = nullptr);
	~OrderListEditor() override;

	void setCore(std::shared_ptr<OrrisComposer> core);
	void setCommandStack(std::weak_ptr<QUndoStack> stack);
	void setConfiguration(std::shared_ptr<Configuration> config);
	void setColorPallete(std::shared_ptr<ColorPalette> palette);
	void addActionToPanel(QAction* action);

	void changeEditable();
	void updatePositionByOrderUpdate(bool isFirstUpdate);
	void updatePositionByPositionJump(bool trackChanged = false);

	void copySelectedCells();
	void deleteOrder();
	void insertOrderBelow();

	void freeze();
	void unfreeze();

	QFont getHeaderFont() const;
	QFont getRowsFont() const;
	QFont getDefaultHeaderFont() const;
	QFont getDefaultRowsFont() const;
	void setFonts(const QFont& headerFont, const QFont& rowsFont);

	void setHorizontalScrollMode(bool cellBased, bool isUpdate = true);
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
	void focusIn();
	void focusOut();
	void selected(bool isSelected);

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	Ui::OrderListEditor* ui;
	std::shared_ptr<OrrisComposer> core_;
	bool freezed_;
	bool songLoadCompleted_;
	bool hScrollCellMove_;

	void updateHorizontalSliderMaximum();
	void updateMaximumWidth();
	void onVScrollBarChangeRequested(int num, int max);
};
