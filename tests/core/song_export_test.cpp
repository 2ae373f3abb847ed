#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "chip/signal_measure.h"
#include "io/binary_container.h"
#include "io/gd3_tag.h"
#include "io/s98_tag.h"
#include "io/wav_container.h"
#include "song_export_reader.h"
#include "song_export_rig.h"
#include "playback/song_length_calculator.h"

using namespace song_export_test;

namespace
{
constexpr int kS98Resolution = 1000;
// One step lasts 0.1 s: 100 syncs at the S98 resolution used here.
constexpr uint64_t kSyncsPerStep = 100;

std::vector<uint8_t> bytesOf(const io::BinaryContainer& c)
{
	return c.toVector();
}

std::vector<int16_t> framesOf(const io::WavContainer& wav)
{
	const io::BinaryContainer s = wav.getSample();
	const std::vector<uint8_t> b = s.toVector();
	std::vector<int16_t> out(b.size() / 2);
	for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
	return out;
}

// Mono mix of frames [from, from + count) without its mean.
std::vector<double> monoAc(const std::vector<int16_t>& stereo, size_t from, size_t count)
{
	std::vector<int> mono;
	for (size_t f = from; f < from + count && 2 * f + 1 < stereo.size(); ++f) mono.push_back((stereo[2 * f] + stereo[2 * f + 1]) / 2);
	return signal_measure::sliceAc(mono, 0, mono.size());
}

double rms(const std::vector<double>& v)
{
	double e = 0.0;
	for (double x : v) e += x * x;
	return v.empty() ? 0.0 : std::sqrt(e / double(v.size()));
}

// How a song flows: steps before its loop position and steps in its loop (0: it ends).
struct FlowCase
{
	const char* name;
	int orders;
	std::function<void(Module&)> write;
	uint64_t introSteps;
	uint64_t loopSteps;
};

const FlowCase kFlows[] = {
	{ "one order without effects loops at its start", 1, [](Module&) {}, 0, 8 },
	{ "a jump on the last order loops from order 1", 3, [](Module& m) { setEffect(m, FM1, 2, 7, 0, "0B", 1); }, 8, 16 },
	{ "a song end on the last order ends the song", 2, [](Module& m) { setEffect(m, SSG1, 1, 7, 1, "0C", 0); }, 16, 0 },
	{ "a break past order 0's size is ignored", 2, [](Module& m) { setEffect(m, FM1, 1, 7, 0, "0D", 10); }, 0, 16 },
	{ "the later track's jump wins", 3,
	  [](Module& m) {
		  setEffect(m, FM1, 2, 7, 0, "0B", 0);
		  setEffect(m, SSG1, 2, 7, 0, "0B", 1);
	  },
	  8, 16 },
	{ "a break on the last order loops into order 0", 2, [](Module& m) { setEffect(m, FM1, 1, 7, 3, "0D", 2); }, 2, 14 },
};

struct WavFlowCase
{
	FlowCase flow;
	int loopCount;
};

std::string caseName(const std::string& s)
{
	std::string out;
	for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
	return out;
}

class WavFlow : public ::testing::TestWithParam<WavFlowCase>
{
};

TEST_P(WavFlow, LengthFollowsTheLoopCount)
{
	const auto& p = GetParam();
	Rig rig(p.flow.orders, 8);
	p.flow.write(*rig.mod);
	io::WavContainer wav(kRate, 2, 16);
	int calls = 0;
	ASSERT_TRUE(rig.exporter->exportToWav(wav, p.loopCount, [&] {
		++calls;
		return false;
	}));
	const uint64_t steps = p.flow.introSteps + (p.flow.loopSteps ? uint64_t(p.loopCount) * p.flow.loopSteps : 0);
	EXPECT_EQ(wav.getSampleCount(), steps * kFramesPerStep);
	// Asked at every step read, the one that ends the export included.
	EXPECT_EQ(calls, int(steps) + 1);
}

// At 22050 Hz a 60 Hz tick is 367.5 frames: dropping the half frame each tick made the file
// short and fast. The length follows the song's to within a frame.
TEST(WavExport, KeepsTheTempoWhenTheRateIsNoWholeMultipleOfTheTickRate)
{
	Rig rig(2, 8);
	rig.ctrl->setRate(22050);
	io::WavContainer wav(22050, 2, 16);
	ASSERT_TRUE(rig.exporter->exportToWav(wav, 1, {}));
	// 16 steps of 0.1 s.
	const double expected = 16 * 0.1 * 22050;
	EXPECT_NEAR(static_cast<double>(wav.getSampleCount()), expected, 1.0);
}

std::vector<WavFlowCase> wavCases()
{
	std::vector<WavFlowCase> out;
	for (const FlowCase& f : kFlows) {
		for (int n : { 1, 2 }) out.push_back({ f, n });
	}
	return out;
}

INSTANTIATE_TEST_SUITE_P(Songs, WavFlow, ::testing::ValuesIn(wavCases()), [](const auto& info) {
	return caseName(info.param.flow.name) + "_x" + std::to_string(info.param.loopCount);
});

class RecorderFlow : public ::testing::TestWithParam<FlowCase>
{
};

TEST_P(RecorderFlow, VgmWaitsMatchTheSongAndTheLoopOffsetStartsTheLoop)
{
	const FlowCase& p = GetParam();
	Rig rig(p.orders, 8);
	p.write(*rig.mod);
	io::BinaryContainer out;
	ASSERT_TRUE(rig.exporter->exportToVgm(out, 1, true, io::GD3Tag{}, false, 0.0, nullptr));
	const Stream s = readVgm(bytesOf(out));
	EXPECT_EQ(s.totalWait, (p.introSteps + p.loopSteps) * kFramesPerStep);
	EXPECT_EQ(s.headerTotalSamples, s.totalWait);
	EXPECT_EQ(s.hasLoop, p.loopSteps != 0);
	if (s.hasLoop) {
		EXPECT_EQ(s.waitBeforeLoop, p.introSteps * kFramesPerStep);
		EXPECT_EQ(s.headerLoopSamples, p.loopSteps * kFramesPerStep);
	}
	EXPECT_EQ(s.tagText, "Gd3 ");
}

TEST_P(RecorderFlow, S98WaitsMatchTheSongAndTheLoopOffsetStartsTheLoop)
{
	const FlowCase& p = GetParam();
	Rig rig(p.orders, 8);
	p.write(*rig.mod);
	io::BinaryContainer out;
	ASSERT_TRUE(rig.exporter->exportToS98(out, 1, true, io::S98Tag{}, kS98Resolution, nullptr));
	const Stream s = readS98(bytesOf(out));
	EXPECT_EQ(s.rate, uint32_t(kS98Resolution));
	EXPECT_EQ(s.totalWait, (p.introSteps + p.loopSteps) * kSyncsPerStep);
	EXPECT_EQ(s.hasLoop, p.loopSteps != 0);
	if (s.hasLoop) {
		EXPECT_EQ(s.waitBeforeLoop, p.introSteps * kSyncsPerStep);
	}
	EXPECT_EQ(s.tagText, "[S98]");
}

INSTANTIATE_TEST_SUITE_P(Songs, RecorderFlow, ::testing::ValuesIn(kFlows),
						 [](const auto& info) { return caseName(info.param.name); });

// Waits are whole samples of the file's rate per tick with the remainder carried, so the
// total over the song is exact whatever the ratio of rate to tick frequency.
TEST(SongExportRecorders, TickWaitsAddUpExactly)
{
	const struct
	{
		const char* name;
		bool vgm;
		unsigned int tickFrequency;
		int resolution;
		uint64_t total;  // 16 steps of 0.1 s
	} cases[] = {
		{ "VGM at 60 Hz", true, 60, 0, 70560 },
		{ "VGM at 50 Hz", true, 50, 0, 70560 },
		{ "S98 at 50 Hz, 1000 syncs", false, 50, 1000, 1600 },
		{ "S98 at 60 Hz, 1000 syncs", false, 60, 1000, 1600 },
		{ "S98 at 60 Hz, 1001 syncs", false, 60, 1001, 1601 },  // 96 ticks x 1001 / 60 = 1601.6
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig(2, 8, c.tickFrequency);
		io::BinaryContainer out;
		ASSERT_TRUE(c.vgm ? rig.exporter->exportToVgm(out, 1, false, io::GD3Tag{}, false, 0.0, nullptr)
						  : rig.exporter->exportToS98(out, 1, false, io::S98Tag{}, c.resolution, nullptr));
		const Stream s = c.vgm ? readVgm(bytesOf(out)) : readS98(bytesOf(out));
		EXPECT_EQ(s.totalWait, c.total);
	}
}

// Order 0: SSG A-4 on steps 0-1, bass drum on step 4; order 1: ADPCM A-4 (a 1 kHz sine
// played at its own rate) on steps 0-1, FM A-4 on steps 4-5, last so that its release
// tail overlaps no other sound.
void writeEverySource(Rig& rig)
{
	rig.addInstruments();
	Module& m = *rig.mod;
	setNote(m, SSG1, 0, 0, 57, kSsgInst);
	setNote(m, SSG1, 0, 2, Step::NOTE_KEY_OFF);
	setNote(m, BD, 0, 4, 57);
	setNote(m, ADPCM, 1, 0, 57, kAdpcmInst);
	setNote(m, ADPCM, 1, 2, Step::NOTE_KEY_OFF);
	setNote(m, FM1, 1, 4, 57, kFmInst);
	setNote(m, FM1, 1, 6, Step::NOTE_KEY_OFF);
}

constexpr int kSsgStep = 0, kDrumStep = 4, kAdpcmStep = 8, kFmStep = 12;

// The sound of the step's first 0.1 s, skipping the first 10 ms of attack.
std::vector<double> stepSound(const std::vector<int16_t>& frames, int step)
{
	return monoAc(frames, size_t(step) * kFramesPerStep + 441, 4096);
}

TEST(SongExportWav, EverySourceSoundsAtItsStepAndPitch)
{
	Rig rig(2, 8);
	writeEverySource(rig);
	ASSERT_TRUE(rig.assignSamples());
	io::WavContainer wav(kRate, 2, 16);
	ASSERT_TRUE(rig.exporter->exportToWav(wav, 1, nullptr));
	const auto frames = framesOf(wav);
	ASSERT_EQ(frames.size(), 16 * kFramesPerStep * 2);

	const struct
	{
		const char* name;
		int step;
		double pitch;  // 0: not measured
	} sounds[] = { { "SSG", kSsgStep, 0.0 }, { "rhythm", kDrumStep, 0.0 }, { "ADPCM", kAdpcmStep, 1000.0 }, { "FM", kFmStep, 440.0 } };
	for (const auto& s : sounds) {
		SCOPED_TRACE(s.name);
		const auto sound = stepSound(frames, s.step);
		EXPECT_GT(rms(sound), 200.0) << "not audible";
		if (s.pitch > 0) {
			const auto tone = signal_measure::analyse(sound, kRate);
			EXPECT_NEAR(tone.frequency, s.pitch, s.pitch * 0.02);
		}
	}
	EXPECT_LT(rms(stepSound(frames, 2)), 20.0) << "the SSG note still sounds after its key off";
}

// The VGM and S98 exports carry their own sample uploads; the WAV export must store the samples
// itself too, or an export made before anything else stored them plays the ADPCM as silence.
TEST(SongExportWav, StoresTheSamplesItPlays)
{
	Rig rig(2, 8);
	writeEverySource(rig);
	io::WavContainer wav(kRate, 2, 16);
	ASSERT_TRUE(rig.exporter->exportToWav(wav, 1, nullptr));
	const auto sound = stepSound(framesOf(wav), kAdpcmStep);
	ASSERT_GT(rms(sound), 200.0) << "the ADPCM note is silent";
	EXPECT_NEAR(signal_measure::analyse(sound, kRate).frequency, 1000.0, 20.0);
}

TEST(SongExportWav, MuteTableSolosOneTrack)
{
	const struct
	{
		const char* name;
		int track;
		int audibleStep;
	} cases[] = { { "SSG 1", SSG1, kSsgStep }, { "FM 1", FM1, kFmStep }, { "bass drum", BD, kDrumStep }, { "ADPCM", ADPCM, kAdpcmStep } };
	const int allSteps[] = { kSsgStep, kDrumStep, kAdpcmStep, kFmStep };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig(2, 8);
		writeEverySource(rig);
		ASSERT_TRUE(rig.assignSamples());
		for (size_t t = 0; t < rig.muted.size(); ++t) rig.muted[t] = int(t) != c.track;
		io::WavContainer wav(kRate, 2, 16);
		ASSERT_TRUE(rig.exporter->exportToWav(wav, 1, nullptr));
		const auto frames = framesOf(wav);
		for (int step : allSteps) {
			const double level = rms(stepSound(frames, step));
			if (step == c.audibleStep) {
				EXPECT_GT(level, 200.0) << "solo track silent";
			}
			else {
				EXPECT_LT(level, 20.0) << "muted track audible at step " << step;
			}
		}
	}
}

