/*
 * Helpers shared by the instrument editors: they format the list of a property's users and fill
 * the sequence type boxes and the pitch graph.
 */
#include "gui/instrument_editor/instrument_editor_utils.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/sequence_type.h"

namespace inst_edit_utils
{
QString generateUsersString(const std::multiset<int>& users)
{
	QStringList list;
	// The multiset iterates in ascending order with repeats, so {10, 3, 10} becomes "03,0A,0A".
	for (int n : users) list.append(QString("%1").arg(n, 2, 16, QChar('0')));
	return list.join(",").toUpper();
}

void setUpArpeggioTypes(QComboBox* types)
{
	types->addItem(QCoreApplication::translate("InstrumentEditor", "Absolute"), static_cast<int>(SequenceType::Absolute));
	types->addItem(QCoreApplication::translate("InstrumentEditor", "Fixed"), static_cast<int>(SequenceType::Fixed));
	types->addItem(QCoreApplication::translate("InstrumentEditor", "Relative"), static_cast<int>(SequenceType::Relative));
}

void setUpPitchGraph(VisualizedInstrumentMacroEditor* graph, QComboBox* types)
{
	graph->setMaximumDisplayedRowCount(15);
	// Row 127 is offset 0, as 127 - 127 = 0. The upper row 134 set below is offset +7, so fifteen
	// rows reach down to row 120, offset -7, with 0 in the middle.
	graph->setDefaultRow(127);
	graph->setLabelDiaplayMode(true);
	for (int v = -127; v <= 127; ++v) graph->AddRow(QString::asprintf("%+d", v), false);
	graph->autoFitLabelWidth();
	graph->setUpperRow(134);
	graph->setMMLDisplay0As(-127);
	// Relative is item 1 here but item 2 in the arpeggio box, so read the type from the item data,
	// not from the index.
	types->addItem(QCoreApplication::translate("InstrumentEditor", "Absolute"), static_cast<int>(SequenceType::Absolute));
	types->addItem(QCoreApplication::translate("InstrumentEditor", "Relative"), static_cast<int>(SequenceType::Relative));
}
}
