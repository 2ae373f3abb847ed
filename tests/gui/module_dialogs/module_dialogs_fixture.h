#pragma once

#include <memory>
#include "configuration/configuration.h"
#include "core/orris_composer.h"

// A facade over a new module, as the main window has it after start-up.
struct DialogFixture
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
};
