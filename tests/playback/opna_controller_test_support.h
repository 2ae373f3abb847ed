#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "chip/register_write_logger.h"
#include "chip/signal_measure.h"
#include "instrument/instruments_manager.h"
#include "playback/opna_controller.h"

// Shared set-up of the controller tests: a controller whose register writes go to a
// recording logger (they then do not reach the chip), instrument factories and a tone meter.
namespace opna_test
{
struct Write
{
	uint32_t address;
	uint8_t value;
	friend bool operator==(const Write& a, const Write& b) { return a.address == b.address && a.value == b.value; }
};

inline std::string toString(const std::vector<Write>& ws)
{
	std::string s;
	char buf[32];
	for (const auto& w : ws) {
		std::snprintf(buf, sizeof(buf), "%s%03X=%02X", s.empty() ? "" : " ", w.address, w.value);
		s += buf;
	}
	return s.empty() ? "(none)" : s;
}

class RecordingLogger : public chip::AbstractRegisterWriteLogger
{
public:
	RecordingLogger() : chip::AbstractRegisterWriteLogger(1) {}
	void recordRegisterChange(uint32_t address, uint8_t value) override { writes.push_back({address, value}); }
	std::vector<Write> writes;

	std::vector<Write> take() { return std::exchange(writes, {}); }
	// Writes to one address, in order.
	std::vector<uint8_t> valuesOf(uint32_t address) const
	{
		std::vector<uint8_t> v;
		for (const auto& w : writes)
			if (w.address == address) v.push_back(w.value);
		return v;
	}
	bool wrote(uint32_t address) const { return !valuesOf(address).empty(); }

protected:
	void setWait() override { finishWait(); }
};

constexpr int kRate = 55466;

inline std::unique_ptr<OPNAController> makeController(chip::ResamplerType type = chip::ResamplerType::Linear)
{
	return std::make_unique<OPNAController>(chip::OpnaEmulator::Mame, 7987200, kRate, 40, type);
}

// A controller with a recorder installed after its construction.
struct Traced
{
	std::unique_ptr<OPNAController> ctrl = makeController();
	std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
	Traced() { ctrl->setExportContainer(log); }
};

struct FMVoice
{
	int al = 4, fb = 0;
	// Per operator: AR, DR, SR, RR, SL, TL, KS, ML, DT.
	int op[4][9] = {
		{31, 0, 0, 7, 0, 10, 0, 1, 0},
		{31, 0, 0, 7, 0, 20, 0, 1, 0},
		{31, 0, 0, 7, 0, 30, 0, 1, 0},
		{31, 0, 0, 7, 0, 40, 0, 1, 0},
	};
};

inline std::shared_ptr<InstrumentFM> addFM(InstrumentsManager& m, int n, const FMVoice& v = FMVoice())
{
	m.addInstrument(n, InstrumentType::FM, "fm");
	auto inst = std::dynamic_pointer_cast<InstrumentFM>(m.getInstrumentSharedPtr(n));
	const int e = inst->getEnvelopeNumber();
	m.setEnvelopeFMParameter(e, FMEnvelopeParameter::AL, v.al);
	m.setEnvelopeFMParameter(e, FMEnvelopeParameter::FB, v.fb);
	for (int op = 0; op < 4; ++op)
		for (int k = 0; k < 9; ++k)
			m.setEnvelopeFMParameter(e, static_cast<FMEnvelopeParameter>(2 + 9 * op + k), v.op[op][k]);
	return inst;
}

inline std::vector<double> renderMono(OPNAController& c, size_t frames, int channel = 0)
{
	std::vector<int16_t> buf(2 * frames);
	c.getStreamSamples(buf.data(), frames);
	std::vector<double> out(frames);
	for (size_t i = 0; i < frames; ++i) out[i] = buf[2 * i + static_cast<size_t>(channel)];
	return out;
}

inline double rms(const std::vector<double>& s, size_t from = 0, size_t to = SIZE_MAX)
{
	to = std::min(to, s.size());
	double e = 0.0;
	for (size_t i = from; i < to; ++i) e += s[i] * s[i];
	return to > from ? std::sqrt(e / double(to - from)) : 0.0;
}

// The strongest tone's frequency, the offset removed first (the SSG and ADPCM outputs are not centred).
inline double toneFrequency(std::vector<double> s)
{
	double mean = 0.0;
	for (double x : s) mean += x;
	mean /= double(s.size());
	for (double& x : s) x -= mean;
	return signal_measure::analyse(s, kRate).frequency;
}

// Renders one tick's worth of frames at 60 Hz.
inline std::vector<double> renderTick(OPNAController& c)
{
	return renderMono(c, kRate / 60);
}
}
