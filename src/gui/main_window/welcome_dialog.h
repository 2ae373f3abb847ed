#pragma once

#include <QDialog>

namespace Ui
{
class WelcomeDialog;
}

// The first start's welcome: where to begin, where help is, how to report a bug. Its text
// scrolls where a small screen or a large interface font leaves no room for all of it.
class WelcomeDialog : public QDialog
{
	Q_OBJECT

public:
	explicit WelcomeDialog(QWidget* parent = nullptr);
	~WelcomeDialog() override;

private:
	Ui::WelcomeDialog* ui;
};
