#pragma once

namespace Ui
{
// Marks that a window is filling its own widgets from the model, so that the
// widgets' change handlers do not write the same values back. The flag is
// cleared on exit, not restored: an inner guard ends the outer one's cover.
class EventGuard
{
public:
	explicit EventGuard(bool& flag) : flag_(flag) { flag_ = true; }
	~EventGuard() { flag_ = false; }
	EventGuard(const EventGuard&) = delete;
	EventGuard& operator=(const EventGuard&) = delete;

private:
	bool& flag_;
};
}
