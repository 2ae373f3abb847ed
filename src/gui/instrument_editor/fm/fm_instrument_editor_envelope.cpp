// Envelope, LFO and envelope-reset sections of the FM editor.
#include <stdexcept>
#include <QCheckBox>
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "instrument/instrument_fm.h"
#include "ui_fm_instrument_editor.h"

namespace
{
// Computes the core's parameter from the operator (0..3) and the table's parameter. It rests on
// the numeric order of FMEnvelopeParameter: nine values per operator starting at 2, then the four
// SSG-EG values from 2 + 9 * 4 = 38. TL of the third operator (op 2) is 2 + 18 + 5 = 25.
// Reordering that enum without changing this function would send edits to the wrong parameter.
FMEnvelopeParameter envelopeParameterOf(int op, Ui::FMOperatorParameter param)
{
	const int base = 2 + 9 * op;
	switch (param) {
	case Ui::FMOperatorParameter::AR: return static_cast<FMEnvelopeParameter>(base + 0);
	case Ui::FMOperatorParameter::DR: return static_cast<FMEnvelopeParameter>(base + 1);
	case Ui::FMOperatorParameter::SR: return static_cast<FMEnvelopeParameter>(base + 2);
	case Ui::FMOperatorParameter::RR: return static_cast<FMEnvelopeParameter>(base + 3);
	case Ui::FMOperatorParameter::SL: return static_cast<FMEnvelopeParameter>(base + 4);
	case Ui::FMOperatorParameter::TL: return static_cast<FMEnvelopeParameter>(base + 5);
	case Ui::FMOperatorParameter::KS: return static_cast<FMEnvelopeParameter>(base + 6);
	case Ui::FMOperatorParameter::ML: return static_cast<FMEnvelopeParameter>(base + 7);
	case Ui::FMOperatorParameter::DT: return static_cast<FMEnvelopeParameter>(base + 8);
	case Ui::FMOperatorParameter::SSGEG: return static_cast<FMEnvelopeParameter>(38 + op);
	default: throw std::invalid_argument("Unexpected FMOperatorParameter.");
	}
}

// The parameters loaded into each operator table. One missing here would keep its old value on a
// reload; a new one also needs a case in envelopeParameterOf(), which throws for what it does not
// know.
constexpr Ui::FMOperatorParameter TABLE_PARAMS[] = {
	Ui::FMOperatorParameter::AR, Ui::FMOperatorParameter::DR, Ui::FMOperatorParameter::SR,
	Ui::FMOperatorParameter::RR, Ui::FMOperatorParameter::SL, Ui::FMOperatorParameter::TL,
	Ui::FMOperatorParameter::KS, Ui::FMOperatorParameter::ML, Ui::FMOperatorParameter::DT,
	Ui::FMOperatorParameter::SSGEG,
};

}

void FmInstrumentEditor::connectEnvelopeSection()
{
	ui->alSlider->setText("AL");
	ui->alSlider->setMaximum(7);
	// The diagram is redrawn outside the check for ignoreWidgetEvents in onEnvelopeValueEdited(),
	// so it follows the slider on a reload from the core too, when nothing is written back.
	connect(ui->alSlider, &LabeledHorizontalSlider::valueChanged, this, [this](int v) {
		onEnvelopeValueEdited(FMEnvelopeParameter::AL, v);
		paintAlgorithmDiagram();
		resizeAlgorithmDiagram();
	});
	ui->fbSlider->setText("FB");
	ui->fbSlider->setMaximum(7);
	connect(ui->fbSlider, &LabeledHorizontalSlider::valueChanged, this,
			[this](int v) { onEnvelopeValueEdited(FMEnvelopeParameter::FB, v); });

	// The lambdas capture n by value; it is the operator number, 0..3, that the core calls and
	// envelopeParameterOf() expect.
	for (int n = 0; n < 4; ++n) {
		FMOperatorTable* table = operatorTable(n);
		table->setOperatorNumber(n);
		connect(table, &FMOperatorTable::operatorEnableChanged, this, [this, n](bool b) { onOperatorEnableEdited(n, b); });
		connect(table, &FMOperatorTable::operatorValueChanged, this,
				[this, n](Ui::FMOperatorParameter p, int v) { onOperatorValueEdited(n, p, v); });
		connect(table, &FMOperatorTable::copyEnvelopePressed, this, &FmInstrumentEditor::copyEnvelope);
		connect(table, &FMOperatorTable::pasteEnvelopePressed, this, &FmInstrumentEditor::pasteEnvelope);
		connect(table, &FMOperatorTable::copyOperatorPressed, this, &FmInstrumentEditor::copyOperator);
		connect(table, &FMOperatorTable::pasteOperatorPressed, this, &FmInstrumentEditor::pasteOperator);
		connect(table, &FMOperatorTable::pasteEnvelopeFromPressed, this, &FmInstrumentEditor::pasteEnvelopeFrom);
	}
}

