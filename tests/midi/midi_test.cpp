/*
 * Exercises the MidiInterface singleton: its handler list, its choice of API, and its ports. Most
 * handler tests call the input callback directly through deliver, so they need no MIDI system, and
 * recordingHandler stores what arrives in a Log. The back-end tests send real messages through a
 * separate RtMidiOut client and skip when ALSA or JACK cannot be used. Because the instance
 * outlives each test, the fixture drops its client afterwards, while the tests take out their own
 * handlers, whose user pointers refer to local variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <RtMidi.h>
#include <sys/stat.h>
#include <unistd.h>
#include "midi/midi.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct Received
{
	std::string tag;
	double timestamp;
	std::vector<uint8_t> bytes;
};

// Handlers record what reaches them; the user pointer says which handler.
struct Log
{
	// Guards got, which RtMidi's input thread may fill while the test thread reads.
	std::mutex m;
	std::vector<Received> got;

	size_t count()
	{
		std::lock_guard<std::mutex> lock(m);
		return got.size();
	}
};

// The user pointer handed over at installation. It must stay alive until the handler is
// uninstalled, and the log it points to must live as long.
struct Tagged
{
	Log* log;
	std::string tag;
};

// Copies the bytes, because the message buffer belongs to the caller and may be gone after the
// call. An empty message gives an empty vector.
void recordingHandler(double timestamp, const uint8_t* message, size_t size, void* user)
{
	auto* t = static_cast<Tagged*>(user);
	std::lock_guard<std::mutex> lock(t->log->m);
	t->log->got.push_back({t->tag, timestamp, std::vector<uint8_t>(message, message + size)});
}

// Calls the input callback as RtMidi would, with the singleton as user data. The handlers run on
// the calling thread, so their effects can be checked as soon as this returns.
void deliver(double timestamp, std::vector<uint8_t> bytes)
{
	MidiInterface::onMidiInput(timestamp, &bytes, &MidiInterface::getInstance());
}

std::vector<std::string> tags(Log& log)
{
	std::lock_guard<std::mutex> lock(log.m);
	std::vector<std::string> out;
	for (const Received& r : log.got) out.push_back(r.tag);
	return out;
}

// Tells only whether the device node exists, not whether it can be opened.
bool sequencerPresent()
{
	struct stat st;
	return stat("/dev/snd/seq", &st) == 0;
}

// Leaves the instance without a client between tests.
class MidiTest : public testing::Test
{
protected:
	MidiInterface& midi = MidiInterface::getInstance();

	// An unknown name makes switchApi remove the current client and any port with it. Installed
	// handlers are not covered by this.
	void TearDown() override
	{
		midi.switchApi("no such api", nullptr);
	}
};

TEST_F(MidiTest, PassesEachMessageToEveryHandlerInOrder)
{
	Log log;
	Tagged a{&log, "a"}, b{&log, "b"};
	midi.installInputHandler(&recordingHandler, &a);
	midi.installInputHandler(&recordingHandler, &b);
	midi.installInputHandler(&recordingHandler, &a);

	deliver(1.5, {0x90, 60, 100});
	EXPECT_EQ(tags(log), (std::vector<std::string>{"a", "b", "a"})) << "a handler installed twice runs twice";
	{
		// The block releases the lock before the next deliver; recordingHandler takes the same
		// mutex, which is not recursive, and would deadlock.
		std::lock_guard<std::mutex> lock(log.m);
		for (const Received& r : log.got) {
			EXPECT_EQ(r.timestamp, 1.5);
			EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x90, 60, 100}));
		}
		log.got.clear();
	}

	midi.uninstallInputHandler(&recordingHandler, &a);  // removes one of the two
	deliver(0.0, {0x80, 60, 0});
	// Of the list a, b, a the first a was removed; taking the last would have left a, b. The user
	// pointer is part of the match, since b shares the same function.
	EXPECT_EQ(tags(log), (std::vector<std::string>{"b", "a"}));

	Tagged stranger{&log, "x"};
	midi.uninstallInputHandler(&recordingHandler, &stranger);  // not installed: nothing happens
	midi.uninstallInputHandler(&recordingHandler, &a);
	midi.uninstallInputHandler(&recordingHandler, &b);
	{
		std::lock_guard<std::mutex> lock(log.m);
		log.got.clear();
	}
	deliver(0.0, {0x90, 61, 1});
	EXPECT_EQ(log.count(), 0u);
}

TEST_F(MidiTest, EmptyMessagesAndMissingArgumentsAreHarmless)
{
	Log log;
	Tagged a{&log, "a"};
	midi.installInputHandler(&recordingHandler, &a);
	deliver(0.0, {});
	MidiInterface::onMidiInput(0.0, nullptr, &midi);
	std::vector<uint8_t> bytes{0xF8};
	MidiInterface::onMidiInput(0.0, &bytes, nullptr);
	midi.uninstallInputHandler(&recordingHandler, &a);
	// Only the empty vector reached the handler; the call without a message and the one without an
	// instance were ignored. The handler is already uninstalled here, so a failing assertion
	// cannot leave a pointer to the local variable a behind.
	ASSERT_EQ(log.count(), 1u);
	EXPECT_TRUE(log.got[0].bytes.empty());
}

// A handler that keeps the input thread inside the handler list until the
// test lets it go.
struct Gate
{
	std::mutex m;
	std::condition_variable cv;
	// Set by the handler once it holds the list; the test waits for it. Guarded by m, like open.
	bool inside = false;
	bool open = false;
	std::atomic<int> calls{0};
};

// Counts the call before taking the lock, so a message that gets through while the first one waits
// still shows up in calls.
void gateHandler(double, const uint8_t*, size_t, void* user)
{
	auto* g = static_cast<Gate*>(user);
	++g->calls;
	std::unique_lock<std::mutex> lock(g->m);
	if (g->inside) return;  // a second message never waits here
	g->inside = true;
	g->cv.notify_all();
	// Waiting releases the mutex, which lets the test set open. The predicate covers spurious
	// wake-ups and a gate opened before the wait begins.
	g->cv.wait(lock, [g] { return g->open; });
}

TEST_F(MidiTest, MessageArrivingWhileTheListIsBusyIsDropped)
{
	Gate gate;
	midi.installInputHandler(&gateHandler, &gate);
	std::thread input([] { deliver(0.0, {0x90, 60, 100}); });
	{
		std::unique_lock<std::mutex> lock(gate.m);
		// Without this wait the second message could arrive before the first has entered the list,
		// and nothing would be busy.
		gate.cv.wait(lock, [&] { return gate.inside; });
	}
	// The list is held by the first message: this one must not wait.
	const auto before = Clock::now();
	deliver(0.0, {0x90, 62, 100});
	EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
	// Still one call: the second message was dropped, not passed on.
	EXPECT_EQ(gate.calls.load(), 1);
	{
		std::lock_guard<std::mutex> lock(gate.m);
		gate.open = true;
	}
	gate.cv.notify_all();
	// The thread must end before gate leaves scope, and a std::thread destroyed while joinable
	// terminates the program.
	input.join();
	midi.uninstallInputHandler(&gateHandler, &gate);
}

TEST_F(MidiTest, ListsTheCompiledApis)
{
	const std::vector<std::string> apis = midi.getAvailableApis();
	ASSERT_FALSE(apis.empty());
	for (const std::string& api : apis) {
		SCOPED_TRACE(api);
		EXPECT_TRUE(midi.isAvailableApi(api));
	}
	EXPECT_TRUE(midi.isAvailableApi("ALSA"));
	EXPECT_FALSE(midi.isAvailableApi("alsa")) << "names compare exactly";
	EXPECT_FALSE(midi.isAvailableApi("Windows MultiMedia"));

	struct Case
	{
		const char* name;
		bool virtualPorts;
	};
	// The name given is enough to answer, with no client opened for it. Names that are unknown,
	// empty or in the wrong case count as having no virtual ports.
	const Case cases[] = {{"ALSA", true}, {"Jack", true}, {"alsa", false}, {"", false}, {"Dummy", false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(midi.supportsVirtualPort(c.name), c.virtualPorts);
	}
}

// What every operation must do once there is no client.
void expectSafeWithoutClient(MidiInterface& midi)
{
	EXPECT_EQ(midi.currentApiName(), "Dummy");
	EXPECT_FALSE(midi.supportsVirtualPort());
	// With no client the list is one empty string, not an empty vector.
	EXPECT_EQ(midi.getRealInputPorts(), std::vector<std::string>{""});

	struct Case
	{
		const char* name;
		bool byName;
		uint32_t port;
		const char* portName;
		const char* error;
	};
	// The empty port name is worth its own case: the port list holds an empty string here, and a
	// plain comparison with that list would find a match.
	const Case cases[] = {
		{"port 0", false, 0, "", "Not opened input client."},
		{"virtual port", false, MidiInterface::VIRTUAL_PORT, "", "Not opened input client."},
		{"port by name", true, 0, "Some Port", "There is no port such the name."},
		{"empty port name", true, 0, "", "There is no port such the name."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string err;
		EXPECT_FALSE(c.byName ? midi.openInputPortByName(c.portName, &err) : midi.openInputPort(c.port, &err));
		EXPECT_EQ(err, c.error);
		// The error pointer is optional, so the same failure must work without one.
		EXPECT_FALSE(c.byName ? midi.openInputPortByName(c.portName, nullptr)
							  : midi.openInputPort(c.port, nullptr));
		EXPECT_FALSE(midi.hasOpenInputPort());
	}
	// Closing with nothing open has to be harmless.
	midi.closeInputPort();
	EXPECT_FALSE(midi.hasOpenInputPort());
}

TEST_F(MidiTest, UnknownApiRemovesTheClient)
{
	std::string err;
	EXPECT_FALSE(midi.switchApi("Windows MultiMedia", &err));
	EXPECT_EQ(err, "No available midi api.");
	expectSafeWithoutClient(midi);
	EXPECT_EQ(midi.getRealInputPorts("Windows MultiMedia"), std::vector<std::string>{""});
}

TEST_F(MidiTest, WithoutASequencerTheAlsaClientFailsCleanly)
{
	if (sequencerPresent()) GTEST_SKIP() << "this machine has an ALSA sequencer (/dev/snd/seq)";
	std::string err;
	EXPECT_FALSE(midi.switchApi("ALSA", &err));
	EXPECT_FALSE(err.empty());
	// The name is known this time, so the message must be another one than for an unknown API.
	EXPECT_NE(err, "No available midi api.");
	expectSafeWithoutClient(midi);
	EXPECT_EQ(midi.getRealInputPorts("ALSA"), std::vector<std::string>{""});
}

TEST_F(MidiTest, WithoutAJackServerTheJackClientFailsCleanly)
{
	// Aim JACK at a server that does not exist, whatever else is running.
	const char* previous = std::getenv("JACK_DEFAULT_SERVER");
	// Copied at once, because the setenv below may invalidate the pointer from getenv.
	const std::string saved = previous ? previous : "";
	// The process id makes it unlikely that a server of this name exists.
	setenv("JACK_DEFAULT_SERVER", ("orris_absent_" + std::to_string(getpid())).c_str(), 1);
	// Puts the variable back on any way out, including the return inside GTEST_SKIP. had tells an
	// unset variable from one that was set to an empty string.
	struct Restore
	{
		bool had;
		std::string value;
		~Restore()
		{
			if (had) setenv("JACK_DEFAULT_SERVER", value.c_str(), 1);
			else unsetenv("JACK_DEFAULT_SERVER");
		}
	} restore{previous != nullptr, saved};

	std::string err;
	if (midi.switchApi("Jack", &err)) GTEST_SKIP() << "JACK started a server on demand";
	EXPECT_FALSE(err.empty());
	expectSafeWithoutClient(midi);
	// Listing through a temporary client must not touch the dead server either.
	EXPECT_EQ(midi.getRealInputPorts("Jack"), std::vector<std::string>{""});
}

// One API to test: its name in MidiInterface, the RtMidi value for the sending client, and the
// reason to print when the test is skipped.
struct BackEnd
{
	const char* name;
	RtMidi::Api api;
	const char* missing;
};

// googletest finds this by argument-dependent lookup and shows the name in place of the raw bytes
// of the struct.
void PrintTo(const BackEnd& b, std::ostream* os)
{
	*os << b.name;
}

class MidiBackEndTest : public MidiTest, public testing::WithParamInterface<BackEnd>
{
};

TEST_P(MidiBackEndTest, NotesSentIntoTheVirtualPortReachTheHandlers)
{
	const BackEnd& b = GetParam();
	std::string err;
	if (!midi.switchApi(b.name, &err)) GTEST_SKIP() << b.missing << ": " << err;
	EXPECT_TRUE(err.empty());
	EXPECT_EQ(midi.currentApiName(), b.name);
	EXPECT_TRUE(midi.supportsVirtualPort());
	ASSERT_TRUE(midi.openInputPort(MidiInterface::VIRTUAL_PORT, &err)) << err;
	EXPECT_TRUE(midi.hasOpenInputPort());
	// Asking for the same API again keeps the client and its port.
	err = "untouched";
	EXPECT_TRUE(midi.switchApi(b.name, &err));
	// Success clears the old text even when nothing had to change.
	EXPECT_TRUE(err.empty());
	EXPECT_TRUE(midi.hasOpenInputPort());

	Log log;
	Tagged a{&log, "a"};
	midi.installInputHandler(&recordingHandler, &a);

	RtMidiOut out(b.api, "OrrisComposer Test Tx");
	int target = -1;
	// Looks for part of the name, as the system may add client names and numbers around it.
	for (unsigned int i = 0; i < out.getPortCount(); ++i) {
		if (out.getPortName(i).find("OrrisComposer MIDI In") != std::string::npos) target = static_cast<int>(i);
	}
	ASSERT_GE(target, 0) << "the virtual port is not visible to other clients";
	out.openPort(static_cast<unsigned int>(target));
	std::vector<uint8_t> noteOn{0x90, 60, 100}, noteOff{0x80, 60, 0};
	out.sendMessage(&noteOn);
	out.sendMessage(&noteOff);

	// Messages arrive on another thread, so the test polls for up to five seconds and stops as
	// soon as both are there.
	const auto deadline = Clock::now() + std::chrono::seconds(5);
	while (log.count() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
	// Uninstalled before the assertion, which would otherwise leave the test with a still
	// installed.
	midi.uninstallInputHandler(&recordingHandler, &a);
	ASSERT_EQ(log.count(), 2u);
	EXPECT_EQ(log.got[0].bytes, (std::vector<uint8_t>{0x90, 60, 100}));
	EXPECT_EQ(log.got[1].bytes, (std::vector<uint8_t>{0x80, 60, 0}));

	// The sender's own port is a real port: open it by name and listen there.
	const std::vector<std::string> ports = midi.getRealInputPorts();
	const auto sender = std::find_if(ports.begin(), ports.end(), [](const std::string& p) {
		return p.find("OrrisComposer Test Tx") != std::string::npos;
	});
	// If the sender's port is not listed, this part is passed over without a failure.
	if (sender != ports.end()) {
		ASSERT_TRUE(midi.openInputPortByName(*sender, &err)) << err;
		EXPECT_TRUE(err.empty());
		EXPECT_TRUE(midi.hasOpenInputPort());
		midi.installInputHandler(&recordingHandler, &a);
		std::vector<uint8_t> program{0xC0, 5};
		const auto until = Clock::now() + std::chrono::seconds(5);
		// The log already holds the two notes. The message is sent again every 50 ms in case the
		// connection is not ready for the first one, so more than three entries are possible and
		// only the third is compared.
		while (log.count() < 3 && Clock::now() < until) {
			out.sendMessage(&program);
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		midi.uninstallInputHandler(&recordingHandler, &a);
		ASSERT_GE(log.count(), 3u) << "nothing came in through " << *sender;
		EXPECT_EQ(log.got[2].bytes, program);
	}

	// Real ports by name: exact names only.
	if (!ports.empty()) {
		std::string upper = ports.front();
		// toupper is undefined for negative values, hence the cast for bytes above 0x7F.
		for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
		// A name without lower-case letters does not change and would be found, so there is
		// nothing to check.
		if (upper != ports.front()) {
			EXPECT_FALSE(midi.openInputPortByName(upper, &err));
			EXPECT_EQ(err, "There is no port such the name.");
		}
	}
	// A port number that does not exist fails with RtMidi's reason.
	EXPECT_FALSE(midi.openInputPort(static_cast<uint32_t>(ports.size() + 100), &err));
	EXPECT_FALSE(err.empty());
	// After the failed open no port is left open, and the close that follows must accept that.
	EXPECT_FALSE(midi.hasOpenInputPort());
	midi.closeInputPort();
}

// The lambda supplies the suffix of each test name, which googletest requires to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
	BackEnds, MidiBackEndTest,
	testing::Values(BackEnd{"ALSA", RtMidi::LINUX_ALSA, "no ALSA sequencer to send through"},
					BackEnd{"Jack", RtMidi::UNIX_JACK,
							"no JACK server to send through (test.sh starts one through scripts/test-services.sh)"}),
	[](const testing::TestParamInfo<BackEnd>& info) { return std::string(info.param.name); });
}
