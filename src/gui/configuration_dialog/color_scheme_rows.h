#pragma once

#include <vector>
#include <QColor>
#include "configuration/color_palette.h"

// The 52 user colours of the palette as the configuration dialog's colour
// tree shows them: four groups in the order the scheme files store them.
namespace color_scheme_rows
{
struct Row
{
	const char* label;  // translated in the context "ConfigurationDialog"
	QColor ColorPalette::*member;
};

struct Group
{
	const char* label;
	std::vector<Row> rows;
};

const std::vector<Group>& groups();
}
