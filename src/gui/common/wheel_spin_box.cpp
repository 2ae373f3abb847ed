/*
 * Steps as usual, then clears the text selection if the box lacks focus.
 */
#include "gui/common/wheel_spin_box.h"

#include <QLineEdit>

WheelSpinBox::WheelSpinBox(QWidget* parent) : QSpinBox(parent)
{
	setFocusPolicy(Qt::WheelFocus);
}

void WheelSpinBox::stepBy(int steps)
{
	QAbstractSpinBox::stepBy(steps);
	if (!hasFocus()) lineEdit()->deselect();
}
