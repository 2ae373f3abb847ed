#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class RtMidiIn;

// The process-wide MIDI input: one RtMidi input client, at most one open port
// and the handlers every incoming message is passed to.
class MidiInterface
{
public:
	using InputHandler = void (*)(double timestamp, const uint8_t* message, size_t size, void* user);

	// The port number that opens the virtual port.
	static constexpr uint32_t VIRTUAL_PORT = 0xFFFFFFFFu;

	static MidiInterface& getInstance();
	// The version the linked MIDI library reports ("5.0.0").
	static std::string libraryVersion();
	~MidiInterface();

	MidiInterface(const MidiInterface&) = delete;
	MidiInterface& operator=(const MidiInterface&) = delete;

	std::string currentApiName() const;
	bool switchApi(std::string apiName, std::string* errDetail = nullptr);
	bool supportsVirtualPort() const;
	bool supportsVirtualPort(std::string apiName) const;
	std::vector<std::string> getAvailableApis() const;
	bool isAvailableApi(const std::string& apiName) const;
	std::vector<std::string> getRealInputPorts();
	std::vector<std::string> getRealInputPorts(const std::string& apiName);
	bool openInputPort(uint32_t portNum, std::string* errDetail = nullptr);
	bool openInputPortByName(const std::string& portName, std::string* errDetail = nullptr);
	void closeInputPort();
	bool hasOpenInputPort() const;

	void installInputHandler(InputHandler handler, void* user);
	void uninstallInputHandler(InputHandler handler, void* user);

	// The client's callback, on RtMidi's input thread; userData is the instance.
	static void onMidiInput(double timestamp, std::vector<uint8_t>* message, void* userData);

private:
	MidiInterface();

	static std::unique_ptr<MidiInterface> instance_;

	std::unique_ptr<RtMidiIn> inputClient_;
	bool hasOpenInputPort_;
	std::mutex mutex_;
	std::vector<std::pair<InputHandler, void*>> inputHandlers_;
};
