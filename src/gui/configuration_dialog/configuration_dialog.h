#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include <QColor>
#include <QDialog>
#include "configuration/configuration.h"
#include "configuration/fm_envelope_text.h"
#include "playback/jam_key.h"

class AudioStream;
class ColorPalette;
class QKeySequenceEdit;
namespace Ui
{
class ConfigurationDialog;
}

// The settings dialog. It works on its own widgets; OK and Apply write them
// into the configuration and the palette, Cancel writes nothing. It never
// saves a file of settings or applies them to the running program itself.
class ConfigurationDialog : public QDialog
{
	Q_OBJECT

public:
	ConfigurationDialog(std::weak_ptr<Configuration> config, std::weak_ptr<ColorPalette> palette,
						std::weak_ptr<const AudioStream> stream, QWidget* parent = nullptr);
	~ConfigurationDialog() override;

	// What the dialog asks the user through other windows; tests replace them.
	struct Prompts
	{
		std::function<QString(QWidget*, const QString& caption, const QString& dir, const QString& filter)> openFile;
		std::function<QString(QWidget*, const QString& caption, const QString& dir, const QString& filter)> saveFile;
		std::function<std::optional<QColor>(QWidget*, const QColor& initial)> color;
		std::function<bool(QDialog&)> exec;  // runs a sub-dialog, true when accepted
		std::function<void(QWidget*, const QString& title, const QString& text)> critical;
		std::function<void(QWidget*, const QString& title, const QString& text)> information;
		std::function<void(QWidget*, const QString& title, const QString& text)> warning;
	};
	static void setPrompts(Prompts prompts);
	static void resetPrompts();

	void done(int result) override;

signals:
	void applyPressed();

private slots:
	void on_ConfigurationDialog_accepted();
	void on_generalSettingsListWidget_itemSelectionChanged();
	void on_noteNameComboBox_currentIndexChanged(int index);
	void on_mixerResetPushButton_clicked();
	void onMidiApiChanged(const QString& api, bool hasInitialized);
	void on_addEnvelopeSetPushButton_clicked();
	void on_removeEnvelopeSetpushButton_clicked();
	void on_editEnvelopeSetPushButton_clicked();
	void on_envelopeSetNameLineEdit_textChanged(const QString& text);
	void on_envelopeTypeListWidget_currentRowChanged(int currentRow);
	void updateEnvelopeSetUi();
	void on_keyboardTypeComboBox_currentIndexChanged(int index);
	void on_customLayoutResetButton_clicked();
	void on_colorEditPushButton_clicked();
	void on_colorLoadPushButton_clicked();
	void on_colorSavePushButton_clicked();

private:
	// Qt 6 combo boxes have no index signal with a text, so these two are connected to the
	// current-text change in the constructor; as plain functions, the connection by name
	// does not look for a signal they could never match.
	void on_audioApiComboBox_currentIndexChanged(const QString& api);
	void on_midiApiComboBox_currentIndexChanged(const QString& api);

	std::unique_ptr<Ui::ConfigurationDialog> ui;
	std::weak_ptr<Configuration> config_;
	std::weak_ptr<ColorPalette> palette_;
	std::weak_ptr<const AudioStream> stream_;
	std::unordered_map<JamKey, QKeySequenceEdit*> customLayoutKeysMap_;
	std::vector<FMEnvelopeText> fmEnvelopeTexts_;
	std::unordered_map<Configuration::ShortcutAction, QKeySequenceEdit*> shortcutsMap_;

	void updateNoteNames();
	void updateColorTreeFrom(const ColorPalette* palette);
	void setPaletteFromColorTree(ColorPalette* palette);

	void setupGeneralTab(const Configuration& config);
	void setupKeysTab(const Configuration& config);
	void setupSoundTab(const Configuration& config);
	void setupMixerTab(const Configuration& config);
	void setupFonts(const Configuration& config);
	void buildColorTree();

	// Checks what the file format or the editors could not take; false (after
	// telling the user) keeps the dialog open and writes nothing.
	bool validate();
	bool writeBack();
	void writeKeysTab(Configuration& config);
	bool writeSoundTab(Configuration& config);
	void writeMixerTab(Configuration& config);
	void writeFonts(Configuration& config);
	std::vector<std::pair<JamKey, std::string>> customKeys() const;
};
