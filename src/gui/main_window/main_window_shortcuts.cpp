// Keyboard shortcuts: the configured key of each shortcut given to its action.
#include <utility>
#include <vector>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include "configuration/configuration.h"
#include "gui/common/gui_utils.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/main_window_tools.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "ui_main_window.h"

namespace
{
using SA = Configuration::ShortcutAction;
using FormAction = QAction* Ui::MainWindow::*;

// The form actions whose keys the configuration sets.
const std::pair<SA, FormAction> FORM_SHORTCUTS[] = {
	{ SA::Play, &Ui::MainWindow::actionPlay },
	{ SA::PlayFromStart, &Ui::MainWindow::actionPlay_From_Start },
	{ SA::PlayPattern, &Ui::MainWindow::actionPlay_Pattern },
	{ SA::PlayFromCursor, &Ui::MainWindow::actionPlay_From_Cursor },
	{ SA::PlayFromMarker, &Ui::MainWindow::actionPlay_From_Marker },
	{ SA::Stop, &Ui::MainWindow::actionStop },
	{ SA::ToggleEditJam, &Ui::MainWindow::actionEdit_Mode },
	{ SA::SetMarker, &Ui::MainWindow::actionSet_Ro_w_Marker },
	{ SA::PasteMix, &Ui::MainWindow::actionMix },
	{ SA::PasteOverwrite, &Ui::MainWindow::actionOverwrite },
	{ SA::PasteInsert, &Ui::MainWindow::action_Insert },
	{ SA::SelectAll, &Ui::MainWindow::actionAll },
	{ SA::Deselect, &Ui::MainWindow::actionNone },
	{ SA::SelectRow, &Ui::MainWindow::actionRow },
	{ SA::SelectColumn, &Ui::MainWindow::actionColumn },
	{ SA::SelectPattern, &Ui::MainWindow::actionPattern },
	{ SA::SelectOrder, &Ui::MainWindow::actionOrder },
	{ SA::GoToStep, &Ui::MainWindow::action_Go_To },
	{ SA::ToggleTrack, &Ui::MainWindow::actionToggle_Track },
	{ SA::SoloTrack, &Ui::MainWindow::actionSolo_Track },
	{ SA::Interpolate, &Ui::MainWindow::actionInterpolate },
	{ SA::Reverse, &Ui::MainWindow::actionReverse },
	{ SA::ToggleBookmark, &Ui::MainWindow::action_Toggle_Bookmark },
	{ SA::PrevBookmark, &Ui::MainWindow::action_Previous_Bookmark },
	{ SA::NextBookmark, &Ui::MainWindow::action_Next_Bookmark },
	{ SA::DecreaseNote, &Ui::MainWindow::actionDecrease_Note },
	{ SA::IncreaseNote, &Ui::MainWindow::actionIncrease_Note },
	{ SA::DecreaseOctave, &Ui::MainWindow::actionDecrease_Octave },
	{ SA::IncreaseOctave, &Ui::MainWindow::actionIncrease_Octave },
	{ SA::MaskInstrument, &Ui::MainWindow::action_Instrument_Mask },
	{ SA::MaskVolume, &Ui::MainWindow::action_Volume_Mask },
	{ SA::EditInstrument, &Ui::MainWindow::actionEdit },
	{ SA::FollowMode, &Ui::MainWindow::actionFollow_Mode },
	{ SA::DuplicateOrder, &Ui::MainWindow::actionDuplicate_Order },
	{ SA::ClonePatterns, &Ui::MainWindow::actionClone_Patterns },
	{ SA::CloneOrder, &Ui::MainWindow::actionClone_Order },
	{ SA::ReplaceInstrument, &Ui::MainWindow::actionReplace_Instrument },
	{ SA::ExpandPattern, &Ui::MainWindow::actionExpand },
	{ SA::ShrinkPattern, &Ui::MainWindow::actionShrink },
	{ SA::FineDecreaseValues, &Ui::MainWindow::actionFine_Decrease_Values },
	{ SA::FineIncreaseValues, &Ui::MainWindow::actionFine_Increase_Values },
	{ SA::CoarseDecreaseValues, &Ui::MainWindow::actionCoarse_D_ecrease_Values },
	{ SA::CoarseIncreaseValues, &Ui::MainWindow::actionCoarse_I_ncrease_Values },
	{ SA::DispEffectList, &Ui::MainWindow::action_Effect_List },
};

// The window's own shortcut actions; the editors read keyOff, echoBuffer, the effect width
// keys, the highlighted-step jumps and keyCut themselves.
constexpr SA OWN_SHORTCUTS[] = { SA::OctaveUp, SA::OctaveDown, SA::PlayAndStop, SA::PlayStep, SA::GoToPrevOrder,
								 SA::GoToNextOrder, SA::PrevInstrument, SA::NextInstrument, SA::IncPtnSize,
								 SA::DecPtnSize, SA::IncEditStep, SA::DecEditStep, SA::PrevSong, SA::NextSong,
								 SA::JamVolumeUp, SA::JamVolumeDown };
constexpr SA FOCUS_SHORTCUTS[] = { SA::FocusOnPattern, SA::FocusOnOrder, SA::FocusOnInstrument };
}

