/*
 * Fills a macro graph with 96 semitone rows and switches its labels and MML text between signed
 * offsets and note names, the latter while the sequence type is Fixed. The MML of offsets is left
 * to the base class; note names are written and parsed here.
 */
#include "gui/instrument_editor/arpeggio_macro_editor.h"
#include <QRegularExpression>
#include "gui/common/note_name_manager.h"

namespace
{
constexpr int ROW_COUNT = 96;
constexpr int ZERO_ROW = 48;

QString offsetLabel(int row)
{
	return QString::asprintf("%+d", row - ZERO_ROW);
}

QString noteLabel(int row)
{
	return NoteNameManager::getManager().getNoteString(row, KeySignature::E);
}
}

ArpeggioMacroEditor::ArpeggioMacroEditor(QWidget* parent) : VisualizedInstrumentMacroEditor(parent)
{
	setMaximumDisplayedRowCount(15);
	setDefaultRow(ZERO_ROW);
	setLabelDiaplayMode(true);
	for (int i = 0; i < ROW_COUNT; ++i) AddRow(offsetLabel(i), false);
	autoFitLabelWidth();
	// With 15 rows displayed, 55 at the top shows rows 41 to 55, which centres the zero row 48.
	setUpperRow(55);
	setMMLDisplay0As(-ZERO_ROW);
	setSequenceType(SequenceType::Absolute);
}

ArpeggioMacroEditor::~ArpeggioMacroEditor() = default;

void ArpeggioMacroEditor::onNoteNamesUpdated()
{
	updateLabels();
	printMML();
}

void ArpeggioMacroEditor::updateLabels()
{
	const bool fixed = seqType_ == SequenceType::Fixed;
	for (int i = 0; i < ROW_COUNT && i < getRowCount(); ++i) setLabel(i, fixed ? noteLabel(i) : offsetLabel(i));
}

QString ArpeggioMacroEditor::convertSequenceDataUnitToMML(Column col)
{
	if (seqType_ == SequenceType::Fixed) return noteLabel(col.row);
	return VisualizedInstrumentMacroEditor::convertSequenceDataUnitToMML(col);
}

bool ArpeggioMacroEditor::interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column)
{
	if (seqType_ != SequenceType::Fixed) return VisualizedInstrumentMacroEditor::interpretDataInMML(text, cnt, column);
	for (int i = 0; i < 12; ++i) {
		QString name = NoteNameManager::getManager().getNoteName(i, KeySignature::E);
		while (name.length() < 2) name += "-";
		// One-letter names are padded above, so "C-4" matches and gives row 0 + 12 * 4 = 48. The
		// digit ends at 7, which keeps the highest row at 11 + 84 = 95.
		const QRegularExpression re("^" + QRegularExpression::escape(name) + "([0-7])");
		const QRegularExpressionMatch m = re.match(text);
		if (m.hasMatch()) {
			column.push_back({i + 12 * m.captured(1).toInt(), -1, QString()});
			++cnt;
			text.remove(0, m.capturedLength(0));
			return true;
		}
	}
	// Without a match, text, cnt and column stay untouched.
	return false;
}
