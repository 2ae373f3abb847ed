// Renders every stream of the two reference sets (data/streams; the second set's names start
// with s2_) through the kit with exact time and compares the result, waveform by waveform, with
// the renders of two independent emulations of the chip: ymfm (data/ymfm) and a model of the
// YM2608 die (data/lle). data/authority.tsv names, per row, the render that counts. Each
// comparison searches a lag and fits one gain. Each reference is compared with a render fed the
// way it was: ymfm with every write due before a sample applied before it, the die model one
// register byte per sample.
#include "../../../tools/render_vgm/vgm_reader.cpp"
#include "../../../tools/render_vgm/vgm_render.cpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string kData = ORRIS_TEST_DATA_DIR;
constexpr uint32_t kClock = 7987200;
constexpr double kRequired = 0.999;

// The kit models the die's operator pipeline timing, so the streams where the die's timing sets
// it apart from an emulation that computes a sample's operators at once are held to the die too.
// Where ours does not reach kRequired against the die yet, the stream is held to ymfm, as the set
// allows for these, and the die's figure (floored to four places) must not fall.
struct HeldToYmfm
{
	const char* stream;
	double dieMinimum;
	const char* why;
};
constexpr std::array<HeldToYmfm, 0> kHeldToYmfm{};

const HeldToYmfm* heldToYmfm(const std::string& stream)
{
	for (const HeldToYmfm& h : kHeldToYmfm) {
		if (stream == h.stream) return &h;
	}
	return nullptr;
}

std::vector<uint8_t> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readGzip(const std::string& path)
{
	std::vector<uint8_t> out;
	gzFile f = gzopen(path.c_str(), "rb");
	if (!f) return out;
	uint8_t buffer[65536];
	int n;
	while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
	gzclose(f);
	return out;
}

// The samples of a 16-bit PCM WAV file (frames interleaved); empty when it is not one.
std::vector<int32_t> readWav(const std::string& path, int& channels)
{
	const std::vector<uint8_t> b = readGzip(path);
	std::vector<int32_t> out;
	channels = 0;
	if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return out;
	size_t pos = 12;
	while (pos + 8 <= b.size()) {
		const std::string id(b.begin() + pos, b.begin() + pos + 4);
		const size_t size = b[pos + 4] | (b[pos + 5] << 8) | (b[pos + 6] << 16) | (size_t(b[pos + 7]) << 24);
		pos += 8;
		if (size > b.size() - pos) return {};
		if (id == "fmt " && size >= 16) {
			channels = b[pos + 2];
			if ((b[pos + 14] | (b[pos + 15] << 8)) != 16) return {};
		}
		if (id == "data") {
			for (size_t i = 0; i + 1 < size; i += 2) out.push_back(int16_t(b[pos + i] | (b[pos + i + 1] << 8)));
			return out;
		}
		pos += size + (size & 1);
	}
	return {};
}

struct Match
{
	double correlation = -2;
	double gain = 0;
	int lag = 0;
};

// Pearson's correlation of the reference with the test shifted by each lag of the window (sample
// i of the reference against i + lag of the test, all channels together), the best lag and the
// least-squares gain there (reference = gain * test).
Match align(const std::vector<int32_t>& ref, const std::vector<int32_t>& test, int channels, int lagFrom, int lagTo)
{
	const int64_t frames = int64_t(std::min(ref.size(), test.size()) / channels);
	Match best;
	for (int lag = lagFrom; lag <= lagTo; ++lag) {
		const int64_t begin = std::max<int64_t>(0, -lag);
		const int64_t end = std::min<int64_t>(frames, frames - lag);
		if (end - begin < 16) continue;
		int64_t sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
		const int32_t* x = ref.data() + begin * channels;
		const int32_t* y = test.data() + (begin + lag) * channels;
		const int64_t n = (end - begin) * channels;
		for (int64_t i = 0; i < n; ++i) {
			const int64_t a = x[i];
			const int64_t b = y[i];
			sx += a;
			sy += b;
			sxx += a * a;
			syy += b * b;
			sxy += a * b;
		}
		const double dn = double(n);
		const double cov = double(sxy) - double(sx) * double(sy) / dn;
		const double vx = double(sxx) - double(sx) * double(sx) / dn;
		const double vy = double(syy) - double(sy) * double(sy) / dn;
		const double c = (vx > 0 && vy > 0) ? cov / std::sqrt(vx * vy) : (vx == 0 && vy == 0 ? 1.0 : 0.0);
		if (c > best.correlation) {
			best.correlation = c;
			best.lag = lag;
			best.gain = syy > 0 ? double(sxy) / double(syy) : 0.0;
		}
	}
	return best;
}

struct Row
{
	std::string stream;        // the row's name: the stream, or s2_ssg_song_NN for a song's SSG part
	std::string authority;     // "either" or "lle"
	std::string alsoAccepted;  // "ymfm" or "-"
	std::string judgedBy;      // the reference the stream is held to
	bool ssgPart = false;
	Match ymfm;
	Match lle;
	Match result;
	std::vector<double> noteGains;  // against the die, note by note (the fast-decay streams)
	std::string error;
	bool secondSet() const { return stream.rfind("s2_", 0) == 0; }
};

