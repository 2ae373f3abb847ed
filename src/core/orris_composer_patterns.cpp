// The facade's undoable pattern and order edits: single steps, blocks, transforms and orders.
#include "core/orris_composer.h"

#include <algorithm>
#include "command/change_values_in_pattern_command.h"
#include "command/clone_order_command.h"
#include "command/clone_patterns_command.h"
#include "command/delete_order_command.h"
#include "command/delete_previous_step_command.h"
#include "command/duplicate_order_command.h"
#include "command/erase_cells_in_pattern_command.h"
#include "command/erase_effect_in_step_command.h"
#include "command/erase_effect_value_in_step_command.h"
#include "command/erase_instrument_in_step_command.h"
#include "command/erase_step_command.h"
#include "command/erase_volume_in_step_command.h"
#include "command/expand_pattern_command.h"
#include "command/insert_order_below_command.h"
#include "command/insert_step_command.h"
#include "command/interpolate_pattern_command.h"
#include "command/move_order_command.h"
#include "command/paste_copied_data_to_order_command.h"
#include "command/paste_copied_data_to_pattern_command.h"
#include "command/paste_insert_copied_data_to_pattern_command.h"
#include "command/paste_mix_copied_data_to_pattern_command.h"
#include "command/paste_overwrite_copied_data_to_pattern_command.h"
#include "command/replace_instrument_in_pattern_command.h"
#include "command/reverse_pattern_command.h"
#include "command/set_echo_buffer_access_command.h"
#include "command/set_effect_id_to_step_command.h"
#include "command/set_effect_value_to_step_command.h"
#include "command/set_instrument_to_step_command.h"
#include "command/set_key_cut_to_step_command.h"
#include "command/set_key_off_to_step_command.h"
#include "command/set_key_on_to_step_command.h"
#include "command/set_pattern_to_order_command.h"
#include "command/set_volume_to_step_command.h"
#include "command/shrink_pattern_command.h"
#include "command/transpose_note_in_pattern_command.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"

namespace
{
// Turns an FM volume below 128 round within 0 to 127, so a stored 27 becomes 100 and 0 becomes
// 127. Applying it twice gives the first value back. Values from 128 up lie outside that scale and
// pass unchanged.
int reverseFMVolume(int v)
{
	return v < 128 ? 127 - v : v;
}
}

/********** Undoable step edits **********/

bool OrrisComposer::setStepNote(int songNum, int trackNum, int orderNum, int stepNum, const Note& note,
								bool instMask, bool volMask)
{
	const DocumentLock lock(docMutex_);
	Note n = note;
	// The number below is computed from octave and name, so these must be evaluated first. The
	// work is done on a copy because the caller's note is const.
	if (n.isUnevaluated()) n.evaluateState(n.getOctave(), n.getName(), n.getPitch());
	// Twelve names make an octave: octave 4 with name value 2 gives 4 * 12 + 2 = 50.
	const int noteNum = n.getOctave() * 12 + n.getName();
	// The checked access throws std::out_of_range for a track the song style lacks. A negative
	// track number becomes a huge index through the cast and throws too, before any command is
	// made.
	const SoundSource src = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum)).source;

	// -1 stands for no instrument. It stays so when the instrument is masked, when none is
	// selected, when the selected number has no instrument behind it, or when that instrument is
	// for another sound source than the track. The note is still entered in each of these cases.
	int inst = -1;
	if (!instMask && curInstrument_ >= 0) {
		auto ptr = instMan_->getInstrumentSharedPtr(curInstrument_);
		if (ptr && ptr->getSoundSource() == src) inst = curInstrument_;
	}
	// Reversal concerns FM tracks only. The command gets curVolume_ as the user sees it together
	// with this flag, so the volume must not be turned round here as well.
	const bool reversed = src == SoundSource::FM && isFMReversed_;
	return comMan_.invoke(std::make_unique<SetKeyOnToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, noteNum,
														   instMask, inst, volMask, curVolume_, reversed));
}

