#pragma once

#include <utility>
#include <vector>
#include "gui/instrument_editor/instrument_editor.h"
#include "gui/instrument_editor/property_panels/sequence_property_panel.h"

// An instrument editor whose sequence properties are panels: each editor declares its panels
// once, by the property kind each edits, and this class loads them, colours their graphs and
// answers the registry's hooks for them. The editors keep their named signals, which the
// panels' notices emit.
class SequencePanelEditor : public InstrumentEditor
{
	Q_OBJECT

public:
	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1) override;
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override;

protected:
	using InstrumentEditor::InstrumentEditor;

	// A panel over the editor's own widgets. Its group box, number spin box, type combo and
	// graph edit the property from now on; numberSignal and parameterSignal are the editor's
	// signals for a new number and for an edit of the property.
	template <typename Editor>
	SequencePropertyPanel* addSequencePanel(InstrumentPropertyKind kind, SequencePropertyPanel::Widgets widgets,
											SequencePanelOperations ops, void (Editor::*numberSignal)(),
											void (Editor::*parameterSignal)(int, int))
	{
		auto* editor = static_cast<Editor*>(this);
		SequencePanelNotices notices;
		notices.numberChanged = [editor, numberSignal] { emit(editor->*numberSignal)(); };
		notices.parameterChanged = [editor, parameterSignal](int num) {
			emit(editor->*parameterSignal)(num, editor->getInstrumentNumber());
		};
		notices.modified = [this] { emit modified(); };
		return addSequencePanel(kind, widgets, std::move(ops), std::move(notices));
	}

	// Every panel's state from the instrument, under the editor's updatingWidgets guard.
	void loadSequencePanels();
	void setSequencePanelColors();

	// Set while the editor fills its widgets from the instrument, so that nothing writes back.
	bool updatingWidgets = false;

private:
	std::vector<std::pair<InstrumentPropertyKind, SequencePropertyPanel*>> panels_;

	SequencePropertyPanel* addSequencePanel(InstrumentPropertyKind kind, SequencePropertyPanel::Widgets widgets,
											SequencePanelOperations ops, SequencePanelNotices notices);
	SequencePropertyPanel* panelOf(InstrumentPropertyKind kind) const;
};
