/*
 * Keeps one sequence property's widgets and the instrument in step, in both directions. User edits
 * arrive as widget signals, become one facade call on the property number in the spin box, and end
 * in the editor's notices; load goes the other way and fills the widgets from the instrument.
 * Filling widgets fires the same signals again, so the editor's shared updatingWidgets_ flag
 * decides whether a slot writes back or only refreshes the display.
 */
#include "gui/instrument_editor/property_panels/sequence_property_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/abstract_instrument.h"

SequencePropertyPanel::SequencePropertyPanel(Widgets widgets, SequencePanelOperations ops,
											 SequencePanelNotices notices, bool& updatingWidgets,
											 std::function<int()> instNum,
											 std::function<std::shared_ptr<OrrisComposer>()> core, QObject* parent)
	: QObject(parent),
	  w_(widgets),
	  ops_(std::move(ops)),
	  notices_(std::move(notices)),
	  updatingWidgets_(updatingWidgets),
	  instNum_(std::move(instNum)),
	  core_(std::move(core))
{
}

int SequencePropertyPanel::number() const
{
	return w_.number->value();
}

// The shared path of the graph's edits. The shared pointer keeps the core alive for the whole
// call, and the notices come after the facade call, so listeners that reload see the new data.
// Nothing is reported when the flag is set or the core is gone.
template <typename Edit>
void SequencePropertyPanel::edit(Edit&& e)
{
	if (updatingWidgets_) return;
	auto core = core_();
	if (!core) return;
	const int num = number();
	e(*core, num);
	notices_.parameterChanged(num);
	notices_.modified();
}

void SequencePropertyPanel::connectGraph()
{
	auto g = w_.graph;
	connect(g, &VisualizedInstrumentMacroEditor::sequenceDataAdded, this, [this](int row, int col) {
		edit([&](OrrisComposer& c, int num) { ops_.addData(c, num, row, col); });
	});
	connect(g, &VisualizedInstrumentMacroEditor::sequenceDataRemoved, this,
			[this] { edit([&](OrrisComposer& c, int num) { ops_.removeData(c, num); }); });
	connect(g, &VisualizedInstrumentMacroEditor::sequenceDataChanged, this, [this](int row, int col) {
		edit([&](OrrisComposer& c, int num) { ops_.setData(c, num, row, col); });
	});
	connect(g, &VisualizedInstrumentMacroEditor::loopAdded, this, [this](InstrumentSequenceLoop loop) {
		edit([&](OrrisComposer& c, int num) { ops_.addLoop(c, num, loop); });
	});
	connect(g, &VisualizedInstrumentMacroEditor::loopRemoved, this, [this](int begin, int end) {
		edit([&](OrrisComposer& c, int num) { ops_.removeLoop(c, num, begin, end); });
	});
	connect(g, &VisualizedInstrumentMacroEditor::loopCleared, this,
			[this] { edit([&](OrrisComposer& c, int num) { ops_.clearLoops(c, num); }); });
	connect(g, &VisualizedInstrumentMacroEditor::loopChanged, this,
			[this](int prevBegin, int prevEnd, InstrumentSequenceLoop loop) {
				edit([&](OrrisComposer& c, int num) { ops_.changeLoop(c, num, prevBegin, prevEnd, loop); });
			});
	connect(g, &VisualizedInstrumentMacroEditor::releaseChanged, this, [this](InstrumentSequenceRelease release) {
		edit([&](OrrisComposer& c, int num) { ops_.setRelease(c, num, release); });
	});
}

void SequencePropertyPanel::load()
{
	auto core = core_();
	if (!core) return;
	// Guards the widget calls below: setValue and setChecked emit signals that lead back to
	// chooseNumber and toggle, which would otherwise write to the instrument and call load again.
	Ui::EventGuard guard(updatingWidgets_);
	const std::unique_ptr<AbstractInstrument> inst = core->getInstrument(instNum_());
	if (!inst) return;
	const std::optional<SequencePanelContent> content = ops_.read(*inst);
	if (!content) return;

	// The number goes first, because refreshUsers reads it back from the spin box.
	w_.number->setValue(content->number);
	// Columns are appended, so the old ones have to go first or they would stay in front of the
	// new.
	w_.graph->clearData();
	for (const auto& col : content->columns) w_.graph->addSequenceData(col.row, col.text, col.subdata);
	for (const auto& loop : content->loops) w_.graph->addLoop(loop.getBeginPos(), loop.getEndPos(), loop.getTimes());
	w_.graph->setRelease(content->release);
	if (w_.type && content->type) {
		const int want = static_cast<int>(*content->type);
		// The combo is searched by item data, not by index, so its items may stand in any order;
		// with no match the selection stays as it is.
		for (int i = 0; i < w_.type->count(); ++i) {
			if (w_.type->itemData(i).toInt() == want) {
				w_.type->setCurrentIndex(i);
				break;
			}
		}
	}
	w_.group->setChecked(content->enabled);
	// Shown also for a property that is off, which no number or check change would refresh.
	refreshUsers();
}

void SequencePropertyPanel::toggle(bool on)
{
	if (!updatingWidgets_) {
		if (auto core = core_()) {
			ops_.setEnabled(*core, instNum_(), on);
			load();
			notices_.numberChanged();
			notices_.modified();
		}
	}
	refreshUsers();
}

void SequencePropertyPanel::chooseNumber(int num)
{
	if (!updatingWidgets_) {
		if (auto core = core_()) {
			ops_.setNumber(*core, instNum_(), num);
			// The instrument now refers to another property, so the graph, loops and release are
			// read anew before the editor is told.
			load();
			notices_.numberChanged();
			notices_.modified();
		}
	}
	refreshUsers();
}

void SequencePropertyPanel::changeType(int)
{
	if (!w_.type) return;
	const auto type = static_cast<SequenceType>(w_.type->currentData().toInt());
	if (!updatingWidgets_ && ops_.setType) {
		if (auto core = core_()) {
			const int num = number();
			ops_.setType(*core, num, type);
			notices_.parameterChanged(num);
			notices_.modified();
		}
	}
	// Runs during a load too, as the graph needs the type even when nothing is written back.
	w_.graph->setSequenceType(type);
}

void SequencePropertyPanel::refreshUsers()
{
	auto core = core_();
	if (!core) return;
	w_.users->setText(inst_edit_utils::generateUsersString(ops_.users(*core, number())));
}

void SequencePropertyPanel::followParameter(int num)
{
	// The edited property matters here only if it is the one on show; others are read when their
	// number is chosen.
	if (num != number()) return;
	load();
}
