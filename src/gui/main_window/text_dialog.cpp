#include "gui/main_window/text_dialog.h"

#include "ui_text_dialog.h"

TextDialog::TextDialog(const QString& title, const QString& richText, const QPixmap& icon, QWidget* parent)
	: QDialog(parent), ui(new Ui::TextDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	setWindowTitle(title);
	ui->textLabel->setText(richText);
	ui->iconLabel->setPixmap(icon);
	ui->iconLabel->setVisible(!icon.isNull());
	// Eighty letters wide in the font in use, as a text's natural width; as tall as the text then needs.
	ui->textLabel->setMinimumWidth(80 * fontMetrics().horizontalAdvance(QLatin1Char('x')));
	resize(sizeHint());
}

TextDialog::~TextDialog()
{
	delete ui;
}

QString TextDialog::text() const
{
	return ui->textLabel->text();
}
