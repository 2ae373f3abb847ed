#pragma once

#include <memory>
#include <QDialog>

namespace Ui
{
class SampleLengthDialog;
}

// Asks for a new length of the sample, in samples (always even: two per byte).
class SampleLengthDialog : public QDialog
{
	Q_OBJECT

public:
	// maximum: the most samples the sample memory holds.
	SampleLengthDialog(int length, int maximum, QWidget* parent = nullptr);
	~SampleLengthDialog() override;
	int getLength() const;

private:
	std::unique_ptr<Ui::SampleLengthDialog> ui;
};