void FmInstrumentEditor::connectLfoSection()
{
	ui->lfoFreqSlider->setText(tr("Freq"));
	ui->lfoFreqSlider->setMaximum(7);
	ui->pmsSlider->setText("PMS");
	ui->pmsSlider->setMaximum(7);
	ui->amsSlider->setText("AMS");
	ui->amsSlider->setMaximum(3);
	connect(ui->lfoFreqSlider, &LabeledVerticalSlider::valueChanged, this,
			[this](int v) { onLfoValueEdited(FMLFOParameter::FREQ, v); });
	connect(ui->pmsSlider, &LabeledVerticalSlider::valueChanged, this,
			[this](int v) { onLfoValueEdited(FMLFOParameter::PMS, v); });
	connect(ui->amsSlider, &LabeledVerticalSlider::valueChanged, this,
			[this](int v) { onLfoValueEdited(FMLFOParameter::AMS, v); });
	const std::array<QCheckBox*, 4> am = {ui->amOp1CheckBox, ui->amOp2CheckBox, ui->amOp3CheckBox, ui->amOp4CheckBox};
	for (int n = 0; n < 4; ++n) {
		connect(am[static_cast<std::size_t>(n)], &QCheckBox::stateChanged, this, [this, n](int state) {
			// Adding n to AM1 needs AM1 to AM4 to be consecutive in the enum. stateChanged()
			// reports Qt::Checked as 2, so the state is turned into 1 or 0 before it is stored.
			onLfoValueEdited(static_cast<FMLFOParameter>(static_cast<int>(FMLFOParameter::AM1) + n),
							 state == Qt::Checked ? 1 : 0);
		});
	}
	connect(ui->lfoStartSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
			[this](int v) { onLfoValueEdited(FMLFOParameter::COUNT, v); });
}

/********** Edits **********/
void FmInstrumentEditor::onEnvelopeValueEdited(FMEnvelopeParameter param, int value)
{
	if (ignoreWidgetEvents) return;
	auto core = core_.lock();
	if (!core) return;
	const int env = ui->envNumSpinBox->value();
	core->setEnvelopeFMParameter(env, param, value);
	emit envelopeParameterChanged(env, instNum_);
	emit modified();
}

void FmInstrumentEditor::onOperatorValueEdited(int op, Ui::FMOperatorParameter param, int value)
{
	const FMEnvelopeParameter p = envelopeParameterOf(op, param);
	onEnvelopeValueEdited(p, value);
}

// The on/off state of an operator is no FMEnvelopeParameter and has its own core call, so this
// repeats the checks instead of going through onEnvelopeValueEdited().
void FmInstrumentEditor::onOperatorEnableEdited(int op, bool enabled)
{
	if (ignoreWidgetEvents) return;
	auto core = core_.lock();
	if (!core) return;
	const int env = ui->envNumSpinBox->value();
	core->setEnvelopeFMOperatorEnable(env, op, enabled);
	emit envelopeParameterChanged(env, instNum_);
	emit modified();
}

// Works like onEnvelopeValueEdited(), but on the LFO number shown; the frequency, PMS, AMS, AM and
// start count widgets all end here.
void FmInstrumentEditor::onLfoValueEdited(FMLFOParameter param, int value)
{
	if (ignoreWidgetEvents) return;
	auto core = core_.lock();
	if (!core) return;
	const int lfo = ui->lfoNumSpinBox->value();
	core->setLFOFMParameter(lfo, param, value);
	emit lfoParameterChanged(lfo, instNum_);
	emit modified();
}

// The reset switches belong to the instrument itself and not to a numbered property, so the call
// takes instNum_ and no property signal follows.
void FmInstrumentEditor::onEnvelopeResetEdited(FMOperatorType type, int state)
{
	if (ignoreWidgetEvents) return;
	auto core = core_.lock();
	if (!core) return;
	core->setInstrumentFMEnvelopeResetEnabled(instNum_, type, state == Qt::Checked);
	emit modified();
}

void FmInstrumentEditor::on_envNumSpinBox_valueChanged(int arg1)
{
	// On a user's change the order matters: the core gets the new number first, then the widgets
	// are loaded from the instrument, which now gives the new envelope's values, and after that
	// the others are told. The load takes the guard itself, so it does not come back here as an
	// edit.
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMEnvelope(instNum_, arg1);
			setInstrumentEnvelopeParameters();
			emit envelopeNumberChanged();
			emit modified();
		}
	}
	// Also runs during a reload, when the number changes without an edit, so that the list of
	// users fits the number shown.
	onEnvelopeNumberChanged();
}

void FmInstrumentEditor::on_lfoNumSpinBox_valueChanged(int arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMLFO(instNum_, arg1);
			setInstrumentLFOParameters();
			emit lfoNumberChanged();
			emit modified();
		}
	}
	onLFONumberChanged();
}

// Switching the LFO on or off is announced as a change of number, so listeners need no separate
// signal for it.
void FmInstrumentEditor::on_lfoGroupBox_toggled(bool arg1)
{
	if (!ignoreWidgetEvents) {
		if (auto core = core_.lock()) {
			core->setInstrumentFMLFOEnabled(instNum_, arg1);
			setInstrumentLFOParameters();
			emit lfoNumberChanged();
			emit modified();
		}
	}
	onLFONumberChanged();
}

