/*
 * Joins the order list panel to its two scroll bars and hands most calls straight to the panel.
 * Scrolling runs both ways: the panel's requests move the bars, and a bar's changed value goes
 * back to the panel. The horizontal maximum is computed only once core_ is set and onSongLoaded
 * has run.
 */
#include "gui/order_list_editor/order_list_editor.h"

#include <QEvent>
#include <QScrollBar>
#include "core/orris_composer.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "ui_order_list_editor.h"

OrderListEditor::OrderListEditor(QWidget* parent)
	: GridFrame(parent), ui(new Ui::OrderListEditor), songLoadCompleted_(false)
{
	ui->setupUi(this);
	watchGrid(ui->panel, ui->panel, ui->verticalScrollBar, ui->horizontalScrollBar);

	connect(ui->panel, &OrderListPanel::hScrollBarChangeRequested, ui->horizontalScrollBar, &QScrollBar::setValue);
	// This request carries a maximum as well as a value, so it can't go directly to setValue.
	connect(ui->panel, &OrderListPanel::vScrollBarChangeRequested, this,
			[this](int num, int max) { setValueAndMaximum(ui->verticalScrollBar, num, max); });
	connect(ui->panel, &OrderListPanel::currentTrackChanged, this, &OrderListEditor::currentTrackChanged);
	connect(ui->panel, &OrderListPanel::currentOrderChanged, this, &OrderListEditor::currentOrderChanged);
	connect(ui->panel, &OrderListPanel::orderEdited, this, &OrderListEditor::orderEdited);
	connect(ui->panel, &OrderListPanel::selected, this, &OrderListEditor::selected);
	connect(ui->horizontalScrollBar, &QScrollBar::valueChanged, ui->panel, &OrderListPanel::onHScrollBarChanged);
	connect(ui->verticalScrollBar, &QScrollBar::valueChanged, ui->panel, &OrderListPanel::onVScrollBarChanged);
}

OrderListEditor::~OrderListEditor()
{
	// Frees only the struct of pointers; the widgets it names are children of this frame and go
	// with it.
	delete ui;
}

OrderListPanel* OrderListEditor::panel() const
{
	return ui->panel;
}

void OrderListEditor::changeEditable()
{
	ui->panel->changeEditable();
}

void OrderListEditor::updatePositionByOrderUpdate(bool isFirstUpdate)
{
	ui->panel->updatePositionByOrderUpdate(isFirstUpdate, false, false);
}

void OrderListEditor::updatePositionByPositionJump(bool trackChanged)
{
	ui->panel->updatePositionByOrderUpdate(false, true, trackChanged);
}

void OrderListEditor::copySelectedCells()
{
	ui->panel->copySelectedCells();
}

void OrderListEditor::deleteOrder()
{
	ui->panel->deleteOrder();
}

void OrderListEditor::insertOrderBelow()
{
	ui->panel->insertOrderBelow();
}

void OrderListEditor::setVisibleTracks(std::vector<int> tracks)
{
	// A provisional maximum: a scroll bar clamps its value, so a request made while the panel
	// takes the new tracks is held to 20 and not to the old track list's limit. The last call
	// replaces it, unless no song has been loaded yet.
	ui->horizontalScrollBar->setMaximum(20);
	ui->panel->setVisibleTracks(std::move(tracks));
	updateMaximumWidth();
	updateHorizontalSliderMaximum();
}

void OrderListEditor::updateHorizontalSliderMaximum()
{
	if (!core_ || !songLoadCompleted_) return;
	// The bar's unit differs by mode: it counts cells when scrollsByCell() holds, else whole
	// tracks.
	ui->horizontalScrollBar->setMaximum(scrollsByCell() ? ui->panel->getFullColumnSize()
														 : ui->panel->getScrollableCountByTrack());
}

void OrderListEditor::updateMaximumWidth()
{
	const int h = ui->horizontalScrollBar->sizeHint().width();
	// Keeps the panel, and so the frame, from being capped narrower than the horizontal bar's
	// preferred width. With a hint of 60 and a panel maximum of 46, the panel's maximum becomes 60
	// and the frame's 60 plus the vertical bar plus 2.
	if (h >= ui->panel->maximumWidth()) ui->panel->setMaximumWidth(h);
	setMaximumWidth(ui->panel->maximumWidth() + ui->verticalScrollBar->width() + 2);
}

void OrderListEditor::onPatternEditorCurrentTrackChanged(int idx)
{
	ui->panel->onPatternEditorCurrentTrackChanged(idx);
}

void OrderListEditor::onPatternEditorCurrentOrderChanged(int num, int max)
{
	ui->panel->onPatternEditorCurrentOrderChanged(num);
	// The maximum goes first because setValue clamps: going to order 12 under an old maximum of 8
	// would stop at 8.
	ui->verticalScrollBar->setMaximum(max);
	ui->verticalScrollBar->setValue(num);
}

void OrderListEditor::onSongLoaded()
{
	ui->horizontalScrollBar->setValue(0);
	ui->panel->onSongLoaded();
	updateMaximumWidth();
	// Must be set before the slider update below, which returns early without it, and after the
	// panel has loaded the song, since the new maximum is read from the panel.
	songLoadCompleted_ = true;
	if (core_) updateHorizontalSliderMaximum();
	ui->verticalScrollBar->setValue(0);
	if (core_) {
		// The last order's index: a song of 5 orders scrolls from 0 to 4.
		ui->verticalScrollBar->setMaximum(static_cast<int>(core_->getOrderSize(core_->getCurrentSongNumber())) - 1);
	}
}

void OrderListEditor::onShortcutUpdated()
{
	ui->panel->onShortcutUpdated();
}

void OrderListEditor::onPastePressed()
{
	ui->panel->onPastePressed();
}

void OrderListEditor::onSelectPressed(int type)
{
	ui->panel->onSelectPressed(type);
}

void OrderListEditor::onDuplicatePressed()
{
	ui->panel->onDuplicatePressed();
}

void OrderListEditor::onMoveOrderPressed(bool isUp)
{
	ui->panel->onMoveOrderPressed(isUp);
}

void OrderListEditor::onClonePatternsPressed()
{
	ui->panel->onClonePatternsPressed();
}

void OrderListEditor::onCloneOrderPressed()
{
	ui->panel->onCloneOrderPressed();
}

void OrderListEditor::onFollowModeChanged()
{
	ui->panel->onFollowModeChanged();
}

void OrderListEditor::onStoppedPlaySong()
{
	ui->panel->onStoppedPlaySong();
}

void OrderListEditor::onGoOrderRequested(bool toNext)
{
	ui->panel->onGoOrderRequested(toNext);
}

void OrderListEditor::onOrderDataGlobalChanged()
{
	ui->panel->redrawByPatternChanged(false);
}

bool OrderListEditor::eventFilter(QObject* watched, QEvent* event)
{
	// Returning true ends the event here, so the watched widgets receive nothing while the frame
	// is frozen.
	if (isFrozen()) return true;
	return filterGridEvent(watched, event);
}

void OrderListEditor::resizeEvent(QResizeEvent* event)
{
	QFrame::resizeEvent(event);
	updateHorizontalSliderMaximum();
}
