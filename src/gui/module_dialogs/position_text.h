#pragma once

#include <QString>

// Positions in the bookmark and key-signature lists: two upper-case hex
// digits or three decimal digits per number, as the row numbers are shown.
struct PositionFormat
{
	int base = 16;
	int digits = 2;

	static PositionFormat fromHex(bool showHex) { return showHex ? PositionFormat{16, 2} : PositionFormat{10, 3}; }
	QString number(int v) const { return QString("%1").arg(v, digits, base, QChar('0')).toUpper(); }
	QString pair(int order, int step) const { return number(order) + "," + number(step); }
};
