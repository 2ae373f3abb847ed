/*
 * Holds the table that ties each label of the colour tree to the palette member behind it. A row
 * stores a pointer to member and no colour, so one table serves whatever ColorPalette is at hand:
 * with a palette p and a row r, p.*(r.member) is the colour, to be read or written. groups() hands
 * out the table read-only, so each walk over it meets the groups and rows in the same order. Code
 * that fills a tree and code that reads it back can therefore match entries by their position.
 */
#include "gui/configuration_dialog/color_scheme_rows.h"

#include <QtGlobal>

namespace color_scheme_rows
{
// Returns a reference to a table that lives until the program ends, so callers may keep it, along
// with pointers to its groups and rows. The table is built on the first call and merely returned
// by later ones; the language guarantees that this happens once even if threads meet here. The
// rows number 29, 16, 5 and 2, which makes the 52 colours. Their order carries meaning, so a row
// that is inserted or moved shifts the position of those after it.
const std::vector<Group>& groups()
{
	using P = ColorPalette;
	// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves the plain literal
	// in place, so the table does not freeze the language in use when it is built. Labels are not
	// unique: "Background" stands in all four groups and "Current cell background" in two, so a
	// row must be told by its group and position or by its member, not by its label alone. The
	// compiler accepts any QColor member of the palette beside any label, so the pairing has to be
	// checked by eye when a row is added.
	static const std::vector<Group> GROUPS = {
		{QT_TRANSLATE_NOOP("ConfigurationDialog", "Pattern editor"),
		 {
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default step text"), &P::patternEditorDefaultStepText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default step background"), &P::patternEditorDefaultStepBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Highlighted step 1 background"), &P::patternEditorHighlightedStep1Background},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Highlighted step 2 background"), &P::patternEditorHighlightedStep2Background},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current step text"), &P::patternEditorCurrentStepText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current step background"), &P::patternEditorCurrentStepBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current editing step background"), &P::patternEditorCurrentEditingStepBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current cell background"), &P::patternEditorCurrentCellBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current playing step background"), &P::patternEditorCurrentPlayingStepBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Selection background"), &P::patternEditorSelectionBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Hovered cell background"), &P::patternEditorHoveredCellBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default step number"), &P::patternEditorDefaultStepNumber},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Highlighted step 1 number"), &P::patternEditorHighlightedStep1Number},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Highlighted step 2 number"), &P::patternEditorHighlightedStep2Number},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Note text"), &P::patternEditorNoteText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Instrument text"), &P::patternEditorInstrumentText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Volume text"), &P::patternEditorVolumeText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Effect text"), &P::patternEditorEffectText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Error text"), &P::patternEditorErrorText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header text"), &P::patternEditorHeaderText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header background"), &P::patternEditorHeaderBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Mask"), &P::patternEditorMask},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Border"), &P::patternEditorBorder},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header border"), &P::patternEditorHeaderBorder},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Mute"), &P::patternEditorMute},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Unmute"), &P::patternEditorUnmute},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Background"), &P::patternEditorBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Marker"), &P::patternEditorMarker},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Unfocused shadow"), &P::patternEditorUnfocusedShadow},
		 }},
		{QT_TRANSLATE_NOOP("ConfigurationDialog", "Order list"),
		 {
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default row text"), &P::orderListDefaultRowText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default row background"), &P::orderListDefaultRowBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current row text"), &P::orderListCurrentRowText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current row background"), &P::orderListCurrentRowBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current editing row background"), &P::orderListCurrentEditingRowBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current cell background"), &P::orderListCurrentCellBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Current playing row background"), &P::orderListCurrentPlayingRowBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Selection background"), &P::orderListSelectionBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Hovered cell background"), &P::orderListHoveredCellBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Row number"), &P::orderListRowNumber},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header text"), &P::orderListHeaderText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header background"), &P::orderListHeaderBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Border"), &P::orderListBorder},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Header border"), &P::orderListHeaderBorder},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Background"), &P::orderListBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Unfocused shadow"), &P::orderListUnfocusedShadow},
		 }},
		{QT_TRANSLATE_NOOP("ConfigurationDialog", "Instrument list"),
		 {
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Default text"), &P::instrumentListDefaultText},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Background"), &P::instrumentListBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Selected background"), &P::instrumentListSelectedBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Hovered background"), &P::instrumentListHoveredBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Selected hovered background"), &P::instrumentListSelectedHoveredBackground},
		 }},
		{QT_TRANSLATE_NOOP("ConfigurationDialog", "Oscilloscope"),
		 {
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Background"), &P::oscilloscopeBackground},
			 {QT_TRANSLATE_NOOP("ConfigurationDialog", "Foreground"), &P::oscilloscopeForeground},
		 }},
	};
	return GROUPS;
}
}
