#include "gui/module_dialogs/keyboard_shortcut_list_dialog.h"

#include "ui_keyboard_shortcut_list_dialog.h"

KeyboardShortcutListDialog::KeyboardShortcutListDialog(QWidget* parent)
	: QDialog(parent), ui(new Ui::KeyboardShortcutListDialog)
{
	// The page lives in this library's resources; a static library must register them itself.
	Q_INIT_RESOURCE(module_dialogs);
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

KeyboardShortcutListDialog::~KeyboardShortcutListDialog() = default;
