// Feeds bytes to the recent-file reader as its INI file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	return runGuarded([&] {
		settings.write("OrrisComposer/FileHistory.ini", data, size);
		auto history = std::make_shared<FileHistory>();
		io::loadFileHistory(history);
	});
}
