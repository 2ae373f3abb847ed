/*
 * Wires the sequence panels of an instrument editor and passes shared-property updates on to them
 * by kind. Registration creates a panel, connects the editor's widgets to its slots and stores it
 * in panels_, which the loads, colourings and lookups walk, so a panel has to be registered before
 * those calls can reach it.
 */
#include "gui/instrument_editor/property_panels/sequence_panel_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"

SequencePropertyPanel* SequencePanelEditor::addSequencePanel(InstrumentPropertyKind kind,
															  SequencePropertyPanel::Widgets widgets,
															  SequencePanelOperations ops, SequencePanelNotices notices)
{
	// The editor is the Qt parent and so deletes the panel; panels_ holds plain pointers.
	auto* panel = new SequencePropertyPanel(
		widgets, std::move(ops), std::move(notices), updatingWidgets, [this] { return instNum_; },
		[this] { return core_.lock(); }, this);
	panel->connectGraph();
	connect(widgets.group, &QGroupBox::toggled, panel, &SequencePropertyPanel::toggle);
	connect(widgets.number, qOverload<int>(&QSpinBox::valueChanged), panel, &SequencePropertyPanel::chooseNumber);
	if (widgets.type) {
		connect(widgets.type, qOverload<int>(&QComboBox::currentIndexChanged), panel,
				&SequencePropertyPanel::changeType);
	}
	panels_.emplace_back(kind, panel);
	return panel;
}

SequencePropertyPanel* SequencePanelEditor::panelOf(InstrumentPropertyKind kind) const
{
	for (const auto& [k, panel] : panels_) {
		if (k == kind) return panel;
	}
	// A kind without a panel yields null, which the two callers take as nothing to do.
	return nullptr;
}

void SequencePanelEditor::reloadSharedProperty(InstrumentPropertyKind kind, int num, int)
{
	if (auto* panel = panelOf(kind)) panel->followParameter(num);
}

void SequencePanelEditor::refreshSharedPropertyUsers(InstrumentPropertyKind kind)
{
	if (auto* panel = panelOf(kind)) panel->refreshUsers();
}

void SequencePanelEditor::loadSequencePanels()
{
	for (const auto& entry : panels_) entry.second->load();
}

void SequencePanelEditor::setSequencePanelColors()
{
	for (const auto& entry : panels_) entry.second->graph()->setColorPalette(palette_);
}