bool OrrisComposer::setStepKeyOff(int songNum, int trackNum, int orderNum, int stepNum)
{
	// This and the other short edits below only pack their arguments into a command. Its result is
	// returned, so the caller can tell whether the edit was carried out.
	return invokeCommand<SetKeyOffToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepKeyCut(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<SetKeyCutToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setEchoBufferAccess(int songNum, int trackNum, int orderNum, int stepNum, int bufNum)
{
	return invokeCommand<SetEchoBufferAccessCommand>(mod_, songNum, trackNum, orderNum, stepNum, bufNum);
}

bool OrrisComposer::eraseStepNote(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepInstrumentDigit(int songNum, int trackNum, int orderNum, int stepNum, int instNum,
										   bool secondEntry)
{
	return invokeCommand<SetInstrumentToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, instNum, secondEntry);
}

bool OrrisComposer::eraseStepInstrument(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseInstrumentInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

int OrrisComposer::setStepVolumeDigit(int songNum, int trackNum, int orderNum, int stepNum, int volume,
									  bool secondEntry)
{
	const DocumentLock lock(docMutex_);
	// As in setStepNote, the sound source of the track decides about reversal, and a track outside
	// the style throws before anything is changed.
	const SoundSource src = songStyle_.trackAttribs.at(static_cast<size_t>(trackNum)).source;
	const bool reversed = src == SoundSource::FM && isFMReversed_;
	comMan_.invoke(std::make_unique<SetVolumeToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, volume,
															reversed, secondEntry));
	// The command receives one typed entry and the secondEntry flag, so what it leaves in the step
	// need not equal the argument. The step is therefore read back after the command has run.
	const int v = getStepVolume(songNum, trackNum, orderNum, stepNum);
	// curVolume_ is kept in the sense the user sees, so a reversed FM value is turned back: a
	// stored 27 is remembered and returned as 100. setStepNote later passes this value on with its
	// own reversal flag.
	curVolume_ = reversed ? reverseFMVolume(v) : v;
	return curVolume_;
}

bool OrrisComposer::eraseStepVolume(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<EraseVolumeInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::setStepEffectIDCharacter(int songNum, int trackNum, int orderNum, int stepNum, int n,
											 const std::string& id, bool fillValue00, bool secondEntry)
{
	return invokeCommand<SetEffectIDToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n, id, fillValue00, secondEntry);
}

bool OrrisComposer::setStepEffectValueDigit(int songNum, int trackNum, int orderNum, int stepNum, int n, int value,
											EffectDisplayControl ctrl, bool secondEntry)
{
	// The display control goes along with the value, so the command knows how the typed digit was
	// shown when it writes the effect value.
	return invokeCommand<SetEffectValueToStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n, value, ctrl, secondEntry);
}

bool OrrisComposer::eraseStepEffect(int songNum, int trackNum, int orderNum, int stepNum, int n)
{
	return invokeCommand<EraseEffectInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n);
}

bool OrrisComposer::eraseStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n)
{
	return invokeCommand<EraseEffectValueInStepCommand>(mod_, songNum, trackNum, orderNum, stepNum, n);
}

bool OrrisComposer::insertStep(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<InsertStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

bool OrrisComposer::deletePreviousStep(int songNum, int trackNum, int orderNum, int stepNum)
{
	return invokeCommand<DeletePreviousStepCommand>(mod_, songNum, trackNum, orderNum, stepNum);
}

/********** Block edits **********/

namespace
{
// Matches the fields of a step: note, instrument and volume, then an ID and a value for each of
// the four effects, 3 + 4 * 2 = 11. The clipping below depends on it to turn tracks into columns.
constexpr size_t COLUMNS_PER_TRACK = 11;

// The part of a pasted block that lands inside the song: no column past the last track, and
// no row past the order's pattern unless the rows may run on into the next orders. A block
// whose rows differ in length (clipboard text from outside) is refused as empty.
Vector2d<std::string> clipCellsToFitPastedArea(size_t trackCount, size_t patternSize, int beginTrack, int beginColumn,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow)
{
	// Row lengths must be known to be equal before the copy below, which cuts each row at the same
	// width.
	if (cells.empty() || !cells.isRectangular() || beginTrack < 0 || beginColumn < 0 || beginStep < 0)
		return Vector2d<std::string>();
	// Columns left from the starting cell to the end of the last track. With 6 tracks, starting at
	// track 4 and column 3, there are (6 - 4) * 11 - 3 = 19. The sum is signed because a start
	// past the last track gives a negative result, which an unsigned type would turn into a huge
	// room.
	const long room = (static_cast<long>(trackCount) - beginTrack) * static_cast<long>(COLUMNS_PER_TRACK) - beginColumn;
	// Negative room is raised to 0 before the cast, so a block that starts outside the tracks gets
	// width 0.
	const size_t width = std::min(cells.columnSize(), static_cast<size_t>(std::max(room, 0L)));
	size_t height = cells.rowSize();
	if (!overflow) {
		// In a pattern of 64 steps, a block of 10 rows pasted at step 60 keeps 4. A start past the
		// end gives a negative number, which is raised to 0. With overflow set the height is not
		// cut, and the rows beyond are left to the command.
		const long left = static_cast<long>(patternSize) - beginStep;
		height = std::min(height, static_cast<size_t>(std::max(left, 0L)));
	}
	Vector2d<std::string> clipped;
	// Without this return, rows of no cells would be appended and the result could pass for a
	// block with content. A height of 0 needs no such test, since the loop then adds nothing.
	if (width == 0) return clipped;
	for (size_t r = 0; r < height; ++r) {
		const auto& row = cells[r];
		clipped.appendRow(std::vector<std::string>(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(width)));
	}
	return clipped;
}
}

bool OrrisComposer::erasePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  int endTrack, int endColumn, int endStep)
{
	// The range has a begin and an end for track, column and step but a single order, as have the
	// transforms further down.
	return invokeCommand<EraseCellsInPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

namespace
{
// One paste of the given kind as one undoable command, with the cells clipped to the song and
// the tracks to leave alone. Plain and mix pastes are refused when nothing of the block lands;
// overwrite and insert pastes, which shift or replace whole rows, refuse a block whose rows
// differ in length instead.
template <class Command>
bool pasteBlock(CommandManager& commands, const std::shared_ptr<Module>& mod, size_t trackCount, int songNum,
				int beginTrack, int beginColumn, int beginOrder, int beginStep, const Vector2d<std::string>& cells,
				bool overflow, bool wholeRows, const std::vector<int>& keptTracks)
{
	// Tested before clipping, because clipping turns a ragged block into an empty one, and an
	// empty block is not refused for these pastes.
	if (wholeRows && !cells.empty() && !cells.isRectangular()) return false;
	const auto clipped = clipCellsToFitPastedArea(trackCount,
												  mod->getSong(songNum).getPatternSizeFromOrderNumber(beginOrder),
												  beginTrack, beginColumn, beginStep, cells, overflow);
	// With wholeRows set, an empty block still goes on to the command. The other kinds stop here,
	// so no command without effect is handed to the manager.
	if (!wholeRows && clipped.empty()) return false;
	auto command = std::make_unique<Command>(mod, songNum, beginTrack, beginColumn, beginOrder, beginStep, clipped);
	// Has to come before invoke, which takes over ownership of the command and carries it out;
	// afterwards the local pointer is empty.
	command->leaveTracksAlone(keptTracks);
	return commands.invoke(std::move(command));
}
}

bool OrrisComposer::pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  const Vector2d<std::string>& cells, bool overflow)
{
	// An empty list means that no track is left alone. The overload called here takes the lock, so
	// this one does not.
	return pastePatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										 const Vector2d<std::string>& cells, bool overflow)
{
	return pasteMixPatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow)
{
	return pasteOverwritePatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells, overflow, {});
}

