#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

namespace Ui
{
class TextDialog;
}

// A page of formatted text with an OK button, as the welcome of the first start and the about
// box show: unlike a message box, its text scrolls where a small screen or a large interface
// font leaves no room for all of it.
class TextDialog : public QDialog
{
	Q_OBJECT

public:
	// The icon, where there is one, stands at the left of the text.
	TextDialog(const QString& title, const QString& richText, const QPixmap& icon = QPixmap(),
			   QWidget* parent = nullptr);
	~TextDialog() override;

	QString text() const;

private:
	Ui::TextDialog* ui;
};
