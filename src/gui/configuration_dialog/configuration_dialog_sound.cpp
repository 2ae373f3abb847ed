// The Sound and Mixer tabs: emulation core, audio output, MIDI input, rate,
// resampler, buffer length and the part levels.
#include <cmath>
#include "audio/audio_stream.h"
#include "gui/common/slider_style.h"
#include "gui/configuration_dialog/configuration_dialog.h"
#include "midi/midi.h"
#include "ui_configuration_dialog.h"

namespace
{
// The number beside each name is stored as the row's data and is what the configuration keeps, so
// rows may be reordered but the numbers have to stay.
const std::pair<const char*, int> EMULATORS[] = {{"MAME YM2608", 0}, {"Nuked OPN-Mod", 1}, {"ymfm", 2}};
const unsigned SAMPLE_RATES[] = {8000, 16000, 22050, 32000, 44100, 48000, 55466, 96000, 192000, 249600};

// The dialog keeps the chosen row when a list holds it, else the later of the
// configured and the running choice, else the first.
template <class Names, class Conv>
int fillChoice(QComboBox* box, const Names& names, const QString& configured, const QString& running, Conv conv)
{
	int confRow = -1, defRow = 0;
	for (const auto& n : names) {
		const QString name = conv(n);
		box->addItem(name);
		const int row = box->count() - 1;
		if (name == configured) confRow = row;
		// A match with the running choice also overwrites confRow, so whichever name comes later
		// in the list wins: with rows A, B, C, configured A and running C give 2, and so do
		// configured C and running A. With neither listed, or no names at all, the result is 0.
		if (name == running) confRow = defRow = row;
	}
	return confRow != -1 ? confRow : defRow;
}
}

void ConfigurationDialog::setupSoundTab(const Configuration& config)
{
	for (const auto& [name, value] : EMULATORS) ui->emulatorComboBox->addItem(name, value);
	// An emulator number that is not listed gives -1 and leaves no row selected, which
	// writeSoundTab turns into 0.
	ui->emulatorComboBox->setCurrentIndex(ui->emulatorComboBox->findData(config.getEmulator()));
	ui->zeroWaitWriteCheckBox->setChecked(config.getImmediateWriteModeEnabled());

	auto stream = stream_.lock();
	{
		// Adding the first item to an empty box already changes its current index, so signals are
		// held until the final row is set; the device list is then filled once by the explicit
		// call below.
		const QSignalBlocker blocker(ui->audioApiComboBox);
		const std::vector<QString> backends = stream ? stream->getAvailableBackends() : std::vector<QString>();
		const int row = fillChoice(ui->audioApiComboBox, backends, QString::fromStdString(config.getSoundAPI()),
								   stream ? stream->getCurrentBackend() : QString(), [](const QString& s) { return s; });
		ui->audioApiComboBox->setCurrentIndex(row);
	}
	on_audioApiComboBox_currentIndexChanged(ui->audioApiComboBox->currentText());

	ui->realChipComboBox->addItem(tr("None"), 0);
	ui->realChipComboBox->addItem("SCCI", 1);
	ui->realChipComboBox->addItem("C86CTL", 2);
	const int chip = config.getRealChipInterface();
	ui->realChipComboBox->setCurrentIndex(chip == 1 || chip == 2 ? chip : 0);

	MidiInterface& midi = MidiInterface::getInstance();
	{
		const QSignalBlocker b1(ui->midiInputDeviceComboBox);
		const QSignalBlocker b2(ui->midiApiComboBox);
		const int row = fillChoice(ui->midiApiComboBox, midi.getAvailableApis(),
								   QString::fromStdString(config.getMidiAPI()),
								   QString::fromStdString(midi.currentApiName()),
								   [](const std::string& s) { return QString::fromStdString(s); });
		ui->midiApiComboBox->setCurrentIndex(row);
	}
	// With false, the device box may be disabled here, when there is no port, but is not switched
	// on.
	onMidiApiChanged(ui->midiApiComboBox->currentText(), false);
	ui->midiInputGroupBox->setChecked(config.getMidiEnabled());

	for (unsigned rate : SAMPLE_RATES) ui->sampleRateComboBox->addItem(QString("%1Hz").arg(rate), rate);
	ui->sampleRateComboBox->setCurrentIndex(0);
	// Row 0 is selected first and stays when the rate is not listed: 50000 finds nothing and
	// leaves 8000Hz.
	const int rateRow = ui->sampleRateComboBox->findData(static_cast<unsigned>(config.getSampleRate()));
	if (rateRow >= 0) ui->sampleRateComboBox->setCurrentIndex(rateRow);

	ui->resamplerComboBox->addItem(tr("Linear (%1)").arg(tr("old, deprecated")), 0);
	ui->resamplerComboBox->addItem("blip_buf", 1);
	ui->resamplerComboBox->addItem(QString("blip_buf (%1)").arg(tr("fast")), 2);
	const int resRow = ui->resamplerComboBox->findData(config.getResamplerType());
	ui->resamplerComboBox->setCurrentIndex(resRow < 0 ? 0 : resRow);

	ui->bufferLengthHorizontalSlider->setStyle(SliderStyle::instance());
	connect(ui->bufferLengthHorizontalSlider, &QSlider::valueChanged, this,
			[this](int v) { ui->bufferLengthLabel->setText(QString::number(v) + "ms"); });
	ui->bufferLengthHorizontalSlider->setValue(static_cast<int>(config.getBufferLength()));
	// The slider sends no valueChanged when the new value equals the one it has, so the label is
	// also set by hand. Reading the value back shows it as limited by the slider's range.
	ui->bufferLengthLabel->setText(QString::number(ui->bufferLengthHorizontalSlider->value()) + "ms");
}

