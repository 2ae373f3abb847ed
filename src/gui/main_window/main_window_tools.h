#pragma once

#include <Qt>

class QAction;

namespace Ui
{
class MainWindow;
}

int orrisToolbarPositionOf(Qt::ToolBarArea area);

namespace main_window_tools
{
// The form action whose key a configured shortcut sets, or null when the shortcut belongs
// to the window's own actions or to an editor.
QAction* formShortcutAction(const Ui::MainWindow& ui, int shortcutAction);
}
