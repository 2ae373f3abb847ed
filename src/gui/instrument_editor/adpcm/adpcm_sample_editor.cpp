/*
 * Edits one ADPCM sample through a decoded PCM working copy: tools change the copy,
 * sendEditedSample encodes it into the core and signals the host, and
 * setInstrumentSampleParameters loads stored data back into the widgets. During such loads
 * updatingWidgets keeps the widget handlers from storing what they are given. In draw mode 1
 * strokes gather in the copy, flagged by hasPendingDrawing_, until the mode ends or another sample
 * is shown; in mode 2 they are stored as they are drawn. The pictures live in pixmaps that
 * eventFilter copies to the widgets, so a change means repainting the pixmap, then calling
 * update().
 */
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"

#include <algorithm>
#include <limits>
#include <new>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHoverEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/common/note_name_manager.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_codec.h"
#include "gui/instrument_editor/adpcm/grid_settings_dialog.h"
#include "gui/instrument_editor/adpcm/sample_editor_icons.h"
#include "gui/instrument_editor/adpcm/sample_length_dialog.h"
#include "gui/instrument_editor/adpcm/wav_sample_import.h"
#include "gui/instrument_editor/instrument_editor_utils.h"
#include "io/binary_container.h"
#include "io/file_io_error.h"
#include "io/wav_sample_reader.h"
#include "ui_adpcm_sample_editor.h"

namespace
{
// The key signature whose spelling (sharps) names the root keys.
constexpr auto ROOT_KEY_SIGNATURE = static_cast<KeySignature::Type>(6);

// Used while no palette has been set. The static is built on the first call and stays, so the
// returned reference remains valid.
const ColorPalette& defaultPalette()
{
	static const ColorPalette palette;
	return palette;
}

// The dialogs as replaceable functions. A cancelled question comes back as an empty path, false or
// nullopt, and the callers then leave the sample as it is.
ADPCMSampleEditor::Prompts defaultPrompts()
{
	ADPCMSampleEditor::Prompts p;
	p.sampleFile = [](QWidget* parent, const QString& dir) {
		return QFileDialog::getOpenFileName(
			parent, ADPCMSampleEditor::tr("Import sample"), dir,
			ADPCMSampleEditor::tr("WAV files (*.wav)") + ";;" + ADPCMSampleEditor::tr("All files (*)"));
	};
	p.cutToFit = [](QWidget* parent, const QString& question) {
		QMessageBox box(QMessageBox::Question, ADPCMSampleEditor::tr("Import sample"), question, QMessageBox::NoButton,
						parent);
		QPushButton* cut = box.addButton(ADPCMSampleEditor::tr("Cut"), QMessageBox::AcceptRole);
		box.addButton(QMessageBox::Cancel);
		box.exec();
		// Pressing Escape or closing the box counts as a refusal, since the clicked button is then
		// not the Cut button.
		return box.clickedButton() == cut;
	};
	p.importNote = [](QWidget* parent, const QString& note) {
		// A notice, not a question: it leaves the editor usable while it is shown.
		auto box = new QMessageBox(QMessageBox::Information, ADPCMSampleEditor::tr("Sample imported"), note,
								   QMessageBox::Ok, parent);
		// The function returns while the notice is still on screen, so the box lives on the heap
		// and deletes itself when closed.
		box->setAttribute(Qt::WA_DeleteOnClose);
		box->setModal(false);
		box->show();
	};
	p.sampleLength = [](QWidget* parent, int length, int maximum) -> std::optional<int> {
		SampleLengthDialog dialog(length, maximum, parent);
		if (dialog.exec() != QDialog::Accepted) return std::nullopt;
		return dialog.getLength();
	};
	p.gridInterval = [](QWidget* parent, int interval) -> std::optional<int> {
		GridSettingsDialog dialog(interval, parent);
		if (dialog.exec() != QDialog::Accepted) return std::nullopt;
		return dialog.getInterval();
	};
	return p;
}

// Both actions appear in the menu, and the first is also what a click on the button itself
// triggers. The menu belongs to the button and is deleted with it.
QToolButton* makeMenuButton(QAction* first, QAction* second, QWidget* parent)
{
	auto button = new QToolButton(parent);
	button->setPopupMode(QToolButton::MenuButtonPopup);
	auto menu = new QMenu(button);
	menu->addAction(first);
	menu->addAction(second);
	button->setMenu(menu);
	button->setDefaultAction(first);
	return button;
}
}

