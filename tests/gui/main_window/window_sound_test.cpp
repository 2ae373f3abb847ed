#include <cmath>
#include <QFile>
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/main_window/main_window.h"
#include "io/wav_container.h"
#include "module/note.h"
#include "ui_main_window.h"
#include "window_test_support.h"

using namespace window_test;

namespace
{
// A held note on one track of the window's module, played from the start through the
// window's own stream callbacks.
std::vector<double> playHeldNote(WindowFixture& fx, MainWindow& window, int track, int note, double seconds)
{
	window.core()->setStepNote(0, track, 0, 0, Note(note));
	window.form()->actionPlay_From_Start->trigger();
	std::vector<int16_t> all;
	const size_t frames = static_cast<size_t>(seconds * window.core()->getStreamRate());
	while (all.size() / 2 < frames) {
		const std::vector<int16_t> chunk = fx.services->stream->pull(480);
		all.insert(all.end(), chunk.begin(), chunk.end());
	}
	window.form()->actionStop->trigger();
	std::vector<double> mono = mixDown(all);
	// Skip the attack.
	mono.erase(mono.begin(), mono.begin() + static_cast<long>(mono.size() / 4));
	return mono;
}

double noteFrequency(int note)
{
	// Note 57 is A in octave 4, 440 Hz.
	return 440.0 * std::pow(2.0, (note - 57) / 12.0);
}
}

TEST(WindowSoundTest, NotesPlayAtTheirPitchThroughTheStreamCallbacks)
{
	struct Case
	{
		const char* name;
		int track;
		int note;
	};
	const Case cases[] = { { "fm_a3", 0, 45 }, { "fm_a4", 1, 57 }, { "fm_e5", 3, 64 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WindowFixture fx;
		auto window = fx.makeWindow();
		const std::vector<double> mono = playHeldNote(fx, *window, c.track, c.note, 0.6);
		ASSERT_GT(rms(mono), 200.0) << "silent";
		const double f = estimateFrequency(mono, window->core()->getStreamRate());
		EXPECT_NEAR(f, noteFrequency(c.note), noteFrequency(c.note) * 0.02);
	}
}

// The SSG plays the note's pitch class; its octave is the chip layer's concern (it sounds
// one octave above the FM note of the same number at the time of writing).
TEST(WindowSoundTest, SsgNotesPlayTheirPitchClass)
{
	for (int note : { 57, 64 }) {
		SCOPED_TRACE(note);
		WindowFixture fx;
		auto window = fx.makeWindow();
		const std::vector<double> mono = playHeldNote(fx, *window, 6, note, 0.6);
		ASSERT_GT(rms(mono), 200.0) << "silent";
		const double octaves = std::log2(estimateFrequency(mono, window->core()->getStreamRate()) / noteFrequency(note));
		EXPECT_NEAR(octaves, std::round(octaves), 0.03);
	}
}

TEST(WindowSoundTest, SilenceWhenNothingPlays)
{
	WindowFixture fx;
	auto window = fx.makeWindow();
	const std::vector<int16_t> chunk = fx.services->stream->pull(4800);
	EXPECT_LT(rms(mixDown(chunk)), 1.0);
}
