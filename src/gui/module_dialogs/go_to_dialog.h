#pragma once

#include <memory>
#include <QDialog>

class OrrisComposer;
namespace Ui
{
class GoToDialog;
}

// Chooses an order, a step and a track of the current song to move the cursor
// to; it offers only positions that exist.
class GoToDialog : public QDialog
{
	Q_OBJECT

public:
	GoToDialog(std::weak_ptr<OrrisComposer> core, QWidget* parent = nullptr);
	~GoToDialog() override;
	int getOrder() const;
	int getStep() const;
	int getTrack() const;

private slots:
	void on_orderSpinBox_valueChanged(int order);

private:
	std::unique_ptr<Ui::GoToDialog> ui;
	std::weak_ptr<OrrisComposer> core_;
	int song_;
};
