#pragma once

#include <memory>
#include <vector>
#include <QDialog>
#include "module/song_style.h"

class QListWidgetItem;
namespace Ui
{
class HideTracksDialog;
}

// Chooses which tracks are shown; OK stays disabled while none is ticked, as
// the pattern editor needs at least one visible track.
class HideTracksDialog : public QDialog
{
	Q_OBJECT

public:
	HideTracksDialog(const SongStyle& style, const std::vector<int>& visibleTracks, QWidget* parent = nullptr);
	~HideTracksDialog() override;
	std::vector<int> getVisibleTracks() const;

private slots:
	void on_checkAllPushButton_clicked();
	void on_reversePushButton_clicked();
	void onItemChanged(QListWidgetItem* item);

private:
	std::unique_ptr<Ui::HideTracksDialog> ui;
	int checkedCount_;
};
