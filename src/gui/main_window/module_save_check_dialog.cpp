/*
 * Builds the question from the module title, putting "Untitled" in place of an empty one.
 */
#include "gui/main_window/module_save_check_dialog.h"

ModuleSaveCheckDialog::ModuleSaveCheckDialog(const std::string& moduleTitle, QWidget* parent)
	: QMessageBox(QMessageBox::Warning, QStringLiteral("OrrisComposer"), QString(),
				  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent)
{
	const QString title = QString::fromStdString(moduleTitle);
	setText(tr("Save changes to %1?").arg(title.isEmpty() ? tr("Untitled") : title));
	// Pressing Escape or closing the box therefore counts as Cancel.
	setEscapeButton(QMessageBox::Cancel);
}
