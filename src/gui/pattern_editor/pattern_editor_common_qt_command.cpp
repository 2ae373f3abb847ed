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
														 const PatternPosition& pos, bool merged,
														 QUndoCommand* parent)
	: PatternEditorCommonQtCommand(id, panel, redraw, parent), pos_(pos), isMerged_(merged)
{
}

void PatternEditorEntryQtCommand::undo()
{
	PatternEditorCommonQtCommand::undo();
	panel_->resetEntryCount();
}

bool PatternEditorEntryQtCommand::mergeWith(const QUndoCommand* other)
{
	// The facade's history decides: the window guessing by its own rules drifted from it when
	// another edit and its undo came between the two digits.
	if (other->id() != id()) return false;
	// An id belongs to one entry class only.
	if (!static_cast<const PatternEditorEntryQtCommand*>(other)->isMerged_) return false;
	redo();
	return true;
}
}
