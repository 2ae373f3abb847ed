/*
 * Shows the comment in a text field and passes on the whole text after each edit.
 */
#include "gui/module_dialogs/comment_edit_dialog.h"

#include "ui_comment_edit_dialog.h"

CommentEditDialog::CommentEditDialog(QString comment, QWidget* parent)
	: QDialog(parent), ui(new Ui::CommentEditDialog), isReloading_(false)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	setComment(comment);
}

CommentEditDialog::~CommentEditDialog() = default;

void CommentEditDialog::setComment(QString comment)
{
	// setPlainText emits textChanged before it returns, so the flag must be set around the call
	// for the slot to stay quiet.
	isReloading_ = true;
	ui->plainTextEdit->setPlainText(comment);
	isReloading_ = false;
}

QString CommentEditDialog::comment() const
{
	return ui->plainTextEdit->toPlainText();
}

void CommentEditDialog::on_plainTextEdit_textChanged()
{
	if (!isReloading_) emit commentChanged(ui->plainTextEdit->toPlainText());
}
