#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include "gui/common/digit_entry_link.h"
#include "gui/common/grid_panel.h"
#include "gui/order_list_editor/order_list_layout.h"
#include "gui/order_list_editor/order_position.h"
#include "module/order_info.h"
#include "module/song_style.h"

class OrrisComposer;
class Configuration;
class ColorPalette;
class QUndoStack;
class QShortcut;
class QMenu;
class QKeyEvent;
class QHoverEvent;
class QPainter;

// The grid of the order list: one row per order, one column per visible track, each cell the
// pattern number the track plays there. The cursor's row stays in the middle of the rows area.
// It reads the song through the facade and never writes the facade's current track or order
// while moving (the pattern editor, which follows it, does that).
class OrderListPanel : public QWidget, public GridPanel
{
	Q_OBJECT

public:
	explicit OrderListPanel(QWidget* parent = nullptr);
	~OrderListPanel() override;

	void setCore(std::shared_ptr<OrrisComposer> core) override;
	void setCommandStack(std::weak_ptr<QUndoStack> stack) override;
	void setConfiguration(std::shared_ptr<Configuration> config) override;
	void setColorPallete(std::shared_ptr<ColorPalette> palette) override;

	void setFonts(const QFont& headerFont, const QFont& rowsFont) override;

	void setVisibleTracks(std::vector<int> tracks);
	int getFullColumnSize() const;
	int getScrollableCountByTrack() const;

	void updatePositionByOrderUpdate(bool isFirstUpdate, bool forceJump, bool trackChanged);

	void changeEditable();
	void redrawByPatternChanged(bool redrawBack);
	void redrawByFocusChanged() override;
	void redrawByHoverChanged() override;
	void redrawAll();
	void waitPaintFinish() override;

	void resetEntryCount();
	void insertOrderBelow();
	void deleteOrder();
	void copySelectedCells();

	// Read access for the frame and for tests.
	OrderPosition getCursor() const { return curPos_; }
	OrderPosition getSelectionLeftAbove() const { return selLeftAbovePos_; }
	OrderPosition getSelectionRightBelow() const { return selRightBelowPos_; }
	OrderPosition getHoverPosition() const { return hovPos_; }
	int getLeftTrack() const { return leftTrackNum_; }
	const std::vector<int>& getVisibleTracks() const { return visTracks_; }
	const OrderListLayout& layout() const { return layout_; }
	int getDigitCount() const { return entryCnt_; }

	// Seams for what would block: the context menu (run modally at a global point) and the
	// error box. Tests replace them; by default they run the menu and show a message box.
	using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
	using ErrorReporter = std::function<void(const QString& title, const QString& text)>;
	void setMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
	void setErrorReporter(ErrorReporter reporter) { errorReporter_ = std::move(reporter); }

public slots:
	void onHScrollBarChanged(int num);
	void onVScrollBarChanged(int num);
	void onPatternEditorCurrentTrackChanged(int idx);
	void onPatternEditorCurrentOrderChanged(int num);
	void onOrderEdited();
	void onSongLoaded();
	void onShortcutUpdated();
	void onFollowModeChanged();
	void onStoppedPlaySong();
	void onGoOrderRequested(bool toNext);

	void onPastePressed();
	void onSelectPressed(int type);
	void onDuplicatePressed();
	void onMoveOrderPressed(bool isUp);
	void onClonePatternsPressed();
	void onCloneOrderPressed();

signals:
	void hScrollBarChangeRequested(int num);
	void vScrollBarChangeRequested(int num, int max);
	void currentTrackChanged(int idx);
	void currentOrderChanged(int num);
	void orderEdited();
	void selected(bool isSelected);

protected:
	bool event(QEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void wheelEvent(QWheelEvent* event) override;
	void leaveEvent(QEvent* event) override;
	void paintEvent(QPaintEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	QPixmap completePixmap_;
	QPixmap textPixmap_;
	QPixmap backPixmap_;
	QPixmap headerPixmap_;

	std::shared_ptr<OrrisComposer> core_;
	std::weak_ptr<QUndoStack> comStack_;
	std::shared_ptr<Configuration> config_;
	std::shared_ptr<ColorPalette> palette_;

	std::unique_ptr<QFontMetrics> headerFontMetrics_;
	OrderListLayout layout_;

	std::vector<int> visTracks_;
	int leftTrackNum_;
	SongStyle songStyle_;
	int curSongNum_;
	OrderPosition curPos_, hovPos_, mousePressPos_, mouseReleasePos_;
	OrderPosition selLeftAbovePos_, selRightBelowPos_;
	OrderPosition shiftPressedPos_;

	bool isIgnoreToSlider_, isIgnoreToPattern_;
	int entryCnt_;
	DigitEntryLink digitLink_;
	int selectAllState_;

	int centreDrawnOrder_, lastDrawnOrder_;
	bool backChanged_, textChanged_, headerChanged_, followModeChanged_, hasFocussedBefore_;
	int orderDownCount_;
	int playingOrder_;

	QShortcut* insSc1_;
	QShortcut* insSc2_;
	QShortcut* menuSc_;

	MenuRunner menuRunner_;
	ErrorReporter errorReporter_;

	void updateSizes();
	void initDisplay();
	int trackAt(int index) const;
	bool isPlayingWithFollow() const;
	int orderCount() const;
	int currentTrackNumber() const;

	void moveCursorToRight(int n);
	void moveCursorToDown(int n);
	void moveViewLeftTrack(int delta);
	bool keyPressed(QKeyEvent* event);
	bool keyReleased(QKeyEvent* event);
	bool mouseHoverd(QHoverEvent* event);
	void setSelectedRectangle(const OrderPosition& start, const OrderPosition& end);
	bool isSelectedCell(int track, int order) const;
	bool hasValidSelection() const;
	void emitHScroll();

	bool enterOrder(int key);
	void setCellOrderNum(int digit);
	void clonePatterns(const OrderPosition& pos);
	void pasteCopiedCells(const OrderPosition& pos);
	void showContextMenu(const OrderPosition& pos, const QPoint& point);
	// A reason names why a paste was refused; without one the text is the general one.
	void reportFailure(const QString& why = QString());
	template <typename QtCommand, typename... Args>
	void pushCommand(Args&&... args);

	void drawList(const QRect& rect);
	void drawRows(int drawnWidth);
	void quickDrawRows(int drawnWidth);
	void drawBorders(int drawnWidth);
	void drawHeaders(int drawnWidth);
	void drawRow(QPainter& textPainter, QPainter& backPainter, int order, int y, bool isCentre, bool playing,
				 int drawnWidth);
	QString headerName(int trackNumber) const;
};
