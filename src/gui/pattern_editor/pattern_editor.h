/*
 * Declares the widget that holds the pattern grid together with its scroll bars. Callers use its
 * public functions and slots, which hand the work to the inner panel, and listen to its signals,
 * which repeat the panel's. The slots that touch the scroll range expect onSongLoaded to have run
 * once.
 */
#pragma once

#include <memory>
#include <vector>
#include <QString>
#include "gui/common/grid_frame.h"

namespace Ui
{
// Only declared here; the class comes from the form, and its full definition is needed just in the
// .cpp.
class PatternEditor;
}

// The frame the main window places around the pattern editor's grid: it keeps the scroll bars
// in step with the grid and forwards the window's actions to it.
class PatternEditor : public GridFrame
{
	Q_OBJECT

public:
	explicit PatternEditor(QWidget* parent = nullptr);
	~PatternEditor() override;

	void changeEditable();
	void updatePositionByStepUpdate(bool isFirstUpdate);
	void updatepositionByPositionJump(bool trackChanged = false);
	void changeMarker();

	void copySelectedCells();
	void cutSelectedCells();

	// Takes track numbers of the song. Once a song is loaded, the panel drops numbers the song
	// does not have, and it ignores a list that ends up empty.
	void setVisibleTracks(std::vector<int> tracks);
	std::vector<int> getVisibleTracks() const;

	// The parts inside, for the main window's wiring checks and for tests.
	class PatternEditorPanel* panel() const;
	class QScrollBar* verticalScrollBar() const;
	class QScrollBar* horizontalScrollBar() const;

signals:
	// The index counts within the visible tracks; it is not the song's track number.
	void currentTrackChanged(int idx);
	// max is the last order's index, so a song of 8 orders sends 7.
	void currentOrderChanged(int num, int max);
	void selected(bool isSelected);
	void effectColumnCountChanged();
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
	// True means the event was consumed and the watched widget never sees it.
	bool eventFilter(QObject* watched, QEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	std::unique_ptr<Ui::PatternEditor> ui;
	// False until the first onSongLoaded; while it is false the horizontal range is left as it is.
	bool songLoadedForHScroll_;

	void updateHorizontalSliderMaximum() override;
};
