#include "gui/order_list_editor/order_list_editor.h"

#include <QEvent>
#include <QScrollBar>
#include "core/orris_composer.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "ui_order_list_editor.h"

OrderListEditor::OrderListEditor(QWidget* parent)
	: QFrame(parent), ui(new Ui::OrderListEditor), freezed_(false), songLoadCompleted_(false), hScrollCellMove_(true)
{
	ui->setupUi(this);

	installEventFilter(this);
	ui->panel->installEventFilter(this);
	ui->verticalScrollBar->installEventFilter(this);

	connect(ui->panel, &OrderListPanel::hScrollBarChangeRequested, ui->horizontalScrollBar, &QScrollBar::setValue);
	connect(ui->panel, &OrderListPanel::vScrollBarChangeRequested, this, &OrderListEditor::onVScrollBarChangeRequested);
	connect(ui->panel, &OrderListPanel::currentTrackChanged, this, &OrderListEditor::currentTrackChanged);
	connect(ui->panel, &OrderListPanel::currentOrderChanged, this, &OrderListEditor::currentOrderChanged);
	connect(ui->panel, &OrderListPanel::orderEdited, this, &OrderListEditor::orderEdited);
	connect(ui->panel, &OrderListPanel::selected, this, &OrderListEditor::selected);
	connect(ui->horizontalScrollBar, &QScrollBar::valueChanged, ui->panel, &OrderListPanel::onHScrollBarChanged);
	connect(ui->verticalScrollBar, &QScrollBar::valueChanged, ui->panel, &OrderListPanel::onVScrollBarChanged);
	auto focusPanel = [this] { ui->panel->setFocus(Qt::OtherFocusReason); };
	connect(ui->horizontalScrollBar, &QScrollBar::sliderPressed, this, focusPanel);
	connect(ui->verticalScrollBar, &QScrollBar::sliderPressed, this, focusPanel);
}

OrderListEditor::~OrderListEditor()
{
	delete ui;
}

OrderListPanel* OrderListEditor::panel() const
{
	return ui->panel;
}

void OrderListEditor::setCore(std::shared_ptr<OrrisComposer> core)
{
	core_ = core;
	ui->panel->setCore(std::move(core));
}

void OrderListEditor::setCommandStack(std::weak_ptr<QUndoStack> stack)
{
	ui->panel->setCommandStack(std::move(stack));
}

void OrderListEditor::setConfiguration(std::shared_ptr<Configuration> config)
{
	ui->panel->setConfiguration(std::move(config));
}

void OrderListEditor::setColorPallete(std::shared_ptr<ColorPalette> palette)
{
	ui->panel->setColorPallete(std::move(palette));
}

void OrderListEditor::addActionToPanel(QAction* action)
{
	ui->panel->addAction(action);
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

void OrderListEditor::freeze()
{
	setUpdatesEnabled(false);
	freezed_ = true;
	ui->panel->waitPaintFinish();
}

void OrderListEditor::unfreeze()
{
	freezed_ = false;
	setUpdatesEnabled(true);
}

QFont OrderListEditor::getHeaderFont() const
{
	return ui->panel->getHeaderFont();
}

QFont OrderListEditor::getRowsFont() const
{
	return ui->panel->getRowsFont();
}

QFont OrderListEditor::getDefaultHeaderFont() const
{
	return ui->panel->getDefaultHeaderFont();
}

QFont OrderListEditor::getDefaultRowsFont() const
{
	return ui->panel->getDefaultRowsFont();
}

void OrderListEditor::setFonts(const QFont& headerFont, const QFont& rowsFont)
{
	ui->panel->setFonts(headerFont, rowsFont);
}

void OrderListEditor::setHorizontalScrollMode(bool cellBased, bool isUpdate)
{
	hScrollCellMove_ = cellBased;
	if (isUpdate) updateHorizontalSliderMaximum();
}

void OrderListEditor::setVisibleTracks(std::vector<int> tracks)
{
	ui->horizontalScrollBar->setMaximum(20);
	ui->panel->setVisibleTracks(std::move(tracks));
	updateMaximumWidth();
	updateHorizontalSliderMaximum();
}

void OrderListEditor::updateHorizontalSliderMaximum()
{
	if (!core_ || !songLoadCompleted_) return;
	ui->horizontalScrollBar->setMaximum(hScrollCellMove_ ? ui->panel->getFullColumnSize()
														 : ui->panel->getScrollableCountByTrack());
}

void OrderListEditor::updateMaximumWidth()
{
	const int h = ui->horizontalScrollBar->sizeHint().width();
	if (h >= ui->panel->maximumWidth()) ui->panel->setMaximumWidth(h);
	setMaximumWidth(ui->panel->maximumWidth() + ui->verticalScrollBar->width() + 2);
}

void OrderListEditor::onVScrollBarChangeRequested(int num, int max)
{
	QScrollBar* bar = ui->verticalScrollBar;
	if (num > bar->maximum()) {
		bar->setMaximum(max);
		bar->setValue(num);
	}
	else {
		bar->setValue(num);
		bar->setMaximum(max);
	}
}

void OrderListEditor::onPatternEditorCurrentTrackChanged(int idx)
{
	ui->panel->onPatternEditorCurrentTrackChanged(idx);
}

void OrderListEditor::onPatternEditorCurrentOrderChanged(int num, int max)
{
	ui->panel->onPatternEditorCurrentOrderChanged(num);
	ui->verticalScrollBar->setMaximum(max);
	ui->verticalScrollBar->setValue(num);
}

void OrderListEditor::onSongLoaded()
{
	ui->horizontalScrollBar->setValue(0);
	ui->panel->onSongLoaded();
	updateMaximumWidth();
	songLoadCompleted_ = true;
	if (core_) updateHorizontalSliderMaximum();
	ui->verticalScrollBar->setValue(0);
	if (core_) {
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
	if (freezed_) return true;

	if (watched == this) {
		if (event->type() == QEvent::FocusIn) ui->panel->setFocus(Qt::OtherFocusReason);
		return false;
	}
	if (watched == ui->panel) {
		switch (event->type()) {
		case QEvent::FocusIn:
			ui->panel->redrawByFocusChanged();
			emit focusIn();
			break;
		case QEvent::FocusOut:
			ui->panel->redrawByFocusChanged();
			emit focusOut();
			break;
		case QEvent::HoverEnter:
		case QEvent::HoverLeave:
			ui->panel->redrawByHoverChanged();
			break;
		default:
			break;
		}
		return false;
	}
	if (watched == ui->verticalScrollBar) {
		switch (event->type()) {
		case QEvent::MouseButtonPress:
		case QEvent::MouseButtonRelease:
		case QEvent::MouseButtonDblClick:
		case QEvent::Wheel:
		case QEvent::DragMove:
			return core_ && core_->isPlaySong() && core_->isFollowPlay();
		default:
			break;
		}
	}
	return false;
}

void OrderListEditor::resizeEvent(QResizeEvent* event)
{
	QFrame::resizeEvent(event);
	updateHorizontalSliderMaximum();
}
