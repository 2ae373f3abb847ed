/*
 * Builds what a test of the ADPCM sample editor needs: PCM, WAV bytes made from it, a recorder for
 * error boxes, and an editor wired to its own core and configuration. The editor's prompts are
 * replaced by callbacks, so a test sets the answers in the rig's fields first, then triggers an
 * action, then reads what the callbacks stored. An import goes from PCM through WAV bytes and a
 * file in the temporary directory to the import action.
 */
#pragma once

#include <cmath>
#include <memory>
#include <vector>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"
#include "io/binary_container.h"
#include "io/wav_container.h"

namespace sample_editor_rig
{
// A sine tone of the given frequency, amplitude 12000, as 16-bit PCM at the rate.
inline std::vector<int16_t> sine(double hz, uint32_t rate, size_t n)
{
	std::vector<int16_t> pcm(n);
	for (size_t i = 0; i < n; ++i)
		pcm[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
	return pcm;
}

// Takes interleaved PCM: the container is given the count per channel, so 200 values in 2 channels
// are appended as 100. An empty vector appends nothing and still yields the container's bytes.
inline QByteArray wavBytes(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<int16_t>& pcm)
{
	io::WavContainer wav(rate, channels, bits);
	if (!pcm.empty()) wav.appendSample(pcm.data(), pcm.size() / channels);
	const io::BinaryContainer c = wav.getContainer();
	QByteArray bytes;
	for (size_t i = 0; i < c.size(); ++i) bytes.append(static_cast<char>(c.readUint8(i)));
	return bytes;
}

// Records what the error boxes would show instead of showing them.
struct ErrorBoxes
{
	std::vector<QString> messages;
	ErrorBoxes()
	{
		// The hook captures this object, so it must stay in place while installed. The destructor
		// sets an empty hook, not the one that was there before.
		FileIOErrorMessageBox::setShowHook(
			[this](QWidget*, const QString&, const QString& message) { messages.push_back(message); });
	}
	~ErrorBoxes() { FileIOErrorMessageBox::setShowHook({}); }
};

// A sample editor over a fresh facade, shown offscreen at its form's size.
struct Rig
{
	// The core is built from config, so config has to be declared first.
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	ADPCMSampleEditor editor;
	QTemporaryDir dir;
	QString nextFile;
	// Zero or less answers the length prompt as cancelled.
	int nextLength = 0;
	int nextGridInterval = 0;  // 0: the grid settings are cancelled
	int lastMaximum = 0;
	// The answer to a too long recording, and what was asked and noted.
	bool cutAnswer = false;
	std::vector<QString> questions;
	std::vector<QString> notes;

	Rig()
	{
		editor.setCore(core);
		editor.setConfiguration(config);
		// The callbacks read the rig's fields when called, so a test can change its answers
		// between actions.
		ADPCMSampleEditor::Prompts prompts;
		prompts.sampleFile = [this](QWidget*, const QString&) { return nextFile; };
		prompts.sampleLength = [this](QWidget*, int, int maximum) -> std::optional<int> {
			lastMaximum = maximum;
			if (nextLength <= 0) return std::nullopt;
			return nextLength;
		};
		prompts.cutToFit = [this](QWidget*, const QString& question) {
			questions.push_back(question);
			return cutAnswer;
		};
		prompts.importNote = [this](QWidget*, const QString& note) { notes.push_back(note); };
		prompts.gridInterval = [this](QWidget*, int) -> std::optional<int> {
			if (nextGridInterval <= 0) return std::nullopt;
			return nextGridInterval;
		};
		editor.setPrompts(prompts);
		editor.resize(400, 340);
		editor.show();
	}

	template <typename T>
	T* child(const char* name)
	{
		// Null when no descendant has both this type and this name.
		return editor.findChild<T*>(name);
	}
	QAction* action(const char* name) { return child<QAction>(name); }
	QWidget* view() { return child<QWidget>("sampleViewWidget"); }

	void load(int number)
	{
		editor.setInstrumentSampleParameters(number, core->getSampleADPCMRepeatEnabled(number),
											 core->getSampleADPCMRepeatRange(number),
											 core->getSampleADPCMRootKeyNumber(number),
											 core->getSampleADPCMRootDeltaN(number),
											 core->getSampleADPCMStartAddress(number),
											 core->getSampleADPCMStopAddress(number),
											 core->getSampleADPCMRawSample(number));
	}

	QString writeFile(const QString& name, const QByteArray& bytes)
	{
		// Leaving the function closes the file, so the bytes are written out before the caller
		// uses the path.
		QFile f(dir.filePath(name));
		f.open(QIODevice::WriteOnly);
		f.write(bytes);
		return f.fileName();
	}

	void import(const QString& path)
	{
		nextFile = path;
		action("action_Import")->trigger();
	}
};
}
