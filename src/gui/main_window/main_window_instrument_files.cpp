// Instrument files and banks: loading into free numbers, saving one instrument, importing
// from a bank with a live preview of each entry, and exporting chosen instruments as a bank.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/main_window/instrument_list_commands.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_services.h"
#include "instrument/abstract_instrument.h"
#include "instrument/instruments_manager.h"
#include "io/bank.h"
#include "io/bank_io.h"
#include "io/binary_container.h"
#include "io/ff_bank.h"
#include "io/file_io_error.h"
#include "io/instrument_io.h"
#include "io/mucom88_bank.h"
#include "io/oc_bank.h"
#include "ui_main_window.h"

namespace
{
// Gives the folder part of a path without touching the disk: "songs/lead.oci" yields "songs", and
// a bare "lead.oci" yields ".". Callers store the result as the working directory, where
// startDirectory later picks it up.
QString dirOf(const QString& path)
{
	return QFileInfo(path).dir().path();
}

// An empty stored directory means none has been remembered yet, so the dialogs then start in "./",
// the process's current folder.
QString startDirectory(const std::string& workingDirectory)
{
	const QString dir = QString::fromStdString(workingDirectory);
	return dir.isEmpty() ? QStringLiteral("./") : dir;
}

QStringList toFilters(const std::vector<std::string>& list)
{
	QStringList filters;
	for (const std::string& f : list) filters << QString::fromStdString(f);
	return filters;
}

// "All supported formats (...)" first, then the registry's own filters.
QStringList loadFilters(const std::string& extensions, const std::vector<std::string>& filters)
{
	return QStringList{ MainWindow::tr("All supported formats (%1)").arg(QString::fromStdString(extensions)) }
		   + toFilters(filters);
}

// Copies the container byte for byte. The cast to char changes only the type, so 0xFF becomes -1
// with the same bits and the file gets the original value.
QByteArray toBytes(const io::BinaryContainer& container)
{
	QByteArray bytes;
	bytes.reserve(static_cast<qsizetype>(container.size()));
	for (uint8_t b : container) bytes.append(static_cast<char>(b));
	return bytes;
}

// Clears the preview's busy flag on every way out, so a failed preparation leaves nothing busy.
class BusyFlag
{
public:
	// The flag is held by reference and must outlive this object, which is meant to be a local in
	// the scope that does the busy work.
	explicit BusyFlag(std::atomic<bool>& flag) : flag_(flag) { flag_.exchange(true); }
	~BusyFlag() { flag_.exchange(false); }

private:
	std::atomic<bool>& flag_;
};
}

void MainWindow::on_actionLoad_From_File_triggered()
{
	loadInstrument();
}

// Every chosen file goes through funcLoadInstrument on its own. That method handles its own
// errors, so one unreadable file does not keep the files after it from being loaded.
void MainWindow::loadInstrument()
{
	auto cfg = config_.lock();
	const io::InstrumentIO* registry = io::InstrumentIO::getInstance();
	const QStringList filters = loadFilters(registry->getLoadExtensionList(), registry->getLoadFilterList());
	// The remembered filter index is clamped because filters.at needs a valid position, and the
	// stored number may come from a time when the list had another length.
	QString selected = filters.at(window_rules::clampFilterIndex(cfg->getInstrumentOpenFormat(), filters.size()));
	const QStringList files = services_->getOpenFileNames(this, tr("Open instrument"),
														  startDirectory(cfg->getWorkingDirectory()),
														  filters.join(";;"), &selected);
	if (files.isEmpty()) return;
	// indexOf gives -1 when the dialog hands back a filter text that is not in the list. The max
	// turns that into 0, the entry for all supported formats.
	cfg->setInstrumentOpenFormat(std::max(0, static_cast<int>(filters.indexOf(selected))));
	for (const QString& file : files) funcLoadInstrument(file);
}

