#pragma once

#include <memory>
#include <vector>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include "gui/instrument_editor/sequence_graph_types.h"
#include "instrument/instrument_sequence_loop.h"
#include "instrument/instrument_sequence_release.h"
#include "instrument/sequence_type.h"

class ColorPalette;
class QPainter;

namespace Ui
{
class VisualizedInstrumentMacroEditor;
}

// The graph through which an instrument sequence is shown and edited: one column per unit
// standing on one of a set of labelled rows, a loop strip and a release strip below, "-" and
// "+" buttons and a one-line text form of the whole sequence. It keeps its own copy of the
// sequence and never talks to the core: every user edit changes the copy, rewrites the text
// line and is reported by one signal, which the owning editor turns into one facade call.
// Loading with addSequenceData and addLoop emits signals too; owners hold their own ignore
// flag while they load.
class VisualizedInstrumentMacroEditor : public QWidget
{
	Q_OBJECT

public:
	using Column = SequenceColumn;
	using Loop = SequenceLoop;

	explicit VisualizedInstrumentMacroEditor(QWidget* parent = nullptr);
	~VisualizedInstrumentMacroEditor() override;

	void setColorPalette(std::shared_ptr<ColorPalette> palette);

	// Set-up, in this order: visible row count, default row, label mode, rows, label width,
	// first top row, display-0 offset, then sequence type.
	void setMaximumDisplayedRowCount(int count);
	void setDefaultRow(int row);
	void AddRow(QString label = "", bool fitLabelWidth = true);
	void clearRow();
	void setLabel(int row, QString text);
	void clearAllLabelText();
	void autoFitLabelWidth();
	void setUpperRow(int row);
	void setLabelDiaplayMode(bool isOmitted);
	void setMMLDisplay0As(int n);
	// Bits of the release symbols the text line accepts: 1 Fixed, 2 Absolute, 4 Relative.
	void setPermittedReleaseTypes(int types);
	// While set, a left click at or after the release point cycles its type.
	void setMultipleReleaseState(bool enabled);
	void setSequenceType(SequenceType type);

	// Data. Column indices out of range throw std::out_of_range.
	void clearData();
	void addSequenceData(int row, QString str = "", int subdata = -1);
	void removeSequenceData();
	void setSequenceData(int row, int col, QString str = "", int subdata = -1);
	void setText(int col, QString text);
	void setSubdata(int col, int subdata);
	void addLoop(int begin, int end, int times);
	void setRelease(const InstrumentSequenceRelease& release);

	int getSequenceLength() const;
	int getSequenceAt(int col) const;
	int getSequenceDataAt(int col) const;
	int checkLoopRegion(int col);
	SequenceType getSequenceType() const { return seqType_; }
	const std::vector<Loop>& getLoops() const { return loops_; }
	InstrumentSequenceRelease getRelease() const { return release_; }
	int getRowCount() const { return static_cast<int>(labels_.size()); }
	int getUpperRow() const { return upperRow_; }
	int getDefaultRow() const { return defaultRow_; }
	int getMaximumDisplayedRowCount() const { return maxDispRowCnt_; }
	QString getLabel(int row) const;
	QString getMMLText() const;
	int panelWidth() const;
	void initDisplay();
	// How often the cached image was drawn (hover moves do not redraw it).
	int layerPaintCount() const { return layerPaintCount_; }

	// Text line.
	void printMML();
	void interpretMML();

