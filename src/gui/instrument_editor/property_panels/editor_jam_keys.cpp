/*
 * Resolves a key event through the layout mapping, turning automatic repeats and the
 * std::invalid_argument of an unmapped key into an empty result.
 */
#include "gui/instrument_editor/property_panels/editor_jam_keys.h"

#include <stdexcept>
#include <QKeyEvent>
#include "configuration/configuration.h"

namespace editor_jam_keys
{
std::optional<JamKey> noteKey(const QKeyEvent& event, std::weak_ptr<Configuration> config)
{
	if (event.isAutoRepeat()) return std::nullopt;
	try {
		return getJamKeyFromLayoutMapping(static_cast<Qt::Key>(event.key()), std::move(config));
	}
	catch (const std::invalid_argument&) {
		return std::nullopt;
	}
}
}
