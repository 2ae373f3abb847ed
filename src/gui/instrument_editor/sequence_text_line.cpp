/*
 * Turns a sequence graph's columns, loops and release point into one line of text and back.
 * Printing walks the columns once, keeping a stack of open loops. Parsing consumes the text from
 * its front: brackets and release symbols are handled in the parser, values and slopes by the
 * token readers the caller passes in. Both directions meet in a running column position, from
 * which loop ranges and the release column are taken.
 */
#include "gui/instrument_editor/sequence_text_line.h"
#include <limits>
#include <QRegularExpression>

namespace sequence_text_line
{
namespace
{
// The patterns are anchored at the start because a token is always taken from the front of the
// remaining text.
const QRegularExpression VALUE_RE("^(-?\\d+)");
const QRegularExpression SLOPE_RE("^(?<start>-?\\d+) *_ *(?<end>-?\\d+)( *_ *(?<diff>-?\\d+))?");
const QRegularExpression LOOP_CLOSE_RE("^\\](\\d*)");
const QRegularExpression SPACES_RE("^ +");

bool inRange(long long v, int max)
{
	return 0 <= v && v < max;
}
}

std::optional<int> toInt32(const QString& digits)
{
	bool ok = false;
	const int v = digits.toInt(&ok, 10);
	if (!ok) return std::nullopt;
	return v;
}

QString releaseSymbol(InstrumentSequenceRelease::ReleaseType type)
{
	switch (type) {
	case InstrumentSequenceRelease::FixedRelease: return "| ";
	case InstrumentSequenceRelease::AbsoluteRelease: return "/ ";
	case InstrumentSequenceRelease::RelativeRelease: return ": ";
	default: return "";
	}
}

// Relies on the loop list being ordered by begin with outer loops first. Values 5 6 7 with loop
// 0..2 once and loop 1..2 three times print as "[ 5 [ 6 7 ]3 ] ".
QString print(const std::vector<SequenceColumn>& cols, const std::vector<SequenceLoop>& loops,
			  const InstrumentSequenceRelease& release, const UnitPrinter& printUnit)
{
	QString text;
	std::vector<const SequenceLoop*> open;
	for (std::size_t n = 0; n < cols.size(); ++n) {
		const int col = static_cast<int>(n);
		if (release.getType() != InstrumentSequenceRelease::NoRelease && release.getBeginPos() == col)
			text += releaseSymbol(release.getType());
		for (const SequenceLoop& l : loops) {
			if (l.begin > col) break;
			if (l.begin == col) {
				open.push_back(&l);
				text += "[ ";
			}
		}
		text += printUnit(cols[n]) + " ";
		// Loops nest, so the top of the stack is the one to close first, and several may close
		// after the same column.
		while (!open.empty() && open.back()->end == col) {
			text += "]";
			if (open.back()->times > 1) text += QString::number(open.back()->times);
			text += " ";
			open.pop_back();
		}
	}
	return text;
}

bool readValue(QString& text, int& pos, std::vector<SequenceColumn>& cols, int offset, int max)
{
	const QRegularExpressionMatch m = VALUE_RE.match(text);
	if (!m.hasMatch()) return false;
	const std::optional<int> n = toInt32(m.captured(1));
	if (!n) return false;
	// Widened before subtracting, since a value near the 32-bit limit less the offset could
	// overflow an int.
	const long long v = static_cast<long long>(*n) - offset;
	if (!inRange(v, max)) return false;
	cols.push_back({static_cast<int>(v), -1, QString()});
	++pos;
	text.remove(0, m.capturedLength(0));
	return true;
}

// With offset 0, "1_6_2" yields 1, 3, 5 and then 6, and "5_2" yields 5, 4, 3, 2. Without a written
// step it moves by one towards the end.
bool readSlope(QString& text, int& pos, std::vector<SequenceColumn>& cols, int offset, int max)
{
	const QRegularExpressionMatch m =
		SLOPE_RE.match(text);
	if (!m.hasMatch()) return false;
	const std::optional<int> s = toInt32(m.captured("start"));
	const std::optional<int> e = toInt32(m.captured("end"));
	if (!s || !e) return false;
	const long long start = static_cast<long long>(*s) - offset;
	const long long end = static_cast<long long>(*e) - offset;
	if (!inRange(start, max) || !inRange(end, max) || start == end) return false;
	long long step = start < end ? 1 : -1;
	if (m.hasCaptured("diff") && !m.captured("diff").isEmpty()) {
		const std::optional<int> d = toInt32(m.captured("diff"));
		if (!d) return false;
		step = *d;
		// A zero or backward step would keep the loop below from reaching the end value.
		if ((start < end && step <= 0) || (start > end && step >= 0)) return false;
	}
	std::vector<SequenceColumn> run;
	for (long long v = start; start < end ? v < end : v > end; v += step) run.push_back({static_cast<int>(v), -1, QString()});
	// The end is appended separately, so it appears exactly once even when the step jumps over it.
	run.push_back({static_cast<int>(end), -1, QString()});
	cols.insert(cols.end(), run.begin(), run.end());
	pos += static_cast<int>(run.size());
	text.remove(0, m.capturedLength(0));
	return true;
}

std::optional<Parsed> parse(QString text, int permittedReleaseTypes, const TokenReader& readSlopeToken,
							const TokenReader& readValueToken)
{
	Parsed out;
	int pos = 0;
	struct Open
	{
		// An index rather than a pointer, because later brackets grow out.loops and may move its
		// elements.
		std::size_t index;
		int begin;
	};
	std::vector<Open> open;
	bool hasRelease = false;

	while (!text.isEmpty()) {
		if (text.startsWith('[')) {
			out.loops.push_back({pos, pos, 1});
			open.push_back({out.loops.size() - 1, pos});
			text.remove(0, 1);
			continue;
		}
		if (const QRegularExpressionMatch m = LOOP_CLOSE_RE.match(text); m.hasMatch()) {
			// Refuses a "]" without a "[" and a pair with no value between, such as "[]".
			if (open.empty() || pos == 0 || open.back().begin == pos) return std::nullopt;
			int times = 1;
			if (!m.captured(1).isEmpty()) {
				const std::optional<int> t = toInt32(m.captured(1));
				// A written count must be 2 or more; a single pass is written as a bare "]", as
				// print does.
				if (!t || *t < 2) return std::nullopt;
				times = *t;
			}
			SequenceLoop& l = out.loops[open.back().index];
			// pos counts the columns read so far, so "[1 2]" closes at pos 2 and ends on column 1.
			l.end = pos - 1;
			l.times = times;
			out.closedLoops.push_back(l);
			open.pop_back();
			text.remove(0, m.capturedLength(0));
			continue;
		}
		const struct
		{
			QChar symbol;
			int bit;
			InstrumentSequenceRelease::ReleaseType type;
		} releases[] = {{'|', FIXED_RELEASE_BIT, InstrumentSequenceRelease::FixedRelease},
						{'/', ABSOLUTE_RELEASE_BIT, InstrumentSequenceRelease::AbsoluteRelease},
						{':', RELATIVE_RELEASE_BIT, InstrumentSequenceRelease::RelativeRelease}};
		bool tookRelease = false;
		for (const auto& r : releases) {
			if ((permittedReleaseTypes & r.bit) && text.startsWith(r.symbol)) {
				if (hasRelease) return std::nullopt;
				hasRelease = true;
				out.release = InstrumentSequenceRelease(r.type, pos);
				text.remove(0, 1);
				tookRelease = true;
				break;
			}
		}
		if (tookRelease) continue;
		// Slopes are tried before values, or "1_5" would be taken as the value 1 with "_5" left
		// over.
		if (readSlopeToken(text, pos, out.cols)) continue;
		if (readValueToken(text, pos, out.cols)) continue;
		if (const QRegularExpressionMatch m = SPACES_RE.match(text); m.hasMatch()) {
			text.remove(0, m.capturedLength(0));
			continue;
		}
		return std::nullopt;
	}
	if (!open.empty() || out.cols.empty()) return std::nullopt;
	// Brackets around the very same values twice ("[[1]]") name one loop twice; the sequence
	// keeps one loop per range, so the line is ambiguous.
	for (std::size_t i = 0; i < out.loops.size(); ++i) {
		for (std::size_t j = i + 1; j < out.loops.size(); ++j) {
			if (out.loops[i].begin == out.loops[j].begin && out.loops[i].end == out.loops[j].end) return std::nullopt;
		}
	}
	// A symbol after the last value marks no column: "1 2 |" puts the release at 2 with just
	// columns 0 and 1.
	if (hasRelease && out.release.getBeginPos() >= static_cast<int>(out.cols.size())) return std::nullopt;
	return out;
}
}