bool OrrisComposer::pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
											const Vector2d<std::string>& cells)
{
	return pasteInsertPatternCells(songNum, beginTrack, beginColumn, beginOrder, beginStep, cells,
								   std::vector<int>());
}

bool OrrisComposer::pastePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									  const Vector2d<std::string>& cells, bool overflow,
									  const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	// The number of tracks comes from the current song style and bounds the block on the right.
	// The two flags are overflow, as the caller chose, and wholeRows, which is false for plain and
	// mix pastes.
	return pasteBlock<PasteCopiedDataToPatternCommand>(comMan_, mod_, songStyle_.trackAttribs.size(), songNum,
													   beginTrack, beginColumn, beginOrder, beginStep, cells,
													   overflow, false, keptTracks);
}

bool OrrisComposer::pasteMixPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										 const Vector2d<std::string>& cells, bool overflow,
										 const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	return pasteBlock<PasteMixCopiedDataToPatternCommand>(comMan_, mod_, songStyle_.trackAttribs.size(), songNum,
														  beginTrack, beginColumn, beginOrder, beginStep, cells,
														  overflow, false, keptTracks);
}

bool OrrisComposer::pasteOverwritePatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder,
											   int beginStep, const Vector2d<std::string>& cells, bool overflow,
											   const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	// wholeRows is true, so a block of which nothing lands in the song still reaches the command,
	// while a ragged one is refused.
	return pasteBlock<PasteOverwriteCopiedDataToPatternCommand>(comMan_, mod_, songStyle_.trackAttribs.size(),
																songNum, beginTrack, beginColumn, beginOrder,
																beginStep, cells, overflow, true, keptTracks);
}

bool OrrisComposer::pasteInsertPatternCells(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
											const Vector2d<std::string>& cells, const std::vector<int>& keptTracks)
{
	const DocumentLock lock(docMutex_);
	// An insert paste has no overflow choice: the rows are cut at the end of the pattern at
	// beginOrder.
	return pasteBlock<PasteInsertCopiedDataToPatternCommand>(comMan_, mod_, songStyle_.trackAttribs.size(), songNum,
															 beginTrack, beginColumn, beginOrder, beginStep, cells,
															 false, true, keptTracks);
}

/********** Pattern transforms **********/

bool OrrisComposer::transposeNoteInPattern(int songNum, int beginTrack, int beginOrder, int beginStep, int endTrack,
										   int endStep, int seminotes)
{
	// Notes sit in one column of a track, so the range is given by tracks and steps with no
	// columns. Replacing instruments below works the same way.
	return invokeCommand<TransposeNoteInPatternCommand>(mod_, songNum, beginTrack, beginOrder, beginStep, endTrack, endStep, seminotes);
}

