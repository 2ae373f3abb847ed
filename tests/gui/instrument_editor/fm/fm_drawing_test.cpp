// The operator envelope drawing and the algorithm diagram as plain geometry.
#include <gtest/gtest.h>
#include "gui/instrument_editor/fm/fm_algorithm_diagram.h"
#include "gui/instrument_editor/fm/fm_envelope_graph.h"

namespace feg = fm_envelope_graph;

TEST(FmEnvelopeGraph, SilentEnvelopesStayOnTheBaseline)
{
	for (feg::Values v : {feg::Values{0, 10, 5, 7, 3, 0}, feg::Values{31, 10, 5, 7, 3, 127}}) {
		const feg::Shape s = feg::envelope(v);
		for (QPointF p : {s.p1, s.p2, s.p3, s.releaseEnd}) EXPECT_EQ(p, QPointF(0, 127));
	}
}

TEST(FmEnvelopeGraph, RatesShapeTheSegments)
{
	// AR 31: the peak at x 0; RR 31: the release drops straight down; RR 0 holds to the edge.
	feg::Shape s = feg::envelope({31, 31, 0, 31, 5, 0});
	EXPECT_EQ(s.p1, QPointF(0, 0));
	EXPECT_EQ(s.releaseEnd.x(), s.p3.x());
	EXPECT_EQ(s.releaseEnd.y(), 127);
	s = feg::envelope({31, 31, 0, 0, 5, 0});
	EXPECT_EQ(s.releaseEnd, QPointF(200, s.p3.y()));
	// DR 0 with SL above 0 holds the peak 100 units after the attack.
	s = feg::envelope({20, 0, 10, 7, 4, 20});
	EXPECT_DOUBLE_EQ(s.p2.x(), s.p1.x() + 100);
	EXPECT_DOUBLE_EQ(s.p2.y(), s.p1.y());
	// DR 0 with SL 0 goes on to the sustain part from the peak.
	s = feg::envelope({20, 0, 10, 7, 0, 20});
	EXPECT_EQ(s.p2, s.p1);
	EXPECT_GT(s.p3.x(), s.p2.x());
}

TEST(FmEnvelopeGraph, SsgEgCompressesTheEnvelopeAndHasAShapePerType)
{
	const feg::Shape plain = feg::envelope({31, 10, 5, 7, 3, 0});
	feg::Values v{31, 10, 5, 7, 3, 0};
	v.ssgEg = true;
	const feg::Shape ssg = feg::envelope(v);
	EXPECT_DOUBLE_EQ(ssg.baseline, 92);
	EXPECT_DOUBLE_EQ(ssg.p2.y(), plain.p2.y() * 92 / 127);
	const std::size_t lines[] = {10, 3, 6, 4, 10, 2, 5, 3};
	for (int t = 0; t < 8; ++t) {
		const std::vector<QLineF> shape = feg::ssgEgShape(t);
		EXPECT_EQ(shape.size(), lines[t]) << t;
		for (const QLineF& l : shape) {
			EXPECT_GE(std::min(l.y1(), l.y2()), 95);
			EXPECT_LE(std::max(l.y1(), l.y2()), 127);
		}
	}
	EXPECT_TRUE(feg::ssgEgShape(8).empty());
}

TEST(FmAlgorithmDiagram, EveryAlgorithmHasFourBoxesAndItsLines)
{
	const std::size_t lines[] = {4, 7, 7, 7, 7, 8, 7, 9};
	for (int al = 0; al < 8; ++al) {
		const auto l = fm_algorithm_diagram::layout(al);
		ASSERT_TRUE(l.has_value());
		EXPECT_EQ(l->lines.size(), lines[al]) << al;
	}
	EXPECT_FALSE(fm_algorithm_diagram::layout(8).has_value());
	EXPECT_FALSE(fm_algorithm_diagram::layout(-1).has_value());
}