TEST(SongExporter, StandardTracksMapToTheSongLayout)
{
	const struct
	{
		SongType type;
		int t;
		std::vector<int> tracks;
	} cases[] = {
		{ SongType::Standard, 2, { 2 } },       { SongType::Standard, 15, { 15 } },
		{ SongType::FM3chExpanded, 1, { 1 } },  { SongType::FM3chExpanded, 2, { 2, 3, 4, 5 } },
		{ SongType::FM3chExpanded, 3, { 6 } },  { SongType::FM3chExpanded, 15, { 18 } },
		{ SongType::Standard, 16, {} },         { SongType::FM3chExpanded, -1, {} },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE("type " + std::to_string(int(c.type)) + " track " + std::to_string(c.t));
		EXPECT_EQ(SongExporter::tracksOfStandardTrack(c.type, c.t), c.tracks);
	}
}

// Time of the first write of a register (optionally with a value bit set), or -1.
int64_t firstWrite(const Stream& s, int port, uint8_t reg, uint8_t mask, uint64_t from = 0)
{
	for (const Write& w : s.writes) {
		if (w.time >= from && w.port == port && w.reg == reg && (mask == 0 || (w.value & mask))) return int64_t(w.time);
	}
	return -1;
}

TEST(SongExportRecorders, EverySourceIsRecordedAtItsStep)
{
	const struct
	{
		const char* name;
		bool vgm;
		uint64_t perStep;
	} kinds[] = { { "VGM", true, kFramesPerStep }, { "S98", false, kSyncsPerStep } };
	for (const auto& k : kinds) {
		SCOPED_TRACE(k.name);
		Rig rig(2, 8);
		writeEverySource(rig);
		io::BinaryContainer out;
		ASSERT_TRUE(k.vgm ? rig.exporter->exportToVgm(out, 1, false, io::GD3Tag{}, false, 0.0, nullptr)
						  : rig.exporter->exportToS98(out, 1, false, io::S98Tag{}, kS98Resolution, nullptr));
		const Stream s = k.vgm ? readVgm(bytesOf(out)) : readS98(bytesOf(out));
		EXPECT_EQ(s.totalWait, 16 * k.perStep);
		// The SSG volume of channel A, the FM key-on of channel 1, the bass drum key-on and the
		// ADPCM start, each where its step begins.
		EXPECT_EQ(firstWrite(s, 0, 0x08, 0x0F), int64_t(kSsgStep * k.perStep));
		EXPECT_EQ(firstWrite(s, 0, 0x28, 0xF0), int64_t(kFmStep * k.perStep));
		EXPECT_EQ(firstWrite(s, 0, 0x10, 0x01), int64_t(kDrumStep * k.perStep));
		EXPECT_EQ(firstWrite(s, 1, 0x00, 0x80, 1), int64_t(kAdpcmStep * k.perStep));
		const std::vector<uint8_t> sample = rig.instMan->getSampleADPCMRawSample(rig.instMan->getInstrumentADPCMSample(kAdpcmInst));
		if (k.vgm) {
			EXPECT_EQ(s.dataBlockSize, (sample.size() + 31) / 32 * 32) << "sample memory image";
		}
		else {
			EXPECT_GE(s.writes.size(), sample.size()) << "the sample upload was not recorded";
		}
	}
}

