// Clipboard texts, configured envelope text formats and the group context menus of the FM editor.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include "configuration/configuration.h"
#include "gui/instrument_editor/fm/fm_envelope_text_format.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/fm/fm_text_codec.h"
#include "ui_fm_instrument_editor.h"

using Ui::FMOperatorParameter;

namespace
{
// Sets the widgets without an event guard, so the changes the table reports travel through
// onOperatorValueEdited() to the core like edits by hand. Under the guard a paste would show new
// values that the core does not have.
void applyOperator(FMOperatorTable* table, const fm_text_codec::OperatorValues& v)
{
	table->setValue(FMOperatorParameter::AR, v.ar);
	table->setValue(FMOperatorParameter::DR, v.dr);
	table->setValue(FMOperatorParameter::SR, v.sr);
	table->setValue(FMOperatorParameter::RR, v.rr);
	table->setValue(FMOperatorParameter::SL, v.sl);
	table->setValue(FMOperatorParameter::TL, v.tl);
	table->setValue(FMOperatorParameter::KS, v.ks);
	table->setValue(FMOperatorParameter::ML, v.ml);
	table->setValue(FMOperatorParameter::DT, v.dt);
	table->setValue(FMOperatorParameter::SSGEG, v.ssgeg);
}

QString clipboardText()
{
	return QApplication::clipboard()->text();
}
}

// FB comes before AL: with FB 5 and AL 4 the text starts "5,4,", then follows one line per
// operator. The paste reads the numbers back by position, so the order must stay in step with the
// parser. The four operator texts go in through one arg() call, which replaces its markers in a
// single pass and does not search the inserted text for further markers.
QString FmInstrumentEditor::toEnvelopeString() const
{
	return QString("%1,%2,\n%3,\n%4,\n%5,\n%6,")
		.arg(ui->fbSlider->value())
		.arg(ui->alSlider->value())
		.arg(ui->op1Table->toString(), ui->op2Table->toString(), ui->op3Table->toString(), ui->op4Table->toString());
}

QString FmInstrumentEditor::toLFOString() const
{
	fm_text_codec::LfoValues v;
	v.freq = ui->lfoFreqSlider->value();
	v.pms = ui->pmsSlider->value();
	v.ams = ui->amsSlider->value();
	v.count = ui->lfoStartSpinBox->value();
	// Ticks are written as 1 or 0; setInstrumentLFOParameters() ticks a box for exactly 1.
	v.am = {ui->amOp1CheckBox->isChecked() ? 1 : 0, ui->amOp2CheckBox->isChecked() ? 1 : 0,
			ui->amOp3CheckBox->isChecked() ? 1 : 0, ui->amOp4CheckBox->isChecked() ? 1 : 0};
	return fm_text_codec::toLfoString(v);
}

void FmInstrumentEditor::copyEnvelope()
{
	// The header marks the kind of text; the context menu offers its paste entry for a clipboard
	// that starts with it.
	QApplication::clipboard()->setText(fm_text_codec::ENVELOPE_HEADER + toEnvelopeString());
}

void FmInstrumentEditor::pasteEnvelope()
{
	// remove() takes the header out wherever it occurs and leaves a text without one as it is, so
	// parseEnvelope() alone decides whether the text is accepted.
	setInstrumentEnvelopeParameters(clipboardText().remove(fm_text_codec::ENVELOPE_HEADER));
}

void FmInstrumentEditor::copyOperator(int opNum)
{
	FMOperatorTable* table = operatorTable(opNum);
	// An operator number outside 0..3 has no table; the header is then copied with nothing after
	// it.
	QApplication::clipboard()->setText(fm_text_codec::OPERATOR_HEADER + (table ? table->toString() : QString()));
}

void FmInstrumentEditor::pasteOperator(int opNum)
{
	setInstrumentOperatorParameters(opNum, clipboardText().remove(fm_text_codec::OPERATOR_HEADER));
}

void FmInstrumentEditor::copyLFO()
{
	QApplication::clipboard()->setText(fm_text_codec::LFO_HEADER + toLFOString());
}

void FmInstrumentEditor::pasteLFO()
{
	setInstrumentLFOParameters(clipboardText().remove(fm_text_codec::LFO_HEADER));
}

void FmInstrumentEditor::setInstrumentEnvelopeParameters(QString data)
{
	// The whole text is parsed before the first widget is set, which keeps a bad text from being
	// half applied. The setters below run without a guard so that the changes reach the core.
	const std::optional<fm_text_codec::EnvelopeValues> v = fm_text_codec::parseEnvelope(data);
	if (!v) return;
	ui->fbSlider->setValue(v->fb);
	ui->alSlider->setValue(v->al);
	for (int n = 0; n < 4; ++n) applyOperator(operatorTable(n), v->ops[static_cast<std::size_t>(n)]);
}

void FmInstrumentEditor::setInstrumentOperatorParameters(int opNum, QString data)
{
	FMOperatorTable* table = operatorTable(opNum);
	if (!table) return;
	if (const std::optional<fm_text_codec::OperatorValues> v = fm_text_codec::parseOperator(data)) applyOperator(table, *v);
}

