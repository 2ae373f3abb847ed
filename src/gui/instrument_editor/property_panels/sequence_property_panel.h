#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <QObject>
#include <QString>
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/sequence_type.h"

class AbstractInstrument;
class OrrisComposer;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class VisualizedInstrumentMacroEditor;

// What a panel shows of one sequence property of an instrument.
struct SequencePanelContent
{
	struct Column
	{
		int row = 0;
		QString text;
		int subdata = -1;
	};
	bool enabled = false;
	int number = 0;
	std::vector<Column> columns;
	std::vector<InstrumentSequenceLoop> loops;  // every inner loop, depth first in begin order
	InstrumentSequenceRelease release;
	std::optional<SequenceType> type;  // arpeggio and pitch only
};

// The facade calls of one property kind; num is the property number, inst the instrument.
struct SequencePanelOperations
{
	// Reads the panel's content from a copy of the instrument; nullopt when it is of another kind.
	std::function<std::optional<SequencePanelContent>(const AbstractInstrument&)> read;
	std::function<std::multiset<int>(OrrisComposer&, int num)> users;
	std::function<void(OrrisComposer&, int inst, bool on)> setEnabled;
	std::function<void(OrrisComposer&, int inst, int num)> setNumber;
	// A column drawn at row; extended kinds build their unit (and column text) from row and col.
	std::function<void(OrrisComposer&, int num, int row, int col)> addData;
	std::function<void(OrrisComposer&, int num)> removeData;
	std::function<void(OrrisComposer&, int num, int row, int col)> setData;
	std::function<void(OrrisComposer&, int num, const InstrumentSequenceLoop&)> addLoop;
	std::function<void(OrrisComposer&, int num, int begin, int end)> removeLoop;
	std::function<void(OrrisComposer&, int num, int prevBegin, int prevEnd, const InstrumentSequenceLoop&)> changeLoop;
	std::function<void(OrrisComposer&, int num)> clearLoops;
	std::function<void(OrrisComposer&, int num, const InstrumentSequenceRelease&)> setRelease;
	std::function<void(OrrisComposer&, int num, SequenceType)> setType;  // arpeggio and pitch only
};

// How the panel tells its editor what happened; the editor turns these into its named signals.
struct SequencePanelNotices
{
	std::function<void()> numberChanged;
	std::function<void(int num)> parameterChanged;
	std::function<void()> modified;
};

// The behaviour that every sequence property panel of the SSG and ADPCM editors shares: the
// widgets are the editor's own (from its designer form), the editor's named slots forward to
// this object, and every edit becomes one facade call followed by the editor's notices.
class SequencePropertyPanel : public QObject
{
	Q_OBJECT

public:
	struct Widgets
	{
		QGroupBox* group = nullptr;
		QSpinBox* number = nullptr;
		QLineEdit* users = nullptr;
		VisualizedInstrumentMacroEditor* graph = nullptr;
		QComboBox* type = nullptr;  // arpeggio and pitch only
	};

	// updatingWidgets is the editor's flag, shared by all its panels; instNum reads the editor's
	// current instrument number, which changes when instruments are swapped.
	SequencePropertyPanel(Widgets widgets, SequencePanelOperations ops, SequencePanelNotices notices,
						  bool& updatingWidgets, std::function<int()> instNum,
						  std::function<std::shared_ptr<OrrisComposer>()> core, QObject* parent = nullptr);

	// Connects the graph's eight edit signals; the editors call it right after the graph's set-up.
	void connectGraph();

	void load();                       // the instrument's state into the widgets
	void toggle(bool on);              // the group box was checked or unchecked
	void chooseNumber(int num);        // the number spin box changed
	void changeType(int comboIndex);   // the type combo changed
	void refreshUsers();               // the users line of the number shown
	void followParameter(int num);     // another editor changed property num

	int number() const;
	VisualizedInstrumentMacroEditor* graph() const { return w_.graph; }

private:
	Widgets w_;
	SequencePanelOperations ops_;
	SequencePanelNotices notices_;
	bool& updatingWidgets_;
	std::function<int()> instNum_;
	std::function<std::shared_ptr<OrrisComposer>()> core_;

	// Runs one facade edit unless the editor is filling its widgets, then tells the editor.
	template <typename Edit>
	void edit(Edit&& e);
};
