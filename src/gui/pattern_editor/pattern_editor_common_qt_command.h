#pragma once

#include <QUndoCommand>
#include "command/command_id.h"
#include "gui/pattern_editor/pattern_position.h"

class PatternEditorPanel;

// GUI undo entries of the pattern editor. The facade's history holds the data and does the
// real undo; these entries only repaint the panel and merge a two-digit entry the way the
// facade's commands do, so both histories stay one entry per edit.
namespace gui_command_impl
{
// A whole-step or block edit.
class PatternEditorCommonQtCommand : public QUndoCommand
{
public:
	PatternEditorCommonQtCommand(CommandId id, PatternEditorPanel* panel, bool redraw,
								 QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override { return id_; }

protected:
	// Not owned: the panel outlives the undo stack's entries (both belong to the main window).
	PatternEditorPanel* panel_;

private:
	CommandId id_;
	bool redraw_;
};

// One hex digit or effect-id character typed into a cell. It merges into the newest entry exactly
// when the facade merged the digit into its own newest command (a second digit of the same cell
// typed before any other edit), so the two histories always have the same depth.
class PatternEditorEntryQtCommand : public PatternEditorCommonQtCommand
{
public:
	PatternEditorEntryQtCommand(CommandId id, PatternEditorPanel* panel, bool redraw, const PatternPosition& pos,
								bool merged, QUndoCommand* parent = nullptr);
	void undo() override;
	bool mergeWith(const QUndoCommand* other) override;

	bool isMerged() const noexcept { return isMerged_; }
	const PatternPosition& position() const noexcept { return pos_; }

private:
	PatternPosition pos_;
	bool isMerged_;
};

template <CommandId ID, bool REDRAW>
class PatternEditorCommonQtCommandRedraw final : public PatternEditorCommonQtCommand
{
public:
	explicit PatternEditorCommonQtCommandRedraw(PatternEditorPanel* panel, QUndoCommand* parent = nullptr)
		: PatternEditorCommonQtCommand(ID, panel, REDRAW, parent)
	{
	}
};

template <CommandId ID, bool REDRAW>
class PatternEditorEntryQtCommandRedraw final : public PatternEditorEntryQtCommand
{
public:
	PatternEditorEntryQtCommandRedraw(PatternEditorPanel* panel, const PatternPosition& pos, bool merged,
									  QUndoCommand* parent = nullptr)
		: PatternEditorEntryQtCommand(ID, panel, REDRAW, pos, merged, parent)
	{
	}
};

using SetKeyOnToStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::SetKeyOnToStep, false>;
using SetKeyOffToStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::SetKeyOffToStep, false>;
using EraseStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseStep, true>;
using SetInstrumentToStepQtCommand = PatternEditorEntryQtCommandRedraw<CommandId::SetInstrumentToStep, false>;
using EraseInstrumentInStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseInstrumentInStep, false>;
using SetVolumeToStepQtCommand = PatternEditorEntryQtCommandRedraw<CommandId::SetVolumeToStep, false>;
using EraseVolumeInStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseVolumeInStep, false>;
using SetEffectIDToStepQtCommand = PatternEditorEntryQtCommandRedraw<CommandId::SetEffectIDToStep, true>;
using EraseEffectInStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseEffectInStep, true>;
// A value makes a jump or break id count, so it can shorten the pattern.
using SetEffectValueToStepQtCommand = PatternEditorEntryQtCommandRedraw<CommandId::SetEffectValueToStep, true>;
using EraseEffectValueInStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseEffectValueInStep, true>;
using InsertStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::InsertStep, true>;
using DeletePreviousStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::DeletePreviousStep, true>;
using PasteCopiedDataToPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::PasteCopiedDataToPattern, true>;
using EraseCellsInPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::EraseCellsInPattern, true>;
using PasteMixCopiedDataToPatternQtCommand =
	PatternEditorCommonQtCommandRedraw<CommandId::PasteMixCopiedDataToPattern, true>;
using TransposeNoteInPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::TransposeNoteInPattern, false>;
using ChangeValuesInPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::ChangeValuesInPattern, true>;
using ExpandPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::ExpandPattern, true>;
using ShrinkPatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::ShrinkPattern, true>;
using SetEchoBufferAccessQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::SetEchoBufferAccess, false>;
using InterpolatePatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::InterpolatePattern, false>;
using ReversePatternQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::ReversePattern, true>;
using ReplaceInstrumentInPatternQtCommand =
	PatternEditorCommonQtCommandRedraw<CommandId::ReplaceInstrumentInPattern, false>;
using PasteOverwriteCopiedDataToPatternQtCommand =
	PatternEditorCommonQtCommandRedraw<CommandId::PasteOverwriteCopiedDataToPattern, true>;
using PasteInsertCopiedDataToPatternQtCommand =
	PatternEditorCommonQtCommandRedraw<CommandId::PasteInsertCopiedDataToPattern, true>;
using SetKeyCutToStepQtCommand = PatternEditorCommonQtCommandRedraw<CommandId::SetKeyCutToStep, false>;
}
