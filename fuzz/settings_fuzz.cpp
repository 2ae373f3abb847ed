// Feeds bytes to the settings reader as the program's INI file. Each input starts from the
// defaults of a new configuration (copied into one kept object, which reuses its storage).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "fuzz_guard.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SettingsFile settings;
	static const Configuration defaults;
	static const std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	return runGuarded([&] {
		settings.write("OrrisComposer/OrrisComposer.ini", data, size);
		*config = defaults;
		io::loadConfiguration(config);
	});
}
