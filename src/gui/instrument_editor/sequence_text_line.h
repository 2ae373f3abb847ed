#pragma once

#include <functional>
#include <optional>
#include <vector>
#include <QString>
#include "gui/instrument_editor/sequence_graph_types.h"
#include "instrument/instrument_sequence_release.h"

// The one-line text form of a sequence: values separated by spaces, loops in brackets with an
// optional count after "]", and the release point marked by "|" (Fixed), "/" (Absolute) or ":"
// (Relative) before its first value. Slopes "a_b" and "a_b_step" stand for runs of values.
namespace sequence_text_line
{
// Bits of the release symbols a graph accepts.
constexpr int FIXED_RELEASE_BIT = 1;
constexpr int ABSOLUTE_RELEASE_BIT = 2;
constexpr int RELATIVE_RELEASE_BIT = 4;

// Reads one token at the start of text; on success appends its columns, adds their count to
// pos, removes the token from text and answers true; on failure changes nothing.
using TokenReader = std::function<bool(QString& text, int& pos, std::vector<SequenceColumn>& cols)>;
using UnitPrinter = std::function<QString(const SequenceColumn& col)>;

// A decimal integer of 32 bits; nullopt when the digits do not fit (the text is then refused).
std::optional<int> toInt32(const QString& digits);

// The symbol printed before the release column of a release type ("| ", "/ ", ": ", "").
QString releaseSymbol(InstrumentSequenceRelease::ReleaseType type);

QString print(const std::vector<SequenceColumn>& cols, const std::vector<SequenceLoop>& loops,
			  const InstrumentSequenceRelease& release, const UnitPrinter& printUnit);

// The base value token: an optional minus and digits, less the display offset, within 0..max-1.
bool readValue(QString& text, int& pos, std::vector<SequenceColumn>& cols, int offset, int max);
// The slope token; refused (false) unless both ends are values within range and differ and the
// step points from start to end.
bool readSlope(QString& text, int& pos, std::vector<SequenceColumn>& cols, int offset, int max);

struct Parsed
{
	std::vector<SequenceColumn> cols;
	// In the order of their "[" (the graph's list order) and of their "]" (report order).
	std::vector<SequenceLoop> loops;
	std::vector<SequenceLoop> closedLoops;
	InstrumentSequenceRelease release;
};

// The sequence a typed line stands for, or nullopt when the line is malformed.
std::optional<Parsed> parse(QString text, int permittedReleaseTypes, const TokenReader& readSlopeToken,
							const TokenReader& readValueToken);
}
