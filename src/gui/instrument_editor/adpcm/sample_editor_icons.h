#pragma once

#include <QIcon>
#include <QString>

// The toolbar icon of a sample editor action: the program's resource when it is there, else a
// small pictogram drawn here, so that the toolbar never shows blank buttons.
namespace sample_editor_icons
{
QIcon icon(const QString& resource);
}
