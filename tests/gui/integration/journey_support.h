#pragma once

#include <cstdint>
#include <deque>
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
#include "gui/support/pulled_stream.h"
#include "gui/main_window/window_services.h"
#include "playback/jam_key.h"

class Configuration;
class QDialog;
class QWidget;

namespace journey
{
// The per-user settings, the recent-files list and every other QSettings store point into a
// fresh temporary directory for the life of the object, so the run starts as on a machine
// that has never seen the program and leaves nothing behind.
class SettingsHome
{
public:
	SettingsHome();
	~SettingsHome();

	QString path(const QString& name) const;
	// True when no settings file of the program exists yet.
	bool isEmpty() const;

private:
	QTemporaryDir dir_;
	QByteArray oldConfigHome_;
	bool hadConfigHome_;
};

// An audio stream without a device, pulled by the test as a sound card would.
using PulledStream = gui_test::PulledStream;

// The window's questions answered by a script. Modal dialogs really run modally: a timer
// started before exec hands the shown dialog to the script (which clicks its buttons), and
// a second timer closes it should the script leave it open, so no dialog ever waits.
class JourneyServices : public WindowServices
{
public:
	struct Message
	{
		QMessageBox::Icon icon;
		QString title;
		QString text;
	};

	// Pulled streams for deterministic runs; otherwise the real device stream.
	bool pulledStream = true;
	std::shared_ptr<PulledStream> stream;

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
	QMessageBox::StandardButton saveAnswer = QMessageBox::No;
	QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;
	// Runs on the shown modal dialog; leaving it open makes the watchdog reject it.
	std::function<void(QDialog&)> onDialog;
	int dialogTimeoutMs = 4000;

	std::vector<Message> messages;
	std::vector<QString> fileCaptions;
	std::vector<QString> dialogClasses;  // class names of the modal dialogs run
	std::vector<std::string> saveQuestions;
	int watchdogCloses = 0;
};

/********** Sound measurement **********/

// A WAV file's samples as mono doubles (the mean of the channels).
struct MonoSound
{
	uint32_t rate = 0;
	uint16_t channels = 0;
	std::vector<double> samples;
};
// Throws when the file is missing or is not a 16-bit PCM WAV file.
MonoSound readWavFile(const QString& path);
std::vector<double> mixDown(const std::vector<int16_t>& stereo);
std::vector<double> toDoubles(const std::vector<int16_t>& mono);

// Equal temperament from note numbers 0-95 (C0 upward), A4 = note 57 = 440 Hz.
double noteFrequency(int note);

// Magnitude of the Blackman-windowed spectrum of x[begin, begin + length) at one frequency.
double toneMagnitude(const std::vector<double>& x, size_t begin, size_t length, double rate, double frequency);

// The strongest frequency within [low, high] of one stretch of sound, found on a fine grid
// and refined by a parabola through the best three points.
struct Peak
{
	double frequency = 0;
	double magnitude = 0;
};
Peak findPeak(const std::vector<double>& x, size_t begin, size_t length, double rate, double low, double high);

// The pitch heard in each step of a sound whose steps are stepSeconds long starting at
// startSample: the peak within +-window (relative) around each expected frequency, taken
// from the middle of the step (STEP_MARGIN of it left out at each end) so that attacks and
// small timing offsets do not count; long enough that a louder tone a few dozen hertz away
// does not pull the peak.
constexpr double STEP_MARGIN = 0.15;
struct StepPitch
{
	int step;
	double expected;
	double measured;
	double magnitude;
	double errorPercent() const;
};
std::vector<StepPitch> measureSteps(const std::vector<double>& x, double rate, size_t startSample, double stepSeconds,
									const std::vector<double>& expected, double window = 0.03);

// The first sample where the sound rises above the threshold (absolute), or npos.
size_t findOnset(const std::vector<double>& x, double threshold);

/********** Keyboard **********/

// The key that plays a note key in the configuration's note-entry layout.
Qt::Key keyOfJamKey(const Configuration& config, JamKey key);
// The jam key and octave offset that give a note at the current octave: -1 when the note
// cannot be reached from that octave with the two rows.
int jamKeyIndexForNote(int note, int octave);

/********** Modules **********/

QByteArray readFile(const QString& path);
}
