// The measuring tools of the journey test checked against sounds of known pitch, so that a
// pitch the journey reports wrong is the program's fault and not the ruler's.
#include <cmath>
#include <QFile>
#include <QKeySequence>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "io/wav_container.h"
#include "journey_support.h"
#include "playback/jam_utils.h"

namespace
{
constexpr double PI = 3.14159265358979323846;
constexpr double RATE = 44100;

// A melody of sines over a bass of square waves, one pair per step.
std::vector<double> synthesize(const std::vector<double>& melody, const std::vector<double>& bass, double stepSeconds)
{
	const size_t stepSamples = static_cast<size_t>(stepSeconds * RATE);
	std::vector<double> x;
	double pm = 0, pb = 0;
	for (size_t s = 0; s < melody.size(); ++s) {
		for (size_t i = 0; i < stepSamples; ++i) {
			pm += 2 * PI * melody[s] / RATE;
			pb += 2 * PI * bass[s] / RATE;
			x.push_back(6000 * std::sin(pm) + 3000 * (std::sin(pb) >= 0 ? 1 : -1));
		}
	}
	return x;
}
}

TEST(JourneySupportTest, StepPitchesOfAKnownMixAreFoundWithinAThirdOfAPercent)
{
	const std::vector<double> melody = { 261.63, 329.63, 392.0, 523.25, 440.0 };
	const std::vector<double> bass = { 65.41, 98.0, 98.0, 87.31, 110.0 };
	const std::vector<double> x = synthesize(melody, bass, 0.1);
	for (const auto* line : { &melody, &bass }) {
		for (const journey::StepPitch& p : journey::measureSteps(x, RATE, 0, 0.1, *line)) {
			SCOPED_TRACE(p.step);
			EXPECT_NEAR(p.errorPercent(), 0, 0.3) << p.measured;
			EXPECT_GT(p.magnitude, 1000);
		}
	}
	// A note a semitone off is seen at the edge of the window, not at the expected pitch.
	std::vector<double> wrong = melody;
	wrong[2] = 392.0 * std::pow(2.0, 1 / 12.0);
	const auto measured = journey::measureSteps(x, RATE, 0, 0.1, wrong);
	EXPECT_GT(std::abs(measured[2].errorPercent()), 2.5);
}

TEST(JourneySupportTest, AQuietToneBesideALoudOneIsStillFoundAtItsPitch)
{
	// A quiet 196 Hz square a little below a loud 261.6 Hz sine, as an SSG bass an octave up
	// sits under the FM melody.
	std::vector<double> x;
	for (size_t i = 0; i < static_cast<size_t>(0.1 * RATE); ++i) {
		const double t = i / RATE;
		x.push_back(8000 * std::sin(2 * PI * 261.63 * t) + 1000 * (std::sin(2 * PI * 196.0 * t) >= 0 ? 1 : -1));
	}
	for (double offset : { 0.0, 0.004, 0.008 }) {
		SCOPED_TRACE(offset);
		const auto p = journey::measureSteps(x, RATE, static_cast<size_t>(offset * RATE), 0.09, { 196.0 });
		EXPECT_NEAR(p[0].errorPercent(), 0, 0.5) << p[0].measured;
	}
}

TEST(JourneySupportTest, SilenceHasNoMagnitudeAndTheOnsetIsTheFirstLoudSample)
{
	std::vector<double> x(1000, 0.0);
	EXPECT_EQ(journey::findPeak(x, 0, 1000, RATE, 100, 200).magnitude, 0);
	EXPECT_EQ(journey::findOnset(x, 10), std::string::npos);
	x[700] = -50;
	EXPECT_EQ(journey::findOnset(x, 10), 700u);
	// A stretch past the end gives nothing rather than reading beyond it.
	EXPECT_EQ(journey::toneMagnitude(x, 5000, 100, RATE, 440), 0);
}

TEST(JourneySupportTest, AWavFileReadsBackAsTheMonoMeanOfItsChannels)
{
	journey::SettingsHome home;
	io::WavContainer wav(22050, 2, 16);
	wav.appendSample(std::vector<int16_t>{ 100, 300, -200, -400, 32767, 32767 });
	const io::BinaryContainer bytes = wav.getContainer();
	const QString path = home.path("three.wav");
	QFile file(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	for (uint8_t b : bytes) file.putChar(static_cast<char>(b));
	file.close();
	const journey::MonoSound sound = journey::readWavFile(path);
	EXPECT_EQ(sound.rate, 22050u);
	EXPECT_EQ(sound.channels, 2);
	EXPECT_EQ(sound.samples, (std::vector<double>{ 200, -300, 32767 }));
	EXPECT_THROW(journey::readWavFile(home.path("missing.wav")), std::runtime_error);
}

TEST(JourneySupportTest, EveryNoteOfTwoOctavesHasAKeyInTheDefaultLayout)
{
	const Configuration config;
	for (int octave : { 2, 4 }) {
		for (int note = octave * 12; note <= octave * 12 + 26; ++note) {
			SCOPED_TRACE(note);
			const int k = journey::jamKeyIndexForNote(note, octave);
			ASSERT_GE(k, 0);
			const JamKey key = static_cast<JamKey>(k);
			EXPECT_NO_THROW(journey::keyOfJamKey(config, key));
			// The key plays the note the journey wants.
			const Note played = jam_utils::makeNote(octave, key);
			EXPECT_EQ(played.getNoteNumber(), note);
		}
	}
	EXPECT_EQ(journey::jamKeyIndexForNote(4 * 12 - 1, 4), -1);
	EXPECT_EQ(journey::noteFrequency(57), 440.0);
	EXPECT_NEAR(journey::noteFrequency(60), 523.2511, 1e-3);
}

TEST(JourneySupportTest, TheSettingsHomeStartsEmptyAndIsSeparateFromTheMachine)
{
	const QByteArray before = qgetenv("XDG_CONFIG_HOME");
	{
		journey::SettingsHome home;
		EXPECT_TRUE(home.isEmpty());
		EXPECT_NE(qgetenv("XDG_CONFIG_HOME"), before);
	}
	EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
}
