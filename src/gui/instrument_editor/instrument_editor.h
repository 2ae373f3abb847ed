#pragma once

#include <memory>
#include <QDialog>
#include "instrument/instrument_type.h"
#include "module/sound_source.h"
#include "playback/jam_key.h"

class OrrisComposer;
class ColorPalette;
class Configuration;
class QKeyEvent;

// The shared property kinds that several instruments can refer to by number. The editor
// registry tells every open editor of a kind when one of them changes.
enum class InstrumentPropertyKind : int
{
	FMEnvelope,
	FMLFO,
	FMOperatorSequence,
	FMArpeggio,
	FMPitch,
	FMPan,
	SSGWaveform,
	SSGToneNoise,
	SSGEnvelope,
	SSGArpeggio,
	SSGPitch,
	ADPCMSample,
	ADPCMEnvelope,
	ADPCMArpeggio,
	ADPCMPitch,
	ADPCMPan,
};

// The window in which one instrument is edited. The registry and the main window drive every
// editor kind through this class only.
class InstrumentEditor : public QDialog
{
	Q_OBJECT

public:
	// An editor whose kind its class gives by overriding getSoundSource and getInstrumentType.
	InstrumentEditor(int num, QWidget* parent = nullptr);
	InstrumentEditor(int num, InstrumentType type, QWidget* parent);
	~InstrumentEditor() override;

	void setCore(std::weak_ptr<OrrisComposer> core);
	void setConfiguration(std::weak_ptr<Configuration> config);
	void setColorPalette(std::shared_ptr<ColorPalette> palette);
	// Used when instruments are swapped and the editor follows its instrument to a new number.
	void setInstrumentNumber(int num);
	int getInstrumentNumber() const { return instNum_; }
	void updateWindowTitle();

	virtual SoundSource getSoundSource() const;
	virtual InstrumentType getInstrumentType() const { return type_; }
	virtual void updateByConfigurationChange() = 0;

	// Hooks through which the registry reaches an editor without knowing its class. Each editor
	// kind routes them to its own reload and users-line slots; the defaults do nothing.
	// param is the FMEnvelopeParameter of an operator sequence, -1 for every other kind.
	virtual void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param = -1);
	virtual void refreshSharedPropertyUsers(InstrumentPropertyKind kind);
	virtual void refreshSampleMemory();

signals:
	void jamKeyOnEvent(JamKey key);
	void jamKeyOffEvent(JamKey key);
	void modified();

protected:
	int instNum_;
	InstrumentType type_ = InstrumentType::FM;
	std::weak_ptr<OrrisComposer> core_;
	std::shared_ptr<ColorPalette> palette_;
	std::weak_ptr<Configuration> config_;

	// Escape closes the window; a note key of the active layout plays the instrument live.
	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;

	virtual void updateBySettingCore() = 0;
	virtual void updateBySettingConfiguration() = 0;
	virtual void updateBySettingColorPalette() = 0;
};