TEST(SongExportRecorders, MixWordCarriesGainAndLevels)
{
	Rig rig(1, 8);
	rig.ctrl->setMasterVolumeFM(0.0);
	rig.ctrl->setMasterVolumeSSG(6.0);
	io::BinaryContainer out;
	ASSERT_TRUE(rig.exporter->exportToVgm(out, 1, false, io::GD3Tag{}, true, 0.0, nullptr));
	const auto b = bytesOf(out);
	ASSERT_GT(b.size(), 0x100u + 17);
	const uint16_t volume = uint16_t(b[0x100 + 15] | b[0x100 + 16] << 8);
	EXPECT_EQ(volume & 0x8000, 0x8000);
	// +6 dB is about twice the unchanged 256.
	EXPECT_NEAR(double(volume & 0x7FFF), 511.0, 2.0);
}

enum class Kind
{
	Wav,
	Vgm,
	S98
};

struct Outcome
{
	bool result;
	size_t wavFrames = 0;
	size_t fileBytes = 0;
	bool exportingInCallback = false;
};

Outcome runExport(Rig& rig, Kind kind, int loopCount, std::function<bool()> cancel)
{
	Outcome o;
	auto cb = [&] {
		o.exportingInCallback = rig.exporter->isExporting();
		return cancel();
	};
	io::BinaryContainer out;
	switch (kind) {
	case Kind::Wav: {
		io::WavContainer wav(kRate, 2, 16);
		o.result = rig.exporter->exportToWav(wav, loopCount, cb);
		o.wavFrames = wav.getSampleCount();
		break;
	}
	case Kind::Vgm:
		o.result = rig.exporter->exportToVgm(out, 1, true, io::GD3Tag{}, true, 0.0, cb);
		o.fileBytes = out.size();
		break;
	case Kind::S98:
		o.result = rig.exporter->exportToS98(out, 1, true, io::S98Tag{}, kS98Resolution, cb);
		o.fileBytes = out.size();
		break;
	}
	return o;
}

