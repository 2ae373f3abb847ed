// Clipboard, block edits and the cell context menu of the pattern grid.
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMenu>
#include <QUndoStack>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/pattern_editor/pattern_clipboard.h"
#include "gui/pattern_editor/pattern_editor_common_qt_command.h"
#include "gui/pattern_editor/pattern_editor_panel.h"

namespace
{
// Looks the text up in the "QMessageBox" translation context instead of the panel's own, so
// changing either string loses the translation registered under that pair.
QString failedText()
{
	return QCoreApplication::translate("QMessageBox", "Failed to execute the command.");
}
}

/********** Clipboard **********/

QString PatternEditorPanel::selectionText() const
{
	const int leftTrack = trackNumber(selection_.upperLeft.track);
	const int rightTrack = trackNumber(selection_.lowerRight.track);
	// One order serves the whole block: the bottom corner contributes just its track, column and
	// step.
	const int order = selection_.upperLeft.order;
	return pattern_clipboard::encode(
		leftTrack, selection_.upperLeft.column, rightTrack, selection_.lowerRight.column, selection_.upperLeft.step,
		selection_.lowerRight.step, [this, order](int track, int column, int step) -> std::string {
			// Columns run note, instrument, volume, then pairs of effect ID (odd) and effect value
			// (even). Column 5 gives (5 - 3) / 2 = 1 and column 6 gives (6 - 4) / 2 = 1, so both
			// belong to effect 1. Numbers become decimal text, while an effect ID is already a
			// string.
			switch (column) {
			case 0: return std::to_string(core_->getStepNoteNumber(curSongNum_, track, order, step));
			case 1: return std::to_string(core_->getStepInstrument(curSongNum_, track, order, step));
			case 2: return std::to_string(core_->getStepVolume(curSongNum_, track, order, step));
			default:
				if (column % 2) return core_->getStepEffectID(curSongNum_, track, order, step, (column - 3) / 2);
				return std::to_string(core_->getStepEffectValue(curSongNum_, track, order, step, (column - 4) / 2));
			}
		});
}

void PatternEditorPanel::copySelectedCells()
{
	if (!ready() || !selection_.exists()) return;
	QApplication::clipboard()->setText(selectionText());
}

void PatternEditorPanel::cutSelectedCells()
{
	if (!ready() || !selection_.exists()) return;
	// The cut text is built from what was copied, not read back from the clipboard.
	const QString text = pattern_clipboard::toCutText(selectionText());
	// The text has to be taken before this call, because selectionText() reads the cells through
	// the facade and would find them already erased.
	eraseSelectedCells();
	QApplication::clipboard()->setText(text);
}

PatternPosition PatternEditorPanel::getPasteLeftAbovePosition(int startColumn, const PatternPosition& pos,
															   size_t width) const
{
	// The result keeps a visible index in its track field. Callers convert it with trackNumber()
	// before handing it to the facade.
	return pattern_clipboard::landingPosition(startColumn, pos, width, config_->getPasteMode(), selection_);
}

std::vector<std::vector<std::string>> PatternEditorPanel::makeCopiedCellsForPasteFull(
	const PatternPosition& landing, const Vector2d<std::string>& cells) const
{
	// Tiled over the tracks shown, so every tile lands on a track the user sees; a hidden track
	// between them gets filler cells in the block that the paste leaves alone (hiddenTracksOfFill).
	constexpr int W = pattern_clipboard::TRACK_COLUMNS;
	const int startVis = landing.track;
	const int endVis = selection_.lowerRight.track;
	// Counts the cells from the landing column to the selection's last column, both ends included,
	// over shown tracks alone. From visible track 1, column 3 to visible track 2, column 1 this is
	// (2W + 1) - (W + 3) + 1 = W - 1: W - 3 cells on the first track and 2 on the second.
	const int width = (endVis * W + selection_.lowerRight.column) - (startVis * W + landing.column) + 1;
	const int rows = selection_.lowerRight.step - landing.step + 1;
	const auto fill = pattern_clipboard::makeFillBlock(landing.column, cells, width, rows);
	std::vector<std::vector<std::string>> out;
	for (const auto& row : fill) {
		std::vector<std::string> spread;
		// Index of the next unread cell in the tiled row. It advances on visible cells and stands
		// still while filler is added, so hidden tracks do not shift the tiling.
		int c = 0;
		for (int v = startVis; v <= endVis && c < static_cast<int>(row.size()); ++v) {
			if (v > startVis) {
				// Adds one full track of filler for each number skipped between two neighbouring
				// shown tracks. If tracks 2 and 5 are neighbours, tracks 3 and 4 add 2 * W cells.
				// This relies on visTracks_ being in ascending order; a descending pair would add
				// none.
				for (int hidden = trackNumber(v - 1) + 1; hidden < trackNumber(v); ++hidden) {
					// Filler follows the column types: "--" in the effect ID columns (3, 5, ...)
					// and "-1" in the numeric ones.
					for (int column = 0; column < W; ++column) spread.push_back(column >= 3 && column % 2 ? "--" : "-1");
				}
			}
			// The landing track alone can begin in mid-track; later tracks start at their note
			// column.
			const int first = v == startVis ? landing.column : 0;
			for (int column = first; column < W && c < static_cast<int>(row.size()); ++column) spread.push_back(row[c++]);
		}
		out.push_back(std::move(spread));
	}
	return out;
}

