/*
 * Common behaviour of the instrument editor windows: it keeps the instrument number and the shared
 * objects, shows number and name in the title, and turns key events into note signals. Each setter
 * stores its object first and then calls the matching updateBySetting hook, where the derived
 * editor reads the stored member. The core and the configuration are held weakly, so the title
 * code and the key handlers cope with their being gone.
 */
#include "gui/instrument_editor/instrument_editor.h"

#include <optional>
#include <stdexcept>
#include <QKeyEvent>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "instrument/abstract_instrument.h"

namespace
{
// Nothing for an automatic repeat, a key the layout does not map, or a configuration gone.
std::optional<JamKey> noteKey(const QKeyEvent& event, const std::weak_ptr<Configuration>& config)
{
	// Without the repeat check a held key would emit a stream of note-on and note-off signals.
	if (event.isAutoRepeat() || config.expired()) return std::nullopt;
	try {
		return getJamKeyFromLayoutMapping(static_cast<Qt::Key>(event.key()), config);
	}
	catch (const std::invalid_argument&) {
		return std::nullopt;
	}
	catch (const std::out_of_range&) {
		return std::nullopt;
	}
}
}

// Leaves type_ at its default, FM, so a derived class of another kind has to override both
// getters.
InstrumentEditor::InstrumentEditor(int num, QWidget* parent) : QDialog(parent), instNum_(num) {}

InstrumentEditor::InstrumentEditor(int num, InstrumentType type, QWidget* parent)
	: QDialog(parent), instNum_(num), type_(type)
{
}

SoundSource InstrumentEditor::getSoundSource() const
{
	switch (type_) {
	case InstrumentType::FM: return SoundSource::FM;
	case InstrumentType::SSG: return SoundSource::SSG;
	default: return SoundSource::ADPCM;  // ADPCM instruments and drum kits
	}
}

InstrumentEditor::~InstrumentEditor() = default;

void InstrumentEditor::setCore(std::weak_ptr<OrrisComposer> core)
{
	core_ = std::move(core);
	updateBySettingCore();
}

void InstrumentEditor::setConfiguration(std::weak_ptr<Configuration> config)
{
	config_ = std::move(config);
	updateBySettingConfiguration();
}

void InstrumentEditor::setColorPalette(std::shared_ptr<ColorPalette> palette)
{
	palette_ = std::move(palette);
	updateBySettingColorPalette();
}

void InstrumentEditor::setInstrumentNumber(int num)
{
	// The title is built from instNum_, so the number must change first.
	instNum_ = num;
	updateWindowTitle();
}

void InstrumentEditor::updateWindowTitle()
{
	auto core = core_.lock();
	if (!core) return;
	std::unique_ptr<AbstractInstrument> inst = core->getInstrument(instNum_);
	if (!inst) return;  // removed meanwhile: keep the last title
	// Upper case is applied before the name goes in, so only the number is affected: instrument 10
	// named "Bass" gives "0A: Bass".
	setWindowTitle(QString("%1: %2")
					   .arg(instNum_, 2, 16, QChar('0'))
					   .toUpper()
					   .arg(QString::fromStdString(inst->getName())));
}

void InstrumentEditor::reloadSharedProperty(InstrumentPropertyKind, int, int) {}

void InstrumentEditor::refreshSharedPropertyUsers(InstrumentPropertyKind) {}

void InstrumentEditor::refreshSampleMemory() {}

void InstrumentEditor::keyPressEvent(QKeyEvent* event)
{
	// QDialog's own handler is never called, so its treatment of Enter and Escape does not run
	// here. Escape returns before the note lookup and cannot play a note.
	if (event->key() == Qt::Key_Escape) {
		close();
		return;
	}
	if (auto key = noteKey(*event, config_)) emit jamKeyOnEvent(*key);
}

void InstrumentEditor::keyReleaseEvent(QKeyEvent* event)
{
	if (auto key = noteKey(*event, config_)) emit jamKeyOffEvent(*key);
}
