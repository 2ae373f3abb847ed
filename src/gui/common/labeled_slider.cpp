/*
 * Joins a caption, a slider and a value label into one control. The base constructor leaves the
 * widget pointers null, and attach() must supply them before the accessors are used, as those
 * forward straight to the widgets. A moved slider ends in on_slider_valueChanged(), which rewrites
 * the label and passes the value on; a new prefix, suffix, rate or sign rewrites the label at
 * once.
 */
#include "gui/common/labeled_slider.h"

#include <QLabel>
#include <QWheelEvent>
#include "gui/common/slider_style.h"

LabeledSlider::LabeledSlider(QString prefix, QString suffix, QWidget* parent)
	: QFrame(parent),
	  textLabel_(nullptr),
	  slider_(nullptr),
	  valueLabel_(nullptr),
	  suffix_(suffix),
	  prefix_(prefix),
	  rate_(1.0),
	  precision_(0),
	  isSigned_(false)
{
}

void LabeledSlider::attach(QLabel* textLabel, QSlider* slider, QLabel* valueLabel, const QString& text)
{
	textLabel_ = textLabel;
	slider_ = slider;
	valueLabel_ = valueLabel;
	textLabel_->setText(text);
	// Shows the form's starting value, for which no change signal arrives.
	updateValueLabel();
	slider_->setStyle(SliderStyle::instance());
	// Lets eventFilter() see the slider's wheel events before the slider does.
	slider_->installEventFilter(this);
}

int LabeledSlider::value() const { return slider_->value(); }
void LabeledSlider::setValue(int value) { slider_->setValue(value); }
int LabeledSlider::minimum() const { return slider_->minimum(); }
void LabeledSlider::setMinimum(int value) { slider_->setMinimum(value); }
int LabeledSlider::maximum() const { return slider_->maximum(); }
void LabeledSlider::setMaximum(int value) { slider_->setMaximum(value); }
void LabeledSlider::setTickPosition(QSlider::TickPosition position) { slider_->setTickPosition(position); }
void LabeledSlider::setTickInterval(int ti) { slider_->setTickInterval(ti); }
QString LabeledSlider::text() const { return textLabel_->text(); }
void LabeledSlider::setText(QString text) { textLabel_->setText(text); }
QString LabeledSlider::prefix() const { return prefix_; }
QString LabeledSlider::suffix() const { return suffix_; }
QString LabeledSlider::valueText() const { return valueLabel_->text(); }

void LabeledSlider::setprefix(QString prefix)
{
	prefix_ = prefix;
	updateValueLabel();
}

void LabeledSlider::setSuffix(QString suffix)
{
	suffix_ = suffix;
	updateValueLabel();
}

void LabeledSlider::setValueRate(double rate, int precision)
{
	rate_ = rate;
	precision_ = precision;
	updateValueLabel();
}

void LabeledSlider::setSign(bool enabled)
{
	isSigned_ = enabled;
	updateValueLabel();
}

void LabeledSlider::updateValueLabel()
{
	// The format setters may run before attach(). The slider is set together with the label, so
	// this one test covers both.
	if (!valueLabel_) return;
	const int v = slider_->value();
	// Zero counts as positive, and a negative number brings its own minus. With sign on, rate 0.5,
	// precision 1 and suffix "ms", 5 gives "+2.5ms".
	const QString sign = (isSigned_ && v >= 0) ? QStringLiteral("+") : QString();
	valueLabel_->setText(prefix_ + sign + QString::number(v * rate_, 'f', precision_) + suffix_);
}

bool LabeledSlider::eventFilter(QObject* watched, QEvent* event)
{
	// One notch is one step whatever the wheel's resolution or the slider's step sizes.
	if (watched == slider_ && event->type() == QEvent::Wheel) {
		const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
		if (dy > 0) slider_->setValue(slider_->value() + 1);
		else if (dy < 0) slider_->setValue(slider_->value() - 1);
		// Swallows the event, or the slider would add its own wheel step.
		return true;
	}
	return QFrame::eventFilter(watched, event);
}

void LabeledSlider::on_slider_valueChanged(int value)
{
	// The label goes first, so a receiver of valueChanged() that reads valueText() gets the new
	// text.
	updateValueLabel();
	emit valueChanged(value);
}
