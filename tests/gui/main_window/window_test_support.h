#pragma once

#include <deque>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include "audio/audio_stream.h"
#include "gui/main_window/window_services.h"
#include "gui/support/pulled_stream.h"

// Readable QStrings in test messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
	*os << '"' << s.toStdString() << '"';
}

class Configuration;
class OrrisComposer;
class MainWindow;

namespace window_test
{
// An audio stream without a device: the test pulls frames through it as the sound card
// would, so ticks and samples come on demand and deterministically.
class PulledAudioStream : public gui_test::PulledStream
{
public:
	bool initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend, const QString& device,
					QString* errDetail = nullptr) override;
	void start() override;
	void stop() override;

	bool isRunning() const { return running_; }
	int initializeCount() const { return initializeCount_; }

private:
	bool running_ = false;
	int initializeCount_ = 0;
};

// Scripted answers for every question the window asks; every message shown is recorded.
class ScriptedServices : public WindowServices
{
public:
	struct Message
	{
		QMessageBox::Icon icon;
		QString title;
		QString text;
	};

	std::shared_ptr<AudioStream> makeAudioStream() override;
	QString getOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
							QString* selectedFilter) override;
	QStringList getOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter,
								 QString* selectedFilter) override;
	QString getSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
							QString* selectedFilter) override;
	QMessageBox::StandardButton askSaveChanges(QWidget*, const std::string& moduleTitle) override;
	QMessageBox::StandardButton showMessage(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
											QMessageBox::StandardButtons buttons,
											QMessageBox::StandardButton defaultButton) override;
	int execDialog(QDialog& dialog) override;

	std::deque<QStringList> fileAnswers;  // one entry per file dialog, in order
	std::deque<QString> selectedFilters;  // the filter each file dialog reports as chosen
	QMessageBox::StandardButton saveAnswer = QMessageBox::No;
	QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;
	// Called for each modal dialog; returns its result (Rejected when unset).
	std::function<int(QDialog&)> onDialog;

	std::vector<Message> messages;
	std::vector<QString> fileErrors;
	std::vector<QString> dialogCaptions;
	std::vector<QString> dialogStartPaths;
	int saveQuestions = 0;
	std::shared_ptr<PulledAudioStream> stream;
	// The real RtAudio stream on the configured back end instead of the pulled one.
	bool useDeviceStream = false;

private:
	QStringList nextFiles(const QString& caption, const QString& dir, QString* selectedFilter);
};

// The settings of the test run live in a temporary folder, the window gets scripted
// services, and file errors are recorded instead of shown.
class WindowFixture
{
public:
	WindowFixture();
	~WindowFixture();

	std::unique_ptr<MainWindow> makeWindow(const QString& path = QString(), bool firstLaunch = false);
	QString tempPath(const QString& name) const;

	std::shared_ptr<Configuration> config;
	std::shared_ptr<ScriptedServices> services;

private:
	QTemporaryDir dir_;
};

// The dominant frequency of a mono signal by zero crossings of its positive-going edges.
double estimateFrequency(const std::vector<double>& mono, double rate);
double rms(const std::vector<double>& mono);
std::vector<double> mixDown(const std::vector<int16_t>& stereo);

// Processes events until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 2000);

// The module file the facade's module would be saved as, to compare modules byte for byte.
QByteArray moduleBytes(OrrisComposer& core);

// Writes a small module with notes on FM, SSG and the rhythm track into the file.
void writeDemoModule(const QString& path);
}
