#pragma once

#include <array>
#include <optional>
#include <vector>
#include <QLineF>
#include <QPointF>
#include <QRectF>

// How the four operators of an FM algorithm connect, as scene items: one box per operator, the
// signal lines (the feedback loop of operator 1 among them) and the places of the numbers.
namespace fm_algorithm_diagram
{
struct Layout
{
	std::array<QRectF, 4> boxes;
	std::vector<QLineF> lines;
	std::array<QPointF, 4> numbers;
};

// Nullopt for a value outside 0..7.
std::optional<Layout> layout(int al);
}
