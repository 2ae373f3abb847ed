/*
 * Provides two inert widgets that accept the calls, slots and signal connections of a pattern
 * editor and an order list. The shared base holds the operations common to both and paints the
 * placeholder, while each derived class adds its own empty operations and passes its display name
 * up. The only state kept is that name and the list of visible tracks, so calls may come in any
 * order.
 */
#pragma once

#include <memory>
#include <vector>
#include <QAction>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QString>

// Forward declarations are enough here, because shared and weak pointers to incomplete types can
// be passed and destroyed.
class Configuration;
class ColorPalette;
class OrrisComposer;
class QUndoStack;

// A blank frame with the editors' interface, shown where an editor library is not built.
// Every operation does nothing; the signals are never emitted.
class StandInEditorBase : public QFrame
{
	Q_OBJECT

public:
	explicit StandInEditorBase(const QString& what, QWidget* parent = nullptr);

	// The pointer is dropped on return, so the panel never prolongs the life of what it is given;
	// the three setters below do the same.
	void setConfiguration(std::shared_ptr<Configuration>) {}
	void setColorPallete(std::shared_ptr<ColorPalette>) {}
	void setCore(std::shared_ptr<OrrisComposer>) {}
	void setCommandStack(std::weak_ptr<QUndoStack>) {}
	void setHorizontalScrollMode(bool, bool = true) {}
	// Unlike its neighbours this has an effect: an action added to a widget can be reached by its
	// shortcut there. The widget does not take ownership.
	void addActionToPanel(QAction* action) { addAction(action); }
	// Returns a real fixed-width font, so a caller that stores or shows the default gets a usable
	// value.
	QFont getDefaultHeaderFont() const { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }
	QFont getDefaultRowsFont() const { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }
	void setFonts(const QFont&, const QFont&) {}
	void freeze() {}
	void unfreeze() {}
	void onSongLoaded() {}
	// Stored so that the getter returns what was last set; until then the list is empty.
	void setVisibleTracks(std::vector<int> tracks) { visible_ = std::move(tracks); }
	std::vector<int> getVisibleTracks() const { return visible_; }
	void changeEditable() {}
	void onShortcutUpdated() {}
	void onFollowModeChanged() {}
	void onStoppedPlaySong() {}
	void copySelectedCells() {}
	void onPastePressed() {}
	void onSelectPressed(int) {}

protected:
	void paintEvent(QPaintEvent* event) override;

private:
	// Inserted into the painted text, as in "Pattern editor (not built yet)".
	QString what_;
	std::vector<int> visible_;
};

// Its signals carry the same arguments as the order list's slots for the current track and order,
// so the two can be connected directly.
class StandInPatternEditor : public StandInEditorBase
{
	Q_OBJECT

public:
	explicit StandInPatternEditor(QWidget* parent = nullptr) : StandInEditorBase("Pattern editor", parent) {}

	void setEditableStep(int) {}
	void setPatternHighlight1Count(int) {}
	void setPatternHighlight2Count(int) {}
	void onDefaultPatternSizeChanged() {}
	void onPatternDataGlobalChanged() {}
	void onDuplicateInstrumentsRemoved() {}
	void updatePositionByStepUpdate(bool) {}
	void updatepositionByPositionJump(bool) {}
	void onPlayStepPressed() {}
	void onToggleTrackPressed() {}
	void onSoloTrackPressed() {}
	void cutSelectedCells() {}
	void onPasteMixPressed() {}
	void onPasteOverwritePressed() {}
	void onPasteInsertPressed() {}
	void onTransposePressed(bool, bool) {}
	void onChangeValuesPressed(bool, bool) {}
	void onExpandPressed() {}
	void onShrinkPressed() {}
	void onInterpolatePressed() {}
	void onReversePressed() {}
	void onReplaceInstrumentPressed() {}
	void changeMarker() {}
	void onDeletePressed() {}

public slots:
	void onOrderListCurrentTrackChanged(int) {}
	void onOrderListCrrentOrderChanged(int) {}
	void onOrderListEdited() {}

signals:
	void focusIn();
	void selected(bool isSelected);
	void currentTrackChanged(int track);
	// Carries two numbers, as the order list's slot for the current order takes, whereas the order
	// list's own signal of this name carries one.
	void currentOrderChanged(int order, int count);
	void instrumentEntered(int num);
	void volumeEntered(int volume);
	void effectEntered(QString text);
};

// The counterpart of the pattern panel: its track, order and edit signals fit the three slots
// there.
class StandInOrderListEditor : public StandInEditorBase
{
	Q_OBJECT

public:
	explicit StandInOrderListEditor(QWidget* parent = nullptr) : StandInEditorBase("Order list", parent) {}

	void updatePositionByOrderUpdate(bool) {}
	void updatePositionByPositionJump(bool) {}
	void onGoOrderRequested(bool) {}
	void insertOrderBelow() {}
	void deleteOrder() {}
	void onDuplicatePressed() {}
	void onClonePatternsPressed() {}
	void onCloneOrderPressed() {}
	void onMoveOrderPressed(bool) {}
	void onOrderDataGlobalChanged() {}

public slots:
	void onPatternEditorCurrentTrackChanged(int) {}
	// The second number is the count from the pattern panel's signal.
	void onPatternEditorCurrentOrderChanged(int, int) {}

signals:
	void focusIn();
	void selected(bool isSelected);
	void currentTrackChanged(int track);
	void currentOrderChanged(int order);
	void orderEdited();
};