// Starts with two zero samples, the decoded form of one byte. The working number -1 matches no
// sample, so the first load replaces the copy and commitPendingDrawing has nowhere to store. The
// pointer position (-1, -1) lets a first move to (0, 0) count as new.
ADPCMSampleEditor::ADPCMSampleEditor(QWidget* parent)
	: QWidget(parent),
	  ui(std::make_unique<Ui::ADPCMSampleEditor>()),
	  updatingWidgets(false),
	  sampleStartAddress(0),
	  sampleStopAddress(0),
	  sample(2, 0),
	  drawMode(0),
	  workingSampleNumber_(-1),
	  hasPendingDrawing_(false),
	  lastPointer_(-1, -1),
	  prompts_(defaultPrompts())
{
	ui->setupUi(this);

	// The index of an entry is the semitone within the octave. Adding the first entry selects it
	// and emits a change, so the handlers are connected after the filling.
	for (int i = 0; i < 12; ++i)
		ui->rootKeyComboBox->addItem(NoteNameManager::getManager().getNoteName(i, ROOT_KEY_SIGNATURE));
	connect(ui->rootKeyComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&ADPCMSampleEditor::onRootKeyChanged);
	connect(ui->rootKeySpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &ADPCMSampleEditor::onRootKeyChanged);

	ui->memoryWidget->installEventFilter(this);
	ui->sampleViewWidget->installEventFilter(this);
	// Moves must arrive without a pressed button too, because the detail box follows the cursor.
	ui->sampleViewWidget->setAttribute(Qt::WA_Hover);
	ui->sampleViewWidget->setMouseTracking(true);

	const std::pair<QAction*, const char*> icons[] = {
		{ ui->action_Resize, ":/icon/settings" },   { ui->actionRe_verse, ":/icon/reverse" },
		{ ui->actionZoom_In, ":/icon/zoom_in" },    { ui->actionZoom_Out, ":/icon/zoom_out" },
		{ ui->action_Import, ":/icon/load_inst" },  { ui->action_Clear, ":/icon/duplicate_order" },
		{ ui->action_Grid_View, ":/icon/eye" },     { ui->action_Draw_Sample, ":/icon/edit_inst" },
		{ ui->actionDirec_t_Draw, ":/icon/chart_edit" },
	};
	for (const auto& [action, resource] : icons) action->setIcon(sample_editor_icons::icon(resource));
	auto toolBar = new QToolBar(this);
	toolBar->setIconSize(QSize(16, 16));
	toolBar->setFixedHeight(28);
	toolBar->addAction(ui->action_Clear);
	toolBar->addAction(ui->action_Import);
	toolBar->addAction(ui->action_Resize);
	toolBar->addSeparator();
	toolBar->addAction(ui->actionZoom_In);
	toolBar->addAction(ui->actionZoom_Out);
	gridButton_ = makeMenuButton(ui->action_Grid_View, ui->actionG_rid_Settings, toolBar);
	toolBar->addWidget(gridButton_);
	toolBar->addSeparator();
	drawButton_ = makeMenuButton(ui->action_Draw_Sample, ui->actionDirec_t_Draw, toolBar);
	// The button shows the draw mode chosen last.
	connect(drawButton_, &QToolButton::triggered, drawButton_, &QToolButton::setDefaultAction);
	toolBar->addWidget(drawButton_);
	toolBar->addAction(ui->actionRe_verse);
	ui->verticalLayout_2->insertWidget(0, toolBar);

	// The detail box describes the two zero samples shown before the first load; the form's
	// placeholder text meant nothing to a user.
	updateDetailLabel();
}

ADPCMSampleEditor::~ADPCMSampleEditor() = default;

void ADPCMSampleEditor::setCore(std::weak_ptr<OrrisComposer> core)
{
	core_ = std::move(core);
}

void ADPCMSampleEditor::setConfiguration(std::weak_ptr<Configuration> config)
{
	config_ = std::move(config);
}

void ADPCMSampleEditor::setColorPalette(std::shared_ptr<ColorPalette> palette)
{
	palette_ = std::move(palette);
}

void ADPCMSampleEditor::setPrompts(Prompts prompts)
{
	// A caller may replace a single prompt: the others are filled in here, so the code that asks
	// needs no test for an empty function.
	const Prompts defaults = defaultPrompts();
	if (!prompts.sampleFile) prompts.sampleFile = defaults.sampleFile;
	if (!prompts.sampleLength) prompts.sampleLength = defaults.sampleLength;
	if (!prompts.cutToFit) prompts.cutToFit = defaults.cutToFit;
	if (!prompts.importNote) prompts.importNote = defaults.importNote;
	if (!prompts.gridInterval) prompts.gridInterval = defaults.gridInterval;
	prompts_ = std::move(prompts);
}

