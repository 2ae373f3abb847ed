#pragma once

#include <QSpinBox>

// A spin box that takes the focus from the mouse wheel and leaves no
// highlighted text behind when the wheel steps it without keyboard focus.
class WheelSpinBox : public QSpinBox
{
	Q_OBJECT

public:
	explicit WheelSpinBox(QWidget* parent = nullptr);
	void stepBy(int steps) override;
};
