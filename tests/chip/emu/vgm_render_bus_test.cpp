// The bus feed of tools/render_vgm (one register byte per FM sample), which has no test folder of
// its own, built in here.
#include "../../../tools/render_vgm/vgm_reader.cpp"
#include "../../../tools/render_vgm/vgm_render.cpp"

#include <gtest/gtest.h>

#include "fm_test_support.h"

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kClock = 7987200;

struct Stream
{
	std::vector<uint8_t> commands;
	void write(uint32_t reg, uint8_t value)
	{
		commands.insert(commands.end(), { uint8_t(reg & 0x100 ? 0x57 : 0x56), uint8_t(reg), value });
	}
	void wait(uint16_t samples) { commands.insert(commands.end(), { 0x61, uint8_t(samples), uint8_t(samples >> 8) }); }

	std::vector<uint8_t> file() const
	{
		std::vector<uint8_t> c = commands;
		c.push_back(0x66);
		return fm_test::vgmFile(c, kClock);
	}
};

// One FM carrier at full level with an instant attack, keyed on at the end of `before`; the FM
// sample at which it is first heard when the stream is fed one byte a sample, and the memory.
struct Heard
{
	size_t keyOnSample = 0;
	std::vector<uint8_t> memory;
};

Heard render(const Stream& before)
{
	Stream s;
	s.write(0x29, 0x80);
	s.write(0xB0, 0x07);  // algorithm 7: every operator a carrier
	s.write(0xB4, 0xC0);
	s.write(0x40, 0x00);  // operator 1 at TL 0, AR 31
	s.write(0x50, 0x1F);
	s.write(0xA4, 0x22);
	s.write(0xA0, 0x69);
	s.wait(2000);
	s.commands.insert(s.commands.end(), before.commands.begin(), before.commands.end());
	s.write(0x28, 0x10);
	s.wait(4000);
	VgmReader vgm(s.file());
	emu::Ym2608 chip(kClock, 262144);
	VgmRenderer renderer(vgm, chip, kClock);
	renderer.setBytePerSample(true);
	Heard heard;
	size_t done = 0;
	bool found = false;
	renderer.run(
		[&](const int32_t* l, const int32_t*, size_t n) {
			for (size_t i = 0; i < n && !found; ++i) {
				if (l[i] != 0) {
					heard.keyOnSample = done + i;
					found = true;
				}
			}
			done += n;
		},
		{}, 44100);
	heard.memory.assign(chip.adpcmRam(), chip.adpcmRam() + 64);
	return heard;
}

// A real chip keeps the latched address, so a run of bytes written through the ADPCM-B memory
// port (0x108) costs one bus slot a byte after the first; any other write between them latches
// another address, and the next memory byte spends an address slot again.
TEST(VgmRenderBus, MemoryBytesThroughTheDataPortCostOneSlotEach)
{
	Stream setup;
	setup.write(0x100, 0x60);  // memory write mode, 8-bit DRAM
	setup.write(0x101, 0x02);
	setup.write(0x104, 0xFF);  // stop address
	setup.write(0x105, 0xFF);
	struct Case
	{
		const char* name;
		int runs;            // runs of 0x108 bytes, split by a write to the level register
		size_t bytesPerRun;
	};
	const Case cases[] = { { "one run of 40 bytes", 1, 40 }, { "four runs of 10 bytes", 4, 10 } };
	const size_t quiet = render(setup).keyOnSample;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Stream s = setup;
		std::vector<uint8_t> expected;
		for (int r = 0; r < c.runs; ++r) {
			if (r) s.write(0x10B, 0x80);
			for (size_t i = 0; i < c.bytesPerRun; ++i) {
				const uint8_t b = uint8_t(0x11 * (expected.size() % 15) + 1);
				s.write(0x108, b);
				expected.push_back(b);
			}
		}
		const Heard heard = render(s);
		// Each run: an address slot and a slot a byte; each write between runs: two slots.
		const size_t slots = c.runs * (1 + c.bytesPerRun) + (c.runs - 1) * 2;
		EXPECT_EQ(heard.keyOnSample, quiet + slots) << "the key-on queues behind the memory upload";
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.memory.begin())) << "every byte is stored in order";
	}
}
}

namespace
{
// On the bus the SSG takes a data byte within the step it falls in: the chip is brought to the
// byte's FM sample and the SSG to the step before, whatever the byte's VGM time within its FM
// sample, so the chip sees the write 32 or 48 master clocks into the SSG's next steps.
TEST(VgmRenderBus, AnSsgWriteLandsAtItsByteSlotWhateverItsVgmTime)
{
	constexpr size_t kLength = 12000;  // well past the writes at SSG samples 5700-5900
	for (uint32_t t = 1015; t < 1031; ++t) {  // 1020 and 1028 fall in the last half-step of their FM sample
		SCOPED_TRACE("written at VGM sample " + std::to_string(t));
		Stream s;
		s.write(0x07, 0x3F);  // tones and noise off: C plays its level
		s.write(0x0A, 0x03);
		s.wait(uint16_t(t));
		s.write(0x0A, 0x0F);  // read on the step the write falls in
		s.wait(2000);
		VgmReader vgm(s.file());
		emu::Ym2608 chip(kClock, 262144);
		VgmRenderer renderer(vgm, chip, kClock);
		renderer.setBytePerSample(true);
		std::vector<int32_t> got;
		renderer.run({}, [&](const int32_t* m, size_t n) { got.insert(got.end(), m, m + n); }, 44100);
		ASSERT_GE(got.size(), kLength);
		got.resize(kLength);

		// The same bytes put in by hand: address and data slots from the first free FM sample.
		emu::Ym2608 byHand(kClock, 262144);
		std::vector<int32_t> want, l(64), r(64);
		size_t fmDone = 0;
		const uint64_t slots[] = { 0, 2, VgmRenderer::fmSampleAt(t, kClock) };
		size_t next = 0;
		for (auto [reg, value] : { std::pair{ 0x07, 0x3F }, { 0x0A, 0x03 }, { 0x0A, 0x0F } }) {
			const uint64_t slot = slots[next++];
			const size_t fmTo = slot + 1, ssgTo = (slot + 1) * 9 / 2 - 1;
			for (; fmDone < fmTo; ++fmDone) byHand.generateFm(l.data(), r.data(), 1);
			const size_t n = ssgTo - want.size();
			want.resize(ssgTo);
			byHand.generateSsg(want.data() + want.size() - n, n);
			byHand.write(uint32_t(reg), uint8_t(value));
		}
		const size_t n = kLength - want.size();
		want.resize(kLength);
		byHand.generateSsg(want.data() + kLength - n, n);
		EXPECT_EQ(got, want);
	}
}
}
