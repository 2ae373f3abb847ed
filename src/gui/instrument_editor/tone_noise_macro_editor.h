#pragma once

#include "gui/instrument_editor/visualized_instrument_macro_editor.h"

// The SSG tone/noise graph. A column's value is a mixer code: 0 tone, 1..32 noise of period
// code - 1, 33..64 tone and noise of period code - 33, 65 neither. The two lowest visible rows are
// always the Tone and Noise lanes; the rows above them are the noise periods.
class ToneNoiseMacroEditor : public VisualizedInstrumentMacroEditor
{
	Q_OBJECT

public:
	explicit ToneNoiseMacroEditor(QWidget* parent = nullptr);
	~ToneNoiseMacroEditor() override;

protected:
	void drawField(QPainter& painter) override;
	int detectRowNumberForMouseEvent(int col, int internalRow) const override;
	QString convertSequenceDataUnitToMML(Column col) override;
	int maxInMML() const override;
	bool interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column) override;
};