const struct
{
	const char* name;
	Kind kind;
} kKinds[] = { { "WAV", Kind::Wav }, { "VGM", Kind::Vgm }, { "S98", Kind::S98 } };

TEST(SongExportCancel, StopsWritesNothingAndRestoresTheSettings)
{
	for (const auto& k : kKinds) {
		SCOPED_TRACE(k.name);
		Rig rig(2, 8);
		writeEverySource(rig);
		ASSERT_TRUE(rig.assignSamples());
		rig.ctrl->setRate(22050);
		int calls = 0;
		const Outcome o = runExport(rig, k.kind, 1, [&] { return ++calls == 3; });
		EXPECT_FALSE(o.result);
		EXPECT_EQ(calls, 3) << "went on after the cancel";
		EXPECT_TRUE(o.exportingInCallback);
		EXPECT_FALSE(rig.exporter->isExporting());
		if (k.kind == Kind::Wav) {
			EXPECT_EQ(o.wavFrames, 2 * kFramesPerStep) << "the frames rendered before the cancel";
		}
		else {
			EXPECT_EQ(o.fileBytes, 0u);
		}
		EXPECT_EQ(rig.ctrl->getRate(), 22050);
		EXPECT_TRUE(rig.followPlay);
		EXPECT_EQ(rig.afterStartCalls, 1);
		EXPECT_EQ(rig.stopCalls, 1);
		EXPECT_FALSE(rig.pm->isPlaySong());

		// The recorder is gone: the emulation sounds again at once.
		rig.pm->startPlayFromStart();
		std::vector<int16_t> buf(2 * 4096);
		for (int i = 0; i < 3; ++i) rig.pm->streamCountUp();
		ASSERT_TRUE(rig.ctrl->getStreamSamples(buf.data(), 4096));
		std::vector<int> mono;
		for (size_t f = 0; f < 4096; ++f) mono.push_back(buf[2 * f]);
		EXPECT_GT(rms(signal_measure::sliceAc(mono, 0, mono.size())), 200.0);
	}
}

