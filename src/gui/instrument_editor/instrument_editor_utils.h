#pragma once

#include <set>
#include <QString>

namespace inst_edit_utils
{
// The users line of a shared property: the instrument numbers in ascending order, repeats
// kept, as upper-case hexadecimal of at least two digits joined by ",".
QString generateUsersString(const std::multiset<int>& users);
}
