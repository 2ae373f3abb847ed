#pragma once

#include <QString>

namespace gui_test
{
// Every widget test fails on a Qt warning printed while it runs (a connection to a missing
// slot, a title without its modified mark, a layout set twice, ...): each is a fault of ours.
// The shared main installs the check; a test that means to provoke a warning says so with
// this guard, which lets warnings containing the text pass for its lifetime.
class ExpectedQtWarning
{
public:
	explicit ExpectedQtWarning(const QString& text);
	~ExpectedQtWarning();
	ExpectedQtWarning(const ExpectedQtWarning&) = delete;
	ExpectedQtWarning& operator=(const ExpectedQtWarning&) = delete;

	// How many warnings the guard let pass.
	int count() const;

private:
	QString text_;
	int count_ = 0;
	friend bool isExpectedQtWarning(const QString& message);
};

// Installs the check for the rest of the run.
void installQtWarningCheck();
}
