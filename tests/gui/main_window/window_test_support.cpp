/*
 * Replaces what a main window asks of the outside world, so that tests run without a user, and
 * without a sound device unless they ask for one. The fixture installs scripted services as the
 * process-wide default and must exist before a window is made; the window then gets its audio
 * stream, file names and dialog results from them. Tests queue answers beforehand and read the
 * recorded calls afterwards. The remaining helpers measure pulled or recorded sound, wait while
 * events run, and serialize or write modules.
 */
#include "window_test_support.h"

#include <cmath>
#include <thread>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/main_window/main_window.h"
#include "io/binary_container.h"
#include "module/note.h"

namespace window_test
{
bool PulledAudioStream::initialize(uint32_t rate, uint32_t duration, uint32_t tickRate, const QString& backend,
								   const QString& device, QString* errDetail)
{
	// Counted before the base class runs, so an attempt that fails counts as well.
	++initializeCount_;
	return AudioStream::initialize(rate, duration, tickRate, backend, device, errDetail);
}

void PulledAudioStream::start()
{
	AudioStream::start();
	running_ = true;
}

void PulledAudioStream::stop()
{
	AudioStream::stop();
	running_ = false;
}

// The choice is made when a window asks for its stream, so useDeviceStream must be set before
// that. With the device stream, the stream member isn't updated; otherwise it holds the newest one
// for the test to pull from.
std::shared_ptr<AudioStream> ScriptedServices::makeAudioStream()
{
	if (useDeviceStream) return WindowServices::makeAudioStream();
	stream = std::make_shared<PulledAudioStream>();
	return stream;
}

// Open and save dialogs share one queue, so answers are used in the order the dialogs appear. With
// two answers queued, a third dialog gets an empty list, which the window sees as a cancelled
// dialog.
QStringList ScriptedServices::nextFiles(const QString& caption, const QString& dir, QString* selectedFilter)
{
	dialogCaptions.push_back(caption);
	dialogStartPaths.push_back(dir);
	if (!selectedFilters.empty()) {
		if (selectedFilter) *selectedFilter = selectedFilters.front();
		// Removed even when the caller wants no filter, so the filters stay in step with the
		// calls.
		selectedFilters.pop_front();
	}
	if (fileAnswers.empty()) return {};
	QStringList answer = fileAnswers.front();
	fileAnswers.pop_front();
	return answer;
}

QString ScriptedServices::getOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString&,
										  QString* selectedFilter)
{
	// On an empty list value(0) gives an empty string, just as a cancelled file dialog does.
	return nextFiles(caption, dir, selectedFilter).value(0);
}

QStringList ScriptedServices::getOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString&,
											   QString* selectedFilter)
{
	return nextFiles(caption, dir, selectedFilter);
}

QString ScriptedServices::getSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString&,
										  QString* selectedFilter)
{
	return nextFiles(caption, dir, selectedFilter).value(0);
}

QMessageBox::StandardButton ScriptedServices::askSaveChanges(QWidget*, const std::string&)
{
	++saveQuestions;
	return saveAnswer;
}

// Notices and questions are recorded alike and get the same preset answer; the offered buttons are
// not looked at.
QMessageBox::StandardButton ScriptedServices::showMessage(QWidget*, QMessageBox::Icon icon, const QString& title,
														  const QString& text, QMessageBox::StandardButtons,
														  QMessageBox::StandardButton)
{
	messages.push_back({ icon, title, text });
	return questionAnswer;
}

int ScriptedServices::execDialog(QDialog& dialog)
{
	// The dialog is never run, which would block the test. Without a handler it counts as
	// rejected.
	return onDialog ? onDialog(dialog) : QDialog::Rejected;
}

