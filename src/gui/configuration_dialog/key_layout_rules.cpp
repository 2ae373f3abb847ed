/*
 * Inserts the keys in the order given, so a repeated key stays with its first note and is reported
 * once, however often it recurs.
 */
#include "gui/configuration_dialog/key_layout_rules.h"

#include <algorithm>

namespace key_layout_rules
{
Result buildCustomLayout(const std::vector<std::pair<JamKey, std::string>>& keys)
{
	Result r;
	for (const auto& [jam, text] : keys) {
		if (text.empty()) continue;
		if (!r.layout.emplace(text, jam).second) {
			if (std::find(r.duplicates.begin(), r.duplicates.end(), text) == r.duplicates.end())
				r.duplicates.push_back(text);
		}
	}
	return r;
}
}
