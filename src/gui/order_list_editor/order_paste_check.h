#pragma once

#include <string_view>
#include <QString>

namespace order_paste_check
{
// Why the order list cannot paste a clipboard text, in the program's words: no order block on
// the clipboard, or a pattern number that no track has. Empty when the text can be pasted.
QString refusal(std::string_view clipboardText);
}