// Loads one file into the first free number. The engine takes the instrument first and the undo
// command is pushed after, because the command needs the name and type that only the loaded
// instrument can give.
void MainWindow::funcLoadInstrument(const QString& path)
{
	if (exportRunning()) return;
	// The limit is checked before the file is opened, so a full module costs no reading and -1
	// never reaches the engine as a number.
	const int n = bt_->findFirstFreeInstrumentNumber();
	if (n == -1) {
		FileIOErrorMessageBox(path, true, io::FileType::Instrument,
							  tr("The number of instruments has reached the upper limit."), this)
			.exec();
		return;
	}
	try {
		QFile file(path);
		if (!file.open(QIODevice::ReadOnly)) {
			FileIOErrorMessageBox::openError(path, true, io::FileType::Instrument, this);
			return;
		}
		const QByteArray bytes = file.readAll();
		file.close();
		io::BinaryContainer container(std::vector<uint8_t>(bytes.begin(), bytes.end()));
		bt_->loadInstrument(container, path.toStdString(), n);
		const std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
		auto cfg = config_.lock();
		comStack_->push(new AddInstrumentQtCommand(ui->instrumentList, n, QString::fromStdString(inst->getName()),
												   inst->getType(), instForms_, this, cfg->getWriteOnlyUsedSamples(),
												   false));
		// The number doubles as the row. That holds while the list is in number order and every
		// lower number is taken: with 0, 1 and 2 in use, 3 is both the free number and the new
		// row.
		ui->instrumentList->setCurrentRow(n);
		// Reached only after a successful load, so a failed file does not change where the next
		// dialog opens.
		cfg->setWorkingDirectory(dirOf(path).toStdString());
	}
	catch (const io::FileIOError& e) {
		// The FileIOError handler has to come before the one for std::exception, since the first
		// handler that fits wins and the general one passes on only the text of what().
		FileIOErrorMessageBox(path, true, e, this).exec();
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, true, io::FileType::Instrument, QString::fromUtf8(e.what()), this).exec();
	}
}

void MainWindow::on_actionSave_To_File_triggered()
{
	saveInstrument();
}

// Saves the selected instrument. It is serialized into memory first and written to disk after
// that, so an exception from the engine comes before the target file is touched.
void MainWindow::saveInstrument()
{
	QListWidgetItem* item = ui->instrumentList->currentItem();
	if (!item) return;
	// The instrument number is read from the item's user data, not from its row: after a removal
	// the two can differ.
	const int n = item->data(Qt::UserRole).toInt();
	const QString name = QString::fromStdString(bt_->getInstrument(n)->getName());
	auto cfg = config_.lock();
	const QStringList filters = toFilters(io::InstrumentIO::getInstance()->getSaveFilterList());
	QString selected = filters.value(0);
	const QString dir = QString::fromStdString(cfg->getWorkingDirectory());
	// Both parts are filled in by one arg call, so a percent sign followed by a digit in the
	// folder name is not mistaken for the second placeholder. The instrument's name is cleaned
	// because it may hold characters a file name cannot.
	const QString proposed =
		QString("%1/%2.oci").arg(dir.isEmpty() ? "." : dir, window_rules::sanitizeFileName(name));
	QString path = services_->getSaveFileName(this, tr("Save instrument"), proposed, filters.join(";;"), &selected);
	if (path.isEmpty()) return;
	// The suffix is added when the chosen name lacks it, so "lead" becomes "lead.oci" while
	// "lead.oci" stays as it is.
	if (!path.endsWith(".oci")) path += ".oci";
	try {
		io::BinaryContainer container;
		bt_->saveInstrument(container, n);
		if (!writeFileSafely(path, toBytes(container), io::FileType::Instrument)) return;
		cfg->setWorkingDirectory(dirOf(path).toStdString());
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, false, e, this).exec();
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, false, io::FileType::Instrument, QString::fromUtf8(e.what()), this).exec();
	}
}

void MainWindow::on_actionImport_From_Bank_File_triggered()
{
	importInstrumentsFromBank();
}

// Only picks the file and remembers the filter. Reading, preview and import are in
// funcImportInstrumentsFromBank, which takes a path and so repeats the stop of the song for
// callers that skip this dialog.
void MainWindow::importInstrumentsFromBank()
{
	stopPlaySong();
	auto cfg = config_.lock();
	const io::BankIO* registry = io::BankIO::getInstance();
	const QStringList filters = loadFilters(registry->getLoadExtensionList(), registry->getLoadFilterList());
	QString selected = filters.at(window_rules::clampFilterIndex(cfg->getBankOpenFormat(), filters.size()));
	const QString path = services_->getOpenFileName(this, tr("Open bank"), startDirectory(cfg->getWorkingDirectory()),
													filters.join(";;"), &selected);
	if (path.isEmpty()) return;
	cfg->setBankOpenFormat(std::max(0, static_cast<int>(filters.indexOf(selected))));
	funcImportInstrumentsFromBank(path);
}

