// Operator-sequence, arpeggio, pitch and pan sections of the FM editor.
#include <QCheckBox>
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "gui/instrument_editor/pan_macro_editor.h"
#include "instrument/instrument_fm.h"
#include "ui_fm_instrument_editor.h"

namespace
{
// Item data role marking entries that selectSequenceType adds itself. The type value stays in
// Qt::UserRole, the default role of addItem and findData, so the mark must use a different one.
constexpr int EXTRA_ITEM_ROLE = Qt::UserRole + 1;


// Rows of the operator sequence graph per parameter: row count, visible rows, first top row.
struct OpSeqRows
{
	int rows;
	int visible;
	int top;
};

// Values 0 and 1 are handled apart; from 2 on, each operator takes a block of nine in the order
// AR, DR, SR, RR, SL, TL, KS, ML, DT, so the remainder identifies the parameter whatever the
// operator. TL2 is 2 + 9 + 5 = 16, (16 - 2) % 9 is 5, giving 128 rows of which 16 show. In each
// result top is visible - 1, so the view starts with row 0 at the bottom.
OpSeqRows opSeqRows(FMEnvelopeParameter param)
{
	const int p = static_cast<int>(param);
	if (p < 2) return {8, 8, 7};
	switch ((p - 2) % 9) {
	case 0:
	case 1:
	case 2: return {32, 16, 15};
	case 5: return {128, 16, 15};
	case 6: return {4, 4, 3};
	case 8: return {8, 8, 7};
	// Remainders 3, 4 and 7, which are RR, SL and ML.
	default: return {16, 16, 15};
	}
}

// Labels the item selectSequenceType adds for a type missing from a selector. A type without a
// case of its own is labelled None.
QString sequenceTypeName(SequenceType type)
{
	switch (type) {
	case SequenceType::Absolute: return FmInstrumentEditor::tr("Absolute");
	case SequenceType::Fixed: return FmInstrumentEditor::tr("Fixed");
	case SequenceType::Relative: return FmInstrumentEditor::tr("Relative");
	default: return FmInstrumentEditor::tr("None");
	}
}

// Fills a graph with a sequence of the core.
void loadGraph(VisualizedInstrumentMacroEditor* graph, const std::vector<InstrumentSequenceBaseUnit>& seq,
			   const InstrumentSequenceLoopRoot& root, const InstrumentSequenceRelease& release)
{
	// This only appends, so callers clear the graph first. They also hold the event guard, which
	// keeps signals raised while filling from being written back to the core as edits.
	for (const InstrumentSequenceBaseUnit& u : seq) graph->addSequenceData(u.data, "", -1);
	for (const InstrumentSequenceLoop& l : root.getAllInnerLoops()) graph->addLoop(l.getBeginPos(), l.getEndPos(), l.getTimes());
	graph->setRelease(release);
}
}

// The facade calls of one section's eight graph edits.
struct FmSequenceFacade
{
	// The composer is passed in on each call because the editor holds it weakly; the stored
	// functions therefore never keep it alive. The first int is the sequence number in each of
	// these signatures.
	std::function<void(OrrisComposer&, int, int)> add;
	std::function<void(OrrisComposer&, int)> remove;
	// Arguments after the number are position, then data, the reverse of the row and column order
	// in the graph's signal.
	std::function<void(OrrisComposer&, int, int, int)> set;
	std::function<void(OrrisComposer&, int, const InstrumentSequenceLoop&)> addLoop;
	std::function<void(OrrisComposer&, int, int, int)> removeLoop;
	std::function<void(OrrisComposer&, int)> clearLoops;
	// The two ints after the number are the old begin and end, which identify the loop to be
	// replaced by the new one.
	std::function<void(OrrisComposer&, int, int, int, const InstrumentSequenceLoop&)> changeLoop;
	std::function<void(OrrisComposer&, int, const InstrumentSequenceRelease&)> setRelease;
};

