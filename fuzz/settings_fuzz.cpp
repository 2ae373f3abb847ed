// Feeds bytes to the settings, colour-scheme and recent-file readers as their INI files.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	return runGuarded([&] {
		settings.write("OrrisComposer/OrrisComposer.ini", data, size);
		settings.write("OrrisComposer/FileHistory.ini", data, size);
		QString scheme = settings.write("scheme.ini", data, size);

		auto config = std::make_shared<Configuration>();
		io::loadConfiguration(config);
		ColorPalette palette;
		io::loadPalette(&palette);
		io::loadPalette(scheme, &palette);
		auto history = std::make_shared<FileHistory>();
		io::loadFileHistory(history);
	});
}