void ConfigurationDialog::setupMixerTab(const Configuration& config)
{
	// Decibel sliders count in tenths: -120 to 120 stands for -12.0 to 12.0 dB, and a tick
	// interval of 20 for 2 dB. On the master slider a step is one percent.
	const auto setup = [](LabeledVerticalSlider* s, const QString& text, const QString& suffix, int max, int min,
						  bool decibel) {
		s->setText(text);
		s->setSuffix(suffix);
		s->setMaximum(max);
		s->setMinimum(min);
		if (decibel) {
			s->setValueRate(0.1, 1);
			s->setSign(true);
		}
		s->setTickPosition(QSlider::TicksBothSides);
		s->setTickInterval(20);
	};
	setup(ui->masterMixerSlider, tr("Master"), "%", 200, 0, false);
	setup(ui->fmMixerSlider, "FM", "dB", 120, -120, true);
	setup(ui->ssgMixerSlider, "SSG", "dB", 120, -120, true);
	ui->masterMixerSlider->setValue(config.getMixerVolumeMaster());
	// Decibels become tenths, cut toward zero: 2.57 gives 25 and -2.57 gives -25, and
	// writeMixerTab turns 25 back into 2.5.
	ui->fmMixerSlider->setValue(static_cast<int>(std::trunc(config.getMixerVolumeFM() * 10)));
	ui->ssgMixerSlider->setValue(static_cast<int>(std::trunc(config.getMixerVolumeSSG() * 10)));
}

void ConfigurationDialog::on_audioApiComboBox_currentIndexChanged(const QString& api)
{
	ui->audioDeviceComboBox->clear();
	auto stream = stream_.lock();
	const std::vector<QString> devices = stream ? stream->getAvailableDevices(api) : std::vector<QString>();
	if (devices.empty()) {
		ui->audioDeviceComboBox->setEnabled(false);
		return;
	}
	ui->audioDeviceComboBox->setEnabled(true);
	const QString configured = QString::fromStdString(config_.lock()->getSoundDevice());
	// stream cannot be null here, since without one the device list is empty and the method has
	// returned.
	const QString def = stream->getDefaultOutputDevice(api);
	int confRow = -1, defRow = 0;
	for (const QString& d : devices) {
		ui->audioDeviceComboBox->addItem(d);
		const int row = ui->audioDeviceComboBox->count() - 1;
		if (d == configured) confRow = row;
		if (d == def) defRow = row;
	}
	// Unlike in fillChoice, the configured device wins over the default wherever it stands:
	// configured in row 1 and default in row 3 select 1. The default counts only when the
	// configured device is not listed.
	ui->audioDeviceComboBox->setCurrentIndex(confRow != -1 ? confRow : defRow);
}

