// Feeds bytes to the recent-file reader as its INI file. Whatever the file holds, the history
// it leaves has at most eight entries, none twice and none longer than a path a file system
// opens (an element without a path reads as an empty one, which the menu shows and reports as
// gone when chosen).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <QString>

#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	auto history = std::make_shared<FileHistory>();
	runGuarded([&] {
		settings.write("OrrisComposer/FileHistory.ini", data, size);
		io::loadFileHistory(history);
	});
	if (history->size() > 8) finding("the file history holds more than eight entries");
	for (std::size_t i = 0; i < history->size(); ++i) {
		if (history->at(i).size() > Configuration::MAX_PATH_LENGTH) finding("the file history holds an overlong path");
		for (std::size_t j = 0; j < i; ++j) {
			if (history->at(i) == history->at(j)) finding("the file history holds a path twice");
		}
	}
	// A save is read back before it replaces the old file: whatever the old file held, what it
	// keeps must read back as it went, or no save over it could ever succeed.
	QString why;
	if (!io::saveFileHistory(history, &why)) {
		std::fprintf(stderr, "save failed: %s\n", qPrintable(why));
		finding("a save of the recent files failed on a sound disk");
	}
	return 0;
}
