/*
 * Every menu entry starts enabled and each test only switches entries off, so the tests can run in
 * any order.
 */
#include "gui/order_list_editor/order_list_menu_rules.h"

OrderListMenuState orderListMenuState(const OrderListMenuInput& in)
{
	OrderListMenuState s;
	const bool invalid = in.pos.track < 0 || in.pos.order < 0;
	if (invalid) {
		s.remove = s.moveUp = s.moveDown = s.copy = s.paste = false;
	}
	// The moves, copy and paste add no order, but a full song keeps them off all the same.
	if (!in.canAddOrder) {
		s.insert = s.duplicate = s.cloneOrder = s.moveUp = s.moveDown = s.copy = s.paste = false;
	}
	if (!in.clipboardHoldsOrders) s.paste = false;
	if (in.orderCount == 1) s.remove = false;
	const auto& la = in.selectionLeftAbove;
	const auto& rb = in.selectionRightBelow;
	// Without a selection rb.order is -1, which fails here at once and turns copy off.
	const bool inSelection = rb.order >= 0 && la.track <= in.pos.track && in.pos.track <= rb.track
							 && la.order <= in.pos.order && in.pos.order <= rb.order;
	if (!inSelection) {
		s.copy = false;
		// Cloning takes the selection or, without one, the cell at pos, so a valid place keeps it
		// on.
		if (invalid) s.clonePatterns = false;
	}
	if (in.pos.order == 0) s.moveUp = false;
	if (in.pos.order == in.orderCount - 1) s.moveDown = false;
	return s;
}