// Builds a facade by pasting NAME into the composer's method names: PitchFM yields
// addPitchFMSequenceData, addPitchFMLoop and so on. The initialisers are positional, so their
// order must match the members of FmSequenceFacade.
#define ORRIS_FM_SEQUENCE_FACADE(NAME)                                                                             \
	FmSequenceFacade{                                                                                              \
		[](OrrisComposer& c, int n, int d) { c.add##NAME##SequenceData(n, d); },                                   \
		[](OrrisComposer& c, int n) { c.remove##NAME##SequenceData(n); },                                          \
		[](OrrisComposer& c, int n, int p, int d) { c.set##NAME##SequenceData(n, p, d); },                         \
		[](OrrisComposer& c, int n, const InstrumentSequenceLoop& l) { c.add##NAME##Loop(n, l); },                 \
		[](OrrisComposer& c, int n, int b, int e) { c.remove##NAME##Loop(n, b, e); },                              \
		[](OrrisComposer& c, int n) { c.clear##NAME##Loops(n); },                                                  \
		[](OrrisComposer& c, int n, int b, int e, const InstrumentSequenceLoop& l) { c.change##NAME##Loop(n, b, e, l); }, \
		[](OrrisComposer& c, int n, const InstrumentSequenceRelease& r) { c.set##NAME##Release(n, r); }}

// Each selector is filled before its signal is connected. The first item added to an empty combo
// box becomes current and emits currentIndexChanged, which would otherwise run the load handlers
// during setup.
void FmInstrumentEditor::connectSequenceSections()
{
	// Operator sequence
	const char* const opNames[] = {"AR", "DR", "SR", "RR", "SL", "TL", "KS", "ML", "DT"};
	ui->opSeqTypeComboBox->addItem("AL", static_cast<int>(FMEnvelopeParameter::AL));
	ui->opSeqTypeComboBox->addItem("FB", static_cast<int>(FMEnvelopeParameter::FB));
	for (int op = 1; op <= 4; ++op) {
		// The item data is the FMEnvelopeParameter value, laid out as opSeqRows expects. ML3 has i
		// = 7 and op = 3, so it gets 2 + 18 + 7 = 27.
		for (int i = 0; i < 9; ++i) ui->opSeqTypeComboBox->addItem(QString("%1%2").arg(opNames[i]).arg(op), 2 + 9 * (op - 1) + i);
	}
	ui->opSeqEditor->setDefaultRow(0);
	ui->opSeqEditor->setLabelDiaplayMode(true);
	// Must follow the filling of the selector, whose current item decides the rows.
	setOperatorSequenceEditor();
	connectGraph(ui->opSeqEditor, SequenceSection::OperatorSequence);
	connect(ui->opSeqTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&FmInstrumentEditor::onOperatorSequenceTypeChanged);

	// Arpeggio
	for (QComboBox* box : {ui->arpOpComboBox, ui->ptOpComboBox}) {
		box->addItem(tr("All"), static_cast<int>(FMOperatorType::All));
		// The item data is the FMOperatorType value itself, so operator n must have the value n
		// for getArpeggioOperator and getPitchOperator to cast it back.
		for (int op = 1; op <= 4; ++op) box->addItem(QString("Op%1").arg(op), op);
	}
	inst_edit_utils::setUpArpeggioTypes(ui->arpTypeComboBox);
	connectGraph(ui->arpEditor, SequenceSection::Arpeggio);
	connect(ui->arpTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&FmInstrumentEditor::onArpeggioTypeChanged);
	connect(ui->arpOpComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&FmInstrumentEditor::onArpeggioOperatorChanged);

	// Pitch
	inst_edit_utils::setUpPitchGraph(ui->ptEditor, ui->ptTypeComboBox);
	connectGraph(ui->ptEditor, SequenceSection::Pitch);
	connect(ui->ptTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&FmInstrumentEditor::onPitchTypeChanged);
	connect(ui->ptOpComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&FmInstrumentEditor::onPitchOperatorChanged);

	// Pan
	connectGraph(ui->panEditor, SequenceSection::Pan);

	// Envelope reset
	connect(ui->envResetCheckBox, &QCheckBox::stateChanged, this,
			[this](int s) { onEnvelopeResetEdited(FMOperatorType::All, s); });
	const std::array<QCheckBox*, 4> reset = {ui->envResetOp1CheckBox, ui->envResetOp2CheckBox, ui->envResetOp3CheckBox,
											 ui->envResetOp4CheckBox};
	for (int n = 0; n < 4; ++n) {
		// n is captured by value since the slot outlives the loop. Index 0 is operator 1, hence n
		// + 1, which matches the numbering used in the operator selectors.
		connect(reset[static_cast<std::size_t>(n)], &QCheckBox::stateChanged, this,
				[this, n](int s) { onEnvelopeResetEdited(static_cast<FMOperatorType>(n + 1), s); });
	}
}

// Casts the selected item's data back to the enum. With no current item the data is invalid and
// toInt gives 0, so the result is then the parameter with value 0.
FMEnvelopeParameter FmInstrumentEditor::getOperatorSequenceParameter() const
{
	return static_cast<FMEnvelopeParameter>(ui->opSeqTypeComboBox->currentData().toInt());
}

FMOperatorType FmInstrumentEditor::getArpeggioOperator() const
{
	return static_cast<FMOperatorType>(ui->arpOpComboBox->currentData().toInt());
}

FMOperatorType FmInstrumentEditor::getPitchOperator() const
{
	return static_cast<FMOperatorType>(ui->ptOpComboBox->currentData().toInt());
}

/********** Graph edits **********/
void FmInstrumentEditor::emitSequenceParameterChanged(SequenceSection section, int num)
{
	// An operator sequence is identified by parameter and number together, so its signal carries
	// both. The other sections are identified by number alone.
	switch (section) {
	case SequenceSection::OperatorSequence:
		emit operatorSequenceParameterChanged(getOperatorSequenceParameter(), num, instNum_);
		break;
	case SequenceSection::Arpeggio: emit arpeggioParameterChanged(num, instNum_); break;
	case SequenceSection::Pitch: emit pitchParameterChanged(num, instNum_); break;
	case SequenceSection::Pan: emit panParameterChanged(num, instNum_); break;
	}
	emit modified();
}

// Common path of the graph edits: ignore signals raised while widgets are being loaded, lock the
// core, find the section's current number, apply the edit, then announce it. If the core is gone
// nothing is changed and no signal is sent.
template <typename Edit>
void FmInstrumentEditor::editSequence(SequenceSection section, Edit edit)
{
	if (ignoreWidgetEvents) return;
	auto core = core_.lock();
	if (!core) return;
	QSpinBox* box = nullptr;
	switch (section) {
	case SequenceSection::OperatorSequence: box = ui->opSeqNumSpinBox; break;
	case SequenceSection::Arpeggio: box = ui->arpNumSpinBox; break;
	case SequenceSection::Pitch: box = ui->ptNumSpinBox; break;
	case SequenceSection::Pan: box = ui->panNumSpinBox; break;
	}
	// Read at the time of the edit, so one connection keeps working when the user selects another
	// sequence number.
	const int num = box->value();
	// The core is changed before the signals go out, so a receiver that reloads from it sees the
	// new data.
	edit(*core, num);
	emitSequenceParameterChanged(section, num);
}

void FmInstrumentEditor::connectGraph(VisualizedInstrumentMacroEditor* graph, SequenceSection section)
{
	// Local to this call, so the [=] lambdas below each take their own copy along with section and
	// this. The inner lambdas may capture by reference because editSequence runs them before it
	// returns.
	FmSequenceFacade f;
	switch (section) {
	case SequenceSection::OperatorSequence: {
		// The parameter is read when the edit arrives, as the number is.
		auto param = [this] { return getOperatorSequenceParameter(); };
		// Written out instead of using the macro because these composer calls take the parameter
		// as an extra first argument. The order must again match the struct.
		f = FmSequenceFacade{
			[param](OrrisComposer& c, int n, int d) { c.addOperatorSequenceFMSequenceData(param(), n, d); },
			[param](OrrisComposer& c, int n) { c.removeOperatorSequenceFMSequenceData(param(), n); },
			[param](OrrisComposer& c, int n, int p, int d) { c.setOperatorSequenceFMSequenceData(param(), n, p, d); },
			[param](OrrisComposer& c, int n, const InstrumentSequenceLoop& l) { c.addOperatorSequenceFMLoop(param(), n, l); },
			[param](OrrisComposer& c, int n, int b, int e) { c.removeOperatorSequenceFMLoop(param(), n, b, e); },
			[param](OrrisComposer& c, int n) { c.clearOperatorSequenceFMLoops(param(), n); },
			[param](OrrisComposer& c, int n, int b, int e, const InstrumentSequenceLoop& l) {
				c.changeOperatorSequenceFMLoop(param(), n, b, e, l);
			},
			[param](OrrisComposer& c, int n, const InstrumentSequenceRelease& r) {
				c.setOperatorSequenceFMRelease(param(), n, r);
			}};
		break;
	}
	case SequenceSection::Arpeggio: f = ORRIS_FM_SEQUENCE_FACADE(ArpeggioFM); break;
	case SequenceSection::Pitch: f = ORRIS_FM_SEQUENCE_FACADE(PitchFM); break;
	case SequenceSection::Pan: f = ORRIS_FM_SEQUENCE_FACADE(PanFM); break;
	}

	using G = VisualizedInstrumentMacroEditor;
	// The row is the data value, the same meaning loadGraph gives it. The column is dropped, as
	// the add call takes no position.
	connect(graph, &G::sequenceDataAdded, this,
			[=](int row, int) { editSequence(section, [&](OrrisComposer& c, int n) { f.add(c, n, row); }); });
	connect(graph, &G::sequenceDataRemoved, this,
			[=] { editSequence(section, [&](OrrisComposer& c, int n) { f.remove(c, n); }); });
	// The arguments swap here: moving column 2 to row 5 calls set with position 2 and data 5.
	connect(graph, &G::sequenceDataChanged, this,
			[=](int row, int col) { editSequence(section, [&](OrrisComposer& c, int n) { f.set(c, n, col, row); }); });
	connect(graph, &G::loopAdded, this, [=](InstrumentSequenceLoop loop) {
		editSequence(section, [&](OrrisComposer& c, int n) { f.addLoop(c, n, loop); });
	});
	connect(graph, &G::loopRemoved, this, [=](int begin, int end) {
		editSequence(section, [&](OrrisComposer& c, int n) { f.removeLoop(c, n, begin, end); });
	});
	connect(graph, &G::loopCleared, this,
			[=] { editSequence(section, [&](OrrisComposer& c, int n) { f.clearLoops(c, n); }); });
	// The old bounds travel with the new loop because the edit may have moved them, and the core
	// could not find the loop by its new position.
	connect(graph, &G::loopChanged, this, [=](int prevBegin, int prevEnd, InstrumentSequenceLoop loop) {
		editSequence(section, [&](OrrisComposer& c, int n) { f.changeLoop(c, n, prevBegin, prevEnd, loop); });
	});
	connect(graph, &G::releaseChanged, this, [=](InstrumentSequenceRelease release) {
		editSequence(section, [&](OrrisComposer& c, int n) { f.setRelease(c, n, release); });
	});
}

/********** Operator sequence **********/
void FmInstrumentEditor::setOperatorSequenceEditor()
{
	// Rows are rebuilt from nothing because the count depends on the parameter. A value outside
	// the enum's range leaves the graph without rows.
	ui->opSeqEditor->clearRow();
	const int p = ui->opSeqTypeComboBox->currentData().toInt();
	if (p < 0 || p > static_cast<int>(FMEnvelopeParameter::DT4)) return;
	const OpSeqRows r = opSeqRows(static_cast<FMEnvelopeParameter>(p));
	ui->opSeqEditor->setMaximumDisplayedRowCount(r.visible);
	const bool fitOnce = r.rows == 8;
	// Row i stands for value i, so the rows have to start at 0 and run without gaps.
	for (int i = 0; i < r.rows; ++i) ui->opSeqEditor->AddRow(QString::number(i), !fitOnce);
	if (fitOnce) ui->opSeqEditor->autoFitLabelWidth();
	// With 32 rows and 16 visible the top row is 15, which shows values 15 down to 0.
	ui->opSeqEditor->setUpperRow(r.top);
}

void FmInstrumentEditor::setInstrumentOperatorSequenceParameters()
{
	// setValue and setChecked below run their slots. With the flag set those slots skip the write
	// to the core and the reload, which would otherwise re-enter this method.
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	const FMEnvelopeParameter param = getOperatorSequenceParameter();
	ui->opSeqNumSpinBox->setValue(inst->getOperatorSequenceNumber(param));
	ui->opSeqEditor->clearData();
	// The rows are rebuilt between clearing and loading, since the new parameter may have a
	// different value range from the one shown before.
	setOperatorSequenceEditor();
	loadGraph(ui->opSeqEditor, inst->getOperatorSequenceSequence(param), inst->getOperatorSequenceLoopRoot(param),
			  inst->getOperatorSequenceRelease(param));
	if (inst->getOperatorSequenceEnabled(param)) {
		ui->opSeqEditGroupBox->setChecked(true);
		// Called directly because Qt emits no change signal when the number and the check state
		// are already the ones being set, and the users text would then stay stale.
		onOperatorSequenceNumberChanged();
	}
	else {
		ui->opSeqEditGroupBox->setChecked(false);
	}
}

// Refreshes the list of users of the displayed sequence. If the core has gone the old text stays.
void FmInstrumentEditor::onOperatorSequenceNumberChanged()
{
	if (auto core = core_.lock())
		ui->opSeqUsersLineEdit->setText(inst_edit_utils::generateUsersString(
			core->getOperatorSequenceFMUsers(getOperatorSequenceParameter(), ui->opSeqNumSpinBox->value())));
}

void FmInstrumentEditor::onOperatorSequenceParameterChanged(FMEnvelopeParameter param, int opSeqNum)
{
	// A change to another parameter or another number does not concern the sequence on display.
	// With AR1 number 5 shown, an edit to AR1 number 4 or to DR1 number 5 is skipped.
	if (param != getOperatorSequenceParameter() || opSeqNum != ui->opSeqNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentOperatorSequenceParameters();
}

// Choosing another parameter only changes what is displayed; nothing is written to the core and
// modified is not emitted. The index is unused because the loader reads the item data.
void FmInstrumentEditor::onOperatorSequenceTypeChanged(int)
{
	if (!ignoreWidgetEvents) setInstrumentOperatorSequenceParameters();
}

// Named by Qt's automatic slot convention, like the other on_ slots here, so the widget and the
// slot must be renamed together. A user's toggle goes to the core first, then the section is
// reloaded from it, and last the signals are sent.
void FmInstrumentEditor::on_opSeqEditGroupBox_toggled(bool arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMOperatorSequenceEnabled(instNum_, getOperatorSequenceParameter(), arg1);
			setInstrumentOperatorSequenceParameters();
			emit operatorSequenceNumberChanged();
			emit modified();
		}
	}
	// Also runs when the toggle came from loading, so the users text follows programmatic changes
	// too.
	onOperatorSequenceNumberChanged();
}

void FmInstrumentEditor::on_opSeqNumSpinBox_valueChanged(int arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMOperatorSequence(instNum_, getOperatorSequenceParameter(), arg1);
			// The newly assigned sequence brings its own data, loops and release, so the whole
			// section is reloaded. The spin box already holds the number, so setting it again
			// there emits nothing.
			setInstrumentOperatorSequenceParameters();
			emit operatorSequenceNumberChanged();
			emit modified();
		}
	}
	onOperatorSequenceNumberChanged();
}

/********** Arpeggio and pitch **********/
void FmInstrumentEditor::selectSequenceType(QComboBox* box, SequenceType type)
{
	// A type the selector does not list (a Fixed pitch from a file) is shown by an item of its
	// own for as long as it is loaded.
	for (int i = box->count() - 1; i >= 0; --i) {
		// Runs from the end because removeItem shifts the later indexes. An added item of the
		// wanted type is kept and found again below. Removing the current item changes the
		// selection, so callers hold the event guard.
		if (box->itemData(i, EXTRA_ITEM_ROLE).toBool() && box->itemData(i).toInt() != static_cast<int>(type))
			box->removeItem(i);
	}
	int index = box->findData(static_cast<int>(type));
	if (index < 0) {
		box->addItem(sequenceTypeName(type), static_cast<int>(type));
		index = box->count() - 1;
		// Without this mark the item would look like a regular one and stay in the list after
		// another type is loaded.
		box->setItemData(index, true, EXTRA_ITEM_ROLE);
	}
	box->setCurrentIndex(index);
}

// Shows the arpeggio of the selected operator. Unlike the operator sequence the rows are not
// rebuilt here; instead the sequence type is loaded and handed to both the selector and the graph.
void FmInstrumentEditor::setInstrumentArpeggioParameters()
{
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	const FMOperatorType op = getArpeggioOperator();
	ui->arpNumSpinBox->setValue(inst->getArpeggioNumber(op));
	ui->arpEditor->clearData();
	loadGraph(ui->arpEditor, inst->getArpeggioSequence(op), inst->getArpeggioLoopRoot(op), inst->getArpeggioRelease(op));
	const SequenceType type = inst->getArpeggioType(op);
	selectSequenceType(ui->arpTypeComboBox, type);
	// Set directly as well, because the selector's handler does not run when its index is
	// unchanged.
	ui->arpEditor->setSequenceType(type);
	if (inst->getArpeggioEnabled(op)) {
		ui->arpEditGroupBox->setChecked(true);
		onArpeggioNumberChanged();
	}
	else {
		ui->arpEditGroupBox->setChecked(false);
	}
}

void FmInstrumentEditor::onArpeggioNumberChanged()
{
	if (auto core = core_.lock())
		ui->arpUsersLineEdit->setText(inst_edit_utils::generateUsersString(core->getArpeggioFMUsers(ui->arpNumSpinBox->value())));
}

// No operator is compared: arpeggio sequences are addressed by number alone, so a change to the
// displayed number matters whichever operator is selected.
void FmInstrumentEditor::onArpeggioParameterChanged(int arpNum)
{
	if (arpNum != ui->arpNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentArpeggioParameters();
}

void FmInstrumentEditor::onArpeggioOperatorChanged(int)
{
	if (!ignoreWidgetEvents) setInstrumentArpeggioParameters();
}

void FmInstrumentEditor::onArpeggioTypeChanged(int)
{
	const auto type = static_cast<SequenceType>(ui->arpTypeComboBox->currentData().toInt());
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			const int num = ui->arpNumSpinBox->value();
			// The type belongs to the numbered sequence, not to the instrument or operator, so
			// every user of that number gets it.
			core->setArpeggioFMType(num, type);
			emit arpeggioParameterChanged(num, instNum_);
			emit modified();
		}
	}
	// Outside the guard check, so the graph follows the selector during loading as well.
	ui->arpEditor->setSequenceType(type);
}

void FmInstrumentEditor::on_arpEditGroupBox_toggled(bool arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			// Enabling is kept per instrument and operator, unlike the sequence data, which is
			// reached by number.
			core->setInstrumentFMArpeggioEnabled(instNum_, getArpeggioOperator(), arg1);
			setInstrumentArpeggioParameters();
			emit arpeggioNumberChanged();
			emit modified();
		}
	}
	onArpeggioNumberChanged();
}

void FmInstrumentEditor::on_arpNumSpinBox_valueChanged(int arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			// Assigns another sequence to the selected operator; the content of either sequence is
			// left as it was.
			core->setInstrumentFMArpeggio(instNum_, getArpeggioOperator(), arg1);
			setInstrumentArpeggioParameters();
			emit arpeggioNumberChanged();
			emit modified();
		}
	}
	onArpeggioNumberChanged();
}

// Follows the same steps as the arpeggio loader, using the pitch section's own operator selector,
// so the two sections can show different operators at once.
void FmInstrumentEditor::setInstrumentPitchParameters()
{
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	const FMOperatorType op = getPitchOperator();
	ui->ptNumSpinBox->setValue(inst->getPitchNumber(op));
	ui->ptEditor->clearData();
	loadGraph(ui->ptEditor, inst->getPitchSequence(op), inst->getPitchLoopRoot(op), inst->getPitchRelease(op));
	const SequenceType type = inst->getPitchType(op);
	// A type missing from the pitch selector gets a temporary item here, so the loaded type can be
	// shown without being changed.
	selectSequenceType(ui->ptTypeComboBox, type);
	ui->ptEditor->setSequenceType(type);
	if (inst->getPitchEnabled(op)) {
		ui->ptEditGroupBox->setChecked(true);
		onPitchNumberChanged();
	}
	else {
		ui->ptEditGroupBox->setChecked(false);
	}
}

void FmInstrumentEditor::onPitchNumberChanged()
{
	if (auto core = core_.lock())
		ui->ptUsersLineEdit->setText(inst_edit_utils::generateUsersString(core->getPitchFMUsers(ui->ptNumSpinBox->value())));
}

// Filters by number alone, for the same reason as the arpeggio section.
void FmInstrumentEditor::onPitchParameterChanged(int ptNum)
{
	if (ptNum != ui->ptNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentPitchParameters();
}

void FmInstrumentEditor::onPitchOperatorChanged(int)
{
	if (!ignoreWidgetEvents) setInstrumentPitchParameters();
}

// On a user's choice the core is updated and announced first; during loading only the graph's type
// is set.
void FmInstrumentEditor::onPitchTypeChanged(int)
{
	const auto type = static_cast<SequenceType>(ui->ptTypeComboBox->currentData().toInt());
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			const int num = ui->ptNumSpinBox->value();
			core->setPitchFMType(num, type);
			emit pitchParameterChanged(num, instNum_);
			emit modified();
		}
	}
	ui->ptEditor->setSequenceType(type);
}

