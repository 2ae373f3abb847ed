#include "resources/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initializeOrrisResources()
{
	Q_INIT_RESOURCE(resources);
}

namespace orris_resources
{
void initialize()
{
	initializeOrrisResources();
}
}
