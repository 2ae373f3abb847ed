#pragma once

// A place in the order list: an index into the list's visible tracks (not a track number) and
// an order. -1 in a field means no place; in a hover, order -2 is the header row and track -2
// the row-number column.
struct OrderPosition
{
	int track;
	int order;
};

inline bool operator==(const OrderPosition& a, const OrderPosition& b) noexcept
{
	return a.track == b.track && a.order == b.order;
}

inline bool operator!=(const OrderPosition& a, const OrderPosition& b) noexcept
{
	return !(a == b);
}