	bool eventFilter(QObject* object, QEvent* event) override;

signals:
	void sequenceDataChanged(int row, int col);
	void sequenceDataAdded(int row, int col);
	void sequenceDataRemoved();
	void loopCleared();
	void loopAdded(InstrumentSequenceLoop loop);
	void loopRemoved(int begin, int end);
	void loopChanged(int prevBegin, int prevEnd, InstrumentSequenceLoop loop);
	void releaseChanged(InstrumentSequenceRelease release);

protected:
	std::shared_ptr<ColorPalette> palette_;
	QFont font_;
	QFontMetrics metrics_;
	int fontHeight_;
	int fontAscent_;
	int fontLeading_;
	int labelWidth_;
	std::vector<int> rowHeights_;
	std::vector<int> colWidths_;
	int fieldHeight_;
	int maxDispRowCnt_;
	int upperRow_;
	int defaultRow_;
	int hovRow_;
	int hovCol_;
	SequenceType seqType_;
	std::vector<QString> labels_;
	std::vector<Column> cols_;
	int permittedReleaseTypes_;
	bool isLabelOmitted_;
	std::vector<Loop> loops_;
	InstrumentSequenceRelease release_;
	int mmlBase_;

	virtual void drawField(QPainter& painter);
	virtual void updateLabels();
	virtual int detectRowNumberForMouseEvent(int col, int internalRow) const;
	virtual QString convertSequenceDataUnitToMML(Column col);
	virtual int maxInMML() const;
	virtual bool interpretDataInMML(QString& text, int& cnt, std::vector<Column>& column);
	bool interpretSlopeInMML(QString& text, int& cnt, std::vector<Column>& column);

	// Drawing helpers for the variants.
	int visibleRowCount() const;
	int rowTop(int visRow) const;
	int rowHeight(int visRow) const;
	int rowBaseline(int visRow) const;
	int columnX(int col) const;
	int columnWidth(int col) const;
	void fillCell(QPainter& painter, int col, int visRow, const QColor& color);
	// The visible rows whose labels are drawn, out of the candidates: where rows are lower than
	// the font, only rows whose number is a multiple of the label step, and never two labels
	// that touch (floorY: the top of a label already drawn lower down).
	std::vector<int> labelledRows(const std::vector<int>& candidates, int floorY) const;
	// The candidates of the all-labels mode among visible rows 0 to last.
	std::vector<int> everyLabelRow(int last) const;
	// A cell's text, shrunk and then elided as needed so that it stays inside the cell.
	void drawCellText(QPainter& painter, int col, int visRow, const QString& text);
	void drawOddColumnStripes(QPainter& painter, int height);
	void checkColumn(int col) const;
	// Marks the cached image of the panel for redrawing and schedules a paint; call it after
	// any change that shows (the hover cell is drawn over the image and needs no call).
	void refreshLayer();

private slots:
	void on_colIncrToolButton_clicked();
	void on_colDecrToolButton_clicked();
	void on_verticalScrollBar_valueChanged(int value);
	void on_lineEdit_editingFinished();

private:
	Ui::VisualizedInstrumentMacroEditor* ui;
	QPixmap pixmap_;
	int pressRow_;
	int pressCol_;
	int prevPressRow_;
	int prevPressCol_;
	int loopY_;
	int releaseY_;
	int loopBaseline_;
	int releaseBaseline_;
	int grabLoop_;
	bool isGrabLoopHead_;
	bool isGrabRelease_;
	bool isMultiReleaseState_;
	bool isIgnoreEvent_;
	bool isLayerDirty_;
	int layerPaintCount_;

	void updateRowHeight();
	void updateColumnWidth();
	void refreshScrollBar();
	void updateSizeLabel();

	void paintEventInView(QPaintEvent* event);
	void drawLoop(QPainter& painter);
	void drawRelease(QPainter& painter);
	void drawBorder(QPainter& painter);
	void drawShadow(QPainter& painter);
	void drawHoverCell(QPainter& painter);
	QRect hoverRect() const;
	void resizeEventInView(QResizeEvent* event);
	void mousePressEventInView(QMouseEvent* event);
	void mouseReleaseEventInView(QMouseEvent* event);
	void mouseMoveEventInView();
	void mouseHoverdEventInView(QHoverEvent* event);
	void leaveEventInView();
	void wheelEventInView(QWheelEvent* event);
	void moveLoop();
};
