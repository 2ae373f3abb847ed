/*
 * Shows a drum kit as a list of 96 keys beside a sample editor and writes the user's edits to the
 * core. The kit is fetched from the core again for each refresh, so an edit must be stored before
 * the display is updated from it. Selecting a key loads its values into the widgets; meanwhile
 * updatingWidgets, held by an EventGuard, keeps the pitch and pan slots from storing those values
 * again. Edits emit modified(), and a change of the sample in use also emits sampleNumberChanged()
 * and, if only used samples are written, sampleAssignRequested().
 */
#include "gui/instrument_editor/drumkit/adpcm_drumkit_editor.h"

#include <algorithm>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/event_guard.h"
#include "gui/common/note_name_manager.h"
#include "gui/common/slider_style.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "instrument/instrument_drumkit.h"
#include "ui_adpcm_drumkit_editor.h"

namespace
{
constexpr int KEY_COUNT = 96;
constexpr int FIRST_SHOWN_KEY = 48;  // C of octave 4
constexpr auto KEY_NAME_SIGNATURE = static_cast<KeySignature::Type>(6);

// Indexed by the pan slider's position.
const char* const PAN_TEXT[] = { QT_TRANSLATE_NOOP("Panning", "Left"), QT_TRANSLATE_NOOP("Panning", "Center"),
								 QT_TRANSLATE_NOOP("Panning", "Right") };
// Pan value stored in the kit for each slider position: left is 2, center 3, right 1. The order
// must match PAN_TEXT.
constexpr int PAN_UI2INTRNL[] = { 2, 3, 1 };

QString panText(int position)
{
	return QCoreApplication::translate("Panning", PAN_TEXT[std::clamp(position, 0, 2)]);
}

// Reverse lookup of PAN_UI2INTRNL: a stored 2 gives position 0. A value that is not in the table,
// such as 0, is shown as center.
int panPosition(int pan)
{
	for (int i = 0; i < 3; ++i)
		if (PAN_UI2INTRNL[i] == pan) return i;
	return 1;
}

// Returns null when the number has no instrument or one of another type. The caller owns the
// result, and edits go through the core's setters instead of through this object. Ownership is
// released only after the type check, so an instrument of the wrong type is still freed by inst.
std::unique_ptr<InstrumentDrumkit> kitCopy(OrrisComposer& core, int num)
{
	std::unique_ptr<AbstractInstrument> inst = core.getInstrument(num);
	if (!dynamic_cast<InstrumentDrumkit*>(inst.get())) return nullptr;
	return std::unique_ptr<InstrumentDrumkit>(static_cast<InstrumentDrumkit*>(inst.release()));
}
}

AdpcmDrumkitEditor::AdpcmDrumkitEditor(int instrumentNumber, QWidget* parent)
	: SampleInstrumentEditor(instrumentNumber, InstrumentType::Drumkit, parent),
	  ui(std::make_unique<Ui::AdpcmDrumkitEditor>()),
	  hasShown(false)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->keyTreeWidget->header()->setDefaultSectionSize(40);
	for (int key = 0; key < KEY_COUNT; ++key) {
		auto item = new QTreeWidgetItem(ui->keyTreeWidget);
		item->setText(0, NoteNameManager::getManager().getNoteString(key, KEY_NAME_SIGNATURE));
		item->setText(1, "-");
		item->setText(2, "-");
	}

	attachSampleEditor(ui->sampleEditor);

	// Measures the key names in column 0, so the rows must have been filled by now.
	fitKeyListToItsTexts();
	// Extra width goes to the sample view; the key list keeps what its columns need.
	ui->splitter->setStretchFactor(0, 0);
	ui->splitter->setStretchFactor(1, 1);

	ui->panHorizontalSlider->setStyle(SliderStyle::instance());
	ui->panHorizontalSlider->installEventFilter(this);
	ui->panPosLabel->setText(panText(ui->panHorizontalSlider->value()));
}

AdpcmDrumkitEditor::~AdpcmDrumkitEditor() = default;

