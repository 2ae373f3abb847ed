#pragma once

// The registry of open instrument editors lives in the instrument editor library. Until it
// has landed, the window keeps an empty stand-in with the same interface: no editor is ever
// registered, so every query answers "none".
#if __has_include("gui/instrument_editor/manager/instrument_editor_manager.h")
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#define ORRIS_HAS_INSTRUMENT_EDITOR_MANAGER 1
#else
#define ORRIS_HAS_INSTRUMENT_EDITOR_MANAGER 0
class InstrumentEditor;

class InstrumentEditorManager
{
public:
	void add(int, InstrumentEditor*) {}
	void remove(int) {}
	void removeAll() {}
	void swap(int, int) {}
	bool hasShownEditor(int) const { return false; }
	void showEditor(int) {}
	void updateByConfiguration() {}
	int getActivatedEditorIndex() const { return -1; }
	void onInstrumentNameChanged(int) {}
	void onInstrumentADPCMSampleMemoryUpdated() {}
};
#endif
