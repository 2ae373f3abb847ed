/*
 * Joins the grid panel to its two scroll bars and passes the window's actions on to the panel,
 * which does the editing and drawing. A cursor move in the panel asks the bars for a new value,
 * and a bar's valueChanged goes back to the panel, so either side can start a move. The panel's
 * own signals leave the frame under the same names. The horizontal range depends on the track
 * layout and the width, so it is worked out again after a song load, a change of visible tracks
 * and a resize, but not before a first song has been loaded.
 */
#include "gui/pattern_editor/pattern_editor.h"

#include <QAction>
#include <QEvent>
#include <QScrollBar>
#include "core/orris_composer.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "ui_pattern_editor.h"

PatternEditor::PatternEditor(QWidget* parent)
	: GridFrame(parent), ui(std::make_unique<Ui::PatternEditor>()), songLoadedForHScroll_(false)
{
	// Creates the panel and both bars; everything below dereferences them, so this has to come
	// first.
	ui->setupUi(this);
	watchGrid(ui->panel, ui->panel, ui->verticalScrollBar, ui->horizontalScrollBar);

	ui->panel->setFocus(Qt::OtherFocusReason);

	// The bar clamps the value to its current range, so its maximum has to be large enough before
	// the panel asks for a position.
	QObject::connect(ui->panel, &PatternEditorPanel::hScrollBarChangeRequested, ui->horizontalScrollBar,
					 &QScrollBar::setValue);
	// A vertical request carries the maximum too, because the cursor may have entered an order
	// whose pattern has another length.
	QObject::connect(ui->panel, &PatternEditorPanel::vScrollBarChangeRequested, this,
					 [this](int num, int max) { setValueAndMaximum(ui->verticalScrollBar, num, max); });
	QObject::connect(ui->panel, &PatternEditorPanel::effectColsCompanded, this,
					 [this](int num, int max) { setValueAndMaximum(ui->horizontalScrollBar, num, max); });
	QObject::connect(ui->panel, &PatternEditorPanel::currentTrackChanged, this, &PatternEditor::currentTrackChanged);
	QObject::connect(ui->panel, &PatternEditorPanel::currentOrderChanged, this, &PatternEditor::currentOrderChanged);
	QObject::connect(ui->panel, &PatternEditorPanel::selected, this, &PatternEditor::selected);
	QObject::connect(ui->panel, &PatternEditorPanel::effectColumnCountChanged, this,
					 &PatternEditor::effectColumnCountChanged);
	QObject::connect(ui->panel, &PatternEditorPanel::instrumentEntered, this, &PatternEditor::instrumentEntered);
	QObject::connect(ui->panel, &PatternEditorPanel::volumeEntered, this, &PatternEditor::volumeEntered);
	QObject::connect(ui->panel, &PatternEditorPanel::effectEntered, this, &PatternEditor::effectEntered);

	// The way back from the bars. It does not loop: a bar emits valueChanged only for a real
	// change, and the panel's handlers do nothing when the number already matches their position.
	QObject::connect(ui->horizontalScrollBar, &QScrollBar::valueChanged, ui->panel,
					 &PatternEditorPanel::onHScrollBarChanged);
	QObject::connect(ui->verticalScrollBar, &QScrollBar::valueChanged, ui->panel,
					 &PatternEditorPanel::onVScrollBarChanged);
}

// Defined here and not in the header, because unique_ptr needs the complete Ui::PatternEditor to
// delete it.
PatternEditor::~PatternEditor() = default;

PatternEditorPanel* PatternEditor::panel() const { return ui->panel; }
QScrollBar* PatternEditor::verticalScrollBar() const { return ui->verticalScrollBar; }
QScrollBar* PatternEditor::horizontalScrollBar() const { return ui->horizontalScrollBar; }

void PatternEditor::changeEditable() { ui->panel->changeEditable(); }

void PatternEditor::updatePositionByStepUpdate(bool isFirstUpdate)
{
	// Neither a forced jump nor a track change: with follow mode off the panel only recolours the
	// playing row and leaves the cursor alone.
	ui->panel->updatePositionByStepUpdate(isFirstUpdate, false, false);
}

void PatternEditor::updatepositionByPositionJump(bool trackChanged)
{
	// The forced jump makes the panel take over the core's position even when follow mode is off.
	ui->panel->updatePositionByStepUpdate(false, true, trackChanged);
}

void PatternEditor::changeMarker() { ui->panel->changeMarker(); }
void PatternEditor::copySelectedCells() { ui->panel->copySelectedCells(); }
void PatternEditor::cutSelectedCells() { ui->panel->cutSelectedCells(); }

void PatternEditor::setVisibleTracks(std::vector<int> tracks)
{
	// Widens the range for the time of the switch, so that a scroll request the panel sends from
	// setVisibleTracks is not clamped to the old layout's maximum. The real maximum follows two
	// lines below.
	ui->horizontalScrollBar->setMaximum(200);
	ui->panel->setVisibleTracks(tracks);
	updateHorizontalSliderMaximum();
}

std::vector<int> PatternEditor::getVisibleTracks() const { return ui->panel->getVisibleTracks(); }

