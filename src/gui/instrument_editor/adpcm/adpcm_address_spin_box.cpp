#include "gui/instrument_editor/adpcm/adpcm_address_spin_box.h"

#include <QIntValidator>

namespace
{
// Accepts only values on a unit boundary (remainder 0 for a begin, 63 for an end), so that a
// typed value between boundaries falls back to the previous value when editing ends.
class UnitValidator : public QIntValidator
{
public:
	UnitValidator(int bottom, int top, int remainder) : QIntValidator(bottom, top), remainder_(remainder) {}

	State validate(QString& input, int& pos) const override
	{
		const State state = QIntValidator::validate(input, pos);
		if (state == Invalid) return Invalid;
		bool ok = false;
		const int v = input.toInt(&ok);
		const int value = ok ? v : 0;
		return (state == Acceptable && value % 64 == remainder_) ? Acceptable : Intermediate;
	}

private:
	int remainder_;
};

class StartAddressValidator : public UnitValidator
{
public:
	StartAddressValidator(int bottom, int top) : UnitValidator(bottom, top, 0) {}
};

class StopAddressValidator : public UnitValidator
{
public:
	StopAddressValidator(int bottom, int top) : UnitValidator(bottom, top, 63) {}
};
}

AdpcmStartAddressSpinBox::AdpcmStartAddressSpinBox(QWidget* parent) : QSpinBox(parent)
{
	setRange(0, 0);
	setSingleStep(64);
	setValue(0);
}

QValidator::State AdpcmStartAddressSpinBox::validate(QString& text, int& pos) const
{
	return StartAddressValidator(minimum(), maximum()).validate(text, pos);
}

AdpcmStopAddressSpinBox::AdpcmStopAddressSpinBox(QWidget* parent) : QSpinBox(parent)
{
	setRange(63, 63);
	setSingleStep(64);
	setValue(63);
}

QValidator::State AdpcmStopAddressSpinBox::validate(QString& text, int& pos) const
{
	return StopAddressValidator(minimum(), maximum()).validate(text, pos);
}
