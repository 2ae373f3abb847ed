#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QWidget>
#include "gui/common/digit_entry_link.h"
#include "gui/common/grid_panel.h"
#include <functional>
#include "command/vector_2d.h"
#include "gui/pattern_editor/pattern_cursor.h"
#include "gui/pattern_editor/pattern_layout.h"
#include "gui/pattern_editor/pattern_position.h"
#include "gui/pattern_editor/pattern_selection.h"
#include "module/key_signature.h"
#include "module/note.h"
#include "module/song_type.h"
#include "module/track_attribute.h"

class OrrisComposer;
class Configuration;
class ColorPalette;
class QUndoStack;
class QUndoCommand;
class QShortcut;
class QKeyEvent;
class QHoverEvent;
class QPainter;
class QRegion;

// The grid of the pattern editor: the current song's patterns as rows of steps (the cursor
// row always in the middle) and blocks of cells per visible track. It paints from cached
// layers, turns keys, the mouse, MIDI and the clipboard into facade edits, and pushes one
// GUI undo entry per edit. Reads every cell through the facade; keeps no pattern data.
class PatternEditorPanel : public QWidget, public GridPanel
{
	Q_OBJECT

public:
	explicit PatternEditorPanel(QWidget* parent = nullptr);
	~PatternEditorPanel() override;

	void setCore(std::shared_ptr<OrrisComposer> core) override;
	void setCommandStack(std::weak_ptr<QUndoStack> stack) override;
	void setConfiguration(std::shared_ptr<Configuration> config) override;
	void setColorPallete(std::shared_ptr<ColorPalette> palette) override;
	bool isReadyCore() const { return static_cast<bool>(core_); }

	void setFonts(const QFont& headerFont, const QFont& rowsFont) override;

	std::vector<int> getVisibleTracks() const { return visTracks_; }
	void setVisibleTracks(std::vector<int> tracks);

	void updatePositionByStepUpdate(bool isFirstUpdate, bool forceJump = false, bool trackChanged = false);
	int getScrollableCountByTrack() const;
	int getFullColmunSize() const;
	QPoint calculateCurrentCursorPosition() const;

	void changeEditable();
	void changeMarker();
	void waitPaintFinish() override;

	void redrawByPatternChanged(bool patternSizeChanged = false);
	void redrawByFocusChanged() override;
	void redrawByHoverChanged() override;
	void redrawByMaskChanged();
	void redrawPatterns();
	void redrawAll();

	void resetEntryCount() { entryCnt_ = 0; }

	void copySelectedCells();
	void cutSelectedCells();

	// Cursor moves (columns to the right, steps down, tracks of view to the right).
	void moveCursorToRight(int n);
	void moveCursorToDown(int n);
	void moveViewToRight(int n);
	// To a row of any order: by steps, or straight there when steps would not leave the pattern.
	void moveCursorToPosition(int order, int step);
	int calculateColumnDistance(int fromTrack, int fromCol, int toTrack, int toCol, bool allExpanded = false) const;
	int calculateStepDistance(int fromOrder, int fromStep, int toOrder, int toStep) const;
	PatternPosition calculatePositionFrom(int order, int step, int count) const;
	int calculateColNumInRow(int track, int col, bool allExpanded = false) const;
	int calculateTracksWidthWithRowNum(int begin, int end) const;

	void setSelectedRectangle(const PatternPosition& start, const PatternPosition& end);
	bool isSelectedCell(int trackVisIdx, int column, int order, int step) const;

	// Where a pasted block lands and the block that fill mode tiles over the selection.
	PatternPosition getPasteLeftAbovePosition(int startColumn, const PatternPosition& pos, size_t width) const;
	std::vector<std::vector<std::string>> makeCopiedCellsForPasteFull(const PatternPosition& landing,
																	  const Vector2d<std::string>& cells) const;
	// The hidden track numbers between a fill's landing track and the selection's last track.
	std::vector<int> hiddenTracksOfFill(const PatternPosition& landing) const;
	void pasteCopiedCells(const PatternPosition& pos);
	void pasteMixCopiedCells(const PatternPosition& pos);
	void pasteOverwriteCopiedCells(const PatternPosition& pos);
	void pasteInsertCopiedCells(const PatternPosition& pos);
	void eraseSelectedCells();
	void transposeNote(const PatternPosition& begin, const PatternPosition& end, int semitones);
	void changeValuesInPattern(const PatternPosition& begin, const PatternPosition& end, int value);
	void showPatternContextMenu(const PatternPosition& pos, const QPoint& point);

	// Read-only views for tests and the frame.
	const PatternPosition& cursorPosition() const noexcept { return curPos_; }
	const PatternSelection& selection() const noexcept { return selection_; }
	int leftTrack() const noexcept { return leftTrackVisIdx_; }
	int entryCount() const noexcept { return entryCnt_; }
	const PatternMetrics& metrics() const noexcept { return metrics_; }
	const PatternRowGeometry& rowGeometry() const noexcept { return rowGeom_; }
	const PatternPosition& hoveredPosition() const noexcept { return hovPos_; }
	int paintCount() const noexcept { return paintGate_.paintCount(); }

