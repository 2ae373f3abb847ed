#pragma once

#include "gui/order_list_editor/order_position.h"

// Which entries of the order list's context menu are enabled for the place it was opened on.
struct OrderListMenuState
{
	bool insert = true;
	bool remove = true;
	bool duplicate = true;
	bool clonePatterns = true;
	bool cloneOrder = true;
	bool moveUp = true;
	bool moveDown = true;
	bool copy = true;
	bool paste = true;
};

// What the rules look at. The selection corners are visible indices and orders as the panel
// keeps them (-1 when there is none).
struct OrderListMenuInput
{
	OrderPosition pos;
	int orderCount;
	bool canAddOrder;
	bool clipboardHoldsOrders;
	OrderPosition selectionLeftAbove;
	OrderPosition selectionRightBelow;
};

OrderListMenuState orderListMenuState(const OrderListMenuInput& in);