// Works in three stages: parse the bank, let the user listen and choose in a dialog, then import
// the chosen entries one by one. The preview and the import both read from the same bank object,
// so it has to stay alive to the end of the method.
void MainWindow::funcImportInstrumentsFromBank(const QString& path)
{
	if (exportRunning()) return;
	stopPlaySong();
	std::unique_ptr<AbstractBank> bank;
	try {
		QFile file(path);
		if (!file.open(QIODevice::ReadOnly)) {
			FileIOErrorMessageBox::openError(path, true, io::FileType::Bank, this);
			return;
		}
		const QByteArray bytes = file.readAll();
		file.close();
		io::BinaryContainer container(std::vector<uint8_t>(bytes.begin(), bytes.end()));
		bank.reset(io::BankIO::getInstance()->loadBank(container, path.toStdString()));
		// The folder is remembered as soon as the bank has been parsed, so it stays remembered
		// even when the user then cancels the selection.
		config_.lock()->setWorkingDirectory(dirOf(path).toStdString());
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, true, e, this).exec();
		return;
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, true, io::FileType::Bank, QString::fromUtf8(e.what()), this).exec();
		return;
	}

	// PMD FF and MUCOM88 banks keep their names as Shift-JIS bytes.
	auto convertNames = [](auto* named) {
		QTextCodec* codec = QTextCodec::codecForName("Shift-JIS");
		// The pointer is null when the bank is of another type, because the calls below pass the
		// result of a dynamic_cast. A Qt build without this codec gives a null codec, and the
		// names then stay as they were.
		if (!named || !codec) return;
		for (size_t i = 0; i < named->getNumInstruments(); ++i) {
			const std::string raw = named->getInstrumentName(i);
			if (raw.empty()) continue;
			named->setInstrumentName(i, codec->toUnicode(raw.data(), static_cast<int>(raw.size())).toStdString());
		}
	};
	convertNames(dynamic_cast<FfBank*>(bank.get()));
	convertNames(dynamic_cast<Mucom88Bank*>(bank.get()));

	// The preview reads bank entries into a manager of its own, never into the module's.
	auto previewManager = std::make_shared<InstrumentsManager>(true);
	std::shared_ptr<AbstractInstrument> prepared;
	// The largest size_t stands for "nothing prepared yet". With 0 here, a first key on entry 0
	// would look already prepared and stay silent.
	size_t preparedIndex = static_cast<size_t>(-1);
	bool previewTouchedSamples = false;
	auto cfg = config_.lock();
	// A damaged entry is read through the import's own path and says so in the import's words,
	// once: later keys on it stay silent.
	const auto showBankError = [this, &path](const std::exception& e) {
		if (const auto* fileError = dynamic_cast<const io::FileIOError*>(&e)) {
			FileIOErrorMessageBox(path, true, *fileError, this).exec();
		}
		else {
			FileIOErrorMessageBox(path, true, io::FileType::Bank, QString::fromUtf8(e.what()), this).exec();
		}
	};
	// Makes the entry at the index the one the preview plays. Repeated keys on one entry return at
	// once, so the loading and the sample upload happen only when the entry changes.
	auto prepare = [&](size_t index) {
		if (index == preparedIndex) return;
		BusyFlag busy(bankJamMidiCtrl_);
		// Set before the load is tried, so an entry that throws counts as handled and its message
		// is not shown again on the next key.
		preparedIndex = index;
		// The old instrument goes before its manager is emptied, so no prepared instrument is left
		// pointing at properties that have been cleared.
		prepared.reset();
		previewManager->clearAll();
		try {
			prepared.reset(io::BankIO::getInstance()->loadInstrument(*bank, index, previewManager, 0));
		}
		catch (const std::exception& e) {
			showBankError(e);
			return;
		}
		if (!prepared) return;
		prepared->setNumber(128);
		std::unordered_map<int, std::array<size_t, 2>> addresses;
		if (bt_->assignADPCMBeforeForcedJamKeyOn(prepared, addresses)) previewTouchedSamples = true;
		if (prepared->getSoundSource() == SoundSource::ADPCM) previewTouchedSamples = true;
		// The addresses the engine reported for the uploaded samples are copied into the preview's
		// own manager, since that is where the previewed instrument's samples live.
		for (const auto& [sample, range] : addresses) {
			previewManager->setSampleADPCMStartAddress(sample, range[0]);
			previewManager->setSampleADPCMStopAddress(sample, range[1]);
		}
	};

	instSelDiag_ = std::make_unique<InstrumentSelectionDialog>(*bank, tr("Select instruments to load:"), config_, this);
	// The handlers capture locals of this method by reference. That works because the dialog is
	// destroyed further down, before those locals go out of scope, and its connections end with
	// it.
	connect(instSelDiag_.get(), &InstrumentSelectionDialog::jamKeyOnEvent, this, [&](size_t index, JamKey key) {
		prepare(index);
		if (prepared) bt_->jamKeyOnForced(key, prepared->getSoundSource(), !cfg->getFixJammingVolume(), prepared);
	});
	connect(instSelDiag_.get(), &InstrumentSelectionDialog::jamKeyOnMidiEvent, this, [&](size_t index, int key) {
		prepare(index);
		if (prepared) bt_->jamKeyOnForced(key, prepared->getSoundSource(), !cfg->getFixJammingVolume(), prepared);
	});
	connect(instSelDiag_.get(), &InstrumentSelectionDialog::jamKeyOffEvent, this, [&](JamKey key) {
		if (prepared) bt_->jamKeyOffForced(key, prepared->getSoundSource());
	});
	connect(instSelDiag_.get(), &InstrumentSelectionDialog::jamKeyOffMidiEvent, this, [&](int key) {
		if (prepared) bt_->jamKeyOffForced(key, prepared->getSoundSource());
	});
	instSelDiag_->addActions({ shortcutAction(static_cast<int>(Configuration::ShortcutAction::OctaveUp)),
							   shortcutAction(static_cast<int>(Configuration::ShortcutAction::OctaveDown)) });

	const bool accepted = services_->execDialog(*instSelDiag_) == QDialog::Accepted;
	// The selection is copied out while the dialog still exists, and a cancelled dialog counts as
	// an empty selection.
	const std::vector<size_t> selection =
		accepted ? instSelDiag_->currentInstrumentSelection() : std::vector<size_t>();
	instSelDiag_.reset();
	if (!accepted || selection.empty()) {
		// A preview may have replaced the chip's sample memory: put the module's samples back.
		if (!accepted || previewTouchedSamples) assignADPCMSamples();
		return;
	}

	// Starts at the current row, so the selection stays where it was if no entry gets imported.
	int lastRow = ui->instrumentList->currentRow();
	bool anyAdpcm = false;
	try {
		// A free number is looked up anew for each entry, because the previous import has just
		// used one. When the numbers run out, the loop stops with a message and the entries
		// already imported stay.
		for (size_t index : selection) {
			const int n = bt_->findFirstFreeInstrumentNumber();
			if (n == -1) {
				FileIOErrorMessageBox(path, true, io::FileType::Instrument,
									  tr("The number of instruments has reached the upper limit."), this)
					.exec();
				break;
			}
			bt_->importInstrument(*bank, index, n);
			const std::unique_ptr<AbstractInstrument> inst = bt_->getInstrument(n);
			comStack_->push(new AddInstrumentQtCommand(ui->instrumentList, n, QString::fromStdString(inst->getName()),
													   inst->getType(), instForms_, this,
													   cfg->getWriteOnlyUsedSamples(), true));
			if (inst->getSoundSource() == SoundSource::ADPCM) anyAdpcm = true;
			lastRow = n;
		}
	}
	catch (const std::exception& e) {
		// An entry that throws ends the import, but the steps below still run: the entries before
		// it are in the module and may need their samples assigned.
		showBankError(e);
	}
	ui->instrumentList->setCurrentRow(lastRow);
	// One assignment after the loop covers all imported entries, instead of a new upload for each.
	// It also runs when only the preview wrote to the sample memory.
	if (anyAdpcm || previewTouchedSamples) assignADPCMSamples();
}

