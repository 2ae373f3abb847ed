/*
 * Generates the callbacks through which a panel reads an instrument and edits it through the
 * facade. The common macro pastes KIND and SRC into method names, so Envelope with SSG gives
 * getEnvelopeSSGUsers but setInstrumentSSGEnvelope, where the source comes first. The plain macro
 * adds read, addData and setData to that set; the typed macro starts from the plain one, wraps its
 * read to add the sequence type and supplies setType. A callback that no layer fills stays an
 * empty std::function, and calling it throws std::bad_function_call, so a kind built on the common
 * macro alone must assign the missing ones.
 */
#pragma once

#include "core/orris_composer.h"
#include "gui/instrument_editor/property_panels/sequence_property_panel.h"

// Builds the operations of one sequence property kind from the naming scheme that the facade
// and the instrument classes share: KIND is the property (Envelope, Pitch, ...), SRC the sound
// source in facade names (SSG, ADPCM), INST the instrument class that refers to it.
namespace sequence_panel_operations
{
// Turns one unit of a plain sequence into a graph column, for a unit type whose data member
// converts to int. The plain macro calls it once per unit in sequence order, so column i of the
// panel is unit i of the sequence. The matching setData callback relies on that: it receives row
// before col but passes col, the position, to the facade ahead of row, the value.
template <typename Unit>
SequencePanelContent::Column plainColumn(const Unit& unit)
{
	// Starts with empty text and subdata -1, which means no attached datum, so only the row is
	// left to fill.
	SequencePanelContent::Column c;
	c.row = unit.data;
	return c;
}

// Fills everything a plain kind shares; extended kinds replace addData, setData and the columns.
template <typename Inst, typename Getters>
std::optional<SequencePanelContent> readWith(const AbstractInstrument& base, Getters g)
{
	// The caller has only the base class, so the instrument's class is tested at run time; the
	// pointer form of the cast gives null on a mismatch where the reference form would throw. The
	// typed macro relies on this test: its static_cast to the same INST is valid only because a
	// filled result proves that the cast here succeeded.
	auto inst = dynamic_cast<const Inst*>(&base);
	// For an instrument of another class the result is empty, and SequencePropertyPanel::load then
	// returns before it touches a widget.
	if (!inst) return std::nullopt;
	// The type has no value yet and the plain getters leave it so, which makes load skip the type
	// combo.
	SequencePanelContent c;
	// The getters fill the content in place, so a field they do not set keeps its default.
	g(*inst, c);
	return c;
}
}

// What every kind shares; extended kinds add read, addData and setData of their own.
#define ORRIS_SEQUENCE_PANEL_COMMON_OPERATIONS(KIND, SRC)                                                         \
	[] {                                                                                                          \
		SequencePanelOperations ops;                                                                              \
		ops.users = [](OrrisComposer& core, int num) { return core.get##KIND##SRC##Users(num); };                  \
		ops.setEnabled = [](OrrisComposer& core, int inst, bool on) { core.setInstrument##SRC##KIND##Enabled(inst, on); }; \
		ops.setNumber = [](OrrisComposer& core, int inst, int num) { core.setInstrument##SRC##KIND(inst, num); };  \
		ops.removeData = [](OrrisComposer& core, int num) { core.remove##KIND##SRC##SequenceData(num); };          \
		ops.addLoop = [](OrrisComposer& core, int num, const InstrumentSequenceLoop& loop) {                       \
			core.add##KIND##SRC##Loop(num, loop);                                                                 \
		};                                                                                                        \
		ops.removeLoop = [](OrrisComposer& core, int num, int b, int e) { core.remove##KIND##SRC##Loop(num, b, e); }; \
		ops.changeLoop = [](OrrisComposer& core, int num, int pb, int pe, const InstrumentSequenceLoop& loop) {    \
			core.change##KIND##SRC##Loop(num, pb, pe, loop);                                                      \
		};                                                                                                        \
		ops.clearLoops = [](OrrisComposer& core, int num) { core.clear##KIND##SRC##Loops(num); };                  \
		ops.setRelease = [](OrrisComposer& core, int num, const InstrumentSequenceRelease& r) {                    \
			core.set##KIND##SRC##Release(num, r);                                                                 \
		};                                                                                                        \
		return ops;                                                                                               \
	}()

// A kind whose units hold only the graph row.
#define ORRIS_SEQUENCE_PANEL_OPERATIONS(INST, KIND, SRC)                                                          \
	[] {                                                                                                          \
		SequencePanelOperations ops = ORRIS_SEQUENCE_PANEL_COMMON_OPERATIONS(KIND, SRC);                          \
		ops.read = [](const AbstractInstrument& base) {                                                           \
			return sequence_panel_operations::readWith<INST>(base, [](const INST& i, SequencePanelContent& c) {   \
				c.enabled = i.get##KIND##Enabled();                                                               \
				c.number = i.get##KIND##Number();                                                                 \
				for (const auto& u : i.get##KIND##Sequence())                                                     \
					c.columns.push_back(sequence_panel_operations::plainColumn(u));                               \
				c.loops = i.get##KIND##LoopRoot().getAllInnerLoops();                                             \
				c.release = i.get##KIND##Release();                                                               \
			});                                                                                                   \
		};                                                                                                        \
		ops.addData = [](OrrisComposer& core, int num, int row, int) { core.add##KIND##SRC##SequenceData(num, row); }; \
		ops.setData = [](OrrisComposer& core, int num, int row, int col) {                                         \
			core.set##KIND##SRC##SequenceData(num, col, row);                                                     \
		};                                                                                                        \
		return ops;                                                                                               \
	}()

// Arpeggio and pitch also carry a sequence type.
#define ORRIS_TYPED_SEQUENCE_PANEL_OPERATIONS(INST, KIND, SRC)                                                    \
	[] {                                                                                                          \
		SequencePanelOperations ops = ORRIS_SEQUENCE_PANEL_OPERATIONS(INST, KIND, SRC);                           \
		auto plainRead = ops.read;                                                                                \
		ops.read = [plainRead](const AbstractInstrument& base) {                                                  \
			auto c = plainRead(base);                                                                             \
			if (c) c->type = static_cast<const INST&>(base).get##KIND##Type();                                    \
			return c;                                                                                             \
		};                                                                                                        \
		ops.setType = [](OrrisComposer& core, int num, SequenceType t) { core.set##KIND##SRC##Type(num, t); };     \
		return ops;                                                                                               \
	}()
