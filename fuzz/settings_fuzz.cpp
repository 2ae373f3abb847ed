// Feeds bytes to the settings reader as the program's INI file. Each input starts from the
// defaults of a new configuration (copied into one kept object, which reuses its storage).
// Whatever the file holds, the configuration it leaves must be one the program can use: every
// number inside the range its widget allows, every choice one of its choices, a sound back end
// this build has (or none chosen yet), every shortcut and note key a key sequence (or none),
// and no text or list longer than the program writes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <QKeySequence>
#include <QSettings>
#include <QString>

#include "audio/audio_stream_rtaudio.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "fuzz_guard.h"
#include "settings_file.h"

namespace
{
template <typename T>
bool within(T v, T lo, T hi)
{
	return lo <= v && v <= hi;
}

bool fits(const std::string& text, int maxLength)
{
	return QString::fromStdString(text).size() <= maxLength;
}

// No key text at all, or one that parses into known keys only.
bool isKeyText(const std::string& text)
{
	if (text.empty()) return true;
	if (!fits(text, Configuration::MAX_KEY_TEXT_LENGTH)) return false;
	const QKeySequence seq(QString::fromStdString(text), QKeySequence::NativeText);
	if (seq.isEmpty()) return false;
	for (int i = 0; i < seq.count(); ++i) {
		if (seq[i].key() == Qt::Key_unknown || seq[i].key() == 0) return false;
	}
	return true;
}

// Whether the store holds neither of the legacy keys that a load removes.
bool holdsNoLegacyKey(const QString& file)
{
	const QSettings store(file, QSettings::IniFormat);
	return !store.contains("General/autosetInstrument") && !store.contains("General/showWaveVisual");
}

// The first setting outside what the program can use, or nothing.
const char* brokenSetting(const Configuration& c)
{
	constexpr int maxExtent = 16777215;	 // the GUI toolkit's largest widget size
	const int extents[] = { c.getMainWindowWidth(), c.getMainWindowHeight(), c.getInstrumentFMWindowWidth(),
							c.getInstrumentFMWindowHeight(), c.getInstrumentSSGWindowWidth(),
							c.getInstrumentSSGWindowHeight(), c.getInstrumentADPCMWindowWidth(),
							c.getInstrumentADPCMWindowHeight(), c.getInstrumentDrumkitWindowWidth(),
							c.getInstrumentDrumkitWindowHeight() };
	for (int e : extents) {
		if (!within(e, 0, maxExtent)) return "a window extent";
	}
	if (!within(c.getMainWindowVerticalSplit(), -1, maxExtent)) return "the main window split";
	if (!within(c.getInstrumentDrumkitWindowHorizontalSplit(), -1, maxExtent)) return "the drum kit editor split";
	if (!within(c.getPageJumpLength(), std::size_t{ 1 }, std::size_t{ 128 })) return "the page jump length";
	if (!within(c.getEditableStep(), std::size_t{ 0 }, std::size_t{ 256 })) return "the edit step";
	if (!within(c.getFrameRate(), 20, 144)) return "the frame rate";
	if (!within(c.getSampleRate(), 8000u, 249600u)) return "the sample rate";
	if (!within(c.getBufferLength(), std::size_t{ 1 }, std::size_t{ 500 })) return "the buffer length";
	if (!within(c.getMixerVolumeMaster(), 0, 200)) return "the master volume";
	if (!within(c.getMixerVolumeFM(), -12.0, 12.0)) return "the FM volume";
	if (!within(c.getMixerVolumeSSG(), -12.0, 12.0)) return "the SSG volume";
	if (!within(c.getPasteMode(), 0, 2)) return "the paste mode";
	if (!within(c.getNotationSystem(), 0, 1)) return "the notation system";
	if (!within(static_cast<int>(c.getNoteEntryLayout()), 0, 3)) return "the note entry layout";
	if (!within(c.getRealChipInterface(), 0, 2)) return "the real chip interface";
	if (!within(c.getEmulator(), 0, 2)) return "the emulator";
	if (!within(c.getResamplerType(), 0, 2)) return "the resampler";
	for (const Configuration::ToolbarConfiguration* tb : { &c.getMainToolbarConfiguration(), &c.getSubToolbarConfiguration() }) {
		if (!within(static_cast<int>(tb->getPosition()), 0, 4)) return "a toolbar position";
		if (!within(tb->getNumber(), 0, 1)) return "a toolbar number";
	}
	const std::vector<FMEnvelopeText> texts = c.getFMEnvelopeTexts();
	if (texts.empty() || texts.size() > static_cast<std::size_t>(Configuration::MAX_FM_ENVELOPE_TEXTS)) {
		return "the number of FM envelope text sets";
	}
	for (const FMEnvelopeText& t : texts) {
		if (!fits(t.name, Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH)) return "an FM envelope text name";
		if (t.types.size() > static_cast<std::size_t>(Configuration::MAX_FM_ENVELOPE_TEXT_TYPES)) {
			return "the fields of an FM envelope text set";
		}
	}
	if (!fits(c.getWorkingDirectory(), Configuration::MAX_PATH_LENGTH)) return "the working directory";
	for (const std::string& name : { c.getSoundAPI(), c.getSoundDevice(), c.getMidiAPI(), c.getInputPort(),
									 c.getPatternEditorHeaderFont(), c.getPatternEditorRowsFont(),
									 c.getOrderListHeaderFont(), c.getOrderListRowsFont() }) {
		if (!fits(name, Configuration::MAX_NAME_LENGTH)) return "a device, port or font name";
	}
	const Configuration::ShortcutMap shortcuts = c.getShortcuts();
	if (shortcuts.size() != static_cast<std::size_t>(Configuration::SHORTCUT_ACTION_COUNT)) return "the shortcut map";
	for (const auto& [action, text] : shortcuts) {
		if (!isKeyText(text)) return "a shortcut";
	}
	for (const auto& [text, key] : c.getCustomLayoutKeys()) {
		if (!isKeyText(text)) return "a custom layout key";
	}
	static const std::vector<QString> backends = AudioStreamRtAudio::compiledBackends();
	const QString backend = QString::fromStdString(c.getSoundAPI());
	if (!backend.isEmpty() && std::find(backends.begin(), backends.end(), backend) == backends.end()) {
		return "the sound back end";
	}
	return nullptr;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	static const Configuration defaults;
	static const std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	bool loaded = false;
	QString file;
	runGuarded([&] {
		file = settings.write("OrrisComposer/OrrisComposer.ini", data, size);
		*config = defaults;
		loaded = io::loadConfiguration(config);
	});
	if (const char* broken = brokenSetting(*config)) {
		std::fprintf(stderr, "out of range: %s\n", broken);
		finding("a settings file left a setting the program cannot use");
	}
	// The removal of the legacy keys is a save, read back before it replaces the old store:
	// whatever the old store held, what it keeps must read back as it went. (The colour-scheme
	// and recent-file targets save over every input they read.)
	if (loaded && !holdsNoLegacyKey(file)) finding("the removal of the legacy keys failed on a sound disk");
	return 0;
}
