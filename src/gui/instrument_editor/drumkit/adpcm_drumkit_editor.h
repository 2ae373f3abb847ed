#pragma once

#include <memory>
#include "gui/instrument_editor/adpcm/sample_instrument_editor.h"

class QShowEvent;
class QTreeWidgetItem;

namespace Ui
{
class AdpcmDrumkitEditor;
}

// The window of one ADPCM drum kit: the 96 note keys with the sample, pitch and pan each plays,
// and the sample of the current key, edited in the embedded sample editor.
class AdpcmDrumkitEditor : public SampleInstrumentEditor
{
	Q_OBJECT

public:
	AdpcmDrumkitEditor(int instrumentNumber, QWidget* parent = nullptr);
	~AdpcmDrumkitEditor() override;

	void updateByConfigurationChange() override;

public slots:
	void onSampleNumberChanged() override;
	void onSampleParameterChanged(int sampleNumber) override;
	void onSampleMemoryUpdated() override;

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void showEvent(QShowEvent* event) override;
	void onSampleSwitched(int sampNum) override;
	void updateInstrumentParameters() override;

private slots:
	void on_keyTreeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
	void on_splitter_splitterMoved(int pos, int index);
	void on_pitchSpinBox_valueChanged(int pitch);
	void on_panHorizontalSlider_valueChanged(int position);
	void on_sampleGroupBox_clicked(bool checked);

private:
	std::unique_ptr<Ui::AdpcmDrumkitEditor> ui;
	bool hasShown;

	int currentKey() const;
	void setInstrumentSampleParameters(int key);
	void loadUnassignedSample();
	bool writeOnlyUsedSamples() const;
	void fitKeyListToItsTexts();
};