void FmInstrumentEditor::setInstrumentLFOParameters(QString data)
{
	// As with the envelope, parsing is finished before any widget changes, and the edits then go
	// through onLfoValueEdited() to the LFO whose number is shown.
	const std::optional<fm_text_codec::LfoValues> v = fm_text_codec::parseLfo(data);
	if (!v) return;
	ui->lfoFreqSlider->setValue(v->freq);
	ui->pmsSlider->setValue(v->pms);
	ui->amsSlider->setValue(v->ams);
	ui->lfoStartSpinBox->setValue(v->count);
	ui->amOp1CheckBox->setChecked(v->am[0] == 1);
	ui->amOp2CheckBox->setChecked(v->am[1] == 1);
	ui->amOp3CheckBox->setChecked(v->am[2] == 1);
	ui->amOp4CheckBox->setChecked(v->am[3] == 1);
}

// typenum must be a valid index into the configured formats, otherwise at() throws;
// pasteEnvelopeFrom() checks it beforehand. Without a configuration the result is false and no
// error is shown.
bool FmInstrumentEditor::setInstrumentEnvelopeParameters(int typenum, QString data)
{
	auto config = config_.lock();
	if (!config) return false;
	// A local list, which keeps the reference to the chosen format valid until the error text is
	// built.
	const std::vector<FMEnvelopeText> formats = config->getFMEnvelopeTexts();
	const FMEnvelopeText& format = formats.at(static_cast<std::size_t>(typenum));
	const std::optional<std::vector<fm_envelope_text_format::Field>> fields = fm_envelope_text_format::read(data, format);
	if (!fields) {
		// An empty std::function would throw when called.
		if (showError)
			showError(tr("Did not match the clipboard text format with %1.").arg(QString::fromStdString(format.name)));
		return false;
	}
	for (const fm_envelope_text_format::Field& f : *fields) {
		const int t = static_cast<int>(f.type);
		if (f.type == FMEnvelopeTextType::AL) {
			ui->alSlider->setValue(f.value);
		}
		else if (f.type == FMEnvelopeTextType::FB) {
			ui->fbSlider->setValue(f.value);
		}
		else {
			// Nine fields per operator in the order of params: i = 23 is operator 23 / 9 = 2, the
			// third table, and field 23 % 9 = 5, TL. The order must match the limits in
			// maxValue(). read() has already dropped Skip fields and refused unknown types, which
			// would otherwise give a wrong index here.
			const int i = t - static_cast<int>(FMEnvelopeTextType::AR1);
			const FMOperatorParameter params[] = {FMOperatorParameter::AR, FMOperatorParameter::DR, FMOperatorParameter::SR,
												  FMOperatorParameter::RR, FMOperatorParameter::SL, FMOperatorParameter::TL,
												  FMOperatorParameter::KS, FMOperatorParameter::ML, FMOperatorParameter::DT};
			operatorTable(i / 9)->setValue(params[i % 9], f.value);
		}
	}
	return true;
}

void FmInstrumentEditor::pasteEnvelopeFrom(int typenum)
{
	// The tables list the formats of the time the editor was configured; a list changed since
	// then may be shorter, and a menu choice must not end in an exception.
	auto config = config_.lock();
	if (!config || typenum < 0 || typenum >= static_cast<int>(config->getFMEnvelopeTexts().size())) return;
	// No header is removed, since the text comes from another driver. Any number in it counts, so
	// a stray one, say in a title, makes the count differ from the format's and the text is
	// refused.
	setInstrumentEnvelopeParameters(typenum, clipboardText());
}

// Builds the menu anew for each request, so the paste entry follows the present clipboard and the
// submenu the present list of formats. exec() returns after the menu closes, so the menu can live
// on the stack while its actions call the slots.
void FmInstrumentEditor::on_envGroupBox_customContextMenuRequested(const QPoint& pos)
{
	QMenu menu;
	connect(menu.addAction(tr("Copy envelope")), &QAction::triggered, this, &FmInstrumentEditor::copyEnvelope);
	QAction* paste = menu.addAction(tr("Paste envelope"));
	paste->setEnabled(clipboardText().startsWith(fm_text_codec::ENVELOPE_HEADER));
	connect(paste, &QAction::triggered, this, &FmInstrumentEditor::pasteEnvelope);
	QMenu* from = menu.addMenu(tr("Paste envelope From"));
	if (auto config = config_.lock()) {
		const std::vector<FMEnvelopeText> formats = config->getFMEnvelopeTexts();
		for (std::size_t i = 0; i < formats.size(); ++i) {
			const int index = static_cast<int>(i);
			// The index is captured by value, because the action fires after the loop has ended.
			connect(from->addAction(QString::fromStdString(formats[i].name)), &QAction::triggered, this,
					[this, index] { pasteEnvelopeFrom(index); });
		}
	}
	menu.exec(ui->envGroupBox->mapToGlobal(pos));
}

void FmInstrumentEditor::on_lfoGroupBox_customContextMenuRequested(const QPoint& pos)
{
	// With the LFO group unticked neither copy nor paste is offered; paste also needs the LFO
	// header at the start of the clipboard.
	const bool on = ui->lfoGroupBox->isChecked();
	QMenu menu;
	QAction* copy = menu.addAction(tr("Copy LFO parameters"));
	copy->setEnabled(on);
	connect(copy, &QAction::triggered, this, &FmInstrumentEditor::copyLFO);
	QAction* paste = menu.addAction(tr("Paste LFO parameters"));
	paste->setEnabled(on && clipboardText().startsWith(fm_text_codec::LFO_HEADER));
	connect(paste, &QAction::triggered, this, &FmInstrumentEditor::pasteLFO);
	// The position arrives in the group box's own coordinates, while exec() wants screen
	// coordinates.
	menu.exec(ui->lfoGroupBox->mapToGlobal(pos));
}