// A song end followed on the same step by a jump: the loop search stops at the song end,
// while playback lets the later jump win, so the song never reaches the end the export
// waits for.
TEST(SongExportBound, SongThatNeverReachesItsEndStillEnds)
{
	for (const auto& k : kKinds) {
		SCOPED_TRACE(k.name);
		Rig rig(2, 8);
		setEffect(*rig.mod, FM1, 1, 7, 0, "0C", 0);
		setEffect(*rig.mod, FM1, 1, 7, 1, "0B", 0);
		uint64_t intro = 0;
		uint64_t loop = 0;
		SongLengthCalculator(*rig.mod, 0).totalStepCount(intro, loop);
		int calls = 0;
		const Outcome o = runExport(rig, k.kind, 1, [&] { return ++calls > 100000; });
		EXPECT_TRUE(o.result);
		EXPECT_EQ(uint64_t(calls), SongExporter::stepLimit(intro, loop, 1) + 1);
		// It played the song through more than once before it was cut.
		EXPECT_GT(uint64_t(calls), 2u * 16);
		if (k.kind == Kind::Wav) {
			EXPECT_EQ(o.wavFrames, SongExporter::stepLimit(intro, loop, 1) * kFramesPerStep);
		}
		else {
			EXPECT_GT(o.fileBytes, 0u);
		}
	}
}

