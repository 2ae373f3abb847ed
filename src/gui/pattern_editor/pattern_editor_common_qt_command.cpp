#include "gui/pattern_editor/pattern_editor_common_qt_command.h"

#include "gui/pattern_editor/pattern_editor_panel.h"

namespace gui_command_impl
{
PatternEditorCommonQtCommand::PatternEditorCommonQtCommand(CommandId id, PatternEditorPanel* panel, bool redraw,
														   QUndoCommand* parent)
	: QUndoCommand(parent), panel_(panel), id_(id), redraw_(redraw)
{
}

void PatternEditorCommonQtCommand::undo()
{
	redo();
}

void PatternEditorCommonQtCommand::redo()
{
	panel_->redrawByPatternChanged(redraw_);
}

PatternEditorEntryQtCommand::PatternEditorEntryQtCommand(CommandId id, PatternEditorPanel* panel, bool redraw,
														 const PatternPosition& pos, bool complete,
														 QUndoCommand* parent)
	: PatternEditorCommonQtCommand(id, panel, redraw, parent), pos_(pos), isComplete_(complete)
{
}

void PatternEditorEntryQtCommand::undo()
{
	PatternEditorCommonQtCommand::undo();
	panel_->resetEntryCount();
}

bool PatternEditorEntryQtCommand::mergeWith(const QUndoCommand* other)
{
	if (other->id() != id() || isComplete_) {
		isComplete_ = true;
		return false;
	}
	// An id belongs to one entry class only.
	const auto* entry = static_cast<const PatternEditorEntryQtCommand*>(other);
	isComplete_ = true;
	if (entry->pos_ != pos_ || !entry->isComplete_) return false;
	redo();
	return true;
}
}
