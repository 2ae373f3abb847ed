#include "journey_support.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/configuration.h"
#include "io/binary_container.h"
#include "io/wav_container.h"

namespace journey
{
namespace
{
constexpr double PI = 3.14159265358979323846;
}

// Create this before the program opens any QSettings, because setPath does not affect objects that
// already exist. The separate flag is needed since qgetenv returns an empty array both for an
// unset variable and for an empty one.
SettingsHome::SettingsHome()
	: oldConfigHome_(qgetenv("XDG_CONFIG_HOME")), hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
	// Checked before anything global changes: when a constructor throws, its destructor does not
	// run, so nothing would restore the environment.
	if (!dir_.isValid()) throw std::runtime_error("no temporary directory for the settings");
	QStandardPaths::setTestModeEnabled(true);
	qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
	QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path() + "/config");
	QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_.path() + "/system");
	QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path() + "/config");
	QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir_.path() + "/system");
}

SettingsHome::~SettingsHome()
{
	if (hadConfigHome_) qputenv("XDG_CONFIG_HOME", oldConfigHome_);
	else qunsetenv("XDG_CONFIG_HOME");
}

QString SettingsHome::path(const QString& name) const
{
	return dir_.filePath(name);
}

bool SettingsHome::isEmpty() const
{
	// Constructing QSettings does not create its file, so the check leaves no trace; allKeys also
	// covers the system-scope fallback.
	QSettings settings(QSettings::IniFormat, QSettings::UserScope, "OrrisComposer", "OrrisComposer");
	return !QFileInfo::exists(settings.fileName()) && settings.allKeys().isEmpty();
}

std::shared_ptr<AudioStream> JourneyServices::makeAudioStream()
{
	if (!pulledStream) return std::make_shared<AudioStreamRtAudio>();
	// Kept in the member as well, so the test can pull the same stream the window plays into; a
	// later call replaces it.
	stream = std::make_shared<PulledStream>();
	return stream;
}

QString JourneyServices::getOpenFileName(QWidget*, const QString& caption, const QString&, const QString&, QString*)
{
	fileCaptions.push_back(caption);
	// An exhausted queue acts like a cancelled dialog, as does an entry holding an empty list,
	// since value(0) then yields a null string.
	if (fileAnswers.empty()) return {};
	const QString answer = fileAnswers.front().value(0);
	fileAnswers.pop_front();
	return answer;
}

QStringList JourneyServices::getOpenFileNames(QWidget*, const QString& caption, const QString&, const QString&,
											  QString*)
{
	fileCaptions.push_back(caption);
	if (fileAnswers.empty()) return {};
	const QStringList answer = fileAnswers.front();
	fileAnswers.pop_front();
	return answer;
}

