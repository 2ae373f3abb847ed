#pragma once

#include <memory>
#include <vector>
#include <QString>
#include <QUndoStack>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "instrument/instrument_type.h"
#include "module/note.h"

namespace pattern_rig
{
// A pattern editor frame wired to a fresh facade the way the main window wires it, with the
// error boxes and menus of the grid caught instead of shown.
struct EditorRig
{
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core;
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	std::shared_ptr<QUndoStack> stack = std::make_shared<QUndoStack>();
	std::unique_ptr<PatternEditor> editor;
	PatternEditorPanel* panel = nullptr;
	std::vector<QString> errors;
	int menusShown = 0;

	explicit EditorRig(int width = 1200, int height = 480, SongType type = SongType::Standard, int orders = 2)
	{
		core = std::make_shared<OrrisComposer>(config);
		if (type != SongType::Standard) core->changeSongType(0, type);
		for (int o = 1; o < orders; ++o) core->insertOrderBelow(0, o - 1);
		core->clearCommandHistory();

		editor = std::make_unique<PatternEditor>();
		editor->setConfiguration(config);
		editor->setHorizontalScrollMode(config->getMoveCursorByHScroll(), false);
		editor->setCore(core);
		editor->setColorPallete(palette);
		editor->setEditableStep(1);
		editor->setCommandStack(stack);
		editor->resize(width, height);
		panel = editor->panel();
		panel->showErrorBox = [this](const QString& text) { errors.push_back(text); };
		panel->runMenu = [this](class QMenu&, const QPoint&) { ++menusShown; };
		load();
	}

	void load()
	{
		editor->freeze();
		core->setCurrentOrderNumber(0);
		core->setCurrentTrack(0);
		core->setCurrentStepNumber(0);
		editor->unfreeze();
		editor->onSongLoaded();
		std::vector<int> all;
		const int count = static_cast<int>(core->getSongStyle(0).trackAttribs.size());
		for (int t = 0; t < count; ++t) all.push_back(t);
		editor->setVisibleTracks(all);
	}

	int trackCount() const { return static_cast<int>(core->getSongStyle(0).trackAttribs.size()); }
	int note(int track, int order, int step) const { return core->getStepNoteNumber(0, track, order, step); }
	int inst(int track, int order, int step) const { return core->getStepInstrument(0, track, order, step); }
	int vol(int track, int order, int step) const { return core->getStepVolume(0, track, order, step); }
	std::string effId(int track, int order, int step, int n) const { return core->getStepEffectID(0, track, order, step, n); }
	int effValue(int track, int order, int step, int n) const { return core->getStepEffectValue(0, track, order, step, n); }
};
}
