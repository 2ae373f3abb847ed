#pragma once

#include "gui/instrument_editor/visualized_instrument_macro_editor.h"

// The pan graph: a column's value is a mask (1 right, 2 left, 3 centre, 0 none) drawn in two
// lanes, Left on top and Right below; a click flips the side under the pointer.
class PanMacroEditor : public VisualizedInstrumentMacroEditor
{
	Q_OBJECT

public:
	explicit PanMacroEditor(QWidget* parent = nullptr);
	~PanMacroEditor() override;

protected:
	void drawField(QPainter& painter) override;
	int detectRowNumberForMouseEvent(int col, int internalRow) const override;
	QString convertSequenceDataUnitToMML(Column col) override;
	int maxInMML() const override;
	bool interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column) override;
};
