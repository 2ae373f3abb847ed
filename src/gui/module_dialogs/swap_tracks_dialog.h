#pragma once

#include <memory>
#include <QDialog>
#include "module/song_style.h"

namespace Ui
{
class SwapTracksDialog;
}

// Chooses two tracks whose contents the main window exchanges.
class SwapTracksDialog : public QDialog
{
	Q_OBJECT

public:
	SwapTracksDialog(const SongStyle& style, QWidget* parent = nullptr);
	~SwapTracksDialog() override;
	int getTrack1() const;
	int getTrack2() const;

private:
	std::unique_ptr<Ui::SwapTracksDialog> ui;
};