void ConfigurationDialog::on_midiApiComboBox_currentIndexChanged(const QString& api)
{
	onMidiApiChanged(api, true);
}

void ConfigurationDialog::onMidiApiChanged(const QString& api, bool hasInitialized)
{
	ui->midiInputDeviceComboBox->clear();
	MidiInterface& midi = MidiInterface::getInstance();
	const std::string name = api.toStdString();
	const bool current = name == midi.currentApiName();
	const std::vector<std::string> ports = current ? midi.getRealInputPorts() : midi.getRealInputPorts(name);
	const bool virtualPort = current ? midi.supportsVirtualPort() : midi.supportsVirtualPort(name);

	if (virtualPort) {
		// The row's data differs from its translated label, which is why writeSoundTab saves the
		// data of this box and not the text.
		ui->midiInputDeviceComboBox->addItem(tr("Virtual port"), QString());
		if (hasInitialized) ui->midiInputDeviceComboBox->setEnabled(true);
	}
	else if (ports.empty()) {
		ui->midiInputDeviceComboBox->setEnabled(false);
		return;
	}
	else if (hasInitialized) {
		ui->midiInputDeviceComboBox->setEnabled(true);
	}
	if (ports.empty()) {
		ui->midiInputDeviceComboBox->setCurrentIndex(0);
		return;
	}
	const std::string configured = config_.lock()->getInputPort();
	int confRow = -1;
	for (const std::string& p : ports) {
		const QString port = QString::fromStdString(p);
		ui->midiInputDeviceComboBox->addItem(port, port);
		// Counting the box's rows allows for the virtual port in front: with it and ports A and B,
		// a configured B is row 2. A configured port that is not listed leaves row 0.
		if (p == configured) confRow = ui->midiInputDeviceComboBox->count() - 1;
	}
	ui->midiInputDeviceComboBox->setCurrentIndex(confRow == -1 ? 0 : confRow);
}

void ConfigurationDialog::on_mixerResetPushButton_clicked()
{
	// Only the two decibel sliders go back to 0 dB; the master volume stays, and the configuration
	// changes only in writeMixerTab.
	ui->fmMixerSlider->setValue(0);
	ui->ssgMixerSlider->setValue(0);
}

// The result reports a change of emulator alone; the other settings are written without being
// compared.
bool ConfigurationDialog::writeSoundTab(Configuration& config)
{
	const int emulator = ui->emulatorComboBox->currentIndex() < 0 ? 0 : ui->emulatorComboBox->currentData().toInt();
	bool changed = false;
	if (emulator != config.getEmulator()) {
		config.setEmulator(emulator);
		changed = true;
	}
	config.setImmediateWriteModeEnabled(ui->zeroWaitWriteCheckBox->isChecked());
	config.setSoundDevice(ui->audioDeviceComboBox->currentText().toStdString());
	config.setSoundAPI(ui->audioApiComboBox->currentText().toStdString());
	config.setRealChipInterface(ui->realChipComboBox->currentData().toInt());
	config.setMidiEnabled(ui->midiInputGroupBox->isChecked());
	config.setMidiAPI(ui->midiApiComboBox->currentText().toStdString());
	config.setInputPort(ui->midiInputDeviceComboBox->currentData().toString().toStdString());
	config.setSampleRate(ui->sampleRateComboBox->currentData().toUInt());
	config.setResamplerType(ui->resamplerComboBox->currentData().toInt());
	config.setBufferLength(static_cast<std::size_t>(ui->bufferLengthHorizontalSlider->value()));
	return changed;
}

void ConfigurationDialog::writeMixerTab(Configuration& config)
{
	config.setMixerVolumeMaster(ui->masterMixerSlider->value());
	config.setMixerVolumeFM(ui->fmMixerSlider->value() * 0.1);
	config.setMixerVolumeSSG(ui->ssgMixerSlider->value() * 0.1);
}
