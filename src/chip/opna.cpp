/*
 * Drives a YM2608 core: takes register writes, renders the FM and SSG parts at their own rates,
 * scales and resamples them, and sums both into interleaved 16-bit stereo. writeMode_ points to a
 * pair of functions, one accepting a write and one filling the part buffers, so both switch
 * together. In queued mode a write is followed by a stretch of rendered samples, and whatever
 * exceeds the block carries over in waitFm_ and waitSsg_. mutex_ keeps register access, rendering
 * and the replacement of resamplers or the real chip interface apart.
 */
#include "chip/opna.h"
#include <algorithm>
#include <iostream>
#include "chip/c86ctl_wrapper.h"
#include "chip/mame_2608.h"
#include "chip/nuked_2608.h"
#include "chip/register_write_logger.h"
#include "chip/scci_wrapper.h"
#include "chip/simple_real_chip_interface.h"
#include "chip/ym2608_interface.h"
#include "chip/ymfm_2608.h"

namespace chip
{
int OPNA::count_ = 0;

namespace
{
// Equals 7987200 / 144 rounded down, the FM rate at that clock.
constexpr int kAutoRate = 55466;
constexpr uint8_t kRegisterCostingFour = 0x10;  // rhythm key on/dump, ADPCM start

std::unique_ptr<Ym2608Interface> makeCore(OpnaEmulator emulator)
{
	switch (emulator) {
	case OpnaEmulator::Mame:
		std::cerr << "Using emulator: MAME YM2608\n";
		return std::make_unique<Mame2608>();
	case OpnaEmulator::Nuked:
		std::cerr << "Using emulator: Nuked OPN-Mod\n";
		return std::make_unique<Nuked2608>();
	case OpnaEmulator::Ymfm:
		std::cerr << "Using emulator: ymfm\n";
		return std::make_unique<Ymfm2608>();
	}
	// Reached only by a value outside the three cases, since each of them returns.
	std::cerr << "Unknown emulator choice. Using the default.\n";
	std::cerr << "Using emulator: MAME YM2608\n";
	return std::make_unique<Mame2608>();
}
}

OPNA::OPNA(OpnaEmulator emulator, int clock, int rate, size_t maxDuration, size_t dramSize,
		   std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		   std::shared_ptr<AbstractRegisterWriteLogger> logger)
	: OPNA(Fields{}, clock, rate, maxDuration, dramSize, std::move(fmResampler), std::move(ssgResampler),
		   std::move(logger))
{
	core_ = makeCore(emulator);
	start(rate, clock, dramSize);
}

OPNA::OPNA(std::unique_ptr<Ym2608Interface> core, int clock, int rate, size_t maxDuration, size_t dramSize,
		   std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		   std::shared_ptr<AbstractRegisterWriteLogger> logger)
	: OPNA(Fields{}, clock, rate, maxDuration, dramSize, std::move(fmResampler), std::move(ssgResampler),
		   std::move(logger))
{
	// A null core is replaced here because start() uses core_ without a check.
	core_ = core ? std::move(core) : std::make_unique<Mame2608>();
	start(rate, clock, dramSize);
}

OPNA::OPNA(Fields, int clock, int rate, size_t maxDuration, size_t dramSize,
		   std::unique_ptr<AbstractResampler> fmResampler, std::unique_ptr<AbstractResampler> ssgResampler,
		   std::shared_ptr<AbstractRegisterWriteLogger> logger)
	: Chip(count_++, clock, rate, kAutoRate, maxDuration, std::move(fmResampler), std::move(ssgResampler),
		   std::move(logger)),
	  dramSize_(dramSize), realChip_(std::make_unique<SimpleRealChipInterface>()),
	  queue_{RegisterWriteQueue(kQueueCapacity), RegisterWriteQueue(kQueueCapacity)},
	  writeModes_{{&OPNA::enqueueData, &OPNA::storeBufferForWait},
				  {&OPNA::writeDataImmediately, &OPNA::storeBufferForImmediate}},
	  writeMode_(&writeModes_[0])
{
}

void OPNA::start(int rate, int clock, size_t dramSize)
{
	funcSetRate(rate);
	int ssgRate = 0;
	int fmRate = core_->startDevice(clock, ssgRate, static_cast<uint32_t>(dramSize));
	// At clock 7987200 the fallback rates are 55466 and 249600. They also keep the division for
	// ssgWaitFactor_ away from a zero divisor.
	if (fmRate <= 0 || ssgRate <= 0) {
		// No core: keep the chip's rates so the stream runs on, silent.
		fmRate = clock / 144;
		ssgRate = clock / 32;
	}
	internalRate_[FM] = fmRate;
	internalRate_[SSG] = ssgRate;
	// SSG half samples per FM sample. The true ratio is 144 / 32 = 4.5, which whole samples cannot
	// hold; doubled, 499200 / 55466 gives 9.
	ssgWaitFactor_ = (fmRate > 0) ? 2 * int64_t(ssgRate) / fmRate : 0;
	initResampler();
	// Both volume setters lock mutex_ themselves, so start() must run without holding it.
	setVolumeFM(0);
	setVolumeSSG(0);
	reset();
}

OPNA::~OPNA()
{
	// Once the delegated constructor has finished, an exception in the outer one still runs this
	// destructor, so core_ may be null.
	if (core_) core_->stopDevice();
	--count_;
}

int OPNA::count()
{
	return count_;
}

void OPNA::setRegister(uint32_t address, uint8_t value)
{
	std::lock_guard<std::mutex> lock(mutex_);
	// With a logger present the write is recorded and does not reach the core or the queues; the
	// real chip interface receives it either way.
	if (auto logger = currentLogger()) logger->recordRegisterChange(address, value);
	else (this->*(writeMode_.load()->write))(address, value);
	realChip_->setRegister(address, value);
}

uint8_t OPNA::getRegister(uint32_t address) const
{
	// Reading latches an address on the core, so it must not interleave with a render.
	std::lock_guard<std::mutex> lock(mutex_);
	// The value comes from the core itself, so a write still waiting in a queue does not show here
	// yet.
	const uint8_t reg = static_cast<uint8_t>(address & 0xFF);
	if (address & 0x100) core_->writeAddressToPortB(reg);
	else core_->writeAddressToPortA(reg);
	return core_->readData();
}

// Called with mutex_ held, as it may have to apply old writes to the core itself. Bit 8 of the
// address selects the port and the low byte the register.
void OPNA::enqueueData(uint32_t address, uint8_t value)
{
	const RegisterWrite w{static_cast<int32_t>(address & 0xFF), value, (address & 0x100) == 0};
	RegisterWriteQueue& q = queue_[useSecondQueue ? 1 : 0];
	// Nothing drains the queues while no render runs (a real chip plays, or the stream is
	// stopped): then the oldest writes reach the core at once, in order, to make room.
	while (q.full()) dequeueData();
	q.push(w);
}

void OPNA::writeDataImmediately(uint32_t address, uint8_t value)
{
	const uint8_t reg = static_cast<uint8_t>(address & 0xFF);
	if (address & 0x100) {
		// The address has to be latched before the data, as the data write goes to the register
		// latched on that port.
		core_->writeAddressToPortB(reg);
		core_->writeDataToPortB(value);
	}
	else {
		core_->writeAddressToPortA(reg);
		core_->writeDataToPortA(value);
	}
}

void OPNA::applyWrite(const RegisterWrite& w)
{
	const uint8_t reg = static_cast<uint8_t>(w.reg);
	if (w.isPortA) {
		core_->writeAddressToPortA(reg);
		core_->writeDataToPortA(w.value);
	}
	else {
		core_->writeAddressToPortB(reg);
		core_->writeDataToPortB(w.value);
	}
}

// Applies the oldest write of one queue and returns its cost in FM samples, with 0 meaning both
// queues are empty. The second queue goes first: nothing leaves queue_[0] while queue_[1] holds a
// write.
size_t OPNA::dequeueData()
{
	RegisterWriteQueue* q = !queue_[1].empty() ? &queue_[1] : &queue_[0];
	if (q->empty()) return 0;
	const RegisterWrite w = q->pop();
	applyWrite(w);
	// The port is not compared, so 0x010 and 0x110 both cost 4: four FM samples and, at factor 9,
	// 36 half samples or 18 SSG samples.
	return (w.reg == kRegisterCostingFour) ? 4 : 1;
}

void OPNA::renderFm(size_t pos, size_t n)
{
	if (n == 0) return;
	int* out[2] = {buffer_[FM][0] + pos, buffer_[FM][1] + pos};
	core_->updateStream(out, static_cast<int>(n));
}

void OPNA::renderSsg(size_t pos, size_t n)
{
	if (n == 0) return;
	int* out[2] = {buffer_[SSG][0] + pos, buffer_[SSG][1] + pos};
	core_->updateSsgStream(out, static_cast<int>(n));
}

// Renders the samples owed to earlier writes, up to the block's targets, and leaves the remainder
// in the wait counters. SSG positions and waits count half samples.
void OPNA::flushWait(size_t fmTarget, size_t& fmPos, size_t ssgTarget2, size_t& ssgPos2)
{
	const size_t c = std::min(waitFm_, fmTarget - fmPos);
	renderFm(fmPos, c);
	waitFm_ -= c;
	fmPos += c;
	const size_t b = std::min(ssgTarget2, ssgPos2 + waitSsg_);
	// Halving both ends before subtracting keeps the odd half for the next call: with a wait of 9,
	// the first write renders 9 / 2 = 4 samples and the second 18 / 2 - 9 / 2 = 5, which is 9 for
	// two writes.
	renderSsg(ssgPos2 / 2, b / 2 - ssgPos2 / 2);
	waitSsg_ -= b - ssgPos2;
	ssgPos2 = b;
}

// Fills both part buffers while spreading queued writes over time. Both sizes are checked before
// anything is rendered or dequeued, so a false return leaves the queues and waits untouched.
bool OPNA::storeBufferForWait(size_t nSamples, size_t& intrSizeFm, size_t& intrSizeSsg)
{
	bool valid = false;
	const size_t fmTarget = resampler_[FM]->calculateInternalSampleSize(nSamples, valid);
	if (!valid || fmTarget > kSmplBufSize) return false;
	const size_t ssgTarget = resampler_[SSG]->calculateInternalSampleSize(nSamples, valid);
	if (!valid || ssgTarget > kSmplBufSize) return false;

	size_t fmPos = intrSizeFm;
	const size_t ssgTarget2 = 2 * ssgTarget;
	size_t ssgPos2 = 2 * intrSizeSsg;
	for (;;) {
		// Flushing comes before dequeuing, so a wait left by the previous block is served before
		// the next write reaches the core.
		flushWait(fmTarget, fmPos, ssgTarget2, ssgPos2);
		// Both parts must be full to stop here. If just one is, writes go on being taken and the
		// full part's wait grows into the next block.
		if (fmPos >= fmTarget && ssgPos2 >= ssgTarget2) break;
		const size_t cost = dequeueData();
		if (cost == 0) break;
		waitFm_ += cost;
		waitSsg_ += cost * static_cast<size_t>(ssgWaitFactor_);
	}
	// The queues ran dry or the block is full; the rest plays with the registers as they stand.
	const size_t fmRest = fmTarget - fmPos;
	renderFm(fmPos, fmRest);
	waitFm_ -= std::min(waitFm_, fmRest);
	const size_t ssgRest = ssgTarget - ssgPos2 / 2;
	renderSsg(ssgPos2 / 2, ssgRest);
	waitSsg_ -= std::min(waitSsg_, 2 * ssgRest);
	intrSizeFm = fmTarget;
	intrSizeSsg = ssgTarget;
	return true;
}

// Writes have already reached the core in this mode, so each part is rendered in one run, appended
// after the samples counted in intrSizeFm and intrSizeSsg.
bool OPNA::storeBufferForImmediate(size_t nSamples, size_t& intrSizeFm, size_t& intrSizeSsg)
{
	bool valid = false;
	const size_t fmTarget = resampler_[FM]->calculateInternalSampleSize(nSamples, valid);
	if (!valid || intrSizeFm + fmTarget > kSmplBufSize) return false;
	renderFm(intrSizeFm, fmTarget);
	intrSizeFm += fmTarget;
	const size_t ssgTarget = resampler_[SSG]->calculateInternalSampleSize(nSamples, valid);
	if (!valid || intrSizeSsg + ssgTarget > kSmplBufSize) return false;
	renderSsg(intrSizeSsg, ssgTarget);
	intrSizeSsg += ssgTarget;
	return true;
}

size_t OPNA::maxFramesPerBlock() const
{
	// Room for the resamplers' rounding and kept samples.
	constexpr int64_t kMargin = 16;
	const int64_t room = int64_t(kSmplBufSize) - kMargin;
	const int64_t fastest = std::max<int64_t>({int64_t(internalRate_[FM]), int64_t(internalRate_[SSG]), 1});
	// Scales the buffer room by output rate over the fastest part rate. At 48000 out and 249600
	// for the SSG, a frame needs 5.2 internal samples, so the block is room / 5.2 frames. The cap
	// at room covers output rates above both part rates.
	const int64_t frames = std::min<int64_t>(room, room * std::max(rate_, 1) / fastest);
	return static_cast<size_t>(std::max<int64_t>(frames, 1));
}

bool OPNA::mix(int16_t* stream, size_t nSamples)
{
	std::lock_guard<std::mutex> lock(mutex_);
	// A long request is rendered in blocks that fit the part buffers.
	const size_t block = maxFramesPerBlock();
	for (size_t done = 0; done < nSamples;) {
		const size_t n = std::min(block, nSamples - done);
		// A failed block ends the request, with the frames of earlier blocks already written to
		// stream.
		if (!mixBlock(stream + 2 * done, n)) return false;
		done += n;
	}
	return true;
}

bool OPNA::mixBlock(int16_t* stream, size_t nSamples)
{
	size_t fmN = 0;
	size_t ssgN = 0;
	if (!(this->*(writeMode_.load()->store))(nSamples, fmN, ssgN)) return false;

	const double fmRatio = totalVolumeRatio_[FM];
	const double ssgRatio = totalVolumeRatio_[SSG];
	for (int ch = 0; ch < 2; ++ch) {
		int* fm = buffer_[FM][ch];
		// Volume is applied in place before resampling, so the samples a resampler keeps for the
		// next block already carry this block's volume.
		for (size_t i = 0; i < fmN; ++i) fm[i] = static_cast<int>(fm[i] * fmRatio);
		int* ssg = buffer_[SSG][ch];
		for (size_t i = 0; i < ssgN; ++i) ssg[i] = static_cast<int>(ssg[i] * ssgRatio);
	}
	int** fmOut = resampler_[FM]->interpolate(buffer_[FM], nSamples, fmN);
	int** ssgOut = resampler_[SSG]->interpolate(buffer_[SSG], nSamples, ssgN);
	for (size_t i = 0; i < nSamples; ++i) {
		// The sum is doubled in 64 bits and only then limited: 10000 + 7000 becomes 34000 and is
		// stored as 32767.
		const int64_t l = 2 * (int64_t(fmOut[0][i]) + ssgOut[0][i]);
		const int64_t r = 2 * (int64_t(fmOut[1][i]) + ssgOut[1][i]);
		stream[2 * i] = static_cast<int16_t>(std::clamp<int64_t>(l, -32768, 32767));
		stream[2 * i + 1] = static_cast<int16_t>(std::clamp<int64_t>(r, -32768, 32767));
	}
	return true;
}

void OPNA::resetSpecific()
{
	// Queued writes and owed waits are dropped along with the core's state, so nothing from before
	// the reset is played after it.
	useSecondQueue = false;
	queue_[0].clear();
	queue_[1].clear();
	waitFm_ = 0;
	waitSsg_ = 0;
	core_->resetDevice();
	realChip_->reset();
}

void OPNA::setImmediateWriteMode(bool enabled)
{
	// One pointer store changes the write and the store function together.
	writeMode_ = &writeModes_[enabled ? 1 : 0];
}

bool OPNA::isImmediateWriteMode() const
{
	return writeMode_.load() == &writeModes_[1];
}

void OPNA::setPartVolume(int part, double dB)
{
	// Takes no lock: the setters below call it with mutex_ already held, and locking a std::mutex
	// twice on one thread is undefined.
	volumeRatio_[part] = volumeRatioFromDb(dB);
	updateVolumeRatio(part);
}

void OPNA::setVolumeFM(double dB)
{
	std::lock_guard<std::mutex> lock(mutex_);
	volumeFmDb_ = dB;
	setPartVolume(FM, dB);
}

void OPNA::setVolumeSSG(double dB)
{
	std::lock_guard<std::mutex> lock(mutex_);
	volumeSsgDb_ = dB;
	setPartVolume(SSG, dB);
	// The real chip interface gets the level in dB, as the ratio set above scales only the
	// emulated samples.
	realChip_->setSSGVolume(dB);
}

double OPNA::getVolumeFM() const
{
	return volumeFmDb_;
}

double OPNA::getVolumeSSG() const
{
	return volumeSsgDb_;
}

void OPNA::setFmResampler(std::unique_ptr<AbstractResampler> resampler)
{
	// Null is ignored, so the current resampler stays in place.
	if (!resampler) return;
	std::lock_guard<std::mutex> lock(mutex_);
	resampler_[FM] = std::move(resampler);
	// Runs under the same lock as the swap, so no block is mixed between the two steps.
	initResampler();
}

void OPNA::setSsgResampler(std::unique_ptr<AbstractResampler> resampler)
{
	if (!resampler) return;
	std::lock_guard<std::mutex> lock(mutex_);
	resampler_[SSG] = std::move(resampler);
	initResampler();
}

size_t OPNA::getDRAMSize() const
{
	return dramSize_;
}

RealChipInterfaceType OPNA::getRealChipInterfaceType() const
{
	std::lock_guard<std::mutex> lock(mutex_);
	return realChip_->getType();
}

bool OPNA::hasConnectedToRealChip() const
{
	std::lock_guard<std::mutex> lock(mutex_);
	return realChip_->hasConnected();
}

void OPNA::connectToRealChip(RealChipInterfaceType type, RealChipInterfaceGeneratorFunc* generator)
{
	// Under the chip lock: the audio thread may be forwarding a write to the interface
	// that this replaces.
	std::lock_guard<std::mutex> lock(mutex_);
	switch (type) {
	case RealChipInterfaceType::SCCI:
		// An interface of the requested type is kept, and only createInstance below runs again on
		// it.
		if (realChip_->getType() != RealChipInterfaceType::SCCI) realChip_ = std::make_unique<Scci>();
		break;
	case RealChipInterfaceType::C86CTL:
		if (realChip_->getType() != RealChipInterfaceType::C86CTL) realChip_ = std::make_unique<C86ctl>();
		break;
	// Any other type, NONE included, falls back to the plain interface, so realChip_ is never left
	// null for setRegister and reset.
	default:
		if (realChip_->getType() != RealChipInterfaceType::NONE)
			realChip_ = std::make_unique<SimpleRealChipInterface>();
		break;
	}
	realChip_->createInstance(generator);
}
}