// A row's part follows its name: ssg_* and s2_ssg_* are SSG parts, every other row an FM part.
bool isSsgPart(const std::string& row)
{
	return row.rfind("ssg_", 0) == 0 || row.rfind("s2_ssg_", 0) == 0;
}

// The file a row renders: s2_ssg_song_NN is the SSG part of the stream s2_song_NN.
std::string streamOf(const std::string& row)
{
	const std::string songSsg = "s2_ssg_song_";
	if (row.rfind(songSsg, 0) == 0) return "s2_song_" + row.substr(songSsg.size());
	return row;
}

// bytePerSample: feed the register bytes as the die model was fed them, one per FM sample;
// else as ymfm was, every write due before a sample written before it.
std::vector<int32_t> renderStream(const std::string& stream, bool ssgPart, bool bytePerSample, std::string& error)
{
	std::vector<int32_t> out;
	try {
		VgmReader vgm(readFile(kData + "/streams/" + streamOf(stream) + ".vgm"));
		emu::Ym2608 chip(vgm.ym2608Clock(), 262144);
		VgmRenderer renderer(vgm, chip, vgm.ym2608Clock());
		renderer.setBytePerSample(bytePerSample);
		VgmRenderer::FmSink fm = [&](const int32_t* l, const int32_t* r, size_t n) {
			if (ssgPart) return;
			for (size_t i = 0; i < n; ++i) {
				out.push_back(l[i]);
				out.push_back(r[i]);
			}
		};
		VgmRenderer::SsgSink ssg;
		if (ssgPart) ssg = [&](const int32_t* m, size_t n) { out.insert(out.end(), m, m + n); };
		renderer.run(fm, ssg, 44100ull * 60);
	}
	catch (const std::exception& e) {
		error = e.what();
	}
	return out;
}

// The least-squares gain of the reference against the test over each note (from one key-on to
// the next) at the given lag: a decay that starts a step early or late keeps its note's
// correlation near 1 and shows only here.
std::vector<double> noteGains(const std::string& stream, const std::vector<int32_t>& ref, const std::vector<int32_t>& test, int lag)
{
	VgmReader vgm(readFile(kData + "/streams/" + stream + ".vgm"));
	std::vector<int64_t> keyOns;
	uint64_t t = 0;
	for (VgmCommand c = vgm.next(); c.kind != VgmCommand::Kind::End; c = vgm.next()) {
		if (c.kind == VgmCommand::Kind::Wait) t += c.samples;
		if (c.kind == VgmCommand::Kind::Write && c.port == 0 && c.address == 0x28 && (c.value & 0xF0)) {
			keyOns.push_back(int64_t(VgmRenderer::fmSampleAt(t, kClock)));
		}
	}
	const int64_t frames = int64_t(std::min(ref.size(), test.size()) / 2);
	keyOns.push_back(frames);
	std::vector<double> gains;
	for (size_t n = 0; n + 1 < keyOns.size(); ++n) {
		double sxy = 0, syy = 0;
		for (int64_t i = std::max<int64_t>(keyOns[n], -lag); i < std::min(keyOns[n + 1], frames - lag); ++i) {
			for (int ch = 0; ch < 2; ++ch) {
				const double x = ref[size_t(i * 2 + ch)];
				const double y = test[size_t((i + lag) * 2 + ch)];
				sxy += x * y;
				syy += y * y;
			}
		}
		gains.push_back(syy > 0 ? sxy / syy : 0.0);
	}
	return gains;
}

void measure(Row& row)
{
	row.ssgPart = isSsgPart(row.stream);
	const std::vector<int32_t> test = renderStream(row.stream, row.ssgPart, false, row.error);
	const std::vector<int32_t> testOnBus = renderStream(row.stream, row.ssgPart, true, row.error);
	if (!row.error.empty()) return;
	const std::string part = row.ssgPart ? ".ssg.wav.gz" : ".fm.wav.gz";
	// Ours sits within a few samples of each reference; the die model's ADPCM-B runs some 20 late.
	const int lagFrom = -40;
	const int lagTo = 40;
	int chY = 0, chL = 0;
	const std::vector<int32_t> y = readWav(kData + "/ymfm/" + row.stream + part, chY);
	const std::vector<int32_t> l = readWav(kData + "/lle/" + row.stream + part, chL);
	const int channels = row.ssgPart ? 1 : 2;
	if (y.empty() || l.empty() || chY != channels || chL != channels) {
		row.error = "reference render missing or unreadable";
		return;
	}
	// The references tell time from reset exactly as we do; their lengths agree with ours.
	row.ymfm = align(y, test, channels, lagFrom, lagTo);
	row.lle = align(l, testOnBus, channels, lagFrom, lagTo);
	if (row.stream.rfind("s2_fm_cardecay_op", 0) == 0) row.noteGains = noteGains(row.stream, l, testOnBus, row.lle.lag);
	if (row.authority == "either" || (row.alsoAccepted == "ymfm" && heldToYmfm(row.stream))) {
		const bool ymfmBetter = row.ymfm.correlation > row.lle.correlation;
		row.result = ymfmBetter ? row.ymfm : row.lle;
		row.judgedBy = ymfmBetter ? "ymfm" : "lle";
	}
	else {
		row.result = row.lle;
		row.judgedBy = "lle";
	}
}

