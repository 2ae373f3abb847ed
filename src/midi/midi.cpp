#include "midi/midi.h"

#include <algorithm>
#include <iostream>
#include <RtMidi.h>

namespace
{
const std::string MIDI_INP_CLIENT_NAME = "OrrisComposer Rx";
const std::string MIDI_INP_PORT_NAME = "OrrisComposer MIDI In";
// RtMidi 5.0's name table swaps the dummy and Web MIDI entries, so the
// dummy API's display name cannot be asked of it.
const std::string DUMMY_API_NAME = "Dummy";
constexpr unsigned int CLIENT_QUEUE_SIZE = 8192;
constexpr unsigned int QUERY_QUEUE_SIZE = 100;

bool findCompiledApi(const std::string& name, RtMidi::Api& api)
{
	std::vector<RtMidi::Api> apis;
	RtMidi::getCompiledApi(apis);
	for (RtMidi::Api a : apis) {
		if (RtMidi::getApiDisplayName(a) == name) {
			api = a;
			return true;
		}
	}
	return false;
}

bool offersVirtualPorts(RtMidi::Api api)
{
	return api == RtMidi::MACOSX_CORE || api == RtMidi::LINUX_ALSA || api == RtMidi::UNIX_JACK;
}

// Collects what RtMidi reports through its error callback while installed.
// With the callback in place RtMidi neither throws nor prints; it returns
// from the failing call instead, so the caller checks the record afterwards.
struct ErrorRecord
{
	bool any = false;
	bool fatal = false;
	std::string message;

	static void collect(RtMidiError::Type type, const std::string& text, void* user)
	{
		auto* self = static_cast<ErrorRecord*>(user);
		const bool isWarning = type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING;
		if (type == RtMidiError::DEBUG_WARNING) return;
		if (!self->any || (!isWarning && !self->fatal)) self->message = text;
		self->any = true;
		self->fatal = self->fatal || !isWarning;
	}
};

class ErrorCapture
{
public:
	explicit ErrorCapture(RtMidiIn& client) : client_(client)
	{
		client_.setErrorCallback(&ErrorRecord::collect, &record_);
	}
	~ErrorCapture()
	{
		client_.setErrorCallback(nullptr, nullptr);
	}
	const ErrorRecord& record() const
	{
		return record_;
	}

private:
	RtMidiIn& client_;
	ErrorRecord record_;
};

void setDetail(std::string* errDetail, const std::string& text)
{
	if (errDetail) *errDetail = text;
}
}

std::unique_ptr<MidiInterface> MidiInterface::instance_;

std::string MidiInterface::libraryVersion()
{
	return RtMidi::getVersion();
}

MidiInterface& MidiInterface::getInstance()
{
	if (!instance_) instance_.reset(new MidiInterface());
	return *instance_;
}

MidiInterface::MidiInterface() : hasOpenInputPort_(false)
{
}

MidiInterface::~MidiInterface() = default;

std::string MidiInterface::currentApiName() const
{
	if (!inputClient_ || inputClient_->getCurrentApi() == RtMidi::RTMIDI_DUMMY) return DUMMY_API_NAME;
	return RtMidi::getApiDisplayName(inputClient_->getCurrentApi());
}

bool MidiInterface::switchApi(std::string apiName, std::string* errDetail)
{
	RtMidi::Api api = RtMidi::UNSPECIFIED;
	if (!findCompiledApi(apiName, api)) {
		inputClient_.reset();
		hasOpenInputPort_ = false;
		setDetail(errDetail, "No available midi api.");
		return false;
	}

	if (inputClient_ && inputClient_->getCurrentApi() == api) {
		setDetail(errDetail, "");
		return true;
	}

	std::unique_ptr<RtMidiIn> client;
	try {
		client = std::make_unique<RtMidiIn>(api, MIDI_INP_CLIENT_NAME, CLIENT_QUEUE_SIZE);
		setDetail(errDetail, "");

		// Some back ends (JACK without its server) make a client that only
		// warns and then crashes on the first port operation. Ask for the
		// port count once: a back end that cannot reach its server says so
		// here, and such a client is refused like one that failed to build.
		ErrorRecord record;
		{
			ErrorCapture capture(*client);
			client->getPortCount();
			record = capture.record();
		}
		if (record.any) {
			std::cerr << '\n' << record.message << "\n\n";
			setDetail(errDetail, record.message);
			client.reset();
		}
	}
	catch (const RtMidiError& e) {
		e.printMessage();
		setDetail(errDetail, e.getMessage());
		client.reset();
	}

	if (client) {
		client->ignoreTypes(false, false, true);
		client->setCallback(&MidiInterface::onMidiInput, this);
	}
	inputClient_ = std::move(client);
	hasOpenInputPort_ = false;
	return static_cast<bool>(inputClient_);
}

bool MidiInterface::supportsVirtualPort() const
{
	return inputClient_ && offersVirtualPorts(inputClient_->getCurrentApi());
}

bool MidiInterface::supportsVirtualPort(std::string apiName) const
{
	RtMidi::Api api = RtMidi::UNSPECIFIED;
	return findCompiledApi(apiName, api) && offersVirtualPorts(api);
}

