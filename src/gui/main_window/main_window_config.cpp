// Applying the configuration: the tick source and the device, MIDI input, note naming,
// fonts, the editors, shortcuts, colours and the oscilloscope.
#include <QFont>
#include <QMetaMethod>
#include "audio/audio_stream.h"
#include "audio/precise_timer.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/note_name_manager.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/wave_visual.h"
#include "gui/main_window/window_services.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "instrument/abstract_instrument.h"
#include "midi/midi.h"
#include "ui_main_window.h"

// Applies the stored settings to the running program in one pass, on start or from the
// configuration dialog. Control runs from changeConfiguration(), which stops the tick source,
// reopens the audio stream and then hands the settings to MIDI, fonts, editors, shortcuts and
// colours. The stream is started again before the slower interface updates. Incoming MIDI bytes
// travel another path: midiThreadReceivedEvent() queues them to the window, where midiKeyEvent()
// plays notes and midiProgramEvent() selects an instrument. Both paths share config_, bt_ and the
// MidiInterface singleton.
void MainWindow::changeConfiguration()
{
	auto cfg = config_.lock();
	const int chip = cfg->getRealChipInterface();
	bool streamOpened = false;
	// The tick source stops before the device path or the sample memory changes.
	stopStream();
	// Real chips cannot be had on this platform, so the audio stream always drives the ticks.
	timer_.reset();
	if (chip != 0) setRealChipInterface(static_cast<RealChipInterfaceType>(chip));
	bt_->connectToRealChip(RealChipInterfaceType::NONE);
	try {
		// initialize() can fail in two ways, by returning false with a text or by throwing. If it
		// throws, the assignment never happens, so streamOpened stays false and the rate check
		// further down is skipped.
		QString error;
		streamOpened = stream_->initialize(cfg->getSampleRate(), static_cast<uint32_t>(cfg->getBufferLength()),
										   bt_->getModuleTickFrequency(), QString::fromStdString(cfg->getSoundAPI()),
										   QString::fromStdString(cfg->getSoundDevice()), &error);
		if (!streamOpened) showStreamFailedDialog(error);
	}
	catch (const std::exception& e) {
		showStreamFailedDialog(QString::fromUtf8(e.what()));
	}
	startStream();

	setMidiConfiguration();
	// The stored number is cast to the enum unchecked. A value the manager does not know ends in
	// out_of_range, and English names are used instead.
	try {
		NoteNameManager::getManager().setNotationSystem(static_cast<NoteNotationSystem>(cfg->getNotationSystem()));
	}
	catch (const std::out_of_range&) {
		NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::ENGLISH);
	}
	updateFonts();
	ui->orderList->setHorizontalScrollMode(cfg->getMoveCursorByHScroll(), true);
	ui->patternEditor->setHorizontalScrollMode(cfg->getMoveCursorByHScroll(), true);
	instForms_->updateByConfiguration();
	bt_->changeConfiguration(cfg);
	// The device may open at a rate other than the requested one, say 48000 for 44100. This must
	// follow bt_->changeConfiguration(), so that the rate really in use is the last one bt_
	// receives.
	if (streamOpened && stream_->getStreamRate() != cfg->getSampleRate()) {
		showStreamRateWarningDialog(stream_->getStreamRate());
		bt_->setStreamRate(static_cast<int>(stream_->getStreamRate()));
	}
	setShortcuts();
	updateInstrumentListColors();
	// Both forms are made by setupToolWindows(); the checks let the settings be applied before it
	// has run.
	if (bmManForm_) bmManForm_.get()->onConfigurationChanged(cfg->getShowRowNumberInHex());
	if (ksManForm_) ksManForm_.get()->onConfigurationChanged(cfg->getShowRowNumberInHex());
	// Stopping first also covers the case where the view was just hidden. The restart reads the
	// frame rate anew, so a changed rate takes effect at once.
	visualTimer_->stop();
	if (cfg->getVisibleWaveView()) startVisualTimer();
	update();
}

void MainWindow::setRealChipInterface(RealChipInterfaceType type)
{
	// SCCI and C86CTL are Windows libraries; no library is loaded by name here. The module
	// keeps playing through the emulation, and the user is told once per run.
	static bool told = false;
	bt_->connectToRealChip(RealChipInterfaceType::NONE);
	if (type != RealChipInterfaceType::NONE && !told) {
		told = true;
		showNotice(QMessageBox::Information, tr("Real chip"),
							   tr("Real chip interfaces are not available on this system. OrrisComposer plays "
								  "through the emulation instead."));
	}
	bt_->assignSampleADPCMRawSamples();
	instForms_->onInstrumentADPCMSampleMemoryUpdated();
}

