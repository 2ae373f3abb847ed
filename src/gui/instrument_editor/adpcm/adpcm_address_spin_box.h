#pragma once

#include <QSpinBox>

// Spin boxes of the repeat range. They show sample indices (two samples per byte) but the range
// is stored in 32-byte units of chip memory, 64 samples each, so they step by whole units: the
// begin box sits on the first sample of a unit, the end box on its last.
class AdpcmStartAddressSpinBox : public QSpinBox
{
	Q_OBJECT

public:
	explicit AdpcmStartAddressSpinBox(QWidget* parent = nullptr);
	int valueByAddress() const { return value() >> 6; }
	void setValueByAddress(int address) { setValue(address * 64); }
	void setValueByBytes(int byteIndex) { setValue((byteIndex >> 5) * 64); }
	void setMaximumByBytes(int byteIndex) { setMaximum((byteIndex >> 5) * 64); }
	QValidator::State validate(QString& text, int& pos) const override;
};

class AdpcmStopAddressSpinBox : public QSpinBox
{
	Q_OBJECT

public:
	explicit AdpcmStopAddressSpinBox(QWidget* parent = nullptr);
	int valueByAddress() const { return value() >> 6; }
	void setValueByAddress(int address) { setValue(address * 64 + 63); }
	void setValueByBytes(int byteIndex) { setValue((byteIndex * 2) | 63); }
	void setMaximumByBytes(int byteIndex) { setMaximum((byteIndex * 2) | 63); }
	QValidator::State validate(QString& text, int& pos) const override;
};
