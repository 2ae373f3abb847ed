// Module file flows: New, Open, Save, Save As with the one-time backup, the save question,
// recent files, drag and drop, and what closing the window stores.
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include "core/song_exporter.h"
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include "audio/audio_stream.h"
#include "audio/precise_timer.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/main_window_tools.h"
#include "gui/main_window/window_services.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "io/bank_io.h"
#include "io/binary_container.h"
#include "io/file_io_error.h"
#include "io/instrument_io.h"
#include "io/module_io.h"
#include "ui_main_window.h"

namespace
{
QString moduleFilter()
{
	return MainWindow::tr("OrrisComposer module (*.ocm)") + ";;" + MainWindow::tr("All files (*)");
}

// Whether the registry's readable extensions ("*.a *.b") hold the suffix.
bool isLoadableSuffix(const std::string& extensionList, const QString& suffix)
{
	if (suffix.isEmpty()) return false;
	const QStringList exts = QString::fromStdString(extensionList).split(' ', Qt::SkipEmptyParts);
	return exts.contains("*." + suffix);
}
}

bool MainWindow::askSaveBeforeReplacing()
{
	// A name being typed is an edit of the module the question is about, and the list it
	// sits in is about to be rebuilt.
	finishRenamingInstrument();
	if (!isWindowModified()) return true;
	switch (services_->askSaveChanges(this, bt_->getModuleTitle())) {
	case QMessageBox::Yes: return on_actionSave_triggered();
	case QMessageBox::No: return true;
	default: return false;
	}
}

bool MainWindow::showUndoResetWarningDialog(const QString& text)
{
	return services_->showMessage(this, QMessageBox::Warning, tr("Warning"),
								  tr("%1 If you execute this command, the command history is reset.").arg(text),
								  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
		   == QMessageBox::Yes;
}

void MainWindow::on_actionNew_triggered()
{
	if (exportRunning() || !askSaveBeforeReplacing()) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	freezeViews();
	if (!timer_) stopStream();
	bt_->makeNewModule();
	loadModule();
	setInitialSelectedInstrument();
	markModuleSaved();
	if (!timer_) startStream();
	assignADPCMSamples();
}

void MainWindow::on_actionOpen_triggered()
{
	if (exportRunning() || !askSaveBeforeReplacing()) return;
	const QString dir = QString::fromStdString(config_.lock()->getWorkingDirectory());
	const QString path =
		services_->getOpenFileName(this, tr("Open module"), dir.isEmpty() ? "./" : dir, moduleFilter(), nullptr);
	if (path.isNull()) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	openModule(path);
}

void MainWindow::openModule(const QString& path)
{
	if (exportRunning()) return;
	freezeViews();
	stopTickSource();
	bool replaced = false;
	bool failed = true;
	try {
		QFile file(path);
		if (!file.open(QIODevice::ReadOnly)) {
			FileIOErrorMessageBox::openError(path, true, io::FileType::Module, this);
			throw std::runtime_error("");
		}
		const QByteArray bytes = file.readAll();
		file.close();
		io::BinaryContainer container(std::vector<uint8_t>(bytes.begin(), bytes.end()));
		bt_->loadModule(container);
		replaced = true;
		bt_->setModulePath(path.toStdString());
		loadModule();
		config_.lock()->setWorkingDirectory(QFileInfo(path).dir().path().toStdString());
		changeFileHistory(path);
		failed = false;
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, true, e, this).exec();
	}
	catch (const std::exception& e) {
		if (*e.what()) FileIOErrorMessageBox(path, true, io::FileType::Module, QString::fromUtf8(e.what()), this).exec();
	}
	if (failed && !replaced) {
		// The facade keeps its module when it refuses a file: so does the window, with its
		// histories, its path and its modified state.
		unfreezeViews();
		// Freezing took the editors' cursors home for a new module; this one stays, and so
		// does the place the user (or the song being played) had reached in it.
		ui->orderList->updatePositionByPositionJump(true);
		ui->patternEditor->updatepositionByPositionJump(true);
		startTickSource();
		return;
	}
	if (failed) {
		// The facade took the file but the window could not show it: start over clean.
		freezeViews();
		bt_->makeNewModule();
		loadModule();
	}
	markModuleSaved();
	startTickSource();
	setInitialSelectedInstrument();
	assignADPCMSamples();
}

