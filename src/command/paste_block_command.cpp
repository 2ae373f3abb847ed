/*
 * Checks a clipboard block once, then offers two ways to write it through a block walk that
 * records each cell's old content in journal_ before changing it. Undo restores from that journal
 * rather than from prevCells_, so it touches just the cells the last write recorded. Both writers
 * start by emptying the journal and turn an exception into false.
 */
#include "command/paste_block_command.h"

#include <algorithm>
#include <stdexcept>
#include "command/command_utils.h"

PasteBlockCommand::PasteBlockCommand(CommandId id, std::weak_ptr<Module> mod, int songNum, int beginTrack,
	int beginColumn, int beginOrder, int beginStep, const Vector2d<std::string>& cells)
	: AbstractCommand(id), mod_(mod), song_(songNum), track_(beginTrack), col_(beginColumn), order_(beginOrder),
	  step_(beginStep), cells_(cells), isValid_(command_utils::isValidPastedBlock(cells, beginColumn))
{
}

void PasteBlockCommand::takeSnapshot()
{
	if (!isValid_) return;
	try {
		prevCells_ = command_utils::getPreviousCells(std::shared_ptr<Module>(mod_)->getSong(song_), cells_.columnSize(),
													 cells_.rowSize(), track_, col_, order_, step_);
	}
	catch (const std::out_of_range&) {
		// Only std::out_of_range makes the command invalid here; other exceptions go on to the
		// caller.
		isValid_ = false;
	}
}

bool PasteBlockCommand::undo()
{
	if (!isValid_) return true;
	try {
		journal_.restore(std::shared_ptr<Module>(mod_)->getSong(song_));
	}
	catch (...) {
		return false;
	}
	journal_.clear();
	return true;
}

bool PasteBlockCommand::isKeptTrack(int track) const
{
	return std::find(keptTracks_.begin(), keptTracks_.end(), track) != keptTracks_.end();
}

bool PasteBlockCommand::writeBlock(const Vector2d<std::string>& cells)
{
	journal_.clear();
	try {
		Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
		command_utils::walkBlockAt(song, cells.rowSize(), [&cells](size_t r) { return cells[r].size(); }, track_, col_,
								   order_, step_, [this, &cells](size_t r, size_t k, Step& step, int column, int t, int o, int s) {
			// Returning skips just this cell and the walk goes on, so columns to the right of a
			// kept track still get their own text.
			if (isKeptTrack(t)) return;
			journal_.record(step, column, t, o, s);
			command_utils::setCellText(step, column, cells[r][k]);
		});
	}
	catch (...) {
		return false;
	}
	return true;
}

bool PasteBlockCommand::writeFilledCells(bool onlyIntoEmpty)
{
	journal_.clear();
	try {
		Song& song = std::shared_ptr<Module>(mod_)->getSong(song_);
		command_utils::walkBlockAt(song, cells_.rowSize(), [this](size_t r) { return cells_[r].size(); },
								   track_, col_, order_, step_,
								   [this, onlyIntoEmpty](size_t r, size_t k, Step& step, int column, int t, int o, int s) {
			if (isKeptTrack(t)) return;
			const std::string& text = cells_[r][k];
			// The target is tested before it is written; without onlyIntoEmpty each target counts
			// as open.
			const bool targetOpen = !onlyIntoEmpty || command_utils::isEmptyCell(step, column);
			if (command_utils::cellKind(column) == command_utils::CellKind::EffectId) {
				if (text != Step::EFF_ID_NONE && targetOpen) {
					journal_.record(step, column, t, o, s);
					command_utils::setCellText(step, column, text);
				}
				return;
			}
			// Number cells use -1 for empty, so a block cell of -1 leaves the target alone, while
			// 0 is a value and is written.
			const int v = std::stoi(text);
			if (v != -1 && targetOpen) {
				journal_.record(step, column, t, o, s);
				command_utils::setCellNumber(step, column, v);
			}
		});
	}
	catch (...) {
		return false;
	}
	return true;
}