std::vector<std::string> MidiInterface::getAvailableApis() const
{
	std::vector<RtMidi::Api> apis;
	RtMidi::getCompiledApi(apis);
	std::vector<std::string> names;
	for (RtMidi::Api a : apis) names.push_back(RtMidi::getApiDisplayName(a));
	if (names.empty()) names.emplace_back();
	return names;
}

bool MidiInterface::isAvailableApi(const std::string& apiName) const
{
	const std::vector<std::string> names = getAvailableApis();
	return std::find(names.begin(), names.end(), apiName) != names.end();
}

std::vector<std::string> MidiInterface::getRealInputPorts()
{
	if (!inputClient_) return {std::string()};
	std::vector<std::string> names;
	try {
		const unsigned int count = inputClient_->getPortCount();
		for (unsigned int i = 0; i < count; ++i) names.push_back(inputClient_->getPortName(i));
	}
	catch (const RtMidiError& e) {
		e.printMessage();
	}
	return names;
}

std::vector<std::string> MidiInterface::getRealInputPorts(const std::string& apiName)
{
	RtMidi::Api api = RtMidi::UNSPECIFIED;
	if (!findCompiledApi(apiName, api) || api == RtMidi::RTMIDI_DUMMY) return {std::string()};

	std::vector<std::string> names;
	try {
		RtMidiIn client(api, "RtMidi Input Client", QUERY_QUEUE_SIZE);
		// A client that cannot reach its server reports no ports; asking it
		// for names would crash in the JACK back end.
		ErrorCapture capture(client);
		const unsigned int count = client.getPortCount();
		if (capture.record().any) {
			std::cerr << '\n' << capture.record().message << "\n\n";
			return {std::string()};
		}
		for (unsigned int i = 0; i < count; ++i) names.push_back(client.getPortName(i));
	}
	catch (const RtMidiError& e) {
		e.printMessage();
		if (names.empty()) names.emplace_back();
	}
	return names;
}

bool MidiInterface::openInputPort(uint32_t portNum, std::string* errDetail)
{
	if (!inputClient_) {
		setDetail(errDetail, "Not opened input client.");
		hasOpenInputPort_ = false;
		return false;
	}

	try {
		if (hasOpenInputPort_) {
			inputClient_->closePort();
			hasOpenInputPort_ = false;
		}

		ErrorRecord record;
		bool opened = false;
		{
			// RtMidi may only warn and return without a port: catch what it
			// says so a port that did not open is reported with the reason.
			ErrorCapture capture(*inputClient_);
			if (portNum == VIRTUAL_PORT) {
				inputClient_->openVirtualPort(MIDI_INP_PORT_NAME);
				opened = !capture.record().fatal;
			}
			else if (portNum >= inputClient_->getPortCount()) {
				// JACK would "open" a port that is not there and report it open.
				hasOpenInputPort_ = false;
				setDetail(errDetail, "There is no input port " + std::to_string(portNum) + ".");
				return false;
			}
			else {
				inputClient_->openPort(portNum, MIDI_INP_PORT_NAME);
				opened = !capture.record().fatal && inputClient_->isPortOpen();
			}
			record = capture.record();
		}
		hasOpenInputPort_ = opened;
		if (!opened) {
			setDetail(errDetail, record.any ? record.message : "Failed to open the input port.");
			return false;
		}
		setDetail(errDetail, "");
		return true;
	}
	catch (const RtMidiError& e) {
		setDetail(errDetail, e.getMessage());
		hasOpenInputPort_ = false;
		return false;
	}
}

bool MidiInterface::openInputPortByName(const std::string& portName, std::string* errDetail)
{
	const std::vector<std::string> names = getRealInputPorts();
	if (inputClient_) {
		for (size_t i = 0; i < names.size(); ++i) {
			if (names[i] == portName) return openInputPort(static_cast<uint32_t>(i), errDetail);
		}
	}
	setDetail(errDetail, "There is no port such the name.");
	return false;
}

void MidiInterface::closeInputPort()
{
	if (inputClient_ && hasOpenInputPort_) {
		try {
			inputClient_->closePort();
		}
		catch (const RtMidiError& e) {
			e.printMessage();
		}
		hasOpenInputPort_ = false;
	}
}

bool MidiInterface::hasOpenInputPort() const
{
	return hasOpenInputPort_;
}

void MidiInterface::installInputHandler(InputHandler handler, void* user)
{
	std::lock_guard<std::mutex> lock(mutex_);
	inputHandlers_.emplace_back(handler, user);
}

void MidiInterface::uninstallInputHandler(InputHandler handler, void* user)
{
	std::lock_guard<std::mutex> lock(mutex_);
	const auto it = std::find(inputHandlers_.begin(), inputHandlers_.end(), std::make_pair(handler, user));
	if (it != inputHandlers_.end()) inputHandlers_.erase(it);
}

void MidiInterface::onMidiInput(double timestamp, std::vector<uint8_t>* message, void* userData)
{
	auto* self = static_cast<MidiInterface*>(userData);
	if (!self || !message) return;
	// Never wait on the input thread: a message that arrives while the list
	// is being changed is dropped.
	std::unique_lock<std::mutex> lock(self->mutex_, std::try_to_lock);
	if (!lock.owns_lock()) return;
	for (const auto& [handler, user] : self->inputHandlers_) {
		if (handler) handler(timestamp, message->data(), message->size(), user);
	}
}
