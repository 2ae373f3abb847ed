/*
 * Offers the orders, steps and tracks of the song that is current when the dialog opens, starting
 * at the cursor's place. The constructor fills the fields from the core, a change of order adjusts
 * the step range, and the getters read the choice from the widgets.
 */
#include "gui/module_dialogs/go_to_dialog.h"

#include <algorithm>
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "ui_go_to_dialog.h"

GoToDialog::GoToDialog(std::weak_ptr<OrrisComposer> core, QWidget* parent)
	: QDialog(parent), ui(new Ui::GoToDialog), core_(core)
{
	auto c = core_.lock();
	song_ = c->getCurrentSongNumber();
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

	// The step range follows the order; set it up before the signal is live.
	const QSignalBlocker blocker(ui->orderSpinBox);
	// Positions count from 0, so 12 orders give 0 to 11; the lower bound of 0 keeps the range
	// valid for an empty count.
	ui->orderSpinBox->setRange(0, std::max(0, static_cast<int>(c->getOrderSize(song_)) - 1));
	ui->orderSpinBox->setValue(c->getCurrentOrderNumber());
	const int steps = static_cast<int>(c->getPatternSizeFromOrderNumber(song_, ui->orderSpinBox->value()));
	ui->stepSpinBox->setRange(0, std::max(0, steps - 1));
	ui->stepSpinBox->setValue(c->getCurrentStepNumber());

	const SongStyle style = c->getSongStyle(song_);
	const int curTrack = c->getCurrentTrackAttribute().number;
	for (const TrackAttribute& attrib : style.trackAttribs) {
		// The track number travels as item data, so getTrack returns that number and not the row
		// in the box.
		ui->trackComboBox->addItem(gui_utils::getTrackName(style.type, attrib.source, attrib.channelInSource),
								   attrib.number);
		if (attrib.number == curTrack) ui->trackComboBox->setCurrentIndex(ui->trackComboBox->count() - 1);
	}
}

GoToDialog::~GoToDialog() = default;

int GoToDialog::getOrder() const { return ui->orderSpinBox->value(); }
int GoToDialog::getStep() const { return ui->stepSpinBox->value(); }
int GoToDialog::getTrack() const { return ui->trackComboBox->currentData(Qt::UserRole).toInt(); }

void GoToDialog::on_orderSpinBox_valueChanged(int order)
{
	if (auto c = core_.lock()) {
		const int steps = static_cast<int>(c->getPatternSizeFromOrderNumber(song_, order));
		// Lowering the maximum also pulls the step back: step 60 becomes 31 when the new order has
		// 32 steps.
		ui->stepSpinBox->setMaximum(std::max(0, steps - 1));
	}
}
