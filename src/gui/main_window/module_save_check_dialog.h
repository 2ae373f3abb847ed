#pragma once

#include <string>
#include <QMessageBox>

// "Save changes to %1?" with Yes, No and Cancel, asked before a modified module is replaced
// or the window closes.
class ModuleSaveCheckDialog : public QMessageBox
{
	Q_OBJECT

public:
	ModuleSaveCheckDialog(const std::string& moduleTitle, QWidget* parent = nullptr);
};
