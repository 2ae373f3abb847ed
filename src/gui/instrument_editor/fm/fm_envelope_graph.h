#pragma once

#include <vector>
#include <QLineF>
#include <QPointF>

// The drawing of one FM operator's envelope on a canvas 200 wide (time) and 127 high (y 0 at
// the top): attack, decay and sustain as P0..P3, then the release; with SSG-EG on the envelope
// keeps to the upper 92 units and the SSG-EG shape takes the band 95..127 below.
namespace fm_envelope_graph
{
struct Values
{
	int ar = 0;
	int dr = 0;
	int sr = 0;
	int rr = 0;
	int sl = 0;
	int tl = 0;
	bool ssgEg = false;
	int ssgEgType = 0;
};

struct Shape
{
	// Canvas points: P0 (start), P1 (end of attack), P2 (end of decay), P3 (end of sustain), and
	// the end of the release.
	QPointF p0;
	QPointF p1;
	QPointF p2;
	QPointF p3;
	QPointF releaseEnd;
	double baseline = 127.0;
};

Shape envelope(const Values& v);

// The SSG-EG shape of a type 0..7 as lines between y 95 (high) and 127 (low).
std::vector<QLineF> ssgEgShape(int type);
}
