/*
 * Fills the welcome dialog with one rich-text label and sizes the window to fit it. The
 * constructor does all the work in a fixed order: the widgets, then the text, then the label's
 * least width, then the window size.
 */
#include "gui/main_window/welcome_dialog.h"

#include "ui_welcome_dialog.h"

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent), ui(new Ui::WelcomeDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	// The markup stays outside the tr() calls, so a translator sees plain sentences and cannot
	// break the HTML.
	ui->textLabel->setText(
		"<h2 align=\"center\">" + tr("Welcome to OrrisComposer!") + "</h2>"
		"<p align=\"center\"><img src=\":/icon/app_icon\" width=\"128\" height=\"128\"></p>"
		"<h3>" + tr("Don't know where to start?") + "</h3><p>"
		+ tr("Check the demo modules and instruments included with your download of OrrisComposer.") + "</p>"
		"<h3>" + tr("Need a list of effects and shortcuts?") + "</h3><p>"
		+ tr("Check the Help menu at the top of the window.") + "</p>"
		"<h3>" + tr("Still lost?") + "</h3><p>"
		+ tr("The README file beside the program explains the window, the keys and the file formats.") + "</p>"
		"<h3>" + tr("Think you've found a bug? Missing a feature?") + "</h3><p>"
		+ tr("OrrisComposer is still in development, bugs and missing features are to be expected. So we need your help!")
		+ "</p><ul style=\"margin-left: 16px; -qt-list-indent: 0;\"><li>"
		+ tr("Please report bugs and wishes as the README's \"Reporting a bug\" section describes.") + "</li><li>"
		+ tr("If you're a developer yourself or would like to start being one, consider contributing to the project "
			 "yourself. Any help would be appreciated!")
		+ "</li></ul>");
	// Eighty letters wide in the font in use, as a text's natural width; as tall as the text then needs.
	ui->textLabel->setMinimumWidth(80 * fontMetrics().horizontalAdvance(QLatin1Char('x')));
	// The size hint is taken last because it depends on both the text and the minimum width set
	// above.
	resize(sizeHint());
}

WelcomeDialog::~WelcomeDialog()
{
	// This frees only the holder of the widget pointers; the widgets are children of the dialog
	// and go with it.
	delete ui;
}
