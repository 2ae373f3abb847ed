#pragma once

#include "module/track_attribute.h"

// What one track plays at one order row.
struct OrderInfo
{
	TrackAttribute trackAttribute;
	int order;
	int pattern;
};

inline bool operator==(const OrderInfo& a, const OrderInfo& b) noexcept
{
	return a.trackAttribute == b.trackAttribute && a.order == b.order && a.pattern == b.pattern;
}

inline bool operator!=(const OrderInfo& a, const OrderInfo& b) noexcept
{
	return !(a == b);
}
