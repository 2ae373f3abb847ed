#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QFont>
#include <QWidget>

namespace Ui
{
class FontInfoWidget;
}

// A font described in words ("DejaVu Sans Mono, 10pt, Bold") with a button
// that opens the font dialog.
class FontInfoWidget : public QWidget
{
	Q_OBJECT

public:
	explicit FontInfoWidget(QWidget* parent = nullptr);
	~FontInfoWidget() override;
	void setFontInfo(const QFont& font);
	QFont getFontInfo() const { return font_; }
	QString description() const;

	static QString describe(const QFont& font);

	// Replaces the font dialog (tests); an empty function restores it.
	using FontPrompt = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;
	static void setFontPrompt(FontPrompt prompt);

private slots:
	void on_pushButton_clicked();

private:
	std::unique_ptr<Ui::FontInfoWidget> ui;
	QFont font_;
};
