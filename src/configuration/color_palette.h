/*
 * Gathers the colours that the views draw with into one plain object with public members, grouped
 * by view. The constructor supplies the starting values, after which a member can be read or
 * overwritten directly. Writing one repaints nothing by itself, so the code that changes a colour
 * must also update the views that show it. Copying the object takes a snapshot that does not
 * follow later changes.
 */
#pragma once

#include <QColor>

// Colours of the program's own views. The instrument list, order list, pattern editor and
// oscilloscope colours belong to the user and are stored; the others are fixed.
class ColorPalette
{
public:
	// The members have no initialisers, and a default-built QColor is invalid, so a colour added
	// to the class also needs a value from this constructor.
	ColorPalette();

	// Instrument list
	QColor instrumentListDefaultText;
	QColor instrumentListBackground;
	QColor instrumentListSelectedBackground;
	QColor instrumentListHoveredBackground;
	// Selected and hovered together has a colour of its own, so a view must test for the pair
	// before it tests either state alone.
	QColor instrumentListSelectedHoveredBackground;

	// FM operator envelope graph and algorithm diagram (fixed)
	QColor fmEnvelopeGraphEnvelopeLine;
	QColor fmEnvelopeGraphReleaseLine;
	QColor fmEnvelopeGraphSsgEgLine;
	QColor fmEnvelopeGraphGrid;
	QColor fmEnvelopeGraphBackground;
	QColor fmEnvelopeGraphSsgEgBorder;
	QColor fmAlgorithmDiagram;
	QColor fmAlgorithmDiagramBackground;

	// Sequence editors (fixed)
	QColor sequenceEditorLabelText;
	QColor sequenceEditorHoveredCell;
	// Loop and release each have a background, a main and an edge colour, plus a text colour
	// further down; a change to one set usually calls for a look at the other.
	QColor sequenceEditorLoopBackground;
	QColor sequenceEditorLoop;
	QColor sequenceEditorLoopEdge;
	QColor sequenceEditorReleaseBackground;
	QColor sequenceEditorRelease;
	QColor sequenceEditorReleaseEdge;
	QColor sequenceEditorLoopText;
	QColor sequenceEditorReleaseText;
	QColor sequenceEditorCell;
	QColor sequenceEditorCellText;
	QColor sequenceEditorBorder;
	QColor sequenceEditorShadow;
	QColor sequenceEditorAlternateColumn;

	// ADPCM sample memory bar and sample view (fixed)
	QColor sampleMemoryBarUsed;
	QColor sampleMemoryBarCurrent;
	QColor sampleMemoryBarBackground;
	QColor sampleViewWave;
	QColor sampleViewBackground;
	QColor sampleViewCenterLine;
	QColor sampleViewGrid;
	QColor sampleViewDrawWave;
	QColor sampleViewDirectDrawWave;
	QColor sampleViewRepeatBegin;
	QColor sampleViewRepeatEnd;

	// SSG tone/noise editor (fixed)
	QColor toneNoiseToneCell;
	QColor toneNoiseToneText;
	QColor toneNoiseNoiseCell;
	QColor toneNoiseNoiseText;
	QColor toneNoiseToneBackground;
	QColor toneNoiseNoiseBackground;

	// Order list
	QColor orderListDefaultRowText;
	QColor orderListDefaultRowBackground;
	QColor orderListCurrentRowText;
	QColor orderListCurrentRowBackground;
	// Kept apart from the plain current row, so that the row can look different while editing is
	// on.
	QColor orderListCurrentEditingRowBackground;
	QColor orderListCurrentCellBackground;
	QColor orderListCurrentPlayingRowBackground;
	QColor orderListSelectionBackground;
	QColor orderListHoveredCellBackground;
	QColor orderListRowNumber;
	QColor orderListHeaderText;
	QColor orderListHeaderBackground;
	QColor orderListBorder;
	QColor orderListHeaderBorder;
	QColor orderListBackground;
	QColor orderListUnfocusedShadow;

	// Pattern editor
	QColor patternEditorDefaultStepText;
	QColor patternEditorDefaultStepBackground;
	QColor patternEditorHighlightedStep1Background;
	QColor patternEditorHighlightedStep2Background;
	QColor patternEditorCurrentStepText;
	QColor patternEditorCurrentStepBackground;
	QColor patternEditorCurrentEditingStepBackground;
	QColor patternEditorCurrentCellBackground;
	QColor patternEditorCurrentPlayingStepBackground;
	QColor patternEditorSelectionBackground;
	QColor patternEditorHoveredCellBackground;
	QColor patternEditorDefaultStepNumber;
	// The two highlight levels appear twice, as step backgrounds above and as step numbers here; a
	// further level would need both.
	QColor patternEditorHighlightedStep1Number;
	QColor patternEditorHighlightedStep2Number;
	QColor patternEditorNoteText;
	QColor patternEditorInstrumentText;
	QColor patternEditorVolumeText;
	QColor patternEditorEffectText;
	QColor patternEditorErrorText;
	QColor patternEditorHeaderText;
	QColor patternEditorHeaderBackground;
	QColor patternEditorMask;
	QColor patternEditorBorder;
	QColor patternEditorHeaderBorder;
	QColor patternEditorMute;
	QColor patternEditorUnmute;
	QColor patternEditorBackground;
	QColor patternEditorMarker;
	QColor patternEditorUnfocusedShadow;

	// Oscilloscope
	QColor oscilloscopeBackground;
	QColor oscilloscopeForeground;
};
