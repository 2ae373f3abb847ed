/*
 * Lists a bank's instruments and turns key and MIDI input into preview signals. Each item carries
 * its bank index in Qt::UserRole, and both the selection result and the previews read it from
 * there. The bank is held by reference and must outlive the dialog.
 */
#include "gui/main_window/instrument_selection_dialog.h"

#include <stdexcept>
#include <QKeyEvent>
#include "configuration/configuration.h"
#include "io/bank.h"
#include "ui_instrument_selection_dialog.h"

InstrumentSelectionDialog::InstrumentSelectionDialog(const AbstractBank& bank, const QString& text,
													 std::weak_ptr<Configuration> config, QWidget* parent)
	: QDialog(parent), bank_(bank), config_(std::move(config)), ui_(std::make_unique<Ui::InstrumentSelectionDialog>())
{
	ui_->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui_->label->setText(text);
	setupContents();
	ui_->listWidget->installEventFilter(this);
}

// Defined here, where the generated Ui class is complete, as the unique_ptr needs that to delete
// it.
InstrumentSelectionDialog::~InstrumentSelectionDialog() = default;

void InstrumentSelectionDialog::setupContents()
{
	ui_->listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
	const size_t count = bank_.getNumInstruments();
	for (size_t i = 0; i < count; ++i) {
		const QString id = QString::fromStdString(bank_.getInstrumentIdentifier(i));
		const QString name = QString::fromStdString(bank_.getInstrumentName(i));
		auto* item = new QListWidgetItem(QString("%1 %2").arg(id, name), ui_->listWidget);
		item->setData(Qt::UserRole, static_cast<qulonglong>(i));
	}
}

std::vector<size_t> InstrumentSelectionDialog::currentInstrumentSelection() const
{
	std::vector<size_t> indices;
	for (const QListWidgetItem* item : ui_->listWidget->selectedItems()) {
		indices.push_back(static_cast<size_t>(item->data(Qt::UserRole).toULongLong()));
	}
	return indices;
}

// Connected by its name when setupUi runs, so a rename breaks the link without a compile error.
// Rows are hidden rather than removed, and the match covers identifier and name: "pia" keeps "001
// Piano".
void InstrumentSelectionDialog::on_searchLineEdit_textChanged(const QString& search)
{
	for (int i = 0; i < ui_->listWidget->count(); ++i) {
		QListWidgetItem* item = ui_->listWidget->item(i);
		item->setHidden(!search.isEmpty() && !item->text().contains(search, Qt::CaseInsensitive));
	}
}

bool InstrumentSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
	if (watched != ui_->listWidget) return QDialog::eventFilter(watched, event);
	QListWidgetItem* item = ui_->listWidget->currentItem();
	const bool isPress = event->type() == QEvent::KeyPress;
	if (!item || !(isPress || event->type() == QEvent::KeyRelease)) return false;
	auto* keyEvent = static_cast<QKeyEvent*>(event);
	// A held key repeats press and release events; dropping them keeps it one note.
	if (keyEvent->isAutoRepeat()) return false;
	try {
		const JamKey key = getJamKeyFromLayoutMapping(static_cast<Qt::Key>(keyEvent->key()), config_);
		if (isPress) emit jamKeyOnEvent(static_cast<size_t>(item->data(Qt::UserRole).toULongLong()), key);
		else emit jamKeyOffEvent(key);
	}
	catch (const std::invalid_argument&) {
		// Not a note key of the layout.
	}
	// The event is passed on even when it played a note, so the list's own key handling still
	// works.
	return false;
}

void InstrumentSelectionDialog::onJamKeyOnByMidi(int key)
{
	if (QListWidgetItem* item = ui_->listWidget->currentItem()) {
		emit jamKeyOnMidiEvent(static_cast<size_t>(item->data(Qt::UserRole).toULongLong()), key);
	}
}

void InstrumentSelectionDialog::onJamKeyOffByMidi(int key)
{
	// A note-off carries no index: the key alone tells which note ends.
	if (ui_->listWidget->currentItem()) emit jamKeyOffMidiEvent(key);
}