// Walks the same gaps as the filler loop in makeCopiedCellsForPasteFull(), and the two must stay
// in agreement: each track listed here has a track of filler in the block. With tracks 0, 3 and 4
// shown and a fill from visible index 0 to 2, the result is 1 and 2.
std::vector<int> PatternEditorPanel::hiddenTracksOfFill(const PatternPosition& landing) const
{
	std::vector<int> hidden;
	for (int v = landing.track + 1; v <= selection_.lowerRight.track; ++v) {
		for (int t = trackNumber(v - 1) + 1; t < trackNumber(v); ++t) hidden.push_back(t);
	}
	return hidden;
}

// Shared path of the four paste kinds: decode the clipboard, find the landing cell, tile the block
// if filling, call the matching facade edit, then push its undo entry. Jam mode is not checked
// here; the slots and the context menu do that before calling.
void PatternEditorPanel::paste(PasteKind kind, const PatternPosition& pos)
{
	// Rejects a position outside the grid quietly, since trackNumber() throws for an index beyond
	// the visible list.
	if (!ready() || pos.track < 0 || pos.order < 0 || pos.track >= trackLayout_.trackCount()) return;
	const auto block = pattern_clipboard::decode(QApplication::clipboard()->text());
	if (!block) {
		showError(failedText());
		return;
	}
	// The block's own start column and width take part in choosing the landing cell, so decoding
	// has to come first.
	const PatternPosition landing = getPasteLeftAbovePosition(block->startColumn, pos, block->cells.columnSize());
	Vector2d<std::string> cells = block->cells;
	std::vector<int> kept;	// a fill leaves the hidden tracks it spans as they are
	// Fill mode needs a selection to bound the tiling. Without one the decoded block is pasted
	// once, at its own size, and the kept list stays empty.
	if (config_->getPasteMode() == 2 && selection_.exists()) {
		const auto fill = makeCopiedCellsForPasteFull(landing, block->cells);
		if (fill.empty()) return;  // the selection ends before the block's column: nothing to fill
		cells = Vector2d<std::string>();
		for (const auto& row : fill) cells.appendRow(row);
		kept = hiddenTracksOfFill(landing);
	}

	// Converted only now, because the fill helpers above work with the landing track as a visible
	// index.
	const int track = trackNumber(landing.track);
	const bool overflow = config_->getOverflowPaste();
	bool ok = false;
	// Each kind pairs a facade edit with its own GUI undo entry, pushed only after the facade
	// accepts. An entry for a refused edit would put the GUI stack one step ahead of the facade's
	// history, and the two are undone together.
	switch (kind) {
	case PasteKind::Plain:
		ok = core_->pastePatternCells(curSongNum_, track, landing.column, landing.order, landing.step, cells, overflow,
									  kept);
		if (ok) pushCommand(new gui_command_impl::PasteCopiedDataToPatternQtCommand(this));
		break;
	case PasteKind::Mix:
		ok = core_->pasteMixPatternCells(curSongNum_, track, landing.column, landing.order, landing.step, cells,
										 overflow, kept);
		if (ok) pushCommand(new gui_command_impl::PasteMixCopiedDataToPatternQtCommand(this));
		break;
	case PasteKind::Overwrite:
		ok = core_->pasteOverwritePatternCells(curSongNum_, track, landing.column, landing.order, landing.step, cells,
											   overflow, kept);
		if (ok) pushCommand(new gui_command_impl::PasteOverwriteCopiedDataToPatternQtCommand(this));
		break;
	case PasteKind::Insert:
		// Insert is the one kind that takes no overflow setting.
		ok = core_->pasteInsertPatternCells(curSongNum_, track, landing.column, landing.order, landing.step, cells,
											kept);
		if (ok) pushCommand(new gui_command_impl::PasteInsertCopiedDataToPatternQtCommand(this));
		break;
	}
	if (!ok) showError(failedText());
}