int ADPCMSampleEditor::getSampleNumber() const
{
	return ui->sampleNumSpinBox->value();
}

// Loads one stored sample into the widgets and, unless a drawing on it must stay in view, into the
// working copy. workingSampleNumber_ is set near the end because both comparisons above it need
// the number shown before.
void ADPCMSampleEditor::setInstrumentSampleParameters(int sampleNumber, bool repeatable,
													  const SampleRepeatRange& repeatRange, int rootKeyNumber,
													  int rootDeltaN, size_t startAddress, size_t stopAddress,
													  std::vector<uint8_t> rawSample)
{
	// A drawing belongs to the sample it was made on: store it there before another one is shown.
	if (sampleNumber != workingSampleNumber_) commitPendingDrawing();

	Ui::EventGuard guard(updatingWidgets);
	ui->sampleNumSpinBox->setValue(sampleNumber);
	updateUsersView();

	ui->repeatCheckBox->setChecked(repeatable);
	ui->repeatBeginSpinBox->setEnabled(repeatable);
	ui->repeatEndSpinBox->setEnabled(repeatable);
	// The limits are set before the values, since a spin box clamps a value to its current
	// maximum. With 100 bytes the last byte is 99, so the begin may go up to 192 and the end up to
	// 255, both in unit 3. An empty sample counts as last byte 0 and leaves unit 0.
	const int lastByte = std::max(static_cast<int>(rawSample.size()) - 1, 0);
	ui->repeatEndSpinBox->setMaximumByBytes(lastByte);
	ui->repeatBeginSpinBox->setMaximumByBytes(lastByte);
	ui->repeatEndSpinBox->setValueByAddress(static_cast<int>(repeatRange.last));
	ui->repeatBeginSpinBox->setValueByAddress(static_cast<int>(repeatRange.first));

	// Key 61 is shown as name 1 in octave 5; onRootKeyChanged puts it together again as 5 * 12 +
	// 1.
	ui->rootKeyComboBox->setCurrentIndex(rootKeyNumber % 12);
	ui->rootKeySpinBox->setValue(rootKeyNumber / 12);
	ui->rootRateSpinBox->setValue(rootDeltaN);

	sampleStartAddress = startAddress;
	sampleStopAddress = stopAddress;
	updateSampleMemoryBar();
	ui->memoryWidget->update();

	// While Draw Sample is on, the drawing of this same sample stays in view.
	if (drawMode != 1 || sampleNumber != workingSampleNumber_) loadWorkingCopy(rawSample);
	workingSampleNumber_ = sampleNumber;
	updateDetailLabel();
}

// Drops whatever was drawn and not yet stored, so a caller that wants to keep it must commit it
// first.
void ADPCMSampleEditor::loadWorkingCopy(const std::vector<uint8_t>& rawSample)
{
	const size_t oldCount = sample.size();
	sample = adpcm_sample::decode(rawSample);
	hasPendingDrawing_ = false;
	// A Direct Draw stroke goes on over the reload of what it stored; a new length ends it.
	if (sample.size() != oldCount) view_.endDraw();
	refitView();
}

// To be called when the number of samples may have changed. The zoom is fitted first because the
// scroll range is computed from it.
void ADPCMSampleEditor::refitView()
{
	const int count = static_cast<int>(sample.size());
	view_.fitToSampleCount(count);
	view_.detectCursor(0, 0, 0, 0, ui->horizontalScrollBar->value(), count);  // clamps the cursor
	// A lower maximum can move the scroll position and so repaint through its handler; the calls
	// below cover the case where the position stays.
	ui->horizontalScrollBar->setMaximum(view_.scrollMaximum(count));
	updateSampleView();
	ui->sampleViewWidget->update();
	updateDetailLabel();
}

/********** Slots of the host **********/
void ADPCMSampleEditor::onSampleNumberChanged()
{
	updateUsersView();
}

void ADPCMSampleEditor::onSampleMemoryUpdated(size_t start, size_t stop)
{
	sampleStartAddress = start;
	sampleStopAddress = stop;
	updateSampleMemoryBar();
	ui->memoryWidget->update();
}

void ADPCMSampleEditor::onNoteNamesUpdated()
{
	for (int i = 0; i < 12 && i < ui->rootKeyComboBox->count(); ++i)
		ui->rootKeyComboBox->setItemText(i, NoteNameManager::getManager().getNoteName(i, ROOT_KEY_SIGNATURE));
}