// Each column as wide as its widest text (the header, note names, pitches, the pan words), and
// the list as wide as its columns: the splitter can then never cut a column off.
void AdpcmDrumkitEditor::fitKeyListToItsTexts()
{
	QTreeWidget* tree = ui->keyTreeWidget;
	const QFontMetrics fm(tree->font());
	const QFontMetrics headerFm(tree->header()->font());
	constexpr int PADDING = 12;
	QStringList samples[4];
	for (int key = 0; key < KEY_COUNT; ++key) samples[0] << tree->topLevelItem(key)->text(0);
	// Sample numbers and pitches change during editing, so fixed texts stand in for the contents
	// of these two columns.
	samples[1] << "127";
	samples[2] << "-95";
	for (int pos = 0; pos < 3; ++pos) samples[3] << panText(pos);
	int total = 0;
	for (int c = 0; c < 4; ++c) {
		int w = std::max(tree->header()->defaultSectionSize(), headerFm.horizontalAdvance(tree->headerItem()->text(c)) + PADDING);
		for (const QString& t : samples[c]) w = std::max(w, fm.horizontalAdvance(t) + PADDING);
		if (c < 3) tree->header()->resizeSection(c, w);
		total += w;
	}
	// The scroll bar and both frame edges take their room from the widget's width, so they are
	// added on top of the columns.
	tree->setMinimumWidth(total + tree->verticalScrollBar()->sizeHint().width() + 2 * tree->frameWidth());
}

// The key names and the sample editor's root keys follow the notation system, as in the ADPCM
// instrument editor.
void AdpcmDrumkitEditor::updateByConfigurationChange()
{
	for (int key = 0; key < KEY_COUNT; ++key)
		ui->keyTreeWidget->topLevelItem(key)->setText(0, NoteNameManager::getManager().getNoteString(key, KEY_NAME_SIGNATURE));
	ui->sampleEditor->onNoteNamesUpdated();
}

int AdpcmDrumkitEditor::currentKey() const
{
	// The tree is flat, so the row is the key number. Without a current item this is -1, which is
	// why callers test for a negative key.
	return ui->keyTreeWidget->currentIndex().row();
}

bool AdpcmDrumkitEditor::writeOnlyUsedSamples() const
{
	auto config = config_.lock();
	return config && config->getWriteOnlyUsedSamples();
}

void AdpcmDrumkitEditor::updateInstrumentParameters()
{
	// Held for the whole refresh, so that values set on the widgets are not taken for user edits.
	Ui::EventGuard guard(updatingWidgets);
	updateWindowTitle();
	auto core = core_.lock();
	if (!core) return;
	if (auto kit = kitCopy(*core, instNum_)) {
		for (int key : kit->getAssignedKeys()) setInstrumentSampleParameters(key);
	}
}

void AdpcmDrumkitEditor::setInstrumentSampleParameters(int key)
{
	auto core = core_.lock();
	// The key may be -1 when no row is current; the range check also ensures that topLevelItem()
	// below finds an item.
	if (!core || key < 0 || KEY_COUNT <= key) return;
	auto kit = kitCopy(*core, instNum_);
	if (!kit) return;
	QTreeWidgetItem* item = ui->keyTreeWidget->topLevelItem(key);
	if (kit->getSampleEnabled(key)) {
		ui->sampleEditor->setInstrumentSampleParameters(
			kit->getSampleNumber(key), kit->isSampleRepeatable(key), kit->getSampleRepeatRange(key),
			kit->getSampleRootKeyNumber(key), kit->getSampleRootDeltaN(key), kit->getSampleStartAddress(key),
			kit->getSampleStopAddress(key), kit->getRawSample(key));
		item->setText(1, QString::number(kit->getSampleNumber(key)));
		item->setText(2, QString::number(kit->getPitch(key)));
		item->setText(3, panText(panPosition(kit->getPan(key))));
	}
	else {
		loadUnassignedSample();
		item->setText(1, "-");
		item->setText(2, "-");
		item->setText(3, "-");
	}
}

