#pragma once

#include <QFrame>
#include <QSlider>
#include <QString>

class QLabel;

// A slider with a caption and a label showing its value scaled and formatted
// (prefix, optional "+", value x rate with fixed decimals, suffix). The two
// orientations differ only in their forms, which the subclasses set up.
class LabeledSlider : public QFrame
{
	Q_OBJECT

public:
	int value() const;
	void setValue(int value);
	int minimum() const;
	void setMinimum(int value);
	int maximum() const;
	void setMaximum(int value);
	void setTickPosition(QSlider::TickPosition position);
	void setTickInterval(int ti);
	QString text() const;
	void setText(QString text);
	QString prefix() const;
	void setprefix(QString prefix);
	QString suffix() const;
	void setSuffix(QString suffix);
	void setValueRate(double rate, int precision = 0);
	void setSign(bool enabled);
	void updateValueLabel();
	QSlider* slider() const { return slider_; }
	QString valueText() const;

	bool eventFilter(QObject* watched, QEvent* event) override;

signals:
	void valueChanged(int value);

protected:
	LabeledSlider(QString prefix, QString suffix, QWidget* parent);
	// Called by the subclass once its form is set up.
	void attach(QLabel* textLabel, QSlider* slider, QLabel* valueLabel, const QString& text);

private slots:
	void on_slider_valueChanged(int value);

private:
	QLabel* textLabel_;
	QSlider* slider_;
	QLabel* valueLabel_;
	QString suffix_;
	QString prefix_;
	double rate_;
	int precision_;
	bool isSigned_;
};