QString JourneyServices::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
										 const QString& filter, QString* selectedFilter)
{
	// Save dialogs draw on the same answers and caption log as open dialogs, so entries must be
	// queued in the order the dialogs appear, whatever their kind.
	return getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QMessageBox::StandardButton JourneyServices::askSaveChanges(QWidget*, const std::string& moduleTitle)
{
	saveQuestions.push_back(moduleTitle);
	return saveAnswer;
}

QMessageBox::StandardButton JourneyServices::showMessage(QWidget*, QMessageBox::Icon icon, const QString& title,
														 const QString& text, QMessageBox::StandardButtons buttons,
														 QMessageBox::StandardButton)
{
	messages.push_back({ icon, title, text });
	// The scripted answer counts only if the box offers that button: with Yes scripted, a Yes/No
	// question gets Yes and a box with only Ok gets Ok.
	if (buttons.testFlag(questionAnswer)) return questionAnswer;
	return QMessageBox::Ok;
}

int JourneyServices::execDialog(QDialog& dialog)
{
	dialogClasses.push_back(QString::fromLatin1(dialog.metaObject()->className()));
	QPointer<QDialog> guarded(&dialog);
	// Copied, so the script may assign a new onDialog for a following dialog while it is itself
	// running.
	auto script = onDialog;
	// Both timers are armed first because exec blocks; its own event loop fires them. With the
	// dialog as context object, they die with it.
	QTimer::singleShot(0, &dialog, [guarded, script] {
		if (guarded && script) script(*guarded);
	});
	QTimer::singleShot(dialogTimeoutMs, &dialog, [guarded, this] {
		if (guarded && guarded->isVisible()) {
			++watchdogCloses;
			guarded->reject();
		}
	});
	return dialog.exec();
}

MonoSound readWavFile(const QString& path)
{
	const QByteArray bytes = readFile(path);
	io::BinaryContainer container;
	for (char c : bytes) container.appendUint8(static_cast<uint8_t>(c));
	io::WavContainer wav(container);
	MonoSound sound;
	sound.rate = wav.getSampleRate();
	sound.channels = wav.getChannelCount();
	const io::BinaryContainer data = wav.getSample();
	const size_t frames = wav.getSampleCount();
	sound.samples.resize(frames);
	for (size_t f = 0; f < frames; ++f) {
		double sum = 0;
		for (uint16_t c = 0; c < sound.channels; ++c) {
			// Byte offset of an interleaved 16-bit sample: in stereo, frame 3, channel 1 lies at
			// (3 * 2 + 1) * 2 = 14.
			sum += data.readInt16((f * sound.channels + c) * 2);
		}
		sound.samples[f] = sum / sound.channels;
	}
	return sound;
}

std::vector<double> mixDown(const std::vector<int16_t>& stereo)
{
	std::vector<double> mono(stereo.size() / 2);
	// The sum is formed as int, so two loud channels cannot overflow int16_t; an unpaired last
	// sample is dropped.
	for (size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 2.0;
	return mono;
}

std::vector<double> toDoubles(const std::vector<int16_t>& mono)
{
	return std::vector<double>(mono.begin(), mono.end());
}

double noteFrequency(int note)
{
	return 440.0 * std::pow(2.0, (note - 57) / 12.0);
}

double toneMagnitude(const std::vector<double>& x, size_t begin, size_t length, double rate, double frequency)
{
	if (begin >= x.size() || length < 2) return 0;
	length = std::min(length, x.size() - begin);
	double re = 0, im = 0, windowSum = 0;
	const double w = 2 * PI * frequency / rate;
	for (size_t i = 0; i < length; ++i) {
		// Blackman: its far sidelobes (-58 dB) keep a loud tone a few bins away from pulling
		// the peak of a quiet one.
		const double phase = 2 * PI * i / (length - 1);
		const double blackman = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
		const double v = x[begin + i] * blackman;
		re += v * std::cos(w * i);
		im -= v * std::sin(w * i);
		windowSum += blackman;
	}
	// Dividing by the window's sum undoes its attenuation, and the factor 2 makes up for the half
	// of a real tone that lies at the negative frequency, so a sine of amplitude 1000 reads about
	// 1000.
	return 2 * std::sqrt(re * re + im * im) / windowSum;
}

Peak findPeak(const std::vector<double>& x, size_t begin, size_t length, double rate, double low, double high)
{
	// A grid of 0.05 % steps; the refinement brings the error far below that.
	const double ratio = 1.0005;
	std::vector<double> freqs, mags;
	// Steps are relative, giving equal precision at any pitch. The lower bound must be above zero,
	// as multiplying would never move f away from 0.
	for (double f = low; f <= high; f *= ratio) {
		freqs.push_back(f);
		mags.push_back(toneMagnitude(x, begin, length, rate, f));
	}
	if (freqs.empty()) return {};
	// Ties go to the first entry, so silence reports the low bound with magnitude 0; look at the
	// magnitude before trusting the frequency.
	const size_t best = static_cast<size_t>(std::max_element(mags.begin(), mags.end()) - mags.begin());
	Peak peak{ freqs[best], mags[best] };
	// A maximum at either end of the range lacks a neighbour and is returned unrefined.
	if (best > 0 && best + 1 < freqs.size()) {
		const double a = mags[best - 1], b = mags[best], c = mags[best + 1];
		const double denom = a - 2 * b + c;
		if (denom < 0) {
			// With magnitudes 8, 10, 9 the denominator is -3 and the shift 0.5 * -1 / -3 = 0.17,
			// towards the stronger right neighbour.
			const double shift = 0.5 * (a - c) / denom;  // in grid steps, within (-0.5, 0.5)
			peak.frequency = freqs[best] * std::pow(ratio, shift);
		}
	}
	return peak;
}

double StepPitch::errorPercent() const
{
	// Positive means sharp: 444.4 against 440 gives 1.
	return expected > 0 ? 100.0 * (measured - expected) / expected : 100.0;
}

std::vector<StepPitch> measureSteps(const std::vector<double>& x, double rate, size_t startSample, double stepSeconds,
									const std::vector<double>& expected, double window)
{
	std::vector<StepPitch> result;
	const double stepSamples = stepSeconds * rate;
	for (size_t i = 0; i < expected.size(); ++i) {
		// Computed from the index, not accumulated, so rounding does not drift. At 48000 Hz with
		// 0.5 s steps, step 2 starts 2.15 * 24000 = 51600 samples after startSample and spans
		// 16800.
		const size_t begin = startSample + static_cast<size_t>(std::lround((i + STEP_MARGIN) * stepSamples));
		const size_t length = static_cast<size_t>(std::lround((1 - 2 * STEP_MARGIN) * stepSamples));
		const double f = expected[i];
		const Peak peak = findPeak(x, begin, length, rate, f * (1 - window), f * (1 + window));
		result.push_back({ static_cast<int>(i), f, peak.frequency, peak.magnitude });
	}
	return result;
}

size_t findOnset(const std::vector<double>& x, double threshold)
{
	for (size_t i = 0; i < x.size(); ++i) {
		if (std::abs(x[i]) > threshold) return i;
	}
	// Test for this value before passing the result to measureSteps, which adds offsets to it.
	return std::string::npos;
}

Qt::Key keyOfJamKey(const Configuration& config, JamKey key)
{
	const auto layouts = config.getMappingLayouts();
	const auto it = layouts.find(config.getNoteEntryLayout());
	if (it == layouts.end()) throw std::out_of_range("the configured note-entry layout does not exist");
	for (const auto& [text, jamKey] : it->second) {
		if (jamKey != key) continue;
		const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::NativeText);
		// Text that does not parse as a key is skipped, so another entry for the same jam key can
		// still match.
		if (seq.isEmpty()) continue;
		return seq[0].key();
	}
	throw std::out_of_range("the layout has no key for this note");
}

int jamKeyIndexForNote(int note, int octave)
{
	const int offset = note - octave * 12;
	if (0 <= offset && offset <= 14) return offset;                 // the lower row
	// Offsets 12 to 14 exist in both rows and are taken from the lower one, so indices 15 to 17
	// are never returned. Note 64 at octave 4 has offset 16 and gives 19.
	if (15 <= offset && offset <= 26) return offset - 12 + 15;      // the upper row, an octave up
	return -1;
}

QByteArray readFile(const QString& path)
{
	QFile file(path);
	if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
	return file.readAll();
}
}