void PatternEditorPanel::pasteCopiedCells(const PatternPosition& pos) { paste(PasteKind::Plain, pos); }
void PatternEditorPanel::pasteMixCopiedCells(const PatternPosition& pos) { paste(PasteKind::Mix, pos); }
void PatternEditorPanel::pasteOverwriteCopiedCells(const PatternPosition& pos) { paste(PasteKind::Overwrite, pos); }
void PatternEditorPanel::pasteInsertCopiedCells(const PatternPosition& pos) { paste(PasteKind::Insert, pos); }

// The paste slots land at the cursor, whereas the context menu passes the cell it was opened on.
// Jam mode is filtered here because the public paste methods do not test for it.
void PatternEditorPanel::onPastePressed()
{
	if (!isJam()) pasteCopiedCells(curPos_);
}
void PatternEditorPanel::onPasteMixPressed()
{
	if (!isJam()) pasteMixCopiedCells(curPos_);
}
void PatternEditorPanel::onPasteOverwritePressed()
{
	if (!isJam()) pasteOverwriteCopiedCells(curPos_);
}
void PatternEditorPanel::onPasteInsertPressed()
{
	if (!isJam()) pasteInsertCopiedCells(curPos_);
}

/********** Block edits **********/

void PatternEditorPanel::eraseSelectedCells()
{
	if (!ready() || !selection_.exists()) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	if (core_->erasePatternCells(curSongNum_, trackNumber(a.track), a.column, a.order, a.step, trackNumber(b.track),
								 b.column, b.step)) {
		pushCommand(new gui_command_impl::EraseCellsInPatternQtCommand(this));
	}
	else {
		showError(failedText());
	}
}

void PatternEditorPanel::onDeletePressed()
{
	if (!ready() || isJam()) return;
	// A selection takes precedence over the cursor cell, and erasing it leaves the cursor where it
	// is.
	if (selection_.exists()) {
		eraseSelectedCells();
		return;
	}
	const int track = trackNumber(curPos_.track);
	const int o = curPos_.order;
	const int s = curPos_.step;
	const int col = curPos_.column;
	bool done = false;
	// Picks the eraser by the cursor's column. The assignment inside each condition is intended:
	// it records success for the cursor move below as well as deciding whether an undo entry is
	// pushed.
	if (col == 0) {
		if ((done = core_->eraseStepNote(curSongNum_, track, o, s))) pushCommand(new gui_command_impl::EraseStepQtCommand(this));
	}
	else if (col == 1) {
		if ((done = core_->eraseStepInstrument(curSongNum_, track, o, s)))
			pushCommand(new gui_command_impl::EraseInstrumentInStepQtCommand(this));
	}
	else if (col == 2) {
		if ((done = core_->eraseStepVolume(curSongNum_, track, o, s)))
			pushCommand(new gui_command_impl::EraseVolumeInStepQtCommand(this));
	}
	else if (col % 2) {
		// Odd columns erase through the effect call, even ones through the value call. Columns 7
		// and 8 both address effect 2.
		if ((done = core_->eraseStepEffect(curSongNum_, track, o, s, (col - 3) / 2)))
			pushCommand(new gui_command_impl::EraseEffectInStepQtCommand(this));
	}
	else {
		if ((done = core_->eraseStepEffectValue(curSongNum_, track, o, s, (col - 4) / 2)))
			pushCommand(new gui_command_impl::EraseEffectValueInStepQtCommand(this));
	}
	// Steps down just after a successful erase, so repeated presses clear cells at the editing
	// step's spacing. While the grid is following, the cursor is not moved from here.
	if (done && !isFollowing()) moveCursorToDown(editableStepCnt_);
}

void PatternEditorPanel::transposeNote(const PatternPosition& begin, const PatternPosition& end, int semitones)
{
	if (!ready() || begin.track < 0 || end.track < 0) return;
	// Notes live in column 0, so a block starting further right does not include its first track's
	// note. A block from track 2, column 3 to track 4 starts at visible track 3; one lying wholly
	// inside track 2 leaves nothing to transpose and returns below.
	const int first = begin.column == 0 ? begin.track : begin.track + 1;
	// The next visible track may not exist when the block begins on the last one.
	if (end.track < first || first >= trackLayout_.trackCount()) return;
	// A refusal is silent here, without the error box that erasing and pasting show.
	if (!core_->transposeNoteInPattern(curSongNum_, trackNumber(first), begin.order, begin.step,
									   trackNumber(end.track), end.step, semitones)) {
		return;
	}
	pushCommand(new gui_command_impl::TransposeNoteInPatternQtCommand(this));
}