// A key without a sample shows sample 0, the one it gets when it is given a sample.
void AdpcmDrumkitEditor::loadUnassignedSample()
{
	auto core = core_.lock();
	if (!core) return;
	ui->sampleEditor->setInstrumentSampleParameters(
		0, core->getSampleADPCMRepeatEnabled(0), core->getSampleADPCMRepeatRange(0),
		core->getSampleADPCMRootKeyNumber(0), core->getSampleADPCMRootDeltaN(0), core->getSampleADPCMStartAddress(0),
		core->getSampleADPCMStopAddress(0), core->getSampleADPCMRawSample(0));
}

/********** Slots of the registry **********/
void AdpcmDrumkitEditor::onSampleNumberChanged()
{
	ui->sampleEditor->onSampleNumberChanged();
}

void AdpcmDrumkitEditor::onSampleParameterChanged(int sampleNumber)
{
	// The rows show only sample number, pitch and pan, so a changed sample matters here only while
	// the editor displays it.
	if (ui->sampleEditor->getSampleNumber() == sampleNumber) setInstrumentSampleParameters(currentKey());
}

void AdpcmDrumkitEditor::onSampleMemoryUpdated()
{
	auto core = core_.lock();
	if (!core) return;
	auto kit = kitCopy(*core, instNum_);
	const int key = currentKey();
	// A key without a sample has no address range of its own, so 0 and 0 are passed for it.
	if (kit && 0 <= key && kit->getSampleEnabled(key))
		ui->sampleEditor->onSampleMemoryUpdated(kit->getSampleStartAddress(key), kit->getSampleStopAddress(key));
	else
		ui->sampleEditor->onSampleMemoryUpdated(0, 0);
}

/********** Keys of the kit **********/
void AdpcmDrumkitEditor::onSampleSwitched(int sampNum)
{
	auto core = core_.lock();
	const int key = currentKey();
	if (!core || key < 0) return;
	// Must precede the refresh below, which reads the key's sample back from the core.
	core->setInstrumentDrumkitSample(instNum_, key, sampNum);
	setInstrumentSampleParameters(key);
	emit sampleNumberChanged();
	emit modified();
	if (writeOnlyUsedSamples()) emit sampleAssignRequested();
}

void AdpcmDrumkitEditor::on_keyTreeWidget_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
	// Needed because setValue() below fires the pitch and pan slots, which would otherwise store
	// values just read and report the kit as modified.
	Ui::EventGuard guard(updatingWidgets);
	auto core = core_.lock();
	const int key = currentKey();
	if (!core || key < 0) return;
	auto kit = kitCopy(*core, instNum_);
	if (!kit) return;
	const bool assigned = kit->getSampleEnabled(key);
	ui->sampleGroupBox->setChecked(assigned);
	if (assigned) {
		setInstrumentSampleParameters(key);
		ui->pitchSpinBox->setValue(kit->getPitch(key));
		ui->panHorizontalSlider->setValue(panPosition(kit->getPan(key)));
	}
}

void AdpcmDrumkitEditor::on_pitchSpinBox_valueChanged(int pitch)
{
	if (updatingWidgets) return;
	auto core = core_.lock();
	const int key = currentKey();
	if (!core || key < 0) return;
	auto kit = kitCopy(*core, instNum_);
	// Pitch belongs to an assigned key; for any other key the new value stays in the spin box
	// alone.
	if (!kit || !kit->getSampleEnabled(key)) return;
	core->setInstrumentDrumkitPitch(instNum_, key, pitch);
	ui->keyTreeWidget->topLevelItem(key)->setText(2, QString::number(pitch));
	emit modified();
}

void AdpcmDrumkitEditor::on_panHorizontalSlider_valueChanged(int position)
{
	// Set before the guard test, so the label also follows the slider when a key selection moves
	// it.
	ui->panPosLabel->setText(panText(position));
	if (updatingWidgets) return;
	auto core = core_.lock();
	const int key = currentKey();
	if (!core || key < 0) return;
	auto kit = kitCopy(*core, instNum_);
	if (!kit || !kit->getSampleEnabled(key)) return;
	core->setInstrumentDrumkitPan(instNum_, key, PAN_UI2INTRNL[std::clamp(position, 0, 2)]);
	ui->keyTreeWidget->topLevelItem(key)->setText(3, panText(position));
	emit modified();
}