bool MainWindow::writeFileSafely(const QString& path, const QByteArray& bytes, io::FileType type)
{
	// One writer for every save and export: the old file is replaced only by a complete
	// write, a link is written through, the file's mode is kept, and the reason is shown.
	const std::vector<uint8_t> data(bytes.begin(), bytes.end());
	std::string why;
	if (!song_export::writeFileAtomically(path.toStdString(), data, &why)) {
		FileIOErrorMessageBox(path, false, type, QString::fromStdString(why), this).exec();
		return false;
	}
	return true;
}

bool MainWindow::writeModule(const QString& path)
{
	try {
		io::BinaryContainer container;
		bt_->saveModule(container);
		QByteArray bytes;
		bytes.reserve(static_cast<qsizetype>(container.size()));
		for (uint8_t b : container) bytes.append(static_cast<char>(b));
		if (!writeFileSafely(path, bytes, io::FileType::Module)) return false;
	}
	catch (const io::FileIOError& e) {
		FileIOErrorMessageBox(path, false, e, this).exec();
		return false;
	}
	catch (const std::exception& e) {
		FileIOErrorMessageBox(path, false, io::FileType::Module, QString::fromUtf8(e.what()), this).exec();
		return false;
	}
	isSavedModBefore_ = true;
	markModuleSaved();
	setWindowTitle();
	return true;
}

bool MainWindow::on_actionSave_triggered()
{
	const QString path = QString::fromStdString(bt_->getModulePath());
	const QFileInfo info(path);
	if (path.isEmpty() || !info.exists() || !info.isFile()) return on_actionSave_As_triggered();
	if (!backupModule(path)) return false;
	return writeModule(path);
}

bool MainWindow::on_actionSave_As_triggered()
{
	auto cfg = config_.lock();
	const QString dir = QString::fromStdString(cfg->getWorkingDirectory());
	const QString suggested = QString("%1/%2.ocm").arg(dir.isEmpty() ? "." : dir, getModuleFileBaseName());
	QString path = services_->getSaveFileName(this, tr("Save module"), suggested, moduleFilter(), nullptr);
	if (path.isEmpty()) return false;
	if (!path.endsWith(".ocm")) path += ".ocm";
	if (QFileInfo::exists(path) && !backupModule(path)) return false;
	// The module takes the new path only once it has been written there.
	const std::string oldPath = bt_->getModulePath();
	bt_->setModulePath(path.toStdString());
	if (!writeModule(path)) {
		bt_->setModulePath(oldPath);
		setWindowTitle();
		return false;
	}
	cfg->setWorkingDirectory(QFileInfo(path).dir().path().toStdString());
	changeFileHistory(path);
	return true;
}

bool MainWindow::backupModule(const QString& path)
{
	if (isSavedModBefore_ || !config_.lock()->getBackupModule()) return true;
	const QString backup = path + ".bak";
	// The backup is a save of its own: through a temporary file, so a failure keeps the old
	// backup, and with the reason the writer gives.
	QString why;
	QFile source(path);
	const QString unreadable = tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(path));
	if (!source.open(QIODevice::ReadOnly)) {
		why = unreadable;
	}
	else {
		const QByteArray bytes = source.readAll();
		// An old backup the user may not write goes first, as it always went: it must not stop
		// the save of the module beside it.
		const QFileInfo old(backup);
		if (old.exists() && !old.isSymLink() && !old.isWritable()) QFile::remove(backup);
		const bool fresh = !QFileInfo::exists(backup);
		std::string error;
		if (source.error() != QFileDevice::NoError) {
			why = unreadable;
		}
		else if (song_export::writeFileAtomically(backup.toStdString(), std::vector<uint8_t>(bytes.begin(), bytes.end()),
												  &error)) {
			if (fresh) QFile::setPermissions(backup, source.permissions());  // as a copy would have it
			return true;
		}
		else {
			why = QString::fromStdString(error);
		}
	}
	// The common cause is a folder the user may not write; say so, as it stops the save too.
	const QString folder = QFileInfo(path).absolutePath();
	if (!QFileInfo(folder).isWritable()) why = tr("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder));
	services_->showMessage(this, QMessageBox::Critical, tr("Error"), tr("Failed to backup module.") + " " + why);
	return false;
}

