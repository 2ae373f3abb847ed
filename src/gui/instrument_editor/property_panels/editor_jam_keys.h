#pragma once

#include <memory>
#include <optional>
#include "playback/jam_key.h"

class Configuration;
class QKeyEvent;

// The note key that a key event of an instrument editor plays in the active note-entry layout:
// nothing for an automatic repeat or for a key the layout does not map.
namespace editor_jam_keys
{
std::optional<JamKey> noteKey(const QKeyEvent& event, std::weak_ptr<Configuration> config);
}
