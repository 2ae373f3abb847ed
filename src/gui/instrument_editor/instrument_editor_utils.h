#pragma once

#include <set>
#include <QString>

class QComboBox;
class VisualizedInstrumentMacroEditor;

namespace inst_edit_utils
{
// The users line of a shared property: the instrument numbers in ascending order, repeats
// kept, as upper-case hexadecimal of at least two digits joined by ",".
QString generateUsersString(const std::multiset<int>& users);

// The arpeggio graph's sequence types: absolute, fixed and relative, each with its
// SequenceType as the item data.
void setUpArpeggioTypes(QComboBox* types);

// The pitch graph of every editor kind: one row per offset from -127 to +127 (row r is the
// offset r - 127), fifteen shown, opening around 0, and its types absolute and relative.
void setUpPitchGraph(VisualizedInstrumentMacroEditor* graph, QComboBox* types);
}
