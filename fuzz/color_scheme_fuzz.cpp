// Feeds bytes to the colour reader, both as the program's INI file and as a scheme file the
// user opens. Whatever the file holds, every colour it can set stays a valid colour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <QString>

#include "configuration/color_palette.h"
#include "configuration/configuration_handler.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	static const std::vector<QColor ColorPalette::*> colors = io::storedPaletteColors();
	ColorPalette palette;
	QString scheme;
	runGuarded([&] {
		settings.write("OrrisComposer/OrrisComposer.ini", data, size);
		scheme = settings.write("scheme.ini", data, size);
		io::loadPalette(&palette);
		io::loadPalette(scheme, &palette);
	});
	for (QColor ColorPalette::*member : colors) {
		if (!(palette.*member).isValid()) finding("a colour file left a colour that is no colour");
	}
	// A save is read back before it replaces the old file: whatever the old file held, what it
	// keeps must read back as it went, or no save over it could ever succeed.
	QString why;
	if (!io::savePalette(&palette, &why) || !io::savePalette(scheme, &palette, &why)) {
		std::fprintf(stderr, "save failed: %s\n", qPrintable(why));
		finding("a save of the colours failed on a sound disk");
	}
	return 0;
}