// Connected to clicked, which fires on user action and not on setChecked(), so selecting a key
// does not enable or disable its sample.
void AdpcmDrumkitEditor::on_sampleGroupBox_clicked(bool checked)
{
	auto core = core_.lock();
	const int key = currentKey();
	if (!core || key < 0) return;
	{
		// The guard ends with this block, before the signals are emitted, so their receivers run
		// with updatingWidgets restored.
		Ui::EventGuard guard(updatingWidgets);
		core->setInstrumentDrumkitSampleEnabled(instNum_, key, checked);
		if (checked) {
			// Under the guard these two values reach only the widgets; the texts of the key's row
			// are read from the kit by the call below.
			ui->pitchSpinBox->setValue(0);
			ui->panHorizontalSlider->setValue(1);
			setInstrumentSampleParameters(key);
		}
		else {
			loadUnassignedSample();
			QTreeWidgetItem* item = ui->keyTreeWidget->topLevelItem(key);
			item->setText(1, "-");
			item->setText(2, "-");
			item->setText(3, "-");
		}
	}
	emit sampleNumberChanged();
	emit modified();
	// The set of used samples changed, as after a switch of sample.
	if (writeOnlyUsedSamples()) emit sampleAssignRequested();
}

void AdpcmDrumkitEditor::on_splitter_splitterMoved(int pos, int)
{
	if (auto config = config_.lock()) config->setInstrumentDrumkitWindowHorizontalSplit(pos);
}

/********** Window events **********/
void AdpcmDrumkitEditor::showEvent(QShowEvent* event)
{
	InstrumentEditor::showEvent(event);
	// The initial selection and split are applied on the first show only, so reopening the window
	// keeps the user's key and layout.
	if (hasShown) return;
	hasShown = true;
	QTreeWidgetItem* first = ui->keyTreeWidget->topLevelItem(FIRST_SHOWN_KEY);
	// Making the item current runs on_keyTreeWidget_currentItemChanged(), which loads this key
	// into the widgets.
	ui->keyTreeWidget->setCurrentItem(first);
	ui->keyTreeWidget->scrollToItem(first, QAbstractItemView::PositionAtTop);

	auto config = config_.lock();
	if (!config) return;
	// The splitter has its final width only once the window's layout has run.
	if (layout()) layout()->activate();
	const int split = config->getInstrumentDrumkitWindowHorizontalSplit();
	// -1 means that no split has been stored yet.
	if (split == -1) {
		// The key list as narrow as its columns allow: the rest is the sample view's.
		const int room = std::max(ui->splitter->width() - ui->splitter->handleWidth(), 0);
		const int left = std::min(ui->keyGroupBox->minimumSizeHint().width(), room);
		ui->splitter->setSizes({ left, room - left });
		// Sizes are read back because the splitter may adjust the requested ones to its children's
		// minimum widths.
		config->setInstrumentDrumkitWindowHorizontalSplit(ui->splitter->sizes().front());
		return;
	}
	// A split stored for a wider window is kept inside this one.
	const int room = std::max(ui->splitter->width() - ui->splitter->handleWidth(), 0);
	// A stored 600 with room for 500 becomes 500, leaving 0 for the right side in the request; the
	// splitter then applies its own minimums.
	const int left = std::clamp(split, 0, room);
	ui->splitter->setSizes({ left, room - left });
}

bool AdpcmDrumkitEditor::eventFilter(QObject* watched, QEvent* event)
{
	if (watched == ui->panHorizontalSlider && event->type() == QEvent::Wheel) {
		// Only the sign of the delta counts, so each wheel event moves the pan by one position
		// however far the wheel turned.
		const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
		if (delta > 0) ui->panHorizontalSlider->setValue(ui->panHorizontalSlider->value() + 1);
		else if (delta < 0) ui->panHorizontalSlider->setValue(ui->panHorizontalSlider->value() - 1);
		// Consumes the event, so the slider does not apply its own wheel step as well.
		return true;
	}
	return InstrumentEditor::eventFilter(watched, event);
}