// Works through API, then port, and leaves at the first step that fails. A failure the user should
// know of gets a dialog.
void MainWindow::setMidiConfiguration()
{
	auto cfg = config_.lock();
	MidiInterface& midi = MidiInterface::getInstance();
	if (!cfg->getMidiEnabled()) return;
	const std::string api = cfg->getMidiAPI();
	if (api.empty()) {
		cfg->setMidiEnabled(false);
		midi.switchApi("");
		return;
	}
	if (!midi.isAvailableApi(api)) {
		showMidiFailedDialog("Invalid API name.");
		midi.switchApi("");
		return;
	}
	std::string error;
	if (!midi.switchApi(api, &error)) {
		showMidiFailedDialog(QString::fromStdString(error));
		midi.switchApi("");
		return;
	}
	bool opened = false;
	const std::string port = cfg->getInputPort();
	// An empty port name asks for a virtual port. If the chosen API cannot provide one, MIDI is
	// switched off in the settings without a dialog.
	if (port.empty()) {
		if (!midi.supportsVirtualPort()) {
			cfg->setMidiEnabled(false);
			return;
		}
		opened = midi.openInputPort(MidiInterface::VIRTUAL_PORT, &error);
	}
	else {
		opened = midi.openInputPortByName(port, &error);
	}
	if (!opened) {
		showMidiFailedDialog(QString::fromStdString(error));
		midi.switchApi("");
	}
}

void MainWindow::updateFonts()
{
	auto cfg = config_.lock();
	// Parses a stored font text. If it is empty or unreadable, the default is used and also
	// written back through store, so the settings hold a valid text next time.
	auto fontOf = [](const std::string& text, const QFont& fallback, auto store) {
		QFont font;
		if (text.empty() || !font.fromString(QString::fromStdString(text))) {
			store(fallback.toString().toStdString());
			return fallback;
		}
		return font;
	};
	const QFont ptnHeader = fontOf(cfg->getPatternEditorHeaderFont(), ui->patternEditor->getDefaultHeaderFont(),
								   [&](const std::string& s) { cfg->setPatternEditorHeaderFont(s); });
	const QFont ptnRows = fontOf(cfg->getPatternEditorRowsFont(), ui->patternEditor->getDefaultRowsFont(),
								 [&](const std::string& s) { cfg->setPatternEditorRowsFont(s); });
	const QFont odrHeader = fontOf(cfg->getOrderListHeaderFont(), ui->orderList->getDefaultHeaderFont(),
								   [&](const std::string& s) { cfg->setOrderListHeaderFont(s); });
	const QFont odrRows = fontOf(cfg->getOrderListRowsFont(), ui->orderList->getDefaultRowsFont(),
								 [&](const std::string& s) { cfg->setOrderListRowsFont(s); });
	ui->patternEditor->setFonts(ptnHeader, ptnRows);
	ui->orderList->setFonts(odrHeader, odrRows);
}

// QueuedConnection makes the slots run in the window's own thread, so this callback touches no
// widget. The bytes are copied into the queued call, so msg need not outlive the callback. The
// slots are found by name: renaming one breaks the call at run time, not at build time.
void MainWindow::midiThreadReceivedEvent(double, const uint8_t* msg, size_t len, void* userData)
{
	auto* window = static_cast<MainWindow*>(userData);
	// 0x80 to 0x9f covers note off and note on for all 16 channels; 0x93, for example, is note on
	// for the fourth.
	if (len == 3 && msg[0] >= 0x80 && msg[0] <= 0x9f) {
		QMetaObject::invokeMethod(window, "midiKeyEvent", Qt::QueuedConnection, Q_ARG(uchar, msg[0]),
								  Q_ARG(uchar, msg[1]), Q_ARG(uchar, msg[2]));
	}
	else if (len == 2 && (msg[0] & 0xf0) == 0xc0) {
		QMetaObject::invokeMethod(window, "midiProgramEvent", Qt::QueuedConnection, Q_ARG(uchar, msg[0]),
								  Q_ARG(uchar, msg[1]));
	}
}

void MainWindow::midiKeyEvent(uchar status, uchar key, uchar velocity)
{
	if (exportRunning()) return;
	// MIDI key 60 gives n = 48 and sets the octave box to 4.
	const int n = static_cast<int>(key) - 12;
	octave_->setValue(n / 12);
	// By MIDI convention a note on with velocity 0 is a release.
	const bool release = (status & 0xf0) == 0x80 || velocity == 0;
	// While the instrument selection dialog is open it takes the notes, and the module's own jam
	// path is not reached.
	if (instSelDiag_) {
		if (bankJamMidiCtrl_.load()) return;
		instSelDiag_->onJamKeyOffByMidi(n);
		if (!release) instSelDiag_->onJamKeyOnByMidi(n);
		return;
	}
	const bool volumeSet = !config_.lock()->getFixJammingVolume();
	const int editor = instForms_->getActivatedEditorIndex();
	if (editor == -1) {
		// The key is released before it is pressed, here and in the other branches, so a repeated
		// note starts afresh.
		bt_->jamKeyOff(n);
		if (!release) bt_->jamKeyOn(n, volumeSet);
	}
	else {
		// With an instrument editor active, the note goes to that instrument's sound source,
		// whatever track is current.
		const SoundSource src = bt_->getInstrument(editor)->getSoundSource();
		bt_->jamKeyOffForced(n, src);
		if (!release) bt_->jamKeyOnForced(n, src, volumeSet);
	}
}

void MainWindow::midiProgramEvent(uchar, uchar program)
{
	// A row at or past the end of the list leaves the selection as it is.
	const int row = findRowFromInstrumentList(program);
	if (row < ui->instrumentList->count()) ui->instrumentList->setCurrentRow(row);
}

void MainWindow::on_action_Wave_View_triggered(bool visible)
{
	config_.lock()->setVisibleWaveView(visible);
	ui->waveVisual->setVisible(visible);
	if (visible) startVisualTimer();
	else visualTimer_->stop();
}
