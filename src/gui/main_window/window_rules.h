#pragma once

#include <map>
#include <string>
#include <QString>
#include "module/sound_source.h"

// The main window's rules that need no widget: which editing actions are enabled for the
// focused place, the selection, the clipboard and the jam/edit mode; the texts of the status
// bar; the file names the window proposes.
namespace window_rules
{
// How long a notice stays in the status bar's message area before it clears itself.
constexpr int STATUS_NOTICE_TIMEOUT_MS = 5000;

enum class MenuAction
{
	Paste, PasteMix, PasteOverwrite, PasteInsert, Delete,
	Interpolate, Reverse, ReplaceInstrument, Expand, Shrink,
	DecreaseNote, IncreaseNote, DecreaseOctave, IncreaseOctave,
	FineDecreaseValues, FineIncreaseValues, CoarseDecreaseValues, CoarseIncreaseValues,
	Copy, Cut,
	InsertOrder, DuplicateOrder, ClonePatterns, CloneOrder,
	NewInstrument, NewDrumkit,
};

// The enabled states a rule sets; actions a rule leaves alone are absent.
using MenuStates = std::map<MenuAction, bool>;

struct EditContext
{
	bool jamMode = true;
	bool patternSelected = false;
	bool orderSelected = false;
	bool hasCurrentInstrument = false;
	bool canAddOrder = true;
	QString clipboardText;
};

// The pattern editor got the focus; includes the selection rule that follows it.
MenuStates byPatternFocus(const EditContext& ctx);
// The pattern editor reported a selection (or its end).
MenuStates byPatternSelection(const EditContext& ctx, bool patternFocused);
MenuStates byOrderFocus(const EditContext& ctx);
MenuStates byOrderSelection(bool isSelected);
MenuStates byInstrumentListFocus();
MenuStates byCurrentTrack(SoundSource source, bool hasFreeInstrumentNumber);

// "%1/%2" of playing order and step, in hex to 2 or decimal to 3 digits, upper case.
QString positionText(int order, int step, bool hex);
// "Groove", or the BPM with two decimals and " BPM"; speed or highlight 0 never divide.
QString tempoText(bool groove, int tempo, int speed, int highlight, const QString& grooveText);

// A file name made from an instrument name: no folders, no leading dots, no control
// characters; "Untitled" when nothing is left.
QString sanitizeFileName(const QString& name);

// A filter position read from the settings, kept inside the list.
int clampFilterIndex(int stored, int count);
}