/********** Sample number and parameters **********/
void ADPCMSampleEditor::on_sampleNumSpinBox_valueChanged(int n)
{
	if (!updatingWidgets) {
		// The spin box already shows n, so the drawing is stored under the number it was made on,
		// and before the signal lets the host load sample n.
		if (n != workingSampleNumber_) commitPendingDrawing();
		emit sampleNumberChanged(n);
	}
	updateUsersView();
	updateSampleMemoryBar();
	ui->memoryWidget->update();
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::updateUsersView()
{
	if (auto core = core_.lock()) {
		ui->usersLineEdit->setText(inst_edit_utils::generateUsersString(core->getSampleADPCMUsers(getSampleNumber())));
	}
}

void ADPCMSampleEditor::onRootKeyChanged()
{
	if (updatingWidgets) return;
	auto core = core_.lock();
	if (!core) return;
	const int key = ui->rootKeySpinBox->value() * 12 + ui->rootKeyComboBox->currentIndex();
	core->setSampleADPCMRootKeyNumber(getSampleNumber(), key);
	emit sampleParameterChanged(getSampleNumber());
	emit modified();
}

void ADPCMSampleEditor::on_rootRateSpinBox_valueChanged(int value)
{
	// Runs during loads as well, since the suffix must fit whatever value is shown; just the
	// storing below is skipped then. The value 32768 reads "32768 (0x8000 | 27750.000Hz)", as
	// 65536 would stand for 55500 Hz.
	ui->rootRateSpinBox->setSuffix(" (0x" + QString("%1 | ").arg(value, 3, 16, QChar('0')).toUpper() +
								   QString("%1Hz)").arg(QString::number(value * 55500.0 / 65536.0, 'f', 3)));
	// Never narrower than the value with its suffix: the layouts then keep the text whole.
	ui->rootRateSpinBox->setMinimumWidth(ui->rootRateSpinBox->sizeHint().width());
	if (updatingWidgets) return;
	auto core = core_.lock();
	if (!core) return;
	core->setSampleADPCMRootDeltaN(getSampleNumber(), value);
	emit sampleParameterChanged(getSampleNumber());
	emit modified();
}

void ADPCMSampleEditor::on_repeatCheckBox_toggled(bool checked)
{
	ui->repeatBeginSpinBox->setEnabled(checked);
	ui->repeatEndSpinBox->setEnabled(checked);
	updateSampleView();
	ui->sampleViewWidget->update();
	if (updatingWidgets) return;
	auto core = core_.lock();
	if (!core) return;
	core->setSampleADPCMRepeatEnabled(getSampleNumber(), checked);
	emit sampleParameterChanged(getSampleNumber());
	emit modified();
}

void ADPCMSampleEditor::on_repeatBeginSpinBox_valueChanged(int)
{
	if (updatingWidgets) return;
	const int first = ui->repeatBeginSpinBox->valueByAddress();
	// Moving the begin to unit 5 while the end is at 3 sets the end to 5. The end's handler runs
	// inside that call, finds 5 not greater than 5 and stores 5 to 5, so the two handlers do not
	// call each other on and on. Both boxes take their limit from the same last byte, so either
	// can follow the other.
	if (ui->repeatEndSpinBox->valueByAddress() < first) {
		// The end's own handler writes the range of the pulled-along pair.
		ui->repeatEndSpinBox->setValueByAddress(first);
		return;
	}
	auto core = core_.lock();
	if (!core) return;
	const SampleRepeatRange range{ static_cast<uint64_t>(first),
								   static_cast<uint64_t>(ui->repeatEndSpinBox->valueByAddress()) };
	// The signals go out only if the core reports the range as set.
	if (core->setSampleADPCMRepeatRange(getSampleNumber(), range)) {
		emit sampleParameterChanged(getSampleNumber());
		emit modified();
	}
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::on_repeatEndSpinBox_valueChanged(int)
{
	if (updatingWidgets) return;
	const int last = ui->repeatEndSpinBox->valueByAddress();
	// The mirror case: an end moved below the begin pulls the begin down, whose handler then
	// stores the pair.
	if (ui->repeatBeginSpinBox->valueByAddress() > last) {
		ui->repeatBeginSpinBox->setValueByAddress(last);
		return;
	}
	auto core = core_.lock();
	if (!core) return;
	const SampleRepeatRange range{ static_cast<uint64_t>(ui->repeatBeginSpinBox->valueByAddress()),
								   static_cast<uint64_t>(last) };
	if (core->setSampleADPCMRepeatRange(getSampleNumber(), range)) {
		emit sampleParameterChanged(getSampleNumber());
		emit modified();
	}
	updateSampleView();
	ui->sampleViewWidget->update();
}

/********** Memory bar **********/
void ADPCMSampleEditor::updateSampleMemoryBar()
{
	// There is no pixmap until the widget's first resize event, which calls here again after
	// making one.
	if (memoryPixmap.isNull()) return;
	auto core = core_.lock();
	const ColorPalette& palette = palette_ ? *palette_ : defaultPalette();
	if (!core) {
		memoryPixmap.fill(palette.sampleMemoryBarBackground);
		return;
	}
	paintSampleMemoryBar(memoryPixmap, core->getADPCMStoredSize(), core->getADPCMLimit(), sampleStartAddress,
						 sampleStopAddress, palette);
}

/********** Whole-sample edits **********/
bool ADPCMSampleEditor::writeOnlyUsedSamples() const
{
	auto config = config_.lock();
	return config && config->getWriteOnlyUsedSamples();
}

void ADPCMSampleEditor::sendEditedSample()
{
	sendEditedSample(getSampleNumber());
}

// Takes the number as an argument because a commit may store under a sample the spin box no longer
// shows. The flag is cleared before the signals go out, so a reload they cause does not store the
// same drawing again.
void ADPCMSampleEditor::sendEditedSample(int sampleNumber)
{
	hasPendingDrawing_ = false;
	auto core = core_.lock();
	if (!core) return;
	core->storeSampleADPCMRawSample(sampleNumber, adpcm_sample::encodeEdited(sample));
	emit modified();
	emit sampleAssignRequested();
	emit sampleParameterChanged(sampleNumber);
}

// After the call nothing is pending, whether it was stored or not: outside draw mode 1, or before
// a sample was loaded, the flag is just dropped.
void ADPCMSampleEditor::commitPendingDrawing()
{
	if (drawMode == 1 && hasPendingDrawing_ && workingSampleNumber_ >= 0) sendEditedSample(workingSampleNumber_);
	hasPendingDrawing_ = false;
}

void ADPCMSampleEditor::on_action_Clear_triggered()
{
	auto core = core_.lock();
	if (!core) return;
	const int n = getSampleNumber();
	// What a cleared sample contains is decided by the core, so the copy is read back from it
	// below instead of being zeroed here.
	core->clearSampleADPCMRawSample(n);
	// The cleared sample replaces a drawing in progress, too.
	loadWorkingCopy(core->getSampleADPCMRawSample(n));
	updateSampleMemoryBar();
	ui->memoryWidget->update();
	emit modified();
	// Its length changed, so chip memory is written anew whatever the used-samples setting.
	emit sampleAssignRequested();
	emit sampleParameterChanged(n);
}

void ADPCMSampleEditor::on_actionRe_verse_triggered()
{
	// Works on the PCM because an ADPCM code depends on those before it, so the stored bytes
	// cannot simply be turned round. Strokes still pending are reversed and stored along with the
	// rest.
	std::reverse(sample.begin(), sample.end());
	sendEditedSample();
	updateSampleView();
	ui->sampleViewWidget->update();
}

// Two samples for each byte of sample memory: 262144 bytes allow 524288. The byte count is capped
// before the doubling, so the result fits an int, and it is even. Without a core it is 0.
int ADPCMSampleEditor::maximumSampleCount() const
{
	auto core = core_.lock();
	const size_t bytes = core ? core->getADPCMLimit() : 0;
	return static_cast<int>(std::min<size_t>(bytes, std::numeric_limits<int>::max() / 2) * 2);
}

// Asked for 1001 samples the editor makes 1002. The maximum is even, so rounding up cannot pass
// it: with a maximum of 1000, 999 becomes 1000.
void ADPCMSampleEditor::on_action_Resize_triggered()
{
	const int maximum = maximumSampleCount();
	const std::optional<int> asked = prompts_.sampleLength(this, static_cast<int>(sample.size()), maximum);
	if (!asked || *asked < 2) return;
	// Two samples make a byte: an odd length keeps its last sample by growing to the next even
	// one, and no length goes past what the sample memory holds.
	const int length = *asked >= maximum ? maximum : *asked + (*asked & 1);
	// Reached when there is no core or no sample memory: the maximum is then 0 and so is the
	// length.
	if (length < 2) return;
	const int lastByte = (length - 1) >> 1;
	{
		// The stored range follows from the store below; the boxes only take the new limits.
		Ui::EventGuard guard(updatingWidgets);
		ui->repeatBeginSpinBox->setMaximumByBytes(lastByte);
		ui->repeatEndSpinBox->setMaximumByBytes(lastByte);
	}
	// Shortening drops the tail and lengthening appends silence. A stroke under way ends here,
	// because its position may lie beyond the new end.
	sample.resize(static_cast<size_t>(length), 0);
	view_.endDraw();
	refitView();
	sendEditedSample();
	updateSampleView();
	ui->sampleViewWidget->update();
}

/********** Import **********/
void ADPCMSampleEditor::on_action_Import_triggered()
{
	QString dir;
	if (auto config = config_.lock()) dir = QString::fromStdString(config->getWorkingDirectory());
	if (dir.isEmpty()) dir = "./";
	const QString file = prompts_.sampleFile(this, dir);
	if (file.isEmpty()) return;
	importSampleFrom(file);
}

// Accepts exactly one local file ending in .wav, in upper or lower case; a remote address gives an
// empty local path and so no suffix. Qt delivers no drop for a drag that was not accepted, so
// dropEvent does not look at the suffix again.
void ADPCMSampleEditor::dragEnterEvent(QDragEnterEvent* event)
{
	const QMimeData* mime = event->mimeData();
	if (mime->hasUrls() && mime->urls().size() == 1 &&
		QFileInfo(mime->urls().front().toLocalFile()).suffix().toLower() == "wav") {
		event->acceptProposedAction();
	}
}

void ADPCMSampleEditor::dropEvent(QDropEvent* event)
{
	const QMimeData* mime = event->mimeData();
	if (!mime->hasUrls() || mime->urls().isEmpty()) return;
	importSampleFrom(mime->urls().front().toLocalFile());
}

// Whatever can fail or be declined, from opening the file to the conversion, comes before the
// first store. An early return therefore leaves the old sample and its settings as they were.
void ADPCMSampleEditor::importSampleFrom(const QString& path)
{
	QFile file(path);
	if (!file.open(QIODevice::ReadOnly)) {
		FileIOErrorMessageBox::openError(path, true, io::FileType::WAV, this);
		return;
	}
	auto core = core_.lock();
	if (!core) return;
	const size_t memory = core->getADPCMLimit();

	wav_sample_import::ImportedSample imported;
	QString note;
	try {
		const QByteArray bytes = file.readAll();
		const io::WavSampleReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()),
										 static_cast<size_t>(bytes.size()));
		// A sample longer than the memory would be stored and then play as silence.
		if (wav_sample_import::encodedSize(reader) > memory &&
			!prompts_.cutToFit(this, wav_sample_import::cutQuestion(reader, memory))) {
			return;
		}
		imported = wav_sample_import::convert(reader, memory);
		note = wav_sample_import::conversionNote(reader, imported);
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, true, e, this).exec();
		return;
	}
	catch (const std::bad_alloc&) {
		FileIOErrorMessageBox(path, true, io::FileType::WAV, tr("There is not enough memory to read it."), this)
			.exec();
		return;
	}

	const int n = getSampleNumber();
	core->storeSampleADPCMRawSample(n, imported.adpcm);

	// The recording replaces a drawing in progress: nothing of it is stored afterwards.
	hasPendingDrawing_ = false;
	const int lastByte = static_cast<int>(imported.adpcm.size()) - 1;
	{
		// Without the guard the handlers would store half-changed pairs, such as the new key name
		// with the old octave. The calls to the core after this block write the final values.
		Ui::EventGuard guard(updatingWidgets);
		ui->repeatCheckBox->setChecked(false);
		ui->repeatBeginSpinBox->setEnabled(false);
		ui->repeatEndSpinBox->setEnabled(false);
		ui->repeatBeginSpinBox->setMaximumByBytes(lastByte);
		ui->repeatEndSpinBox->setMaximumByBytes(lastByte);
		ui->repeatBeginSpinBox->setValueByBytes(0);
		ui->repeatEndSpinBox->setValueByBytes(lastByte);
		ui->rootKeyComboBox->setCurrentIndex(wav_sample_import::ROOT_KEY % 12);
		ui->rootKeySpinBox->setValue(wav_sample_import::ROOT_KEY / 12);
		ui->rootRateSpinBox->setValue(imported.rootDeltaN);
	}
	core->setSampleADPCMRepeatEnabled(n, false);
	// The last unit, as the end box has it: 5000 bytes end at byte 4999, and 4999 >> 5 is unit
	// 156, while the box shows sample 10047, which also lies in unit 156.
	core->setSampleADPCMRepeatRange(n, SampleRepeatRange{ 0, static_cast<uint64_t>(lastByte >> 5) });
	core->setSampleADPCMRootKeyNumber(n, wav_sample_import::ROOT_KEY);
	core->setSampleADPCMRootDeltaN(n, imported.rootDeltaN);
	// Decodes the stored bytes instead of showing the recording's own PCM, so the view has the
	// losses of the codec in it. The number is set before the signals, so a reload of this sample
	// does not look like a switch.
	loadWorkingCopy(imported.adpcm);
	workingSampleNumber_ = n;

	emit modified();
	emit sampleAssignRequested();
	emit sampleParameterChanged(n);
	if (!note.isEmpty()) prompts_.importNote(this, tr("%1: %2.").arg(QFileInfo(path).fileName(), note));
}