bool OrrisComposer::changeValuesInPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
										  int endTrack, int endColumn, int endStep, int value)
{
	// The reversal setting is read at the time of the call and handed over with the range. It is
	// the same setting that decides how setStepNote and setStepVolumeDigit treat FM volumes.
	return invokeCommand<ChangeValuesInPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep, value, isFMReversed_);
}

bool OrrisComposer::expandPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								  int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ExpandPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::shrinkPattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								  int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ShrinkPatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::interpolatePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
									   int endTrack, int endColumn, int endStep)
{
	return invokeCommand<InterpolatePatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::reversePattern(int songNum, int beginTrack, int beginColumn, int beginOrder, int beginStep,
								   int endTrack, int endColumn, int endStep)
{
	return invokeCommand<ReversePatternCommand>(mod_, songNum, beginTrack, beginColumn, beginOrder, beginStep, endTrack, endColumn, endStep);
}

bool OrrisComposer::replaceInstrumentInPattern(int songNum, int beginTrack, int beginOrder, int beginStep,
											   int endTrack, int endStep, int newInstNum)
{
	return invokeCommand<ReplaceInstrumentInPatternCommand>(mod_, songNum, beginTrack, beginOrder, beginStep, endTrack, endStep, newInstNum);
}

/********** Order edits **********/

void OrrisComposer::setOrderPatternDigit(int songNum, int trackNum, int orderNum, int patternNum, bool secondEntry)
{
	// The result of the command is dropped, so a caller that needs to know what the order holds
	// afterwards has to read it back.
	invokeCommand<SetPatternToOrderCommand>(mod_, songNum, trackNum, orderNum, patternNum, secondEntry);
}

bool OrrisComposer::insertOrderBelow(int songNum, int orderNum)
{
	return invokeCommand<InsertOrderBelowCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::deleteOrder(int songNum, int orderNum)
{
	return invokeCommand<DeleteOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::duplicateOrder(int songNum, int orderNum)
{
	return invokeCommand<DuplicateOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::MoveOrder(int songNum, int orderNum, bool isUp)
{
	return invokeCommand<MoveOrderCommand>(mod_, songNum, orderNum, isUp);
}

bool OrrisComposer::clonePatterns(int songNum, int beginOrder, int beginTrack, int endOrder, int endTrack)
{
	// Order comes before track in this argument list, unlike in the pattern edits, which is easy
	// to mix up since all of them are plain integers.
	return invokeCommand<ClonePatternsCommand>(mod_, songNum, beginOrder, beginTrack, endOrder, endTrack);
}

bool OrrisComposer::cloneOrder(int songNum, int orderNum)
{
	return invokeCommand<CloneOrderCommand>(mod_, songNum, orderNum);
}

bool OrrisComposer::pasteOrderCells(int songNum, int beginTrack, int beginOrder, const Vector2d<int>& cells)
{
	const DocumentLock lock(docMutex_);
	// The test for emptiness must come first, because the column count below is taken from the
	// first row.
	if (cells.empty() || beginTrack < 0 || beginOrder < 0) return false;
	// Only the part of the block that lies on the song's orders and tracks is pasted.
	const long roomRows = static_cast<long>(mod_->getSong(songNum).getOrderSize()) - beginOrder;
	// Signed like the row count, so a start past the last track gives a negative room instead of a
	// huge one.
	const long roomColumns = static_cast<long>(songStyle_.trackAttribs.size()) - beginTrack;
	// With 10 orders, a block of 5 rows pasted at order 8 keeps 2. A start past the last order
	// gives 0 rows and the paste is refused below.
	const size_t rows = static_cast<size_t>(std::max(0L, std::min(static_cast<long>(cells.rowSize()), roomRows)));
	// The first row sets the width. With 6 tracks and a start at track 4, a block 3 wide keeps 2
	// columns.
	const size_t columns = static_cast<size_t>(std::max(0L, std::min(static_cast<long>(cells[0].size()), roomColumns)));
	if (rows == 0 || columns == 0) return false;
	Vector2d<int> clipped;
	for (size_t r = 0; r < rows; ++r) {
		const auto& row = cells[r];
		// Compared with the clipped width, so rows of unequal length pass as long as each reaches
		// it; longer ones are cut below. The test also keeps the copy from running past the end of
		// a short row. Rows beyond the last order are not looked at.
		if (row.size() < columns) return false;  // a ragged block is not an order block
		clipped.appendRow(Vector2d<int>::Row(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(columns)));
	}
	// The command is made only after the whole block has been checked, so a refusal leaves the
	// song and the command manager untouched.
	return comMan_.invoke(std::make_unique<PasteCopiedDataToOrderCommand>(mod_, songNum, beginTrack, beginOrder, clipped));
}