	// Seams replaced by tests, so that no modal box or menu waits in a test run.
	std::function<void(const QString& text)> showErrorBox;
	std::function<void(class QMenu& menu, const QPoint& globalPos)> runMenu;

	static void midiThreadReceivedEvent(double stamp, const unsigned char* bytes, size_t size, void* panel);

signals:
	void hScrollBarChangeRequested(int num);
	void vScrollBarChangeRequested(int num, int max);
	void currentTrackChanged(int num);
	void currentOrderChanged(int num, int max);
	void effectColsCompanded(int num, int max);
	// A track's effect columns were expanded or narrowed: the module stores how many it shows.
	void effectColumnCountChanged();
	void selected(bool isSelected);
	void instrumentEntered(int num);
	void volumeEntered(int volume);
	void effectEntered(QString text);

public slots:
	void onHScrollBarChanged(int num);
	void onVScrollBarChanged(int num);
	void onOrderListCurrentTrackChanged(int idx);
	void onOrderListCurrentOrderChanged(int num);
	void onOrderListEdited();
	void onDefaultPatternSizeChanged();
	void setPatternHighlight1Count(int count);
	void setPatternHighlight2Count(int count);
	void setEditableStep(int n);
	void onSongLoaded();
	void onExpandEffectColumnPressed(int trackVisIdx);
	void onShrinkEffectColumnPressed(int trackVisIdx);
	void onFollowModeChanged();

	void onSelectPressed(int type);
	void onToggleTrackPressed();
	void onSoloTrackPressed();
	void onUnmuteAllPressed();

	void onShortcutUpdated();
	void onPlayStepPressed();
	void midiKeyEvent(uchar status, uchar key, uchar velocity);

