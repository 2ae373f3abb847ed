/*
 * Builds the complete setting for the order list tests: configuration, facade, palette, undo stack
 * and a shown editor whose panel reports errors and menus into plain vectors. The constructor
 * first fills the song, then clears the facade's history, connects the editor and finally loads
 * the song into it. Undo and redo go through the rig, because the facade and the Qt stack each
 * keep a history and must move together.
 */
#pragma once

#include <memory>
#include <numeric>
#include <string>
#include <vector>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QUndoStack>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"

// An order list frame over a real facade, with a song of several orders whose cells read
// track * 16 + order, so that every cell's pattern number is distinct and easy to predict.
struct OrderListRig
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core;
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	std::shared_ptr<QUndoStack> stack = std::make_shared<QUndoStack>();
	std::unique_ptr<OrderListEditor> editor;
	OrderListPanel* panel = nullptr;
	std::vector<QString> errors;
	std::vector<std::string> menuEntries;	// "text:enabled" of the last menu opened
	// Optional; called after menuEntries is filled, so a test can trigger an action of the open
	// menu.
	std::function<void(QMenu&)> onMenu;

	explicit OrderListRig(int orders = 6, bool numbered = true)
	{
		core = std::make_shared<OrrisComposer>(config);
		// The song starts with one order, so orders - 1 are added, each below the previous one.
		for (int o = 1; o < orders; ++o) core->insertOrderBelow(0, o - 1);
		if (numbered) {
			for (int o = 0; o < orders; ++o) {
				// The mask keeps numbers within 0 to 255: track 15 of order 39 gives 279, stored
				// as 23.
				for (int t = 0; t < 16; ++t) setPattern(t, o, (t * 16 + o) & 0xff);
			}
		}
		// From here on undo reaches just what a test does, not the preparation above.
		core->clearCommandHistory();

		editor = std::make_unique<OrderListEditor>();
		editor->setConfiguration(config);
		editor->setCore(core);
		editor->setColorPallete(palette);
		editor->setCommandStack(stack);
		editor->setHorizontalScrollMode(config->getMoveCursorByHScroll(), false);
		panel = editor->panel();
		// Both callbacks capture this, so the rig must stay at its address while the panel can
		// call them.
		panel->setErrorReporter([this](const QString&, const QString& text) { errors.push_back(text); });
		panel->setMenuRunner([this](QMenu& menu, const QPoint&) {
			menuEntries.clear();
			for (QAction* a : menu.actions()) {
				if (a->isSeparator()) continue;
				menuEntries.push_back(a->text().toStdString() + (a->isEnabled() ? ":on" : ":off"));
			}
			if (onMenu) onMenu(menu);
		});
		editor->resize(240, 320);
		editor->show();	// lays the panel out at its real size
		std::vector<int> all(16);
		std::iota(all.begin(), all.end(), 0);
		editor->setVisibleTracks(all);
		editor->onSongLoaded();
	}

	// Writes a pattern number outside the undo history the tests look at.
	void setPattern(int track, int order, int pattern)
	{
		// The high digit must come first: 0x5A is written as 5, then 10.
		core->setOrderPatternDigit(0, track, order, pattern >> 4, false);
		core->setOrderPatternDigit(0, track, order, pattern & 15, true);
	}

	int pattern(int track, int order) const { return core->getOrderData(0, order).at(static_cast<size_t>(track)).pattern; }
	int orderCount() const { return static_cast<int>(core->getOrderSize(0)); }
	std::vector<int> row(int order) const
	{
		std::vector<int> r;
		for (const auto& info : core->getOrderData(0, order)) r.push_back(info.pattern);
		return r;
	}
	std::vector<std::vector<int>> rows() const
	{
		std::vector<std::vector<int>> all;
		for (int o = 0; o < orderCount(); ++o) all.push_back(row(o));
		return all;
	}
	bool undo()
	{
		// If the facade has nothing to undo, the stack is left alone, so the two histories stay in
		// step.
		if (!core->undo()) return false;
		stack->undo();
		return true;
	}
	bool redo()
	{
		if (!core->redo()) return false;
		stack->redo();
		return true;
	}
	static void setClipboard(const QString& text) { QApplication::clipboard()->setText(text); }
	static QString clipboard() { return QApplication::clipboard()->text(); }
};
