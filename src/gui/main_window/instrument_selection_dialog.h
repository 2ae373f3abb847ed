#pragma once

#include <cstddef>
#include <memory>
#include <vector>
#include <QDialog>
#include "playback/jam_key.h"

class AbstractBank;
class Configuration;
class QKeyEvent;

namespace Ui
{
class InstrumentSelectionDialog;
}

// The multi-selection list of a bank's instruments, with a search field. Keys pressed in the
// list and MIDI notes become preview signals carrying the bank index of the current item;
// the flow that opens the dialog decides what they play.
class InstrumentSelectionDialog : public QDialog
{
	Q_OBJECT

public:
	InstrumentSelectionDialog(const AbstractBank& bank, const QString& text, std::weak_ptr<Configuration> config,
							  QWidget* parent = nullptr);
	~InstrumentSelectionDialog() override;

	std::vector<size_t> currentInstrumentSelection() const;

signals:
	void jamKeyOnEvent(size_t index, JamKey key);
	void jamKeyOnMidiEvent(size_t index, int key);
	void jamKeyOffEvent(JamKey key);
	void jamKeyOffMidiEvent(int key);

public slots:
	void onJamKeyOnByMidi(int key);
	void onJamKeyOffByMidi(int key);

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
	void on_searchLineEdit_textChanged(const QString& search);

private:
	const AbstractBank& bank_;
	std::weak_ptr<Configuration> config_;
	std::unique_ptr<Ui::InstrumentSelectionDialog> ui_;

	void setupContents();
};