// Writes the state for the operator chosen in the pitch selector, so changing that selector
// changes which operator the group box controls.
void FmInstrumentEditor::on_ptEditGroupBox_toggled(bool arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMPitchEnabled(instNum_, getPitchOperator(), arg1);
			setInstrumentPitchParameters();
			emit pitchNumberChanged();
			emit modified();
		}
	}
	onPitchNumberChanged();
}

// During loading this slot still runs but only refreshes the users text.
void FmInstrumentEditor::on_ptNumSpinBox_valueChanged(int arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMPitch(instNum_, getPitchOperator(), arg1);
			setInstrumentPitchParameters();
			emit pitchNumberChanged();
			emit modified();
		}
	}
	onPitchNumberChanged();
}

/********** Pan **********/
void FmInstrumentEditor::setInstrumentPanParameters()
{
	// The pan section has no operator or type selector, so one sequence number covers the
	// instrument. The guard matters as in the other loaders.
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	ui->panNumSpinBox->setValue(inst->getPanNumber());
	ui->panEditor->clearData();
	loadGraph(ui->panEditor, inst->getPanSequence(), inst->getPanLoopRoot(), inst->getPanRelease());
	if (inst->getPanEnabled()) {
		ui->panEditGroupBox->setChecked(true);
		onPanNumberChanged();
	}
	else {
		ui->panEditGroupBox->setChecked(false);
	}
}

void FmInstrumentEditor::onPanNumberChanged()
{
	if (auto core = core_.lock())
		ui->panUsersLineEdit->setText(inst_edit_utils::generateUsersString(core->getPanFMUsers(ui->panNumSpinBox->value())));
}

// Other pan numbers are not on display and need no reload.
void FmInstrumentEditor::onPanParameterChanged(int panNum)
{
	if (panNum != ui->panNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentPanParameters();
}

void FmInstrumentEditor::on_panEditGroupBox_toggled(bool arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMPanEnabled(instNum_, arg1);
			// Reloading from the core before the signals means the section already shows the
			// stored state when receivers run.
			setInstrumentPanParameters();
			emit panNumberChanged();
			emit modified();
		}
	}
	onPanNumberChanged();
}

void FmInstrumentEditor::on_panNumSpinBox_valueChanged(int arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			// Pan is set for the whole instrument, hence no operator argument.
			core->setInstrumentFMPan(instNum_, arg1);
			setInstrumentPanParameters();
			emit panNumberChanged();
			emit modified();
		}
	}
	onPanNumberChanged();
}
