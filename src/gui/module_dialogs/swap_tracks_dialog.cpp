/*
 * Fills two combo boxes with the same track names and stores each track's number as item data, so
 * the getters return that number and not the row in the box. Without a current item the data is
 * invalid and toInt() gives 0.
 */
#include "gui/module_dialogs/swap_tracks_dialog.h"

#include "gui/common/gui_utils.h"
#include "ui_swap_tracks_dialog.h"

SwapTracksDialog::SwapTracksDialog(const SongStyle& style, QWidget* parent)
	: QDialog(parent), ui(new Ui::SwapTracksDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	for (const TrackAttribute& attrib : style.trackAttribs) {
		const QString name = gui_utils::getTrackName(style.type, attrib.source, attrib.channelInSource);
		ui->track1ComboBox->addItem(name, attrib.number);
		ui->track2ComboBox->addItem(name, attrib.number);
	}
}

SwapTracksDialog::~SwapTracksDialog() = default;

int SwapTracksDialog::getTrack1() const { return ui->track1ComboBox->currentData(Qt::UserRole).toInt(); }
int SwapTracksDialog::getTrack2() const { return ui->track2ComboBox->currentData(Qt::UserRole).toInt(); }
