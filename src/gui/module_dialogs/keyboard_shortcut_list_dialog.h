#pragma once

#include <memory>
#include <QDialog>

namespace Ui
{
class KeyboardShortcutListDialog;
}

// Shows the built-in help page of the default keyboard shortcuts.
class KeyboardShortcutListDialog : public QDialog
{
	Q_OBJECT

public:
	explicit KeyboardShortcutListDialog(QWidget* parent = nullptr);
	~KeyboardShortcutListDialog() override;

private:
	std::unique_ptr<Ui::KeyboardShortcutListDialog> ui;
};
