#pragma once

// The pattern editor and the order list live in their own libraries. Until a library has
// landed, the window places a blank stand-in with the same interface, so the window builds,
// runs and is tested on its own; the real editor replaces the stand-in without any change
// to the window's code.
#if __has_include("gui/pattern_editor/pattern_editor.h")
#include "gui/pattern_editor/pattern_editor.h"
#define ORRIS_HAS_PATTERN_EDITOR 1
#else
#include "gui/main_window/stand_in_editors.h"
using PatternEditor = StandInPatternEditor;
#define ORRIS_HAS_PATTERN_EDITOR 0
#endif

#if __has_include("gui/order_list_editor/order_list_editor.h")
#include "gui/order_list_editor/order_list_editor.h"
#define ORRIS_HAS_ORDER_LIST_EDITOR 1
#else
#include "gui/main_window/stand_in_editors.h"
using OrderListEditor = StandInOrderListEditor;
#define ORRIS_HAS_ORDER_LIST_EDITOR 0
#endif