	void onDeletePressed();
	void onPastePressed();
	void onPasteMixPressed();
	void onPasteOverwritePressed();
	void onPasteInsertPressed();
	void onNoteTransposePressed(int semitone);
	void onExpandPressed();
	void onShrinkPressed();
	void onInterpolatePressed();
	void onReversePressed();
	void onReplaceInstrumentPressed();
	void onChangeValuesPressed(int value);

protected:
	bool event(QEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void wheelEvent(QWheelEvent* event) override;
	void leaveEvent(QEvent* event) override;
	void paintEvent(QPaintEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	// Layers: the finished image, the row layers (background, text, foreground) and the header.
	QPixmap completePixmap_, backPixmap_, textPixmap_, forePixmap_, headerPixmap_;

	std::shared_ptr<OrrisComposer> core_;
	std::weak_ptr<QUndoStack> comStack_;
	std::shared_ptr<Configuration> config_;
	std::shared_ptr<ColorPalette> palette_;

	PatternMetrics metrics_;
	PatternRowGeometry rowGeom_;
	int widthFromLeftToEnd_;

	std::vector<int> visTracks_;
	PatternTrackLayout trackLayout_;
	int leftTrackVisIdx_;
	SongType songType_;
	std::vector<TrackAttribute> trackAttribs_;
	int curSongNum_;

	PatternPosition curPos_, hovPos_, mousePressPos_, mouseReleasePos_, shiftPressedPos_, doubleClickPos_, markerPos_;
	PatternSelection selection_;

	bool isIgnoreToSlider_;
	bool isIgnoreToOrder_;
	bool isPressedPlus_, isPressedMinus_;
	int entryCnt_;
	DigitEntryLink digitLink_;
	int selectAllState_;
	bool isMuteElse_;
	int hl1Cnt_, hl2Cnt_;
	int editableStepCnt_;

	// Dirty flags of the layers and the quick redraw while following.
	bool backChanged_, textChanged_, foreChanged_, headerChanged_, focusChanged_, followModeChanged_, hasFocussedBefore_;
	// The cursor moved by rows / within its row since the last paint (the drawn rows can move).
	bool cursorMovedV_ = false;
	bool cursorMovedH_ = false;
	bool layersStale_ = false;
	// Where the top of the rows area lies in the finished image's rows area (see spansOf).
	int ringOffset_ = 0;
	// How far the shown rows were scrolled up on the window since the last paint (pixels).
	int scrolledBy_ = 0;
	// Rows (order and step) whose background alone changed since the last paint: the hover
	// highlight or the playing row moved.
	std::vector<PatternPosition> backRows_;
	PatternPosition drawnPlayingPos_ = NO_PATTERN_POSITION;
	PatternPosition lastDrawnCursor_;
	std::atomic<bool> isSongLoaded_;
	int wheelRemainder_;
	int lastDrawnLeftTrack_ = -1;
	bool rowHovered_ = false;
	KeySignature::Type rowKey_ = KeySignature::C;
	static constexpr int8_t INST_UNKNOWN = -2;
	static constexpr int8_t INST_NONE = -1;
	std::array<int8_t, 128> instSourceCache_{};
	// Rendered cell texts by text and colour (rows font); emptied when the font changes.
	struct Stamp
	{
		QString text;  // to tell apart the rare texts whose keys collide
		QPixmap pixmap;
	};
	QHash<quint64, Stamp> stamps_;
	// Stamps of whole empty steps are kept under one private-use character per effect count,
	// which no cell text contains.
	static constexpr char16_t EMPTY_STEP_TAG = 0xE000;
	int stampAscent_ = 0;
	int stampMargin_ = 1;

	std::vector<QShortcut*> shortcuts_;
	int midiKeyEventMethod_;

	PatternSongShape songShape() const;
	int patternSize(int order) const;
	int trackNumber(int visIdx) const { return visTracks_.at(static_cast<size_t>(visIdx)); }
	SoundSource trackSource(int visIdx) const;
	bool isFollowing() const;
	// A facade is set and a song has been loaded into the grid: until then nothing is edited.
	bool ready() const { return core_ && isSongLoaded_.load(); }
	bool isJam() const;
	void updateSizes();
	void updateTracksWidthFromLeftToEnd();
	void recreatePixmaps();
	void clearSelection();
	void clampSelectionToPattern();
	void extendSelection();
	void pushCommand(QUndoCommand* command);
	// The undo entry of a digit the facade has just taken; nothing when it refused the digit.
	template <typename QtCommand>
	void pushEntry(const PatternPosition& pos);
	void showError(const QString& text);
	void applyVerticalMove(int order, int step);
	void emitHorizontalScrollRequest(bool trackChanged);
	void repairCursor();

	// Drawing.
	void drawPattern(const QRegion& region);
	void copyToWidget(QPainter& painter, const QRect& target, int r);
	void drawRows(int maxWidth);
	void quickDrawRows(int maxWidth);
	void drawOneRow(QPainter& fore, QPainter& text, QPainter& back, int order, int step, int rowTop, int baseline,
					int maxWidth, bool isCursorRow);
	int drawStep(QPainter& fore, QPainter& text, QPainter& back, int trackVisIdx, int order, int step, int x,
				 int baseY, int rowY);
	void drawHeaders(int maxWidth);
	void drawBorders(int maxWidth, int top, int height);
	void composeAll(int maxWidth);
	void composeHeader();
	void composeBand(int layerTop, int layerHeight, int maxWidth);
	void drawShadow();
	void fillMutedTracks(QPainter& fore, int maxWidth, int top, int height);
	std::vector<PatternPosition> rowPositions() const;
	bool canQuickDraw() const;
	// The next paint only scrolls the rows and draws a few of them.
	bool nextPaintIsQuick() const;
	// Layer top of the rows a cursor move by d steps scrolls into the rows area; height 0 if none.
	int exposedLayerTop(int d, int& height) const;
	std::vector<int> quickRows(const std::vector<PatternPosition>& rows) const;
	QRect rowsAreaRect() const;
	QRegion quickRegion() const;
	// Repaints after the cursor, the hover or the playing row moved: only what changed.
	void repaintChanged();
	QColor rowColor(int order, int step) const;
	// Sound source of an instrument as an int, INST_NONE when there is none; cached per paint.
	int instrumentSource(int inst);
	void stampText(QPainter& painter, int x, int baseline, QStringView str, const QColor& color);
	// The stamp of a short text in a colour, made on first use; null for texts not kept.
	const Stamp* stampFor(QStringView str, const QColor& color);
	// A step with no note: whether the rest of it is empty too, and its dashes in one copy.
	bool isEmptyStepRest(int track, int order, int step, int extraEffects) const;
	void stampEmptyStep(QPainter& painter, int x, int baseline, int extraEffects, const QColor& color);

	// Entry.
	bool keyPressed(QKeyEvent* event);
	bool enterToneData(QKeyEvent* event);
	void setStepKeyOn(const Note& note);
	bool enterInstrumentData(int key);
	void setStepInstrument(int digit);
	bool enterVolumeData(int key);
	void setStepVolume(int digit);
	bool enterEffectID(int key);
	void setStepEffectID(const QString& ch);
	bool enterEffectValue(int key);
	void setStepEffectValue(int digit);
	void insertStep();
	void deletePreviousStep();
	void onKeyOffShortcut();
	void onKeyCutShortcut();
	void onEchoBufferShortcut();
	void afterEntryMove(bool completed, bool toRight);

	// Mouse and tracks.
	bool mouseHoverd(QHoverEvent* event);
	// Takes the cell under point p as the hovered one, repainting where the hover moved.
	void hoverAt(const QPoint& p);
	void toggleTrack(int trackVisIdx);
	void soloTrack(int trackVisIdx);
	void unmuteAll();
	void showTrackHeaderMenu(const QPoint& globalPos);

	// Clipboard and blocks.
	enum class PasteKind
	{
		Plain,
		Mix,
		Overwrite,
		Insert
	};
	void paste(PasteKind kind, const PatternPosition& pos);
	QString selectionText() const;
};
