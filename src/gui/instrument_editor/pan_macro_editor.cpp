/*
 * Specialises the macro graph for panning, where a column's row holds a two-bit mask instead of a
 * position. Drawing tests the bits one by one, a click toggles one of them, and the text form has
 * one letter per mask. The bit constants and the order of MML_DISP must agree, as the mask is the
 * index: 1 is "r", 2 is "l" and 3, both bits, is "c".
 */
#include "gui/instrument_editor/pan_macro_editor.h"
#include <array>
#include <QPainter>
#include "configuration/color_palette.h"

namespace
{
// Text-line letter of each mask.
const std::array<QString, 4> MML_DISP = {"n", "r", "l", "c"};
constexpr int RIGHT_BIT = 1;
constexpr int LEFT_BIT = 2;
}

PanMacroEditor::PanMacroEditor(QWidget* parent) : VisualizedInstrumentMacroEditor(parent)
{
	setMaximumDisplayedRowCount(2);
	// The default is the mask 3, centre, not one of the two lanes.
	setDefaultRow(3);
	AddRow(tr("Right"), false);
	AddRow(tr("Left"), false);
	autoFitLabelWidth();
}

PanMacroEditor::~PanMacroEditor() = default;

void PanMacroEditor::drawField(QPainter& painter)
{
	painter.setPen(palette_->sequenceEditorLabelText);
	painter.drawText(1, rowBaseline(0), tr("Left"));
	painter.drawText(1, rowBaseline(1), tr("Right"));
	drawOddColumnStripes(painter, fieldHeight_);
	for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
		const int mask = cols_[static_cast<std::size_t>(c)].row;
		if (mask & LEFT_BIT) fillCell(painter, c, 0, palette_->sequenceEditorCell);
		if (mask & RIGHT_BIT) fillCell(painter, c, 1, palette_->sequenceEditorCell);
	}
}

int PanMacroEditor::detectRowNumberForMouseEvent(int col, int internalRow) const
{
	checkColumn(col);
	const int mask = cols_[static_cast<std::size_t>(col)].row;
	// Lane 0 is Left. Clicking it on a centred column gives 3 ^ 2 = 1, right only; clicking again
	// gives 3.
	return mask ^ (internalRow == 0 ? LEFT_BIT : RIGHT_BIT);
}

QString PanMacroEditor::convertSequenceDataUnitToMML(Column col)
{
	return (0 <= col.row && col.row < 4) ? MML_DISP[static_cast<std::size_t>(col.row)] : QString::number(col.row);
}

int PanMacroEditor::maxInMML() const
{
	return 3;
}

bool PanMacroEditor::interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column)
{
	if (text.isEmpty()) return false;
	for (int mask = 0; mask < 4; ++mask) {
		if (text.startsWith(MML_DISP[static_cast<std::size_t>(mask)])) {
			// On a match exactly one letter is consumed and one column added; on failure text, cnt
			// and column stay untouched.
			column.push_back({mask, -1, QString()});
			++cnt;
			text.remove(0, 1);
			return true;
		}
	}
	return false;
}
