/*
 * Specialises the sequence graph for columns that hold one code combining tone, noise and noise
 * period. Painting decodes each code into two fixed lanes and a period cell, and a mouse press
 * goes the other way, deriving a new code from the lane or period row hit and the column's present
 * code. The text line uses its own tokens for the same codes, such as "t", "4n", "4tn" and "u".
 */
#include "gui/instrument_editor/tone_noise_macro_editor.h"
#include <QPainter>
#include <QRegularExpression>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/sequence_text_line.h"

namespace
{
constexpr int TONE = 0;
constexpr int NOISE_FIRST = 1;
constexpr int BOTH_FIRST = 33;
constexpr int NEITHER = 65;

bool toneOn(int code)
{
	return code == TONE || (BOTH_FIRST <= code && code < NEITHER);
}

bool noiseOn(int code)
{
	return NOISE_FIRST <= code && code < NEITHER;
}
}

ToneNoiseMacroEditor::ToneNoiseMacroEditor(QWidget* parent) : VisualizedInstrumentMacroEditor(parent)
{
	setMaximumDisplayedRowCount(16);
	setDefaultRow(TONE);
	AddRow(tr("Tone"), false);
	AddRow(tr("Noise"), false);
	// The two lane labels come first, so the label of period p has index p + 2; drawing and hit
	// testing both count on that shift.
	for (int p = 0; p < 32; ++p) AddRow(QString::number(p), false);
	autoFitLabelWidth();
}

ToneNoiseMacroEditor::~ToneNoiseMacroEditor() = default;

void ToneNoiseMacroEditor::drawField(QPainter& painter)
{
	const int v = visibleRowCount();
	// Without two visible rows there is no place for the lanes, and their row numbers would be
	// negative.
	if (v < 2) return;
	const int toneRow = v - 1;
	const int noiseRow = v - 2;
	const int width = panelWidth();
	painter.fillRect(0, rowTop(toneRow), width, rowHeight(toneRow), palette_->toneNoiseToneBackground);
	painter.fillRect(0, rowTop(noiseRow), width, rowHeight(noiseRow), palette_->toneNoiseNoiseBackground);

	painter.setPen(palette_->sequenceEditorLabelText);
	if (v > 2) {
		// The lanes take the visible rows v - 1 and v - 2, so the period labels end at v - 3.
		const std::vector<int> candidates = isLabelOmitted_ ? std::vector<int>{0, v / 2, v - 3} : everyLabelRow(v - 3);
		// Clear of the Noise lane's label, which is always drawn.
		for (int visRow : labelledRows(candidates, rowBaseline(noiseRow) - fontAscent_)) {
			const int row = upperRow_ - visRow;
			if (0 <= row && row < static_cast<int>(labels_.size()))
				painter.drawText(1, rowBaseline(visRow), labels_[static_cast<std::size_t>(row)]);
		}
	}
	painter.setPen(palette_->toneNoiseNoiseText);
	painter.drawText(1, rowBaseline(noiseRow), labels_[1]);
	painter.setPen(palette_->toneNoiseToneText);
	painter.drawText(1, rowBaseline(toneRow), labels_[0]);

	drawOddColumnStripes(painter, rowTop(noiseRow));

	for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
		const int code = cols_[static_cast<std::size_t>(c)].row;
		if (toneOn(code)) fillCell(painter, c, toneRow, palette_->toneNoiseToneCell);
		if (noiseOn(code)) {
			fillCell(painter, c, noiseRow, palette_->toneNoiseNoiseCell);
			// Codes 5 and 37 both give period 4, as the two noise ranges lie 32 apart.
			const int p = (code - 1) % 32;
			// Skips periods scrolled out of view or hidden behind the lanes. With upperRow_ 15 and
			// 16 visible rows, periods 0 to 13 show, and period 4 is drawn on visible row 9.
			if (upperRow_ - v < p && p + 2 <= upperRow_) fillCell(painter, c, upperRow_ - (p + 2), palette_->sequenceEditorCell);
		}
	}
}

int ToneNoiseMacroEditor::detectRowNumberForMouseEvent(int col, int internalRow) const
{
	checkColumn(col);
	const int c = cols_[static_cast<std::size_t>(col)].row;
	// The lanes stay at the bottom whatever the scroll position.
	const int v = visibleRowCount();
	// Toggles the tone and keeps the noise: code 5 becomes 37 and 37 becomes 5, both with period
	// 4.
	if (internalRow == v - 1) {
		if (c == TONE) return NEITHER;
		if (c == NEITHER) return TONE;
		if (c < BOTH_FIRST) return c + 32;
		return c - 32;
	}
	// Toggles the noise and keeps the tone. Switching noise off drops its period, so switching it
	// on again starts at period 0.
	if (internalRow == v - 2) {
		if (c == TONE) return BOTH_FIRST;
		if (c == NEITHER) return NOISE_FIRST;
		if (c < BOTH_FIRST) return NEITHER;
		return TONE;
	}
	// Inverse of the drawing: with upperRow_ 15, visible row 9 is period 4. A column with noise
	// alone stays so, while the others take tone and noise together.
	const int p = upperRow_ - internalRow - 2;
	if (NOISE_FIRST <= c && c < BOTH_FIRST) return p + NOISE_FIRST;
	return p + BOTH_FIRST;
}

QString ToneNoiseMacroEditor::convertSequenceDataUnitToMML(Column col)
{
	const int code = col.row;
	if (code == TONE) return "t";
	if (code == NEITHER) return "u";
	const int p = (code - 1) % 32;
	return code < BOTH_FIRST ? QString("%1n").arg(p) : QString("%1tn").arg(p);
}

int ToneNoiseMacroEditor::maxInMML() const
{
	// One past the highest code, 65, as the bound is exclusive.
	return 66;
}

bool ToneNoiseMacroEditor::interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column)
{
	static const QRegularExpression BOTH_RE("^(\\d+)(nt|tn)");
	static const QRegularExpression NOISE_RE("^(\\d+)n");
	static const QRegularExpression TONE_RE("^(\\d+)?t");
	auto period = [](const QString& digits) -> int {
		// Yields -1 for a period above 31 or one too large for 32 bits, and the token is then
		// refused.
		const std::optional<int> p = sequence_text_line::toInt32(digits);
		return (p && 0 <= *p && *p < 32) ? *p : -1;
	};
	// Must come before the noise pattern, which would match the "4n" of "4nt" and leave the "t"
	// behind as a column of its own.
	if (const QRegularExpressionMatch m = BOTH_RE.match(text); m.hasMatch()) {
		const int p = period(m.captured(1));
		if (p < 0) return false;
		column.push_back({p + BOTH_FIRST, -1, QString()});
		text.remove(0, m.capturedLength(0));
	}
	else if (const QRegularExpressionMatch n = NOISE_RE.match(text); n.hasMatch()) {
		const int p = period(n.captured(1));
		if (p < 0) return false;
		column.push_back({p + NOISE_FIRST, -1, QString()});
		text.remove(0, n.capturedLength(0));
	}
	else if (const QRegularExpressionMatch t = TONE_RE.match(text); t.hasMatch()) {
		column.push_back({TONE, -1, QString()});
		text.remove(0, t.capturedLength(0));
	}
	else if (text.startsWith('u')) {
		column.push_back({NEITHER, -1, QString()});
		text.remove(0, 1);
	}
	else {
		return false;
	}
	++cnt;
	return true;
}
