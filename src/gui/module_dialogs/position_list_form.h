#pragma once

#include <memory>
#include <QWidget>
#include "gui/module_dialogs/position_text.h"

class OrrisComposer;
class QAbstractButton;
class QShortcut;
class QSpinBox;

// What the bookmark and key-signature tool windows share: a stay-on-top
// window listing positions of the current song, position boxes that reach
// exactly the song's orders and the steps of the chosen order, and keys that
// work while the list has the focus.
class PositionListForm : public QWidget
{
	Q_OBJECT

signals:
	void positionJumpRequested(int order, int step);
	void modified();

protected:
	PositionListForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent);
	~PositionListForm() override;

	// Called by the subclass once its form is set up.
	void attachPositionBoxes(QSpinBox* order, QSpinBox* step);
	void updatePositionRanges();
	void setPositionBase(bool showHex);
	std::unique_ptr<QShortcut> makeListShortcut(QWidget* list, const QKeySequence& key, QAbstractButton* target);
	void showEvent(QShowEvent* event) override;
	// Escape closes the window, as it closes every dialog.
	void keyPressEvent(QKeyEvent* event) override;

	std::weak_ptr<OrrisComposer> core_;
	int song_;
	PositionFormat format_;

private:
	QSpinBox* orderBox_;
	QSpinBox* stepBox_;
};
