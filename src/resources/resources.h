#pragma once

namespace orris_resources
{
// Registers the program's embedded icons. The icons live in a static library, whose
// resource initialiser the linker drops unless something calls it.
void initialize();
}
