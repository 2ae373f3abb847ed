// Feeds bytes to the colour reader, both as the program's INI file and as a scheme file the
// user opens.
#include <cstddef>
#include <cstdint>

#include "configuration/color_palette.h"
#include "configuration/configuration_handler.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	return runGuarded([&] {
		settings.write("OrrisComposer/OrrisComposer.ini", data, size);
		const QString scheme = settings.write("scheme.ini", data, size);
		ColorPalette palette;
		io::loadPalette(&palette);
		io::loadPalette(scheme, &palette);
	});
}