class ReferenceRenders : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		std::ifstream in(kData + "/authority.tsv");
		std::string line;
		while (std::getline(in, line)) {
			if (line.empty() || line[0] == '#') continue;
			std::istringstream f(line);
			Row r;
			std::getline(f, r.stream, '\t');
			std::getline(f, r.authority, '\t');
			std::getline(f, r.alsoAccepted, '\t');
			rows_.push_back(r);
		}
		std::atomic<size_t> next{0};
		std::vector<std::thread> workers;
		const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
		for (unsigned w = 0; w < n; ++w) {
			workers.emplace_back([&] {
				for (size_t i = next++; i < rows_.size(); i = next++) measure(rows_[i]);
			});
		}
		for (std::thread& t : workers) t.join();

		for (const bool second : {false, true}) {
			std::printf("%s\n%-28s %-6s %-9s %-9s %-9s %-7s %-5s\n", second ? "set 2" : "set 1", "stream", "held",
				"corr", "ymfm", "lle", "gain", "lag");
			for (const Row& r : rows_) {
				if (r.secondSet() != second) continue;
				std::printf("%-28s %-6s %.6f  %.6f  %.6f  %.4f  %d%s\n", r.stream.c_str(), r.judgedBy.c_str(),
					r.result.correlation, r.ymfm.correlation, r.lle.correlation, r.result.gain, r.result.lag,
					r.result.correlation < kRequired ? "  << short" : "");
			}
		}
		std::fflush(stdout);
	}

	static std::vector<Row> rows_;
};
std::vector<Row> ReferenceRenders::rows_;

// Every stream of both sets has its row (a song's stream two, one per part), and every row its
// stream and both references' renders.
TEST_F(ReferenceRenders, EveryStreamHasItsReferences)
{
	std::set<std::string> named;
	size_t second = 0;
	for (const Row& r : rows_) {
		EXPECT_TRUE(r.error.empty()) << r.stream << ": " << r.error;
		EXPECT_TRUE(r.authority == "either" || r.authority == "lle") << r.stream << ": " << r.authority;
		named.insert(streamOf(r.stream));
		second += r.secondSet();
	}
	EXPECT_GT(second, 0u) << "the second set is missing";
	EXPECT_GT(rows_.size(), second) << "the first set is missing";
	size_t streams = 0;
	for (const auto& entry : std::filesystem::directory_iterator(kData + "/streams")) {
		if (entry.path().extension() != ".vgm") continue;
		++streams;
		EXPECT_TRUE(named.count(entry.path().stem().string())) << entry.path().filename() << " has no row";
	}
	EXPECT_EQ(streams, named.size());
}

TEST_F(ReferenceRenders, EveryStreamCorrelatesWithItsAuthority)
{
	for (const Row& r : rows_) {
		SCOPED_TRACE(r.stream);
		EXPECT_GE(r.result.correlation, kRequired) << "held to " << r.judgedBy << ", lag " << r.result.lag;
		if (const HeldToYmfm* h = heldToYmfm(r.stream)) {
			EXPECT_EQ(r.alsoAccepted, "ymfm") << "the set does not accept ymfm for this stream";
			EXPECT_GE(r.lle.correlation, h->dieMinimum) << "against the die, lag " << r.lle.lag;
		}
	}
}

// The fast decays after an instant attack, keyed at many envelope-clock phases, are at the die's
// level note by note.
TEST_F(ReferenceRenders, FastDecaysMatchTheDieNoteByNote)
{
	size_t streams = 0;
	for (const Row& r : rows_) {
		if (r.noteGains.empty()) continue;
		++streams;
		EXPECT_GT(r.noteGains.size(), 24u) << r.stream;
		for (size_t n = 0; n < r.noteGains.size(); ++n) EXPECT_NEAR(r.noteGains[n], 1.0, 0.01) << r.stream << ", note " << n + 1;
	}
	EXPECT_EQ(streams, 4u);
}

// Correlation does not see level, so the level is checked apart: every FM-part stream of both
// sets that matches needs the same gain, and that gain is 1, the chip's 16-bit DAC scale (both
// references are at it). The gain is taken against the die model wherever it matches, else
// against ymfm.
TEST_F(ReferenceRenders, FmPartIsAtTheChipsScale)
{
	std::vector<double> gains;
	size_t secondSet = 0;
	for (const Row& r : rows_) {
		if (r.ssgPart) continue;
		const double gain = r.lle.correlation >= kRequired ? r.lle.gain : r.result.gain;
		gains.push_back(gain);
		secondSet += r.secondSet();
		EXPECT_NEAR(gain, 1.0, 0.02) << r.stream;
	}
	ASSERT_GT(secondSet, 0u);
	const auto [lo, hi] = std::minmax_element(gains.begin(), gains.end());
	std::printf("FM-part gain over %zu streams: %.4f .. %.4f\n", gains.size(), *lo, *hi);
}
}