void MainWindow::changeFileHistory(const QString& path)
{
	fileHistory_->addFile(path);
	rebuildRecentFilesMenu();
}

void MainWindow::rebuildRecentFilesMenu()
{
	QList<QAction*> actions = ui->menu_Recent_Files->actions();
	for (int i = actions.size() - 1; i >= 2; --i) {
		ui->menu_Recent_Files->removeAction(actions[i]);
		delete actions[i];
	}
	for (size_t i = 0; i < fileHistory_->size(); ++i) {
		const QString file = fileHistory_->at(i);
		QAction* action = ui->menu_Recent_Files->addAction(QString("&%1 %2").arg(i + 1).arg(file));
		action->setData(file);
	}
}

void MainWindow::on_actionClear_triggered()
{
	fileHistory_->clearHistory();
	rebuildRecentFilesMenu();
}

void MainWindow::openRecentFile(QAction* action)
{
	if (action == ui->actionClear || exportRunning()) return;
	const QString path = action->data().toString();
	if (!QFileInfo(path).isFile()) {
		// A file that has gone is reported and leaves the list.
		FileIOErrorMessageBox(path, true, io::FileType::Module, tr("Path does not exist."), this).exec();
		std::vector<QString> keep;
		for (size_t i = 0; i < fileHistory_->size(); ++i) {
			if (fileHistory_->at(i) != path) keep.push_back(fileHistory_->at(i));
		}
		fileHistory_->clearHistory();
		for (auto it = keep.rbegin(); it != keep.rend(); ++it) fileHistory_->addFile(*it);
		rebuildRecentFilesMenu();
		return;
	}
	if (!askSaveBeforeReplacing()) return;
	bt_->stopPlaySong();
	lockWidgets(false);
	openModule(path);
}

void MainWindow::setWindowTitle()
{
	const QString path = QString::fromStdString(bt_->getModulePath());
	const QString file = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
	const int song = bt_->getCurrentSongNumber();
	const QString songTitle = QString::fromStdString(bt_->getSongTitle(song));
	QWidget::setWindowTitle(QString("%1[*] [#%2 %3] - OrrisComposer")
								.arg(file)
								.arg(song)
								.arg(songTitle.isEmpty() ? tr("Untitled") : songTitle));
}

QString MainWindow::getModuleFileBaseName() const
{
	const QString path = QString::fromStdString(bt_->getModulePath());
	return path.isEmpty() ? tr("Untitled") : QFileInfo(path).completeBaseName();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
	const QMimeData* mime = event->mimeData();
	if (!mime->hasUrls() || exportRunning()) return;
	const QList<QUrl> urls = mime->urls();
	const std::string modules = io::ModuleIO::getInstance()->getLoadExtensionList();
	const std::string banks = io::BankIO::getInstance()->getLoadExtensionList();
	const std::string instruments = io::InstrumentIO::getInstance()->getLoadExtensionList();
	for (const QUrl& url : urls) {
		const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
		if (isLoadableSuffix(modules, suffix) || isLoadableSuffix(banks, suffix)) {
			if (urls.size() == 1) event->acceptProposedAction();
			return;
		}
		if (!isLoadableSuffix(instruments, suffix)) return;
	}
	event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
	if (exportRunning()) return;
	const std::string modules = io::ModuleIO::getInstance()->getLoadExtensionList();
	const std::string banks = io::BankIO::getInstance()->getLoadExtensionList();
	const std::string instruments = io::InstrumentIO::getInstance()->getLoadExtensionList();
	for (const QUrl& url : event->mimeData()->urls()) {
		const QString path = url.toLocalFile();
		const QString suffix = QFileInfo(path).suffix().toLower();
		if (isLoadableSuffix(modules, suffix)) {
			if (!askSaveBeforeReplacing()) return;
			bt_->stopPlaySong();
			lockWidgets(false);
			openModule(path);
			return;
		}
		if (isLoadableSuffix(instruments, suffix)) {
			funcLoadInstrument(path);
		}
		else if (isLoadableSuffix(banks, suffix)) {
			funcImportInstrumentsFromBank(path);
			return;
		}
	}
}