void PatternEditorPanel::onNoteTransposePressed(int semitone)
{
	if (!ready() || isJam()) return;
	// With no selection the cursor acts as both corners, so the call changes one note, and does
	// nothing when the cursor is outside the note column.
	if (selection_.exists()) transposeNote(selection_.upperLeft, selection_.lowerRight, semitone);
	else transposeNote(curPos_, curPos_, semitone);
}

void PatternEditorPanel::changeValuesInPattern(const PatternPosition& begin, const PatternPosition& end, int value)
{
	if (!ready() || begin.track < 0 || end.track < 0) return;
	// Requires the corners in reading order. Columns are compared only within one track, since
	// across tracks a smaller end column is normal: track 1, column 4 to track 2, column 0 is
	// valid.
	if (end.track < begin.track || (end.track == begin.track && end.column < begin.column)) return;
	if (!core_->changeValuesInPattern(curSongNum_, trackNumber(begin.track), begin.column, begin.order, begin.step,
									  trackNumber(end.track), end.column, end.step, value)) {
		return;
	}
	pushCommand(new gui_command_impl::ChangeValuesInPatternQtCommand(this));
}

void PatternEditorPanel::onChangeValuesPressed(int value)
{
	if (!ready() || isJam()) return;
	// Passing the cursor as both corners makes a block of exactly one cell.
	if (selection_.exists()) changeValuesInPattern(selection_.upperLeft, selection_.lowerRight, value);
	else changeValuesInPattern(curPos_, curPos_, value);
}

void PatternEditorPanel::onExpandPressed()
{
	if (!ready() || !selection_.exists()) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	// The end corner is given as track, column and step, because the block shares the order of its
	// top corner. A refusal adds no undo entry and shows no message; the shrink, interpolate and
	// reverse edits below behave the same way.
	if (core_->expandPattern(curSongNum_, trackNumber(a.track), a.column, a.order, a.step, trackNumber(b.track), b.column,
						 b.step)) pushCommand(new gui_command_impl::ExpandPatternQtCommand(this));
}

void PatternEditorPanel::onShrinkPressed()
{
	if (!ready() || !selection_.exists()) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	if (core_->shrinkPattern(curSongNum_, trackNumber(a.track), a.column, a.order, a.step, trackNumber(b.track), b.column,
						 b.step)) pushCommand(new gui_command_impl::ShrinkPatternQtCommand(this));
}

void PatternEditorPanel::onInterpolatePressed()
{
	// Works on a selection alone and has no fallback to the cursor cell, unlike transposing and
	// changing values.
	if (!ready() || !selection_.exists()) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	if (core_->interpolatePattern(curSongNum_, trackNumber(a.track), a.column, a.order, a.step, trackNumber(b.track),
							  b.column, b.step)) pushCommand(new gui_command_impl::InterpolatePatternQtCommand(this));
}

void PatternEditorPanel::onReversePressed()
{
	if (!ready() || !selection_.exists()) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	if (core_->reversePattern(curSongNum_, trackNumber(a.track), a.column, a.order, a.step, trackNumber(b.track), b.column,
						  b.step)) pushCommand(new gui_command_impl::ReversePatternQtCommand(this));
}

void PatternEditorPanel::onReplaceInstrumentPressed()
{
	if (!ready() || !selection_.exists()) return;
	const int inst = core_->getCurrentInstrumentNumber();
	// Without a current instrument, reported as -1, there is nothing to write, so the pattern
	// stays as it is.
	if (inst == -1) return;
	const PatternPosition& a = selection_.upperLeft;
	const PatternPosition& b = selection_.lowerRight;
	// The instrument is column 1, so a track counts only if the block covers that column. The
	// first track drops out when the block starts right of it, the last when the block ends on the
	// note. From track 1, column 2 to track 3, column 0, only track 2 remains.
	const int first = a.column <= 1 ? a.track : a.track + 1;
	const int last = b.column == 0 ? b.track - 1 : b.track;
	// Either end may step past the visible list when the block sits on its first or last track.
	if (last < first || first >= trackLayout_.trackCount() || last < 0) return;
	if (core_->replaceInstrumentInPattern(curSongNum_, trackNumber(first), a.order, a.step, trackNumber(last), b.step,
										  inst)) {
		pushCommand(new gui_command_impl::ReplaceInstrumentInPatternQtCommand(this));
	}
}

