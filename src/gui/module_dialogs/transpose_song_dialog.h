#pragma once

#include <array>
#include <memory>
#include <vector>
#include <QDialog>

class QListWidgetItem;
namespace Ui
{
class TransposeSongDialog;
}

// Asks by how many semitones to move the current song and which instruments
// to leave where they are; the main window does the transposition.
class TransposeSongDialog : public QDialog
{
	Q_OBJECT

public:
	explicit TransposeSongDialog(QWidget* parent = nullptr);
	~TransposeSongDialog() override;
	int getTransposeSemitones() const;
	std::vector<int> getExcludeInstruments() const;

private:
	std::unique_ptr<Ui::TransposeSongDialog> ui;
	std::array<QListWidgetItem*, 128> items_;
};
