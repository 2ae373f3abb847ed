#include "module/step.h"

const std::string Step::EFF_ID_NONE = "--";

namespace
{
// Used in place of EFF_ID_NONE here so that steps built during static
// initialisation of other files never read a not-yet-constructed string.
constexpr char EMPTY_ID[] = "--";
}

Step::Step()
{
	clear();
}

void Step::clear()
{
	note = NOTE_NONE;
	instrument = -1;
	volume = -1;
	for (auto& slot : effects) {
		slot.id = EMPTY_ID;
		slot.value = -1;
	}
}

bool Step::hasEvent() const
{
	if (note != NOTE_NONE || instrument != -1 || volume != -1) return true;
	for (const auto& slot : effects) {
		if (slot.id != EMPTY_ID || slot.value != -1) return true;
	}
	return false;
}

bool operator==(const Step& a, const Step& b)
{
	if (a.note != b.note || a.instrument != b.instrument || a.volume != b.volume) return false;
	for (size_t i = 0; i < a.effects.size(); ++i) {
		if (a.effects[i].id != b.effects[i].id || a.effects[i].value != b.effects[i].value) return false;
	}
	return true;
}
