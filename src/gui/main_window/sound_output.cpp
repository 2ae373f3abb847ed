/*
 * Works through pairs of back end and device until the stream accepts one. One helper makes the
 * attempts and records them in the shared result: a success fills in the pair and clears the
 * detail, a failure leaves its reason for the next attempt to overwrite.
 */
#include "gui/main_window/sound_output.h"

#include <algorithm>
#include <vector>
#include "audio/audio_stream.h"

namespace sound_output
{
namespace
{
bool lists(const std::vector<QString>& names, const QString& name)
{
	return std::find(names.begin(), names.end(), name) != names.end();
}
}

Choice open(AudioStream& stream, const Request& request)
{
	Choice choice;
	const std::vector<QString> backends = stream.getAvailableBackends();
	const auto tryPair = [&](const QString& backend, const QString& device) {
		QString detail;
		if (stream.initialize(request.rate, request.duration, request.tickRate, backend, device, &detail)) {
			choice.opened = true;
			choice.backend = backend;
			choice.device = device;
			choice.detail.clear();
			return true;
		}
		choice.detail = detail;
		return false;
	};

	// Both stay empty if the configured pair is not tried. Otherwise the loop skips exactly this
	// pair, yet still tries the same back end with its default device if another device had
	// failed.
	QString triedBackend, triedDevice;
	if (!request.isFirstLaunch && lists(backends, request.backend)) {
		triedBackend = request.backend;
		triedDevice = lists(stream.getAvailableDevices(request.backend), request.device)
						  ? request.device
						  : stream.getDefaultOutputDevice(request.backend);
		if (tryPair(triedBackend, triedDevice)) return choice;
	}
	for (const QString& backend : backends) {
		const QString device = stream.getDefaultOutputDevice(backend);
		if (backend == triedBackend && device == triedDevice) continue;  // failed a moment ago
		if (tryPair(backend, device)) {
			// No back end named yet (an emptied settings file) is a first choice, not a replacement.
			choice.replacedConfigured = !request.isFirstLaunch && !request.backend.isEmpty();
			return choice;
		}
	}
	// Nothing opened; the detail is empty if no attempt was made.
	return choice;
}
}