/********** Context menu **********/

void PatternEditorPanel::showPatternContextMenu(const PatternPosition& pos, const QPoint& point)
{
	if (!ready()) return;
	const auto shortcuts = config_->getShortcuts();
	// An action missing from the configured shortcuts yields an empty string and still gets its
	// menu entry.
	const auto keyOf = [&shortcuts](Configuration::ShortcutAction a) {
		const auto it = shortcuts.find(a);
		return gui_utils::strToKeySeq(it == shortcuts.end() ? std::string() : it->second);
	};
	using SA = Configuration::ShortcutAction;
	const auto stack = comStack_.lock();

	QMenu menu;
	const auto add = [this](QMenu& m, const QString& text, std::function<void()> action, const QKeySequence& key,
							bool showKey = true, const QString& icon = QString()) {
		QAction* a = m.addAction(text, this, std::move(action));
		if (!icon.isEmpty()) a->setIcon(QIcon(icon));
		a->setShortcut(key);
		// Passing false for showKey leaves the visibility at Qt's default; it does not force the
		// key to be hidden.
		if (showKey) a->setShortcutVisibleInContextMenu(true);
		return a;
	};

	QAction* undo = add(menu, tr("&Undo"), [this] {
		// The facade goes first and the GUI stack follows only if it succeeds. Undoing the GUI
		// entry after a failure would leave the two histories at different points. Redo keeps the
		// same order.
		if (!core_->undo()) {
			showError(QCoreApplication::translate("QMessageBox", "Failed to undo the command."));
			return;
		}
		if (auto s = comStack_.lock()) s->undo();
	}, QKeySequence(Qt::CTRL | Qt::Key_Z), true, ":/icon/undo");
	QAction* redo = add(menu, tr("&Redo"), [this] {
		if (!core_->redo()) {
			showError(QCoreApplication::translate("QMessageBox", "Failed to redo the command."));
			return;
		}
		if (auto s = comStack_.lock()) s->redo();
	}, QKeySequence(Qt::CTRL | Qt::Key_Y), true, ":/icon/redo");
	menu.addSeparator();
	QAction* copy = add(menu, tr("&Copy"), [this] { copySelectedCells(); }, QKeySequence(Qt::CTRL | Qt::Key_C), true,
						":/icon/copy");
	QAction* cut = add(menu, tr("Cu&t"), [this] { cutSelectedCells(); }, QKeySequence(Qt::CTRL | Qt::Key_X), true,
					   ":/icon/cut");
	QAction* paste = add(menu, tr("&Paste"), [this, pos] { pasteCopiedCells(pos); },
						 QKeySequence(Qt::CTRL | Qt::Key_V), true, ":/icon/paste");
	QMenu* special = menu.addMenu(tr("Paste Specia&l"));
	QAction* mix = add(*special, tr("&Mix"), [this, pos] { pasteMixCopiedCells(pos); }, keyOf(SA::PasteMix));
	QAction* over = add(*special, tr("&Overwrite"), [this, pos] { pasteOverwriteCopiedCells(pos); },
						keyOf(SA::PasteOverwrite), false);
	QAction* insert = add(*special, tr("&Insert"), [this, pos] { pasteInsertCopiedCells(pos); }, keyOf(SA::PasteInsert),
						  false);
	QAction* erase = add(menu, tr("&Erase"), [this] { eraseSelectedCells(); }, QKeySequence(Qt::Key_Delete));
	add(menu, tr("Select &All"), [this] { onSelectPressed(1); }, keyOf(SA::SelectAll));
	menu.addSeparator();
	QMenu* pattern = menu.addMenu(tr("Patter&n"));
	add(*pattern, tr("&Interpolate"), [this] { onInterpolatePressed(); }, keyOf(SA::Interpolate));
	add(*pattern, tr("&Reverse"), [this] { onReversePressed(); }, keyOf(SA::Reverse));
	add(*pattern, tr("R&eplace Instrument"), [this] { onReplaceInstrumentPressed(); }, keyOf(SA::ReplaceInstrument));
	pattern->addSeparator();
	add(*pattern, tr("E&xpand"), [this] { onExpandPressed(); }, keyOf(SA::ExpandPattern), false);
	add(*pattern, tr("S&hrink"), [this] { onShrinkPressed(); }, keyOf(SA::ShrinkPattern), false);
	pattern->addSeparator();
	QMenu* transpose = pattern->addMenu(tr("&Transpose"));
	add(*transpose, tr("&Decrease Note"), [this] { onNoteTransposePressed(-1); }, keyOf(SA::DecreaseNote));
	add(*transpose, tr("&Increase Note"), [this] { onNoteTransposePressed(1); }, keyOf(SA::IncreaseNote));
	// An octave is twelve semitones, so these entries use the same slot as the single-note ones.
	add(*transpose, tr("D&ecrease Octave"), [this] { onNoteTransposePressed(-12); }, keyOf(SA::DecreaseOctave));
	add(*transpose, tr("I&ncrease Octave"), [this] { onNoteTransposePressed(12); }, keyOf(SA::IncreaseOctave));
	QMenu* values = pattern->addMenu(tr("&Change Values"));
	add(*values, tr("Fine &Decrease Values"), [this] { onChangeValuesPressed(-1); }, keyOf(SA::FineDecreaseValues));
	add(*values, tr("Fine &Increase Values"), [this] { onChangeValuesPressed(1); }, keyOf(SA::FineIncreaseValues));
	add(*values, tr("Coarse D&ecrease Values"), [this] { onChangeValuesPressed(-16); }, keyOf(SA::CoarseDecreaseValues));
	add(*values, tr("Coarse I&ncrease Values"), [this] { onChangeValuesPressed(16); }, keyOf(SA::CoarseIncreaseValues));
	menu.addSeparator();
	// The track entries take the visible index of the clicked track, not its real number.
	QAction* toggle = add(menu, tr("To&ggle Track"), [this, pos] { toggleTrack(pos.track); }, keyOf(SA::ToggleTrack));
	QAction* solo = add(menu, tr("&Solo Track"), [this, pos] { soloTrack(pos.track); }, keyOf(SA::SoloTrack));
	menu.addSeparator();
	QAction* expandEffect = add(menu, tr("Expand E&ffect Column"), [this, pos] { onExpandEffectColumnPressed(pos.track); },
								keyOf(SA::ExpandEffect));
	QAction* shrinkEffect = add(menu, tr("Shrin&k Effect Column"), [this, pos] { onShrinkEffectColumnPressed(pos.track); },
								keyOf(SA::ShrinkEffect));

	// A submenu's actions keep their own enabled state when the entry that opens it is disabled,
	// so the nested actions are switched off one by one as well.
	const auto disablePatternMenu = [pattern] {
		for (QAction* a : pattern->actions()) a->setEnabled(false);
		for (QMenu* sub : pattern->findChildren<QMenu*>()) {
			for (QAction* a : sub->actions()) a->setEnabled(false);
		}
	};
	// Jam mode, or a click on no cell, rules out the clipboard and block edits. Select All and
	// undo are untouched by this test.
	if (isJam() || pos.order < 0 || pos.track < 0) {
		for (QAction* a : {copy, cut, paste, mix, over, insert, erase}) a->setEnabled(false);
		disablePatternMenu();
	}
	else {
		// A quick test that only greys out the entries. The clipboard can change while the menu is
		// open, so paste() decodes the text again and reports a failure itself.
		if (!pattern_clipboard::looksLikePatternText(QApplication::clipboard()->text())) {
			for (QAction* a : {paste, mix, over, insert}) a->setEnabled(false);
		}
		// Block edits need the click to be inside the selection, so a menu opened elsewhere cannot
		// alter a block the user did not point at. Pasting stays available, as it needs only a
		// landing cell.
		if (!selection_.exists() || !selection_.contains(pos.track, pos.column, pos.order, pos.step)) {
			for (QAction* a : {copy, cut, erase}) a->setEnabled(false);
			disablePatternMenu();
		}
	}
	// With no command stack set, or one already destroyed, the weak pointer locks to null and both
	// entries are disabled.
	undo->setEnabled(stack && stack->canUndo());
	redo->setEnabled(stack && stack->canRedo());
	// A position with no track would hand a negative index to the track handlers.
	if (pos.track < 0) {
		for (QAction* a : {toggle, solo, expandEffect, shrinkEffect}) a->setEnabled(false);
	}

	const QPoint global = mapToGlobal(point);
	// The menu is a local object and is destroyed on return, so a replacement runMenu must finish
	// with it before returning, just as exec() blocks until the menu closes.
	if (runMenu) runMenu(menu, global);
	else menu.exec(global);
}
