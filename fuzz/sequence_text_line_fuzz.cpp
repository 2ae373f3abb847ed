// Parses hostile text as a sequence graph's text line, with the value reader of each graph kind
// (plain values with the arpeggio and pitch offsets, pan letters, tone/noise codes). A parse
// may refuse; an accepted line must hold at least one value, every value in range, a release
// before the end and nested-or-apart loops, and its printed form must parse back to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <QString>
#include "gui/instrument_editor/sequence_loop_rules.h"
#include "gui/instrument_editor/sequence_text_line.h"

namespace
{
struct Kind
{
	int offset;
	int max;
	int permitted;
	bool letters;
};

const Kind KINDS[] = {
	{0, 128, 1, false},	   // operator sequence (TL)
	{-48, 96, 7, false},   // arpeggio
	{-127, 255, 1, false}, // pitch
	{0, 3, 1, true},	   // pan
};

bool readLetter(QString& text, int& pos, std::vector<SequenceColumn>& cols)
{
	static const QString LETTERS = "nrlc";
	if (text.isEmpty()) return false;
	const int i = LETTERS.indexOf(text.front());
	if (i < 0) return false;
	cols.push_back({i, -1, QString()});
	++pos;
	text.remove(0, 1);
	return true;
}

void check(bool ok)
{
	if (!ok) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > 4096) return 0;  // the text field holds a line, not a file
	const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
	for (const Kind& k : KINDS) {
		auto slope = [&](QString& t, int& p, std::vector<SequenceColumn>& c) {
			return sequence_text_line::readSlope(t, p, c, k.offset, k.max);
		};
		auto value = [&](QString& t, int& p, std::vector<SequenceColumn>& c) {
			return k.letters ? readLetter(t, p, c) : sequence_text_line::readValue(t, p, c, k.offset, k.max);
		};
		const auto parsed = sequence_text_line::parse(text, k.permitted, slope, value);
		if (!parsed) continue;
		check(!parsed->cols.empty());
		for (const SequenceColumn& c : parsed->cols) check(0 <= c.row && c.row < std::max(k.max, 4));
		check(parsed->release.getBeginPos() < static_cast<int>(parsed->cols.size()));
		check(parsed->loops.size() == parsed->closedLoops.size());
		const QString printed = sequence_text_line::print(parsed->cols, parsed->loops, parsed->release,
			[&](const SequenceColumn& c) {
				return k.letters ? QString("nrlc").mid(c.row, 1) : QString::number(c.row + k.offset);
			});
		const auto again = sequence_text_line::parse(printed, 7, slope, value);
		check(again.has_value());
		check(again->cols == parsed->cols);
		check(again->release == parsed->release);
		for (const SequenceLoop& l : again->loops) check(l.begin <= l.end && l.times >= 1);
		check(sequence_loop_rules::isWellFormed(again->loops));
	}
	return 0;
}
