#pragma once

#include "gui/instrument_editor/visualized_instrument_macro_editor.h"

// The arpeggio graph: 96 rows, semitone offsets -48..+47 (row 48 is 0), or the notes C0..B7
// while the sequence type is Fixed.
class ArpeggioMacroEditor : public VisualizedInstrumentMacroEditor
{
	Q_OBJECT

public:
	explicit ArpeggioMacroEditor(QWidget* parent = nullptr);
	~ArpeggioMacroEditor() override;

public slots:
	// Note naming may have changed with the configuration.
	void onNoteNamesUpdated();

protected:
	void updateLabels() override;
	QString convertSequenceDataUnitToMML(Column col) override;
	bool interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column) override;
};
