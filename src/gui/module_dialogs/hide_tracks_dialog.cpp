/*
 * Fills a checkable list with the tracks of a song style and reports the ticked ones. Each item
 * carries its track number under UserRole and the tick state last counted under UserRole + 1.
 * onItemChanged compares that state with the current one to keep checkedCount_ in step, and the OK
 * button follows the count.
 */
#include "gui/module_dialogs/hide_tracks_dialog.h"

#include <algorithm>
#include <QPushButton>
#include "gui/common/gui_utils.h"
#include "ui_hide_tracks_dialog.h"

HideTracksDialog::HideTracksDialog(const SongStyle& style, const std::vector<int>& visibleTracks, QWidget* parent)
	: QDialog(parent), ui(new Ui::HideTracksDialog), checkedCount_(0)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	for (const TrackAttribute& attrib : style.trackAttribs) {
		auto item = new QListWidgetItem(gui_utils::getTrackName(style.type, attrib.source, attrib.channelInSource));
		item->setData(Qt::UserRole, attrib.number);
		const bool visible =
			std::find(visibleTracks.begin(), visibleTracks.end(), attrib.number) != visibleTracks.end();
		item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
		item->setData(Qt::UserRole + 1, visible);  // the state last counted
		if (visible) ++checkedCount_;
		ui->listWidget->addItem(item);
	}
	// Set by hand, since the items were filled before onItemChanged was connected and so did not
	// pass through it.
	ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(checkedCount_ > 0);
	connect(ui->listWidget, &QListWidget::itemChanged, this, &HideTracksDialog::onItemChanged);
}

HideTracksDialog::~HideTracksDialog() = default;

// The result follows the order of the style's tracks, not that of the list given to the
// constructor. A number given there that the style lacks is dropped.
std::vector<int> HideTracksDialog::getVisibleTracks() const
{
	std::vector<int> tracks;
	for (int i = 0; i < ui->listWidget->count(); ++i) {
		const QListWidgetItem* item = ui->listWidget->item(i);
		if (item->checkState() != Qt::Unchecked) tracks.push_back(item->data(Qt::UserRole).toInt());
	}
	return tracks;
}

void HideTracksDialog::on_checkAllPushButton_clicked()
{
	for (int i = 0; i < ui->listWidget->count(); ++i) ui->listWidget->item(i)->setCheckState(Qt::Checked);
}

void HideTracksDialog::on_reversePushButton_clicked()
{
	for (int i = 0; i < ui->listWidget->count(); ++i) {
		QListWidgetItem* item = ui->listWidget->item(i);
		// Each flip runs onItemChanged before the next one. With the first of three tracks ticked,
		// the count goes 1, 0, 1, 2, so OK goes off and comes back on.
		item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
	}
}

void HideTracksDialog::onItemChanged(QListWidgetItem* item)
{
	// itemChanged also fires for text and data changes; count only real check flips.
	const bool checked = item->checkState() != Qt::Unchecked;
	const bool wasChecked = item->data(Qt::UserRole + 1).toBool();
	if (checked == wasChecked) return;
	{
		// Writing the stored state raises itemChanged too; the blocker keeps this slot from being
		// entered again before the count is adjusted.
		const QSignalBlocker blocker(ui->listWidget);
		item->setData(Qt::UserRole + 1, checked);
	}
	checkedCount_ += checked ? 1 : -1;
	ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(checkedCount_ > 0);
}
