/*
 * Checks which order list menu entries are enabled for a place, with one table row per situation.
 * A Case pairs an input (cell, number of orders, two flags, selection corners) with nine expected
 * switches. The single parameterized body passes the input to orderListMenuState and compares the
 * result with the expectation as text. A row's name also serves as the test name and as its
 * printed form.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include "gui/order_list_editor/order_list_menu_rules.h"

namespace
{
struct Case
{
	// Becomes the gtest parameter name, so it must be unique and hold just letters, digits and
	// underscores.
	std::string name;
	OrderListMenuInput in;
	OrderListMenuState expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
	*os << c.name;
}

OrderListMenuState all(bool on)
{
	// The nine values fill the state by position, so a reordered member changes the meaning of
	// this line and of the table rows.
	return {on, on, on, on, on, on, on, on, on};
}

const OrderPosition NONE{-1, -1};

class OrderListMenuRulesTest : public ::testing::TestWithParam<Case>
{
};

std::string describe(const OrderListMenuState& s)
{
	std::string d;
	// Renders a switch as its name plus a sign. The full song gives "insert- remove+ duplicate-
	// clonePatterns+ ...", so a failure shows which entry differs.
	auto add = [&](const char* n, bool v) { d += std::string(n) + (v ? "+ " : "- "); };
	add("insert", s.insert);
	add("remove", s.remove);
	add("duplicate", s.duplicate);
	add("clonePatterns", s.clonePatterns);
	add("cloneOrder", s.cloneOrder);
	add("up", s.moveUp);
	add("down", s.moveDown);
	add("copy", s.copy);
	add("paste", s.paste);
	return d;
}
}

TEST_P(OrderListMenuRulesTest, EnablesWhatThePlaceAllows)
{
	const Case& c = GetParam();
	EXPECT_EQ(describe(orderListMenuState(c.in)), describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
	Places, OrderListMenuRulesTest,
	::testing::Values(
		Case{"a_middle_cell_inside_the_selection", {{1, 3}, 8, true, true, {0, 2}, {2, 4}}, all(true)},
		Case{"a_cell_outside_the_selection_cannot_copy",
			 {{5, 3}, 8, true, true, {0, 2}, {2, 4}},
			 {true, true, true, true, true, true, true, false, true}},
		Case{"no_order_text_on_the_clipboard",
			 {{1, 3}, 8, true, false, {1, 3}, {1, 3}},
			 {true, true, true, true, true, true, true, true, false}},
		Case{"the_header_row",
			 {{2, -2}, 8, true, true, NONE, NONE},
			 {true, false, true, false, true, false, false, false, false}},
		Case{"the_row_number_column",
			 {{-2, 4}, 8, true, true, NONE, NONE},
			 {true, false, true, false, true, false, false, false, false}},
		Case{"a_full_song",
			 {{1, 3}, 256, false, true, {1, 3}, {1, 3}},
			 {false, true, false, true, false, false, false, false, false}},
		Case{"the_only_order",
			 {{0, 0}, 1, true, true, NONE, NONE},
			 {true, false, true, true, true, false, false, false, true}},
		Case{"the_first_order_cannot_move_up",
			 {{0, 0}, 8, true, true, NONE, NONE},
			 {true, true, true, true, true, false, true, false, true}},
		Case{"the_last_order_cannot_move_down",
			 {{0, 7}, 8, true, true, NONE, NONE},
			 {true, true, true, true, true, true, false, false, true}},
		Case{"a_selection_with_a_negative_corner_contains_nothing",
			 {{1, 3}, 8, true, true, {0, 2}, {2, -1}},
			 {true, true, true, true, true, true, true, false, true}}),
	[](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
