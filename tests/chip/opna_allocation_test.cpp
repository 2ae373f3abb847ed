/*
 * Replaces the global allocation operators with counting ones and shows that a running chip takes
 * no memory through them. The replacements serve the whole program, so the test compares the
 * counter before and after a stretch of work instead of reading it as a total. Each case builds a
 * chip, runs it until its buffers have settled, and then repeats the same mix of register writes
 * and rendering under the count.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <vector>
#include "chip/blip_resampler.h"
#include "chip/fake_core.h"
#include "chip/linear_resampler.h"
#include "chip/opna.h"

// Every allocation of this test program is counted, so the render path can be shown to
// allocate nothing once running.
namespace
{
// Atomic because operator new may be called from more than one thread.
std::atomic<long> g_allocations{0};
}

namespace
{
void* counted(std::size_t n)
{
	++g_allocations;
	// malloc(0) may return null, which the throwing operators would take for a failure, so an
	// empty request asks for one byte.
	return std::malloc(n ? n : 1);
}

void* countedAligned(std::size_t n, std::align_val_t a)
{
	++g_allocations;
	const std::size_t align = static_cast<std::size_t>(a);
	// The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
	// at alignment 64 become 128.
	return std::aligned_alloc(align, (n + align - 1) / align * align);
}
}

void* operator new(std::size_t n)
{
	if (void* p = counted(n)) return p;
	throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
	if (void* p = counted(n)) return p;
	throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
	// The nothrow forms hand a null back to the caller instead of throwing.
	return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
	return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a)
{
	if (void* p = countedAligned(n, a)) return p;
	throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a)
{
	if (void* p = countedAligned(n, a)) return p;
	throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
	std::free(p);
}
void operator delete[](void* p) noexcept
{
	std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
	std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
	std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
	std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
	std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
	// Memory from aligned_alloc goes back through free as well, so the aligned deletes need no
	// path of their own.
	std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
	std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
	std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
	std::free(p);
}

TEST(OPNAAllocation, SteadyStateWritesAndRendersAllocateNothing)
{
	struct Case
	{
		const char* name;
		bool realCore;
		bool blip;
	} cases[] = {
		{"fake core, band-limited", false, true},
		{"fake core, linear", false, false},
		{"emulated core, band-limited", true, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto log = std::make_shared<CoreLog>();
		log->fmValue = 300;
		log->ssgValue = 100;
		log->writes.reserve(100000);  // the recording itself must not count
		std::unique_ptr<chip::AbstractResampler> fm, ssg;
		if (c.blip) {
			fm = std::make_unique<chip::BlipResampler>();
			ssg = std::make_unique<chip::BlipResampler>();
		}
		else {
			fm = std::make_unique<chip::LinearResampler>();
			ssg = std::make_unique<chip::LinearResampler>();
		}
		std::ostringstream quiet;
		// The chip prints its emulator choice to cerr while it is built. The old buffer must be
		// back before the local stream dies.
		auto* old = std::cerr.rdbuf(quiet.rdbuf());
		std::unique_ptr<chip::OPNA> opna;
		if (c.realCore) {
			opna = std::make_unique<chip::OPNA>(chip::OpnaEmulator::Mame, 7987200, 44100, 100, 262144, std::move(fm),
												std::move(ssg), nullptr);
		}
		else {
			opna = std::make_unique<chip::OPNA>(std::make_unique<FakeCore>(log), 7987200, 44100, 100, 262144,
												std::move(fm), std::move(ssg), nullptr);
		}
		std::cerr.rdbuf(old);
		opna->setMasterVolume(100);
		std::vector<int16_t> out(2 * 1024);
		auto tick = [&](int i) {
			for (int w = 0; w < 40; ++w) {
				// The flag holds until it is changed, so it is set for each write: 4 of the 40 go
				// to the priority queue, and odd ones go to port B.
				opna->useSecondQueue = (w % 10 == 0);
				opna->setRegister(uint32_t(0x30 + w) | (w & 1 ? 0x100u : 0u), uint8_t(i + w));
			}
			opna->useSecondQueue = false;
			opna->setRegister(0x08, uint8_t(i & 15));
			opna->setRegister(0x10, 0x01);
			// Blocks of 735, 736 and 737 frames take turns, so a buffer sized for one exact block
			// would be found out.
			opna->mix(out.data(), 735 + size_t(i % 3));
		};
		// Buffers that grow on first use reach their size here, before the counter is read.
		for (int i = 0; i < 20; ++i) tick(i);  // warm up
		const long before = g_allocations;
		for (int i = 0; i < 200; ++i) tick(i);
		EXPECT_EQ(g_allocations - before, 0);
	}
}