TEST(SongExporter, EstimateCountsIntroAndLoops)
{
	Rig rig(3, 8);
	setEffect(*rig.mod, FM1, 2, 7, 0, "0B", 1);
	const struct
	{
		int loops;
		size_t steps;
	} cases[] = { { 0, 8 }, { 1, 24 }, { 3, 56 } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.loops);
		EXPECT_EQ(rig.exporter->estimateStepCount(c.loops), c.steps);
	}
}

TEST(SongExportFlag, IsSetOnlyWhileExporting)
{
	Rig rig(1, 4);
	EXPECT_FALSE(rig.exporter->isExporting());
	const Outcome o = runExport(rig, Kind::Wav, 1, [] { return false; });
	EXPECT_TRUE(o.result);
	EXPECT_TRUE(o.exportingInCallback);
	EXPECT_FALSE(rig.exporter->isExporting());
	EXPECT_TRUE(rig.followPlay) << "follow play not restored";
}

// The SSG's A-4 keeps the pitch table's tone period 142, which the real YM2608 (SSG clock =
// master clock / 4) sounds at 7987200 / (64 x 142) = 878.9 Hz; the export must sound the same.
TEST(SongExportWav, SsgNoteSoundsAtTheRealChipsPitch)
{
	Rig rig(2, 8);
	writeEverySource(rig);
	io::WavContainer wav(kRate, 2, 16);
	ASSERT_TRUE(rig.exporter->exportToWav(wav, 1, nullptr));
	const auto tone = signal_measure::analyse(stepSound(framesOf(wav), kSsgStep), kRate);
	EXPECT_NEAR(tone.frequency, 7987200.0 / (64.0 * 142.0), 878.9 * 0.02);
}
}

namespace
{
// A sample that no longer fits in the chip's memory must not keep addresses that now hold
// another sample's data: the VGM image then starts with a silent block that it points at.
TEST(SongExportRecorders, SampleThatDoesNotFitPointsAtSilence)
{
	Rig rig(1, 8);
	ASSERT_TRUE(rig.instMan->storeSampleADPCMRawSample(1, std::vector<uint8_t>(200000, 0x11)));
	ASSERT_TRUE(rig.instMan->storeSampleADPCMRawSample(2, std::vector<uint8_t>(100000, 0x22)));
	// Old addresses inside the first sample's new place.
	rig.instMan->setSampleADPCMStartAddress(2, 100);
	rig.instMan->setSampleADPCMStopAddress(2, 3224);
	io::BinaryContainer out;
	ASSERT_TRUE(rig.exporter->exportToVgm(out, 1, false, io::GD3Tag{}, false, 0.0, nullptr));

	EXPECT_EQ(rig.instMan->getSampleADPCMStartAddress(2), 0u);
	EXPECT_EQ(rig.instMan->getSampleADPCMStopAddress(2), 0u);
	EXPECT_EQ(rig.instMan->getSampleADPCMStartAddress(1), 1u);
	EXPECT_EQ(rig.instMan->getSampleADPCMStopAddress(1), 1u + 200000 / 32 - 1);
	const Stream s = readVgm(bytesOf(out));
	EXPECT_EQ(s.dataBlockSize, 32u + 200000u);
}
}
