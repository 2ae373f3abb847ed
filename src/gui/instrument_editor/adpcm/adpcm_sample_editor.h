#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include "gui/instrument_editor/adpcm/sample_view.h"
#include "instrument/sample_repeat_range.h"

class OrrisComposer;
class Configuration;
class ColorPalette;
class QToolButton;

namespace Ui
{
class ADPCMSampleEditor;
}

// Shows and edits one shared ADPCM sample: its waveform, repeat range, root key and rate and its
// place in chip memory. The ADPCM instrument editor and the drum-kit editor embed it and relay
// its signals. It edits a PCM working copy decoded from the stored bytes and writes every change
// through the facade at once; edits of the waveform are encoded and stored whole.
class ADPCMSampleEditor : public QWidget
{
	Q_OBJECT

public:
	explicit ADPCMSampleEditor(QWidget* parent = nullptr);
	~ADPCMSampleEditor() override;

	void setCore(std::weak_ptr<OrrisComposer> core);
	void setConfiguration(std::weak_ptr<Configuration> config);
	void setColorPalette(std::shared_ptr<ColorPalette> palette);

	int getSampleNumber() const;
	void setInstrumentSampleParameters(int sampleNumber, bool repeatable, const SampleRepeatRange& repeatRange,
									   int rootKeyNumber, int rootDeltaN, size_t startAddress, size_t stopAddress,
									   std::vector<uint8_t> rawSample);

	// The questions the editor asks through modal dialogs; tests replace them.
	struct Prompts
	{
		// The WAV file to import from the start directory; empty when cancelled.
		std::function<QString(QWidget* parent, const QString& directory)> sampleFile;
		// Whether to keep the part of a too long recording that fits; the question says why.
		std::function<bool(QWidget* parent, const QString& question)> cutToFit;
		// What an import converted on the way in.
		std::function<void(QWidget* parent, const QString& note)> importNote;
		// The new length, at most maximum samples (what the sample memory holds).
		std::function<std::optional<int>(QWidget* parent, int length, int maximum)> sampleLength;
		std::function<std::optional<int>(QWidget* parent, int interval)> gridInterval;
	};
	void setPrompts(Prompts prompts);

	// Read-outs for the hosts and tests.
	const std::vector<int16_t>& workingSample() const { return sample; }
	const SampleView& view() const { return view_; }

public slots:
	void onSampleNumberChanged();
	void onSampleMemoryUpdated(size_t start, size_t stop);
	void onNoteNamesUpdated();

signals:
	void modified();
	void sampleNumberChanged(int n);
	void sampleParameterChanged(int n);
	void sampleAssignRequested();
	void sampleMemoryChanged();

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void dragEnterEvent(QDragEnterEvent* event) override;
	void dropEvent(QDropEvent* event) override;

private slots:
	void on_sampleNumSpinBox_valueChanged(int n);
	void on_repeatCheckBox_toggled(bool checked);
	void on_repeatBeginSpinBox_valueChanged(int);
	void on_repeatEndSpinBox_valueChanged(int);
	void on_rootRateSpinBox_valueChanged(int value);
	void on_action_Resize_triggered();
	void on_actionRe_verse_triggered();
	void on_actionZoom_In_triggered();
	void on_actionZoom_Out_triggered();
	void on_horizontalScrollBar_valueChanged(int);
	void on_action_Import_triggered();
	void on_action_Clear_triggered();
	void on_action_Grid_View_triggered();
	void on_actionG_rid_Settings_triggered();
	void on_action_Draw_Sample_triggered(bool checked);
	void on_actionDirec_t_Draw_triggered(bool checked);
	void onRootKeyChanged();

private:
	std::unique_ptr<Ui::ADPCMSampleEditor> ui;
	bool updatingWidgets;
	std::weak_ptr<OrrisComposer> core_;
	std::weak_ptr<Configuration> config_;
	std::shared_ptr<ColorPalette> palette_;
	QPixmap memoryPixmap;
	QPixmap viewPixmap;
	SampleView view_;
	size_t sampleStartAddress;
	size_t sampleStopAddress;
	std::vector<int16_t> sample;
	int drawMode;
	// The sample the working copy was decoded from, and whether Draw Sample changed it since.
	int workingSampleNumber_;
	bool hasPendingDrawing_;
	QPoint lastPointer_;
	Prompts prompts_;
	QToolButton* gridButton_;
	QToolButton* drawButton_;

	void updateSampleMemoryBar();
	void updateUsersView();
	void sendEditedSample();
	void sendEditedSample(int sampleNumber);
	void commitPendingDrawing();
	void importSampleFrom(const QString& path);
	void loadWorkingCopy(const std::vector<uint8_t>& rawSample);
	void refitView();
	void updateSampleView();
	void repaintSampleView();
	void detectCursorSamplePosition(int x, int y);
	void updateDetailLabel();
	void pointerMoved(const QPoint& pos);
	bool writeOnlyUsedSamples() const;
	int maximumSampleCount() const;
	SampleViewScene currentScene() const;
};