namespace main_window_tools
{
QAction* formShortcutAction(const Ui::MainWindow& ui, int shortcutAction)
{
	for (const auto& [sa, member] : FORM_SHORTCUTS) {
		if (static_cast<int>(sa) == shortcutAction) return ui.*member;
	}
	return nullptr;
}
}

void MainWindow::setShortcuts()
{
	const Configuration::ShortcutMap shortcuts = config_.lock()->getShortcuts();
	auto keyOf = [&shortcuts](SA sa) {
		auto it = shortcuts.find(sa);
		return gui_utils::strToKeySeq(it == shortcuts.end() ? std::string() : it->second);
	};
	for (const auto& [sa, member] : FORM_SHORTCUTS) (ui.get()->*member)->setShortcut(keyOf(sa));
	for (SA sa : OWN_SHORTCUTS) shortcutAction(static_cast<int>(sa))->setShortcut(keyOf(sa));
	for (SA sa : FOCUS_SHORTCUTS) focusShortcut(static_cast<int>(sa))->setKey(keyOf(sa));
	ui->orderList->onShortcutUpdated();
	ui->patternEditor->onShortcutUpdated();
}

namespace
{
// Whether the focus is where the action's shortcut context lets its key work.
bool isInReach(const QAction& action, const QWidget& window, const QWidget* focus)
{
	for (QObject* o : action.associatedObjects()) {
		auto* w = qobject_cast<QWidget*>(o);
		if (!w || qobject_cast<QMenu*>(w)) continue;
		switch (action.shortcutContext()) {
		case Qt::WidgetShortcut:
			if (w == focus) return true;
			break;
		case Qt::WidgetWithChildrenShortcut:
			if (focus && (w == focus || w->isAncestorOf(focus))) return true;
			break;
		default:
			if (w->window() == &window) return true;
			break;
		}
	}
	// A form action lives in the window's menus.
	return action.shortcutContext() != Qt::WidgetShortcut && action.shortcutContext() != Qt::WidgetWithChildrenShortcut
		   && action.parent() == &window;
}
}

bool MainWindow::triggerMissedShortcut(QKeyEvent* event)
{
	// Qt's X11 keyboard map leaves some keys out of the shortcut lookup (Scroll Lock, the
	// keypad's operators), though the key press itself arrives. A press that reaches the window
	// untaken, with the key of one action in reach, is that action's, as the shortcut map would
	// have decided; two actions with the key trigger neither, as there.
	const QKeySequence key(event->keyCombination());
	const QWidget* focus = QApplication::focusWidget();
	std::vector<QAction*> actions;
	for (const auto& [sa, member] : FORM_SHORTCUTS) actions.push_back(ui.get()->*member);
	for (SA sa : OWN_SHORTCUTS) actions.push_back(shortcutAction(static_cast<int>(sa)));
	QAction* match = nullptr;
	for (QAction* a : actions) {
		if (!a || !a->isEnabled() || (event->isAutoRepeat() && !a->autoRepeat())) continue;
		if (!a->shortcuts().contains(key) || !isInReach(*a, *this, focus)) continue;
		if (match) return false;
		match = a;
	}
	if (!match) return false;
	match->trigger();
	return true;
}
