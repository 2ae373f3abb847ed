#pragma once

#include <memory>
#include <QDialog>

namespace Ui
{
class CommentEditDialog;
}

// Edits the module comment and reports every edit at once; OK only hides it.
class CommentEditDialog : public QDialog
{
	Q_OBJECT

public:
	explicit CommentEditDialog(QString comment, QWidget* parent = nullptr);
	~CommentEditDialog() override;
	// Shows the module's comment after a reload; that is not an edit, so
	// nothing is reported and the module is not marked modified.
	void setComment(QString comment);
	QString comment() const;

signals:
	void commentChanged(QString text);

private slots:
	void on_plainTextEdit_textChanged();

private:
	std::unique_ptr<Ui::CommentEditDialog> ui;
	bool isReloading_;
};
