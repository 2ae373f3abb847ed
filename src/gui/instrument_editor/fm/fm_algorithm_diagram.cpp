/*
 * Supplies the geometry of an operator diagram for each algorithm number from 0 to 7 and draws
 * nothing itself. Each case fills three lists: four boxes, the line segments joining them, and
 * four label positions. Boxes and numbers run in parallel, so entry i of both belongs to the same
 * operator and they must be reordered together. In every case a loop of lines around the first box
 * shows its feedback.
 */
#include "gui/instrument_editor/fm/fm_algorithm_diagram.h"

namespace fm_algorithm_diagram
{
std::optional<Layout> layout(int al)
{
	Layout l;
	switch (al) {
	case 0:
		l.boxes = {QRectF(8, -4, 16, 8), QRectF(40, -4, 16, 8), QRectF(72, -4, 16, 8), QRectF(104, -4, 16, 8)};
		// The first segment passes through all four boxes in a chain; the other three lead from x
		// = 32 over the first box back to x = 0.
		l.lines = {{0, 0, 128, 0}, {0, -8, 32, -8}, {0, 0, 0, -8}, {32, 0, 32, -8}};
		l.numbers = {QPointF(14, 8), QPointF(46, 8), QPointF(78, 8), QPointF(110, 8)};
		break;
	case 1:
		l.boxes = {QRectF(8, -12, 16, 8), QRectF(8, 4, 16, 8), QRectF(40, -4, 16, 8), QRectF(72, -4, 16, 8)};
		l.lines = {{0, -8, 35, -8},	  {24, 8, 35, 8},	{0, -16, 29, -16}, {0, -8, 0, -16},
				   {29, -8, 29, -16}, {35, -8, 35, 8}, {35, 0, 96, 0}};
		l.numbers = {QPointF(-8, -12), QPointF(-8, 4), QPointF(46, 8), QPointF(78, 8)};
		break;
	case 2:
		l.boxes = {QRectF(40, -12, 16, 8), QRectF(8, 4, 16, 8), QRectF(40, 4, 16, 8), QRectF(72, -4, 16, 8)};
		l.lines = {{32, -8, 67, -8}, {32, -8, 32, -16}, {61, -8, 61, -16}, {32, -16, 61, -16},
				   {24, 8, 67, 8},	 {67, -8, 67, 8},	{67, 0, 96, 0}};
		l.numbers = {QPointF(24, -12), QPointF(14, 16), QPointF(46, 16), QPointF(78, 8)};
		break;
	case 3:
		l.boxes = {QRectF(8, -12, 16, 8), QRectF(40, -12, 16, 8), QRectF(40, 4, 16, 8), QRectF(72, -4, 16, 8)};
		l.lines = {{0, -8, 64, -8}, {0, -8, 0, -16}, {32, -8, 32, -16}, {0, -16, 32, -16},
				   {56, 8, 64, 8},	{64, -8, 64, 8}, {64, 0, 96, 0}};
		l.numbers = {QPointF(-8, -12), QPointF(46, -24), QPointF(46, 16), QPointF(78, 8)};
		break;
	case 4:
		l.boxes = {QRectF(8, -12, 16, 8), QRectF(40, -12, 16, 8), QRectF(8, 4, 16, 8), QRectF(40, 4, 16, 8)};
		l.lines = {{0, -8, 64, -8}, {0, -8, 0, -16}, {32, -8, 32, -16}, {0, -16, 32, -16},
				   {24, 8, 64, 8},	{64, -8, 64, 8}, {64, 0, 72, 0}};
		l.numbers = {QPointF(-8, -12), QPointF(46, -24), QPointF(14, 16), QPointF(46, 16)};
		break;
	case 5:
		l.boxes = {QRectF(8, -4, 16, 8), QRectF(40, -20, 16, 8), QRectF(40, -4, 16, 8), QRectF(40, 12, 16, 8)};
		// The first box fans out at x = 35 to three parallel boxes, whose outputs meet again at x
		// = 64.
		l.lines = {{0, 0, 72, 0},		{0, 0, 0, -8},	   {29, 0, 29, -8},	  {0, -8, 29, -8},
				   {35, -16, 35, 16}, {64, -16, 64, 16}, {35, -16, 64, -16}, {35, 16, 64, 16}};
		l.numbers = {QPointF(14, 8), QPointF(76, -20), QPointF(76, -4), QPointF(76, 12)};
		break;
	case 6:
		l.boxes = {QRectF(8, -20, 16, 8), QRectF(40, -20, 16, 8), QRectF(40, -4, 16, 8), QRectF(40, 12, 16, 8)};
		l.lines = {{0, -16, 64, -16}, {0, -16, 0, -24}, {32, -16, 32, -24}, {0, -24, 32, -24},
				   {56, 0, 72, 0},	  {56, 16, 64, 16}, {64, -16, 64, 16}};
		l.numbers = {QPointF(14, -8), QPointF(76, -20), QPointF(76, -4), QPointF(76, 12)};
		break;
	case 7:
		// This layout is turned upright: the boxes stand side by side, and their outputs run down
		// to a shared line at y = 35.
		l.boxes = {QRectF(-28, 8, 8, 16), QRectF(-12, 8, 8, 16), QRectF(4, 8, 8, 16), QRectF(20, 8, 8, 16)};
		l.lines = {{-24, 0, -24, 35}, {-24, 0, -32, 0}, {-24, 29, -32, 29}, {-32, 0, -32, 29}, {-8, 24, -8, 35},
				   {8, 24, 8, 35},	  {24, 24, 24, 35}, {-24, 35, 24, 35},	{0, 35, 0, 40}};
		l.numbers = {QPointF(-26, -12), QPointF(-10, -12), QPointF(6, -12), QPointF(22, -12)};
		break;
	default:
		// Any other number yields no layout, so callers must test the result before using it.
		return std::nullopt;
	}
	return l;
}
}
