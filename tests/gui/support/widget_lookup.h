#pragma once

#include <QObject>
#include <gtest/gtest.h>

namespace gui_test
{
// The named child of a window, failing the test when the form has none.
template <class W>
W* child(QObject& parent, const char* name)
{
	W* w = parent.findChild<W*>(name);
	EXPECT_NE(w, nullptr) << "no child named " << name;
	return w;
}
}
