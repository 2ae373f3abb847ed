#pragma once

#include <string>
#include <utility>
#include <vector>
#include "configuration/configuration.h"

// Builds the custom note-entry layout from the keys typed for each note. A
// note without a key is left out; a key given to two notes would make one of
// them unreachable, so the texts of such keys are reported instead.
namespace key_layout_rules
{
struct Result
{
	Configuration::KeyLayout layout;
	std::vector<std::string> duplicates;  // in the order first met
};

Result buildCustomLayout(const std::vector<std::pair<JamKey, std::string>>& keys);
}
