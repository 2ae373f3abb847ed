#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include "chip/register_write_logger.h"
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/tick_counter.h"
#include "playback_song_builder.h"

namespace playback_test
{
struct RegisterWrite
{
	long tick;
	uint32_t address;
	uint8_t value;
};

// Keeps every register write the controller makes, stamped with the tick it belongs to.
class RecordingLogger : public chip::AbstractRegisterWriteLogger
{
public:
	RecordingLogger() : AbstractRegisterWriteLogger(1) {}
	void recordRegisterChange(uint32_t address, uint8_t value) override { writes.push_back({ tick, address, value }); }
	long tick = -1;
	std::vector<RegisterWrite> writes;

protected:
	void setWait() override { finishWait(); }
};

struct Boundary
{
	long tick;
	int order;
	int step;
	friend bool operator==(const Boundary& a, const Boundary& b)
	{
		return a.tick == b.tick && a.order == b.order && a.step == b.step;
	}
};

inline std::ostream& operator<<(std::ostream& os, const Boundary& b)
{
	return os << "{tick " << b.tick << ": " << b.order << "," << b.step << "}";
}

// A module, instruments manager, tick counter, controller and playback manager wired as the
// program wires them. With `record`, register writes go to the logger instead of the chip.
struct Rig
{
	std::shared_ptr<Module> mod;
	std::shared_ptr<InstrumentsManager> instMan = std::make_shared<InstrumentsManager>(true);
	std::shared_ptr<TickCounter> tc = std::make_shared<TickCounter>();
	std::shared_ptr<OPNAController> ctrl;
	std::shared_ptr<RecordingLogger> logger;
	std::unique_ptr<PlaybackManager> pm;
	long tick = 0;

	explicit Rig(std::shared_ptr<Module> m, bool record = true, bool retrieve = true) : mod(std::move(m))
	{
		ctrl = std::make_shared<OPNAController>(chip::OpnaEmulator::Mame, 7987200, 44100, 40,
												chip::ResamplerType::Linear);
		ctrl->setMode(mod->getSong(0).getType());
		if (record) {
			logger = std::make_shared<RecordingLogger>();
			ctrl->setImmediateWriteMode(true);
			ctrl->setExportContainer(logger);
		}
		tc->setInterruptRate(mod->getTickFrequency());
		pm = std::make_unique<PlaybackManager>(ctrl, instMan, tc, mod, retrieve);
		pm->setSong(mod, 0);
	}

	// One tick; the writes it makes are stamped with its number.
	int countUp()
	{
		if (logger) logger->tick = tick;
		int r = pm->streamCountUp();
		++tick;
		if (logger) logger->tick = tick;
		return r;
	}

	// Runs n ticks and lists the step boundaries with the position each one reached.
	std::vector<Boundary> run(long n)
	{
		std::vector<Boundary> out;
		for (long i = 0; i < n; ++i) {
			long t = tick;
			if (countUp() == 0) out.push_back({ t, pm->getPlayingOrderNumber(), pm->getPlayingStepNumber() });
		}
		return out;
	}

	std::vector<RegisterWrite> writesTo(uint32_t address) const
	{
		std::vector<RegisterWrite> out;
		for (const auto& w : logger->writes) {
			if (w.address == address) out.push_back(w);
		}
		return out;
	}

	// Ticks at which FM channel ch (0-5) was keyed on (register 0x28 with operator bits).
	std::vector<long> fmKeyOnTicks(int ch) const
	{
		const int code = ch < 3 ? ch : ch + 1;
		std::vector<long> out;
		for (const auto& w : writesTo(0x28)) {
			if ((w.value & 0x07) == code && (w.value & 0xF0)) out.push_back(w.tick);
		}
		return out;
	}

	int addFMInstrument(int n)
	{
		instMan->addInstrument(n, InstrumentType::FM, "");
		return instMan->getInstrumentFMEnvelope(n);
	}
};
}
