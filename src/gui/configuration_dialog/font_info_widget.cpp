/*
 * Keeps a font and its description on a label in step through setFontInfo. The button asks for a
 * new font through the replacement prompt if one is set, else through Qt's font dialog, and a
 * cancelled choice changes nothing.
 */
#include "gui/configuration_dialog/font_info_widget.h"

#include <QFontDialog>
#include "ui_font_info_widget.h"

namespace
{
FontInfoWidget::FontPrompt& fontPrompt()
{
	// One prompt is shared by all the widgets, and it starts out empty.
	static FontInfoWidget::FontPrompt prompt;
	return prompt;
}
}

FontInfoWidget::FontInfoWidget(QWidget* parent) : QWidget(parent), ui(new Ui::FontInfoWidget)
{
	ui->setupUi(this);
}

FontInfoWidget::~FontInfoWidget() = default;

QString FontInfoWidget::describe(const QFont& font)
{
	QString text = QString("%1, %2pt").arg(font.family()).arg(font.pointSize());
	if (font.weight() > 500) text += ", " + tr("Bold");
	if (font.style() != QFont::StyleNormal) text += ", " + tr("Italic");
	return text;
}

void FontInfoWidget::setFontInfo(const QFont& font)
{
	font_ = font;
	ui->label->setText(describe(font));
}

QString FontInfoWidget::description() const
{
	return ui->label->text();
}

void FontInfoWidget::setFontPrompt(FontPrompt prompt)
{
	fontPrompt() = std::move(prompt);
}

void FontInfoWidget::on_pushButton_clicked()
{
	if (fontPrompt()) {
		if (auto f = fontPrompt()(font_, this)) setFontInfo(*f);
		return;
	}
	bool ok = false;
	const QFont font = QFontDialog::getFont(&ok, font_, this);
	if (ok) setFontInfo(font);
}
