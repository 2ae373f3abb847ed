/*
 * Holds two spin boxes to the bounds of one song and shows both in the current position format.
 * The song number is read once, in the constructor, so later range updates keep asking about that
 * same song. attachPositionBoxes has to run before setPositionBase, which uses the boxes
 * unchecked; updatePositionRanges simply returns until they are set.
 */
#include "gui/module_dialogs/position_list_form.h"

#include <algorithm>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QSpinBox>
#include "core/orris_composer.h"

PositionListForm::PositionListForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent)
	: QWidget(parent),
	  core_(core),
	  song_(core.lock()->getCurrentSongNumber()),
	  format_(PositionFormat::fromHex(showHex)),
	  orderBox_(nullptr),
	  stepBox_(nullptr)
{
}

PositionListForm::~PositionListForm() = default;

void PositionListForm::attachPositionBoxes(QSpinBox* order, QSpinBox* step)
{
	setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
									  Qt::WindowContextHelpButtonHint)) |
				   Qt::WindowStaysOnTopHint);
	orderBox_ = order;
	stepBox_ = step;
	orderBox_->setDisplayIntegerBase(format_.base);
	stepBox_->setDisplayIntegerBase(format_.base);
	connect(orderBox_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { updatePositionRanges(); });
	updatePositionRanges();
}

void PositionListForm::updatePositionRanges()
{
	auto core = core_.lock();
	if (!core || !orderBox_) return;
	const int orders = static_cast<int>(core->getOrderSize(song_));
	// Orders count from 0, so 16 orders give a maximum of 15. Lowering the maximum also pulls the
	// box's value down, so the order used for the step count below is already within the new
	// range.
	orderBox_->setMaximum(std::max(0, orders - 1));
	const int steps = static_cast<int>(core->getPatternSizeFromOrderNumber(song_, orderBox_->value()));
	stepBox_->setMaximum(std::max(0, steps - 1));
}

void PositionListForm::setPositionBase(bool showHex)
{
	format_ = PositionFormat::fromHex(showHex);
	orderBox_->setDisplayIntegerBase(format_.base);
	stepBox_->setDisplayIntegerBase(format_.base);
}

std::unique_ptr<QShortcut> PositionListForm::makeListShortcut(QWidget* list, const QKeySequence& key,
															  QAbstractButton* target)
{
	auto sc = std::make_unique<QShortcut>(key, list);
	sc->setContext(Qt::WidgetShortcut);
	connect(sc.get(), &QShortcut::activated, target, &QAbstractButton::click);
	return sc;
}

void PositionListForm::showEvent(QShowEvent* event)
{
	// Reads the sizes again at each show, so changes made while the window was hidden are picked
	// up.
	updatePositionRanges();
	QWidget::showEvent(event);
}

void PositionListForm::keyPressEvent(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
		close();
		return;
	}
	QWidget::keyPressEvent(event);
}
