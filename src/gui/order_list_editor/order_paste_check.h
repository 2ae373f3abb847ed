#pragma once

#include <optional>
#include <QString>
#include "command/vector_2d.h"

namespace order_paste_check
{
// Why the order list cannot paste the block decoded from the clipboard, in the program's words:
// no order block on the clipboard (nothing decoded), or a pattern number that no track has.
// Empty when the block can be pasted.
QString refusal(const std::optional<Vector2d<int>>& block);
}