void MainWindow::on_actionExport_To_Bank_File_triggered()
{
	exportInstrumentsToBank();
}

// Shows the module's instruments as if they were a bank, so the import's selection dialog serves
// for the export too.
void MainWindow::exportInstrumentsToBank()
{
	const std::vector<int> numbers = bt_->getInstrumentIndices();
	OcBank listing(numbers, bt_->getInstrumentNames());
	InstrumentSelectionDialog dialog(listing, tr("Select instruments to save:"), config_, this);
	if (services_->execDialog(dialog) != QDialog::Accepted) return;
	auto cfg = config_.lock();
	const QStringList filters = toFilters(io::BankIO::getInstance()->getSaveFilterList());
	QString selected = filters.value(0);
	const QString path = services_->getSaveFileName(this, tr("Save bank"), startDirectory(cfg->getWorkingDirectory()),
													filters.join(";;"), &selected);
	if (path.isEmpty()) return;
	std::vector<int> chosen;
	for (size_t index : dialog.currentInstrumentSelection()) {
		// The dialog returns positions in the listing, which are turned back into instrument
		// numbers here. With numbers 0, 2 and 5 in the module, position 1 means instrument 2.
		if (index < numbers.size()) chosen.push_back(numbers[index]);
	}
	if (chosen.empty()) return;
	// The bank is written in ascending number order, whatever order the dialog returned: 5, 0
	// becomes 0, 5.
	std::sort(chosen.begin(), chosen.end());
	try {
		io::BinaryContainer container;
		bt_->exportInstruments(container, chosen);
		if (!writeFileSafely(path, toBytes(container), io::FileType::Bank)) return;
		cfg->setWorkingDirectory(dirOf(path).toStdString());
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, false, e, this).exec();
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, false, io::FileType::Bank, QString::fromUtf8(e.what()), this).exec();
	}
}
