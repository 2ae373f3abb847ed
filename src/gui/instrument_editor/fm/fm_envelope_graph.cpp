/*
 * Turns FM operator register values into canvas geometry, without painting anything. envelope()
 * works in levels, 0 for silence up to 127, and converts them to canvas y at the end of each step,
 * so the SSG-EG squeeze sits in one factor. It places attack, decay and sustain first, then hangs
 * the release on wherever the sustain ended. ssgEgShape() is independent of it and builds the line
 * pattern for the band underneath.
 */
#include "gui/instrument_editor/fm/fm_envelope_graph.h"

namespace fm_envelope_graph
{
Shape envelope(const Values& v)
{
	Shape s;
	// With SSG-EG on, level 0 lands on y 92 instead of 127; times are not scaled.
	const double g = v.ssgEg ? 92.0 / 127.0 : 1.0;
	s.baseline = 127.0 * g;
	auto y = [g](double level) { return (127.0 - level) * g; };
	auto at = [&](double t, double level) { return QPointF(t, y(level)); };

	s.p0 = at(0, 0);
	// No attack or no audible level: the points collapse onto the start, a flat envelope.
	if (v.ar == 0 || v.tl > 126) {
		s.p1 = s.p2 = s.p3 = s.releaseEnd = s.p0;
		return s;
	}
	const double e = 127.0 - v.tl;
	const double sus = (1.0 - v.sl / 15.0) * e;
	const double a = v.ar == 31 ? 0.0 : e * ((31.0 - v.ar) * 50.0 / 30.0) / 127.0;
	const double d = a + (e - sus) * ((31.0 - v.dr) * 150.0 / 30.0) / 127.0;
	// Half the level is lost over this time: sr 1 at level 127 takes 31.75 * 400 / 127 = 100
	// units.
	auto stretch = [&](double level) { return (level / 4.0) * ((31.0 - v.sr) * 400.0 / 30.0) / 127.0; };

	QPointF p2;
	QPointF p3;
	if (v.dr == 0) {
		if (v.sl > 0) {
			// Without decay the sustain level is not reached, so the peak is held for 100 units.
			p2 = p3 = at(a + 100, e);
		}
		else {
			p2 = at(a, e);
			if (v.sr == 0) p3 = at(a + 100, e);
			else if (v.sr == 31) p3 = at(a, e / 2);
			else p3 = at(a + stretch(e), e / 2);
		}
	}
	else if (v.dr == 31) {
		if (v.sl == 15) {
			p2 = p3 = at(a, 0);
		}
		else {
			p2 = at(a, sus);
			if (v.sr == 0) p3 = at(a + 100, sus);
			else if (v.sr == 31) p3 = at(a, sus / 2);
			else p3 = at(a + stretch(sus), sus / 2);
		}
	}
	else {
		p2 = at(d, sus);
		if (v.sr == 0) p3 = v.sl == 15 ? at(d, sus) : at(d + 100, sus);
		else if (v.sr == 31) p3 = at(d, sus / 2);
		else p3 = at(d + stretch(sus), sus / 2);
	}
	s.p1 = at(a, e);
	s.p2 = p2;
	s.p3 = p3;

	const double c = p3.x();
	// Undoes the scaling of y(): with SSG-EG on, y 46 gives level 63.5 again.
	const double h = 127.0 - p3.y() / g;
	if (v.rr == 0) s.releaseEnd = at(200, h);
	else if (v.rr == 31) s.releaseEnd = at(c, 0);
	else s.releaseEnd = at(c + h * ((15.0 - v.rr) * 50.0 / 14.0) / 127.0, 0);
	return s;
}

std::vector<QLineF> ssgEgShape(int type)
{
	constexpr double HI = 95;
	constexpr double LO = 127;
	std::vector<QLineF> l;
	switch (type) {
	case 0:
		for (int k = 0; k <= 4; ++k) {
			l.emplace_back(40 * k, LO, 40 * k, HI);
			l.emplace_back(40 * k, HI, 40 * k + 40, LO);
		}
		break;
	case 1:
		l = {{0, LO, 0, HI}, {0, HI, 40, LO}, {40, LO, 200, LO}};
		break;
	case 2:
		l = {{0, LO, 0, HI}, {0, HI, 40, LO}};
		for (int j = 0; j <= 1; ++j) {
			l.emplace_back(40 + 80 * j, LO, 80 + 80 * j, HI);
			l.emplace_back(80 + 80 * j, HI, 120 + 80 * j, LO);
		}
		break;
	case 3:
		l = {{0, LO, 0, HI}, {0, HI, 40, LO}, {40, LO, 40, HI}, {40, HI, 200, HI}};
		break;
	case 4:
		for (int k = 0; k <= 4; ++k) {
			l.emplace_back(40 * k, LO, 40 * k + 40, HI);
			l.emplace_back(40 * k + 40, HI, 40 * k + 40, LO);
		}
		break;
	case 5:
		l = {{0, LO, 40, HI}, {40, HI, 200, HI}};
		break;
	case 6:
		for (int j = 0; j <= 1; ++j) {
			l.emplace_back(80 * j, LO, 80 * j + 40, HI);
			l.emplace_back(80 * j + 40, HI, 80 * j + 80, LO);
		}
		l.emplace_back(160, LO, 200, HI);
		break;
	case 7:
		l = {{0, LO, 40, HI}, {40, HI, 40, LO}, {40, LO, 200, LO}};
		break;
	default:
		break;
	}
	return l;
}
}