/********** Reloads **********/
void FmInstrumentEditor::onEnvelopeNumberChanged()
{
	// Asks for the users of the number in the spin box, so the spin box must hold its new value
	// before this is called.
	if (auto core = core_.lock())
		ui->envUsersLineEdit->setText(inst_edit_utils::generateUsersString(core->getEnvelopeFMUsers(ui->envNumSpinBox->value())));
}

void FmInstrumentEditor::onEnvelopeParameterChanged(int envNum)
{
	// Changes to an envelope that is not on display do not concern this window. For the one shown,
	// the guard keeps the reload from being sent out again as an edit, which would set editors
	// sharing the envelope answering each other.
	if (envNum != ui->envNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentEnvelopeParameters();
}

void FmInstrumentEditor::onLFONumberChanged()
{
	if (auto core = core_.lock())
		ui->lfoUsersLineEdit->setText(inst_edit_utils::generateUsersString(core->getLFOFMUsers(ui->lfoNumSpinBox->value())));
}

void FmInstrumentEditor::onLFOParameterChanged(int lfoNum)
{
	if (lfoNum != ui->lfoNumSpinBox->value()) return;
	const Ui::EventGuard guard(ignoreWidgetEvents);
	setInstrumentLFOParameters();
}

/********** Loads **********/
void FmInstrumentEditor::setInstrumentEnvelopeParameters()
{
	// Taken here although some callers hold a guard already, because
	// on_envNumSpinBox_valueChanged() calls this without one.
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;  // the editor closes with its instrument
	ui->envNumSpinBox->setValue(inst->getEnvelopeNumber());
	// Called directly because setValue() emits nothing when the number stays the same, while the
	// users may have changed.
	onEnvelopeNumberChanged();
	ui->alSlider->setValue(inst->getEnvelopeParameter(FMEnvelopeParameter::AL));
	ui->fbSlider->setValue(inst->getEnvelopeParameter(FMEnvelopeParameter::FB));
	for (int n = 0; n < 4; ++n) {
		FMOperatorTable* table = operatorTable(n);
		// Fills the ten parameters of one operator, using the same mapping as the edits, so that a
		// value is read from where it was written.
		for (Ui::FMOperatorParameter p : TABLE_PARAMS) table->setValue(p, inst->getEnvelopeParameter(envelopeParameterOf(n, p)));
		table->setGroupEnabled(inst->getOperatorEnabled(n));
	}
}

void FmInstrumentEditor::setInstrumentLFOParameters()
{
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	// The number is set before the users are refreshed further down, as onLFONumberChanged() reads
	// it from the spin box.
	ui->lfoNumSpinBox->setValue(inst->getLFONumber());
	ui->lfoFreqSlider->setValue(inst->getLFOParameter(FMLFOParameter::FREQ));
	ui->pmsSlider->setValue(inst->getLFOParameter(FMLFOParameter::PMS));
	ui->amsSlider->setValue(inst->getLFOParameter(FMLFOParameter::AMS));
	ui->amOp1CheckBox->setChecked(inst->getLFOParameter(FMLFOParameter::AM1) != 0);
	ui->amOp2CheckBox->setChecked(inst->getLFOParameter(FMLFOParameter::AM2) != 0);
	ui->amOp3CheckBox->setChecked(inst->getLFOParameter(FMLFOParameter::AM3) != 0);
	ui->amOp4CheckBox->setChecked(inst->getLFOParameter(FMLFOParameter::AM4) != 0);
	ui->lfoStartSpinBox->setValue(inst->getLFOParameter(FMLFOParameter::COUNT));
	if (inst->getLFOEnabled()) {
		ui->lfoGroupBox->setChecked(true);
		// setChecked() emits toggled() on a change of state alone, so for a group that was already
		// ticked the users have to be refreshed here.
		onLFONumberChanged();
	}
	else {
		ui->lfoGroupBox->setChecked(false);
	}
}

void FmInstrumentEditor::setInstrumentEnvelopeResetParameters()
{
	// Without the guard, ticking the boxes would count as edits and mark the module as modified
	// while it is merely being shown.
	const Ui::EventGuard guard(ignoreWidgetEvents);
	std::unique_ptr<InstrumentFM> inst = loadInstrument();
	if (!inst) return;
	ui->envResetCheckBox->setChecked(inst->getEnvelopeResetEnabled(FMOperatorType::All));
	ui->envResetOp1CheckBox->setChecked(inst->getEnvelopeResetEnabled(FMOperatorType::Op1));
	ui->envResetOp2CheckBox->setChecked(inst->getEnvelopeResetEnabled(FMOperatorType::Op2));
	ui->envResetOp3CheckBox->setChecked(inst->getEnvelopeResetEnabled(FMOperatorType::Op3));
	ui->envResetOp4CheckBox->setChecked(inst->getEnvelopeResetEnabled(FMOperatorType::Op4));
}