void PatternEditor::updateHorizontalSliderMaximum()
{
	if (!ui->panel->isReadyCore() || !songLoadedForHScroll_) return;
	// The unit follows the scroll mode: the last column of the whole layout when the bar moves by
	// cell, or the number of track scrolls when it moves by track.
	ui->horizontalScrollBar->setMaximum(scrollsByCell() ? ui->panel->getFullColmunSize()
														 : ui->panel->getScrollableCountByTrack());
}

bool PatternEditor::eventFilter(QObject* watched, QEvent* event)
{
	// A frozen grid still paints what it shows, but takes no input.
	if (isFrozen() && watched == ui->panel) return event->type() != QEvent::Paint;
	// Returning true ends the event here, so a frozen bar can't be dragged or wheeled.
	if (isFrozen() && watched == ui->verticalScrollBar) return true;
	return filterGridEvent(watched, event);
}

void PatternEditor::resizeEvent(QResizeEvent* event)
{
	QFrame::resizeEvent(event);
	// A wider frame fits more tracks and leaves fewer to scroll to.
	updateHorizontalSliderMaximum();
}

void PatternEditor::onOrderListCurrentTrackChanged(int idx) { ui->panel->onOrderListCurrentTrackChanged(idx); }
void PatternEditor::onOrderListCrrentOrderChanged(int num) { ui->panel->onOrderListCurrentOrderChanged(num); }
void PatternEditor::onOrderListEdited() { ui->panel->onOrderListEdited(); }
void PatternEditor::onDefaultPatternSizeChanged() { ui->panel->onDefaultPatternSizeChanged(); }
void PatternEditor::onShortcutUpdated() { ui->panel->onShortcutUpdated(); }
void PatternEditor::onPatternDataGlobalChanged() { ui->panel->redrawByPatternChanged(false); }
void PatternEditor::setPatternHighlight1Count(int count) { ui->panel->setPatternHighlight1Count(count); }
void PatternEditor::setPatternHighlight2Count(int count) { ui->panel->setPatternHighlight2Count(count); }
void PatternEditor::setEditableStep(int n) { ui->panel->setEditableStep(n); }

void PatternEditor::onSongLoaded()
{
	// Done before the panel loads: a bar that stood elsewhere moves the cursor in the old layout,
	// and the panel then resets it.
	ui->horizontalScrollBar->setValue(0);
	ui->panel->onSongLoaded();
	// Set only after the panel has the new song's tracks, since the next call measures them.
	songLoadedForHScroll_ = true;
	updateHorizontalSliderMaximum();
	if (core_) {
		const int song = core_->getCurrentSongNumber();
		const int size =
			static_cast<int>(core_->getPatternSizeFromOrderNumber(song, core_->getCurrentOrderNumber()));
		// Steps count from 0, so a pattern of 64 steps gives a maximum of 63.
		ui->verticalScrollBar->setMaximum(std::max(0, size - 1));
	}
	// If the bar stood elsewhere, its valueChanged takes the panel's cursor to step 0 as well.
	ui->verticalScrollBar->setValue(0);
}

void PatternEditor::onDeletePressed() { ui->panel->onDeletePressed(); }
void PatternEditor::onPastePressed() { ui->panel->onPastePressed(); }
void PatternEditor::onPasteMixPressed() { ui->panel->onPasteMixPressed(); }
void PatternEditor::onPasteInsertPressed() { ui->panel->onPasteInsertPressed(); }
void PatternEditor::onPasteOverwritePressed() { ui->panel->onPasteOverwritePressed(); }
void PatternEditor::onSelectPressed(int type) { ui->panel->onSelectPressed(type); }

void PatternEditor::onTransposePressed(bool isOctave, bool isIncreased)
{
	// In semitones: an octave down passes -12, a single step up passes 1.
	const int amount = isOctave ? 12 : 1;
	ui->panel->onNoteTransposePressed(isIncreased ? amount : -amount);
}

void PatternEditor::onChangeValuesPressed(bool isCoarse, bool isIncreased)
{
	// A coarse change is 16, one unit of the upper hex digit; a coarse decrease passes -16.
	const int amount = isCoarse ? 16 : 1;
	ui->panel->onChangeValuesPressed(isIncreased ? amount : -amount);
}

void PatternEditor::onToggleTrackPressed() { ui->panel->onToggleTrackPressed(); }
void PatternEditor::onSoloTrackPressed() { ui->panel->onSoloTrackPressed(); }
void PatternEditor::onExpandPressed() { ui->panel->onExpandPressed(); }
void PatternEditor::onShrinkPressed() { ui->panel->onShrinkPressed(); }
void PatternEditor::onInterpolatePressed() { ui->panel->onInterpolatePressed(); }
void PatternEditor::onReversePressed() { ui->panel->onReversePressed(); }
void PatternEditor::onReplaceInstrumentPressed() { ui->panel->onReplaceInstrumentPressed(); }
void PatternEditor::onFollowModeChanged() { ui->panel->onFollowModeChanged(); }
void PatternEditor::onStoppedPlaySong() { ui->panel->redrawPatterns(); }
void PatternEditor::onDuplicateInstrumentsRemoved() { ui->panel->redrawByPatternChanged(false); }
void PatternEditor::onPlayStepPressed() { ui->panel->onPlayStepPressed(); }
