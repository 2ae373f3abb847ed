#pragma once

#include <QString>

// One unit of a sequence as the graph shows it: the row it stands on (its value), a datum the
// owner attaches (-1 none) and a text drawn in its cell.
struct SequenceColumn
{
	int row = 0;
	int subdata = -1;
	QString text;
};

inline bool operator==(const SequenceColumn& a, const SequenceColumn& b)
{
	return a.row == b.row && a.subdata == b.subdata && a.text == b.text;
}

// A loop over columns begin..end (both included); times 1 is endless, 2 or more a count.
struct SequenceLoop
{
	int begin = 0;
	int end = 0;
	int times = 1;
};

inline bool operator==(const SequenceLoop& a, const SequenceLoop& b)
{
	return a.begin == b.begin && a.end == b.end && a.times == b.times;
}