WindowFixture::WindowFixture() : config(std::make_shared<Configuration>()), services(std::make_shared<ScriptedServices>())
{
	// One settings folder for the whole run (the settings library fixes its paths on first
	// use), emptied for every test so no test reads what another one stored.
	static QTemporaryDir settingsHome;
	qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
	// This deletes the folder itself along with its content, so the next line has to create it
	// again.
	QDir(settingsHome.path()).removeRecursively();
	QDir().mkpath(settingsHome.path());
	WindowServices::setDefault(services);
	// The hook holds its own reference to the services instead of the fixture, so they live as
	// long as the hook does.
	auto shared = services;
	FileIOErrorMessageBox::setShowHook([shared](QWidget*, const QString&, const QString& message) {
		shared->fileErrors.push_back(message);
	});
	config->setWorkingDirectory(dir_.path().toStdString());
}

// Both settings are process-wide. Left in place, they would carry this test's services and
// recorded errors into the next test.
WindowFixture::~WindowFixture()
{
	FileIOErrorMessageBox::setShowHook({});
	WindowServices::setDefault(nullptr);
}

// Windows of one fixture share its configuration, so what one stores there the next one starts
// with.
std::unique_ptr<MainWindow> WindowFixture::makeWindow(const QString& path, bool firstLaunch)
{
	return std::make_unique<MainWindow>(config, path, firstLaunch);
}

QString WindowFixture::tempPath(const QString& name) const
{
	return dir_.filePath(name);
}

// Samples alternate left and right, and an odd last one is dropped. The sum is formed as int, so
// two loud samples such as 30000 and 30000 don't overflow.
std::vector<double> mixDown(const std::vector<int16_t>& stereo)
{
	std::vector<double> mono(stereo.size() / 2);
	for (size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 2.0;
	return mono;
}

double rms(const std::vector<double>& mono)
{
	double sum = 0;
	for (double v : mono) sum += v * v;
	return mono.empty() ? 0 : std::sqrt(sum / mono.size());
}

// Counts whole periods between the first and last upward crossing. At 48000 samples a second, 11
// crossings over 1090.9 samples are 10 periods, hence 440 Hz. A wave that rises through its mean
// more than once per period reads too high.
double estimateFrequency(const std::vector<double>& mono, double rate)
{
	// Crossings of the mean, upward, with linear interpolation between samples.
	double mean = 0;
	for (double v : mono) mean += v;
	mean /= mono.empty() ? 1 : mono.size();
	double first = -1, last = -1;
	int count = 0;
	for (size_t i = 1; i < mono.size(); ++i) {
		const double a = mono[i - 1] - mean;
		const double b = mono[i] - mean;
		if (a < 0 && b >= 0) {
			// From -1 to 3 the crossing lies a quarter of the way on: -1 / -4 = 0.25. The test
			// above makes a negative and b not, so the divisor is never zero.
			const double t = (i - 1) + a / (a - b);
			if (first < 0) first = t;
			last = t;
			++count;
		}
	}
	// A single crossing spans no period, so silence and very short input give 0.
	return count < 2 ? 0 : (count - 1) * rate / (last - first);
}

// The condition is checked before the clock, so one that already holds succeeds at once. A
// condition that is always false turns this into a pause during which events still run.
bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
	QElapsedTimer timer;
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > milliseconds) return false;
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
	}
	return true;
}

QByteArray moduleBytes(OrrisComposer& core)
{
	io::BinaryContainer container;
	core.saveModule(container);
	QByteArray bytes;
	for (uint8_t b : container) bytes.append(static_cast<char>(b));
	return bytes;
}

void writeDemoModule(const QString& path)
{
	auto config = std::make_shared<Configuration>();
	OrrisComposer core(config);
	core.setModuleTitle("Test tune");
	core.setSongTitle(0, "Main");
	// A4 (note 57 = octave 4, A) on FM1 and an E5 on SSG1 over the first pattern.
	core.setStepNote(0, 0, 0, 0, Note(57));
	core.setStepInstrumentDigit(0, 0, 0, 0, 0, false);
	core.setStepNote(0, 6, 0, 0, Note(64));
	QByteArray bytes;
	io::BinaryContainer container;
	core.saveModule(container);
	for (uint8_t b : container) bytes.append(static_cast<char>(b));
	QFile file(path);
	// Throws because a fatal test assertion would only leave this helper, and the test would go on
	// without its module.
	if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write test module");
	file.write(bytes);
}
}
