/*
 * Goes through a decoded block cell by cell and returns the first reason against pasting it, a
 * missing block being tested before pattern numbers, or a null string once nothing has been found.
 */
#include "gui/order_list_editor/order_paste_check.h"

#include <QCoreApplication>
#include "module/track.h"

namespace order_paste_check
{
QString refusal(const std::optional<Vector2d<int>>& block)
{
	if (!block) return QCoreApplication::translate("OrderListPanel", "The clipboard holds no order cells.");
	constexpr int patterns = static_cast<int>(Track::PATTERN_COUNT);
	for (const auto& row : *block) {
		for (int n : row) {
			if (n < 0 || n >= patterns) {
				return QCoreApplication::translate("OrderListPanel",
												   "The clipboard names pattern %1, but a track has only patterns 0 to %2.")
					.arg(n)
					.arg(patterns - 1);
			}
		}
	}
	return QString();
}
}
