#pragma once

#include <memory>
#include <vector>
#include <QFont>
#include <QFrame>
#include <QString>

class OrrisComposer;
class Configuration;
class ColorPalette;
class QUndoStack;
class QAction;

namespace Ui
{
class PatternEditor;
}

// The frame the main window places for the pattern editor: the grid with a vertical scroll
// bar beside it and a horizontal one below. It forwards settings and actions to the grid,
// keeps the scroll bars in step with it, keeps scroll-bar input away while playback is
// followed, and can be frozen while the module under it is replaced.
class PatternEditor : public QFrame
{
	Q_OBJECT

public:
	explicit PatternEditor(QWidget* parent = nullptr);
	~PatternEditor() override;

	void setCore(std::shared_ptr<OrrisComposer> core);
	void setConfiguration(std::shared_ptr<Configuration> config);
	void setColorPallete(std::shared_ptr<ColorPalette> palette);
	void setCommandStack(std::weak_ptr<QUndoStack> stack);
	void addActionToPanel(QAction* action);

	void changeEditable();
	void updatePositionByStepUpdate(bool isFirstUpdate);
	void updatepositionByPositionJump(bool trackChanged = false);
	void changeMarker();

	void copySelectedCells();
	void cutSelectedCells();

	void freeze();
	void unfreeze();
	bool isFrozen() const noexcept { return freezed_; }

	QFont getHeaderFont() const;
	QFont getRowsFont() const;
	QFont getDefaultHeaderFont() const;
	QFont getDefaultRowsFont() const;
	void setFonts(const QFont& headerFont, const QFont& rowsFont);

	void setHorizontalScrollMode(bool cellBased, bool refresh = true);
	void setVisibleTracks(std::vector<int> tracks);
	std::vector<int> getVisibleTracks() const;

	// The parts inside, for the main window's wiring checks and for tests.
	class PatternEditorPanel* panel() const;
	class QScrollBar* verticalScrollBar() const;
	class QScrollBar* horizontalScrollBar() const;

signals:
	void currentTrackChanged(int idx);
	void currentOrderChanged(int num, int max);
	void focusIn();
	void focusOut();
	void selected(bool isSelected);
	void instrumentEntered(int num);
	void volumeEntered(int volume);
	void effectEntered(QString text);

public slots:
	void onOrderListCurrentTrackChanged(int idx);
	void onOrderListCrrentOrderChanged(int num);
	void onOrderListEdited();
	void onDefaultPatternSizeChanged();
	void onShortcutUpdated();
	void onPatternDataGlobalChanged();
	void setPatternHighlight1Count(int count);
	void setPatternHighlight2Count(int count);
	void setEditableStep(int n);
	void onSongLoaded();
	void onDeletePressed();
	void onPastePressed();
	void onPasteMixPressed();
	void onPasteInsertPressed();
	void onPasteOverwritePressed();
	void onSelectPressed(int type);
	void onTransposePressed(bool isOctave, bool isIncreased);
	void onChangeValuesPressed(bool isCoarse, bool isIncreased);
	void onToggleTrackPressed();
	void onSoloTrackPressed();
	void onExpandPressed();
	void onShrinkPressed();
	void onInterpolatePressed();
	void onReversePressed();
	void onReplaceInstrumentPressed();
	void onFollowModeChanged();
	void onStoppedPlaySong();
	void onDuplicateInstrumentsRemoved();
	void onPlayStepPressed();

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	std::unique_ptr<Ui::PatternEditor> ui;
	std::shared_ptr<OrrisComposer> core_;
	bool freezed_;
	bool songLoadedForHScroll_;
	bool hScrollCellMove_;

	void updateHorizontalSliderMaximum();
};