void MainWindow::closeEvent(QCloseEvent* event)
{
	if (exportRunning() || !askSaveBeforeReplacing()) {
		event->ignore();
		return;
	}
	storeWindowLayout();
	instForms_->removeAll();
	// Told with the settings' save at the end, in one box: the close shows none of its own.
	QString why;
	if (!io::saveFileHistory(fileHistory_, &why)) historySaveFailure_ = why.isEmpty() ? tr("The recent files could not be written.") : why;
	if (bmManForm_) bmManForm_->close();
	if (ksManForm_) ksManForm_->close();
	event->accept();
}

void MainWindow::storeWindowLayout()
{
	auto cfg = config_.lock();
	if (isMaximized()) {
		cfg->setMainWindowMaximized(true);
	}
	else {
		cfg->setMainWindowMaximized(false);
		cfg->setMainWindowWidth(width());
		cfg->setMainWindowHeight(height());
		cfg->setMainWindowX(x());
		cfg->setMainWindowY(y());
	}
	cfg->setMainWindowVerticalSplit(ui->splitter->sizes().value(0));

	using Pos = Configuration::ToolbarConfiguration::Position;
	auto storeOne = [this](QToolBar* bar, Configuration::ToolbarConfiguration& tb) {
		if (bar->isFloating()) {
			tb.setPosition(Pos::Floating);
			tb.setX(bar->x());
			tb.setY(bar->y());
		}
		else {
			tb.setPosition(static_cast<Pos>(orrisToolbarPositionOf(toolBarArea(bar))));
			tb.setNumber(0);
			tb.setHasBreakBefore(false);
		}
	};
	auto& mainTb = cfg->getMainToolbarConfiguration();
	auto& subTb = cfg->getSubToolbarConfiguration();
	storeOne(ui->mainToolBar, mainTb);
	storeOne(ui->subToolBar, subTb);
	const Qt::ToolBarArea area = toolBarArea(ui->mainToolBar);
	if (!ui->mainToolBar->isFloating() && !ui->subToolBar->isFloating() && area == toolBarArea(ui->subToolBar)) {
		const QPoint m = ui->mainToolBar->pos();
		const QPoint s = ui->subToolBar->pos();
		auto order = [&](bool mainAfter, bool isBreak) {
			mainTb.setNumber(mainAfter ? 1 : 0);
			subTb.setNumber(mainAfter ? 0 : 1);
			mainTb.setHasBreakBefore(isBreak && mainAfter);
			subTb.setHasBreakBefore(isBreak && !mainAfter);
		};
		switch (area) {
		case Qt::TopToolBarArea:
			if (m.x() != s.x()) order(s.x() <= m.x(), false);
			else order(s.y() <= m.y(), true);
			break;
		case Qt::BottomToolBarArea:
			if (m.x() != s.x()) order(s.x() <= m.x(), false);
			else order(s.y() >= m.y(), true);
			break;
		case Qt::LeftToolBarArea:
			if (m.x() != s.x()) order(s.x() <= m.x(), true);
			else order(s.y() <= m.y(), false);
			break;
		case Qt::RightToolBarArea:
			if (m.x() != s.x()) order(s.x() >= m.x(), true);
			else order(s.y() <= m.y(), false);
			break;
		default: break;
		}
	}
	const int song = bt_->getCurrentSongNumber();
	cfg->setLastVisibleTracks(ui->patternEditor->getVisibleTracks());
	cfg->setLastVisibleTracksSongType(bt_->getSongStyle(song).type == SongType::FM3chExpanded ? 1 : 0);
	cfg->setVisibleToolbar(!ui->mainToolBar->isHidden());
	cfg->setVisibleStatusBar(!ui->statusBar->isHidden());
	cfg->setFollowMode(bt_->isFollowPlay());
}