/********** Grid and zoom **********/
void ADPCMSampleEditor::on_action_Grid_View_triggered()
{
	// The action keeps the on or off state itself and currentScene reads it there, so a redraw is
	// enough.
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::on_actionG_rid_Settings_triggered()
{
	const std::optional<int> interval = prompts_.gridInterval(this, view_.gridInterval());
	if (!interval) return;
	view_.setGridInterval(*interval);
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::on_actionZoom_In_triggered()
{
	const int count = static_cast<int>(sample.size());
	// The scroll range depends on the zoom, so it is set anew after a change; false ends the step
	// with nothing to redraw.
	if (!view_.zoomIn(count)) return;
	ui->horizontalScrollBar->setMaximum(view_.scrollMaximum(count));
	updateSampleView();
	ui->sampleViewWidget->update();
	updateDetailLabel();
}

void ADPCMSampleEditor::on_actionZoom_Out_triggered()
{
	const int count = static_cast<int>(sample.size());
	if (!view_.zoomOut(count)) return;
	ui->horizontalScrollBar->setMaximum(view_.scrollMaximum(count));
	updateSampleView();
	ui->sampleViewWidget->update();
	updateDetailLabel();
}

void ADPCMSampleEditor::on_horizontalScrollBar_valueChanged(int)
{
	updateSampleView();
	ui->sampleViewWidget->update();
}

/********** Draw modes **********/
void ADPCMSampleEditor::on_action_Draw_Sample_triggered(bool checked)
{
	if (checked) {
		// setChecked emits toggled but not triggered, so the other mode's slot does not run and
		// drawMode has to be set here.
		ui->actionDirec_t_Draw->setChecked(false);
		drawMode = 1;
		workingSampleNumber_ = getSampleNumber();
	}
	else {
		// The mode ends before the store, so that a reload following it replaces the drawing with
		// its decoded form; in mode 1 the copy would be kept.
		if (drawMode == 1) drawMode = 0;
		// Only a drawing is stored: re-encoding an untouched copy would only lose detail.
		if (hasPendingDrawing_) sendEditedSample();
	}
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::on_actionDirec_t_Draw_triggered(bool checked)
{
	if (checked) {
		ui->action_Draw_Sample->setChecked(false);
		// commitPendingDrawing stores in mode 1 alone, so strokes left pending across this change
		// could be dropped later.
		if (drawMode == 1 && hasPendingDrawing_) sendEditedSample();
		drawMode = 2;
	}
	else if (drawMode == 2) {
		drawMode = 0;
	}
	updateSampleView();
	ui->sampleViewWidget->update();
}

/********** View **********/
SampleViewScene ADPCMSampleEditor::currentScene() const
{
	SampleViewScene scene;
	scene.width = viewPixmap.width();
	scene.height = viewPixmap.height();
	scene.first = ui->horizontalScrollBar->value();
	scene.viewedCount = view_.viewedSampleCount();
	scene.grid = ui->action_Grid_View->isChecked();
	scene.gridInterval = view_.gridInterval();
	scene.repeat = ui->repeatCheckBox->isChecked();
	// Sample indices, not units: a range of just unit 2 runs from 128 to 191.
	scene.repeatBegin = ui->repeatBeginSpinBox->value();
	scene.repeatEnd = ui->repeatEndSpinBox->value();
	return scene;
}

void ADPCMSampleEditor::updateSampleView()
{
	if (viewPixmap.isNull()) return;
	paintSampleView(viewPixmap, sample, currentScene(), drawMode, palette_ ? *palette_ : defaultPalette());
}

void ADPCMSampleEditor::repaintSampleView()
{
	updateSampleView();
	ui->sampleViewWidget->update();
}

void ADPCMSampleEditor::detectCursorSamplePosition(int x, int y)
{
	view_.detectCursor(x, y, ui->sampleViewWidget->width(), ui->sampleViewWidget->height(),
					   ui->horizontalScrollBar->value(), static_cast<int>(sample.size()));
	updateDetailLabel();
}

void ADPCMSampleEditor::updateDetailLabel()
{
	ui->detailLabel->setText(view_.detailText(static_cast<int>(sample.size())));
}

void ADPCMSampleEditor::pointerMoved(const QPoint& pos)
{
	// Hover and mouse moves may both report one position; draw it once.
	if (pos == lastPointer_) return;
	lastPointer_ = pos;
	// continueDraw is given no position; it goes by the cursor detected here, so the order
	// matters.
	detectCursorSamplePosition(pos.x(), pos.y());
	if (!view_.continueDraw(sample)) return;
	// Direct Draw relies on the reload after the store to refresh the picture, while a pending
	// drawing has to be repainted here.
	if (drawMode == 2) {
		sendEditedSample();
	}
	else {
		hasPendingDrawing_ = true;
		repaintSampleView();
	}
}

// Draws both widgets and turns mouse events into edits. It returns false for them so that they
// still get the event, and it lets no exception out, since Qt's event loop must not be unwound by
// one.
bool ADPCMSampleEditor::eventFilter(QObject* watched, QEvent* event)
{
	try {
		if (watched == ui->memoryWidget) {
			if (event->type() == QEvent::Paint) {
				QPainter painter(ui->memoryWidget);
				painter.drawPixmap(ui->memoryWidget->rect(), memoryPixmap);
			}
			else if (event->type() == QEvent::Resize) {
				// A new pixmap has undefined contents, so it is painted at once, before the next
				// paint event copies it.
				memoryPixmap = QPixmap(ui->memoryWidget->size());
				updateSampleMemoryBar();
			}
			return false;
		}
		if (watched != ui->sampleViewWidget) return QWidget::eventFilter(watched, event);

		switch (event->type()) {
		case QEvent::Paint: {
			QPainter painter(ui->sampleViewWidget);
			painter.drawPixmap(ui->sampleViewWidget->rect(), viewPixmap);
			break;
		}
		case QEvent::Resize:
			viewPixmap = QPixmap(ui->sampleViewWidget->size());
			updateSampleView();
			break;
		case QEvent::HoverMove:
			pointerMoved(static_cast<QHoverEvent*>(event)->position().toPoint());
			break;
		case QEvent::MouseMove:
			pointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
			break;
		case QEvent::MouseButtonPress:
			if (drawMode != 0) {
				auto mouse = static_cast<QMouseEvent*>(event);
				// Remembering the position keeps a move reported at the same spot from drawing the
				// point twice.
				lastPointer_ = mouse->position().toPoint();
				detectCursorSamplePosition(lastPointer_.x(), lastPointer_.y());
				if (view_.beginDraw(sample)) {
					if (drawMode == 2) {
						sendEditedSample();
					}
					else {
						hasPendingDrawing_ = true;
						repaintSampleView();
					}
				}
			}
			break;
		case QEvent::MouseButtonRelease:
			// Ends the stroke but stores nothing: in mode 1 the drawing stays pending and more
			// strokes can be added.
			view_.endDraw();
			break;
		case QEvent::Wheel: {
			auto wheel = static_cast<QWheelEvent*>(event);
			const int delta = wheel->angleDelta().y();
			// One notch of a usual wheel is 120, so 360 gives three steps and -240 gives two the
			// other way; smaller movements do nothing. Turning up scrolls towards the start, or
			// zooms in with Ctrl held. The scroll bar clamps the position at both ends.
			const int steps = delta / 120;
			const bool ctrl = wheel->modifiers() & Qt::ControlModifier;
			if (delta >= 120) {
				for (int i = 0; i < steps; ++i) {
					if (ctrl) on_actionZoom_In_triggered();
					else ui->horizontalScrollBar->setValue(ui->horizontalScrollBar->value() - 1);
				}
			}
			else if (delta <= -120) {
				for (int i = 0; i < -steps; ++i) {
					if (ctrl) on_actionZoom_Out_triggered();
					else ui->horizontalScrollBar->setValue(ui->horizontalScrollBar->value() + 1);
				}
			}
			break;
		}
		default:
			break;
		}
	}
	catch (...) {
		// A failed paint or edit leaves the last picture; the event still takes its course.
	}
	return false;
}
