// Construction and teardown of the main window, and the connections the constructor makes.
#include "gui/main_window/main_window.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include "audio/audio_stream.h"
#include "audio/precise_timer.h"
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "configuration/file_history.h"
#include "core/orris_composer.h"
#include "gui/common/note_name_manager.h"
#include "gui/common/screen_fit.h"
#include "gui/common/wheel_spin_box.h"
#include "gui/common/window_fitter.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/main_window/instrument_selection_dialog.h"
#include "gui/main_window/main_window_tools.h"
#include "gui/main_window/sound_output.h"
#include "gui/main_window/text_dialog.h"
#include "gui/main_window/window_services.h"
#include "gui/module_dialogs/bookmark_manager_form.h"
#include "gui/module_dialogs/comment_edit_dialog.h"
#include "gui/module_dialogs/key_signature_manager_form.h"
#include "gui/order_list_editor/order_list_editor.h"
#include "gui/order_list_editor/order_list_panel.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "io/version.h"
#include "midi/midi.h"
#include "resources/resources.h"
#include "ui_main_window.h"

namespace
{
// Position numbers as the settings store them. A floating bar is position 4, which placeToolbars
// handles itself, so it has no entry here.
const std::unordered_map<int, Qt::ToolBarArea> TB_POS_ = {
	{ 0, Qt::TopToolBarArea },
	{ 1, Qt::BottomToolBarArea },
	{ 2, Qt::LeftToolBarArea },
	{ 3, Qt::RightToolBarArea },
};

// A position read from the settings that names no area docks at the top.
Qt::ToolBarArea toolbarArea(int position)
{
	auto it = TB_POS_.find(position);
	return it == TB_POS_.end() ? Qt::TopToolBarArea : it->second;
}

// A plain function with a void pointer, as the stream's callback interface takes; the pointer is
// the core that setupAudioStream registers.
int streamTickCallback(void* core)
{
	return static_cast<OrrisComposer*>(core)->streamCountUp();
}

bool streamGenerateCallback(int16_t* buffer, size_t frames, void* core)
{
	return static_cast<OrrisComposer*>(core)->getStreamSamples(buffer, frames);
}

// Made without a parent: the toolbar it is added to takes ownership.
QLabel* makeToolbarLabel(const QString& text)
{
	auto* label = new QLabel(text);
	label->setMargin(6);
	return label;
}

WheelSpinBox* makeToolbarSpinBox(int min, int max, int value, int minWidth)
{
	auto* box = new WheelSpinBox();
	// The range must come before the value, since setValue clamps to the current range: with
	// QSpinBox's default of 0 to 99, a volume of 255 would become 99.
	box->setRange(min, max);
	box->setValue(value);
	box->setMinimumWidth(minWidth);
	box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
	return box;
}
}

// The reverse of toolbarArea, for writing a position to the settings. An area outside the table
// gives 0, the top.
int orrisToolbarPositionOf(Qt::ToolBarArea area)
{
	for (const auto& [position, a] : TB_POS_) {
		if (a == area) return position;
	}
	return 0;
}

// The steps depend on each other. Toolbar boxes must exist before shortcuts and editor signals use
// them, the editors need configuration, core and palette before a module is shown, and the module
// is loaded once the controls are connected. The configuration must stay alive throughout, as the
// locked pointer is used without a check.
MainWindow::MainWindow(std::weak_ptr<Configuration> config, QString filePath, bool isFirstLaunch, QWidget* parent)
	: QMainWindow(parent),
	  ui(std::make_unique<Ui::MainWindow>()),
	  config_(config),
	  services_(WindowServices::getDefault()),
	  palette_(std::make_shared<ColorPalette>()),
	  bt_(std::make_shared<OrrisComposer>(config)),
	  comStack_(std::make_shared<QUndoStack>(this)),
	  fileHistory_(std::make_shared<FileHistory>()),
	  instForms_(std::make_shared<InstrumentEditorManager>()),
	  renamingInstItem_(nullptr),
	  renamingInstEdit_(nullptr),
	  isModifiedForNotCommand_(false),
	  isPlaying_(false),
	  hasLockedWigets_(false),
	  isEditedPattern_(true),
	  isEditedOrder_(false),
	  isEditedInstList_(false),
	  isSelectedPattern_(false),
	  isSelectedOrder_(false),
	  hasShownOnce_(false),
	  isSavedModBefore_(false),
	  firstViewUpdateRequest_(false),
	  isFillingControls_(false),
	  octave_(nullptr),
	  volume_(nullptr),
	  highlight1_(nullptr),
	  highlight2_(nullptr),
	  focusPtnSc_(this),
	  focusOdrSc_(this),
	  focusInstSc_(this),
	  bankJamMidiCtrl_(false),
	  tickEventMethod_(-1),
	  midiKeyEventMethod_(-1),
	  midiProgramEventMethod_(-1),
	  isExporting_(false),
	  isConstructing_(true)
{
	orris_resources::initialize();
	WindowFitter::installOnApplication();
	auto cfg = config_.lock();
	ui->setupUi(this);
	// The title's "[*]" is where the modified mark goes: it must be there before the first edit
	// state is set, or Qt warns and shows no mark.
	setWindowTitle();

	placeOnScreen(isFirstLaunch);

	if (isFirstLaunch) {
		// The translation itself carries the default: a language whose translators render this
		// word as "German" starts with notation 1, others with 0.
		const QString notation = tr("English", "Default notation system");
		cfg->setNotationSystem(notation == "German" ? 1 : 0);
	}

	// Maximized after placeOnScreen, so that leaving the maximized state returns to the geometry
	// set there.
	if (cfg->getMainWindowMaximized()) showMaximized();

	ui->action_Status_Bar->setChecked(cfg->getVisibleStatusBar());
	ui->statusBar->setVisible(cfg->getVisibleStatusBar());
	ui->actionFollow_Mode->setChecked(cfg->getFollowMode());
	ui->action_Instrument_Mask->setChecked(cfg->getInstrumentMask());
	ui->action_Volume_Mask->setChecked(cfg->getVolumeMask());
	ui->action_Wave_View->setChecked(cfg->getVisibleWaveView());
	ui->waveVisual->setVisible(cfg->getVisibleWaveView());
	bt_->setFollowPlay(cfg->getFollowMode());
	// A stored number that names no notation makes the manager throw; English is used then, and
	// the setting is left as it is.
	try {
		NoteNameManager::getManager().setNotationSystem(static_cast<NoteNotationSystem>(cfg->getNotationSystem()));
	}
	catch (const std::out_of_range&) {
		NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::ENGLISH);
	}

	// Editors.
	ui->patternEditor->setConfiguration(cfg);
	ui->orderList->setConfiguration(cfg);
	updateFonts();
	ui->orderList->setHorizontalScrollMode(cfg->getMoveCursorByHScroll(), false);
	ui->patternEditor->setHorizontalScrollMode(cfg->getMoveCursorByHScroll(), false);
	ui->patternEditor->setCore(bt_);
	ui->orderList->setCore(bt_);
	// One palette object is filled once and then shared by the pattern editor, the order list and
	// the wave view.
	io::loadPalette(palette_.get());
	ui->patternEditor->setColorPallete(palette_);
	ui->orderList->setColorPallete(palette_);
	updateInstrumentListColors();
	ui->waveVisual->setColorPalette(palette_);
	// The mark follows the history's position of the last save, New or open (the stack's clean
	// state), not its start: undoing back to the saved module clears it, and undoing past it sets
	// it. An edit that leaves the saved state on the dropped redo side keeps it until the next save.
	connect(comStack_.get(), &QUndoStack::cleanChanged, this, [this] { updateModifiedMark(); });
	// The index moves on a push, an undo and a redo, so the two menu entries follow the stack
	// without the edits having to enable them.
	connect(comStack_.get(), &QUndoStack::indexChanged, this, [this] {
		updateModifiedMark();
		ui->actionUndo->setEnabled(comStack_->canUndo());
		ui->actionRedo->setEnabled(comStack_->canRedo());
	});
	io::loadFileHistory(fileHistory_);
	rebuildRecentFilesMenu();
	connect(ui->menu_Recent_Files, &QMenu::triggered, this, &MainWindow::openRecentFile);

	// Paste mode.
	pasteModeGroup_ = std::make_unique<QActionGroup>(this);
	const std::pair<QAction*, int> pasteModes[] = { { ui->action_Cursor, 0 }, { ui->action_Selection, 1 },
													{ ui->action_Fill, 2 } };
	for (const auto& [action, mode] : pasteModes) {
		pasteModeGroup_->addAction(action);
		// The capture is written "mode = mode" because a structured binding cannot be captured
		// directly in C++17. The triggered signal does not fire for setChecked, so restoring the
		// saved mode below does not write it back.
		connect(action, &QAction::triggered, this, [this, mode = mode](bool checked) {
			if (checked) config_.lock()->setPasteMode(mode);
		});
		if (cfg->getPasteMode() == mode) action->setChecked(true);
	}

	// Fills the bar and creates the octave and volume boxes, which connectEditors and
	// setupShortcutActions use further down.
	setupSubToolbar();
	placeToolbars();
	// With factors 0 and 1, space gained by resizing the window goes to the second pane while the
	// first keeps its size.
	ui->splitter->setStretchFactor(0, 0);
	ui->splitter->setStretchFactor(1, 1);
	connectSongControls();
	setupInstrumentListToolbar();

	ui->instrumentList->installEventFilter(this);
	connect(ui->instrumentList, &DropDetectListWidget::itemDroppedAtItemIndex, this, &MainWindow::swapInstruments);

	ui->patternEditor->setCommandStack(comStack_);
	ui->patternEditor->installEventFilter(this);
	ui->orderList->setCommandStack(comStack_);
	ui->orderList->installEventFilter(this);
	connectEditors();

	visualTimer_ = std::make_unique<QTimer>();
	connect(visualTimer_.get(), &QTimer::timeout, this, &MainWindow::updateVisuals);
	// The timer runs from the start just when the wave view is shown.
	if (cfg->getVisibleWaveView()) startVisualTimer();

	setupStatusBar();
	setupToolWindows();
	setupShortcutActions();
	setupWelcomeBox();

	// MIDI.
	setMidiConfiguration();
	// The slots are found by text at run time: a renamed slot or a changed parameter type gives -1
	// here, not a compile error. Both lookups come before the handler is installed, since a MIDI
	// message may arrive right after that.
	midiKeyEventMethod_ = metaObject()->indexOfSlot("midiKeyEvent(uchar,uchar,uchar)");
	midiProgramEventMethod_ = metaObject()->indexOfSlot("midiProgramEvent(uchar,uchar)");
	MidiInterface::getInstance().installInputHandler(&MainWindow::midiThreadReceivedEvent, this);

	setupAudioStream(isFirstLaunch);

	if (cfg->getRealChipInterface() != 0) {
		setRealChipInterface(static_cast<RealChipInterfaceType>(cfg->getRealChipInterface()));
	}

	// The start module is shown first, so that a file that fails to open leaves it in place
	// as a failed open leaves any module.
	if (filePath.isEmpty()) restoreLastTrackVisibility();
	loadModule();
	setInitialSelectedInstrument();
	assignADPCMSamples();
	if (!filePath.isEmpty()) openModule(QFileInfo(filePath).absoluteFilePath());

	// The device notices and the welcome box come once the window is on screen.
	isConstructing_ = false;
	// A zero-length timer fires once the event loop runs. The notices are moved to a local list
	// first, so changes to pendingNotices_ while a box is open cannot disturb the loop.
	QTimer::singleShot(0, this, [this, isFirstLaunch] {
		std::vector<Notice> notices;
		notices.swap(pendingNotices_);
		for (const Notice& n : notices) services_->showMessage(this, n.icon, n.title, n.text);
		if (isFirstLaunch) welcomeBox_->open();
	});
}

// Chooses the window's size and position in three steps: a size from the settings or the screen, a
// position that lies on a screen, and a fit into that screen. The result is written back to the
// settings.
void MainWindow::placeOnScreen(bool isFirstLaunch)
{
	auto cfg = config_.lock();
	const QList<QScreen*> screens = QGuiApplication::screens();
	const QRect firstAvailable = screens.isEmpty() ? QRect() : screens.front()->availableGeometry();
	QSize size(cfg->getMainWindowWidth(), cfg->getMainWindowHeight());
	// At the first start, and after a settings file that held no geometry of the window (an
	// empty or damaged one), the size is only the built-in default: take most of the screen (up
	// to a comfortable 1280 x 880), so the toolbars, the order list, the instruments and the
	// tracks all show.
	const bool firstStartGeometry = isFirstLaunch || cfg->getMainWindowGeometryMissing();
	if (firstStartGeometry && firstAvailable.isValid()) {
		// An available area of 1920 x 1080 gives 1280 x 880, as both limits apply; one of 1366 x
		// 728 gives 1229 x 655, nine tenths each way.
		size = QSize(std::min(1280, firstAvailable.width() * 9 / 10), std::min(880, firstAvailable.height() * 9 / 10));
	}
	// A stored size without area falls back to the size the window has from its form. The "this->"
	// is needed because the local variable hides the method.
	if (size.width() <= 0 || size.height() <= 0) size = this->size();

	// Centred on the first screen when unset or off every screen; a geometry saved on a
	// larger screen is then fitted into the one it comes back on.
	QRect rect(QPoint(cfg->getMainWindowX(), cfg->getMainWindowY()), size);
	bool onScreen = false;
	for (const QScreen* screen : screens) {
		// The top-left corner alone decides. A window saved at x = 3000 on a second screen that is
		// now gone lies on none, so it is centred on the first.
		if (screen->availableGeometry().contains(rect.topLeft())) onScreen = true;
	}
	// An x of -1 in the settings stands for "not set".
	if (firstStartGeometry || cfg->getMainWindowX() == -1 || !onScreen) rect.moveCenter(firstAvailable.center());
	// Fitted after centring, because a saved size may be larger than the screen the window ends up
	// on.
	rect = ScreenFit::fit(rect, WindowFitter::availableGeometryFor(rect));
	resize(rect.size());
	move(rect.topLeft());
	// The settings receive the corrected geometry, and the missing mark is cleared so that the
	// next start uses these values instead of the first-start size.
	cfg->setMainWindowX(rect.x());
	cfg->setMainWindowY(rect.y());
	cfg->setMainWindowWidth(rect.width());
	cfg->setMainWindowHeight(rect.height());
	cfg->setMainWindowGeometryMissing(false);
}

// During construction the notice is queued, as the window is not on screen yet; the constructor's
// last timer shows the queue. Later notices appear at once.
void MainWindow::showNotice(QMessageBox::Icon icon, const QString& title, const QString& text)
{
	if (isConstructing_) pendingNotices_.push_back({ icon, title, text });
	else services_->showMessage(this, icon, title, text);
}

MainWindow::~MainWindow()
{
	// Input and sound stop first: the MIDI handler points at this window and the stream's
	// callbacks at the core, so neither may run while these are taken apart.
	MidiInterface::getInstance().uninstallInputHandler(&MainWindow::midiThreadReceivedEvent, this);
	if (stream_) stream_->shutdown();
	// The dialogs and editors go while the window's own members still exist, rather than in the
	// order the members happen to be declared.
	instSelDiag_.reset();
	ksManForm_.reset();
	commentDiag_.reset();
	bmManForm_.reset();
	shortcutsDiag_.reset();
	effListDiag_.reset();
	welcomeBox_.reset();
	instForms_->removeAll();
}

// Fills the second toolbar. The boxes get their starting values before their signals are
// connected, so building them changes nothing in the core; the octave handler also needs the
// status label, which is created later.
void MainWindow::setupSubToolbar()
{
	ui->subToolBar->addWidget(makeToolbarLabel(tr("Octave")));
	octave_ = makeToolbarSpinBox(0, 7, bt_->getCurrentOctave(), 40);
	ui->subToolBar->addWidget(octave_);
	connect(octave_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int octave) {
		bt_->setCurrentOctave(octave);
		statusOctave_->setText(tr("Octave: %1").arg(octave));
	});
	ui->subToolBar->addWidget(makeToolbarLabel(tr("Volume")));
	volume_ = makeToolbarSpinBox(0, 255, bt_->getCurrentVolume(), 40);
	// QSpinBox writes hex digits in lower case by itself, so the font's capitalization makes 255
	// read FF rather than ff.
	volume_->setDisplayIntegerBase(16);
	QFont font = volume_->font();
	font.setCapitalization(QFont::AllUppercase);
	volume_->setFont(font);
	ui->subToolBar->addWidget(volume_);
	connect(volume_, qOverload<int>(&QSpinBox::valueChanged), this,
			[this](int volume) { bt_->setCurrentVolume(volume); });
	ui->subToolBar->addSeparator();
	ui->subToolBar->addAction(ui->actionFollow_Mode);
	ui->subToolBar->addSeparator();
	ui->subToolBar->addWidget(makeToolbarLabel(tr("Step highlight 1st")));
	highlight1_ = makeToolbarSpinBox(1, 256, 8, 50);
	ui->subToolBar->addWidget(highlight1_);
	connect(highlight1_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int count) {
		// The editor's view follows the box in both cases. While the controls are being filled
		// from a module, the value is not written back to the core.
		ui->patternEditor->setPatternHighlight1Count(count);
		if (isFillingControls_) return;
		// Module data, but a view setting to the user: it does not mark the module modified.
		bt_->setModuleStepHighlight1Distance(static_cast<size_t>(count));
	});
	ui->subToolBar->addWidget(makeToolbarLabel(tr("2nd")));
	highlight2_ = makeToolbarSpinBox(1, 256, 8, 50);
	ui->subToolBar->addWidget(highlight2_);
	connect(highlight2_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int count) {
		ui->patternEditor->setPatternHighlight2Count(count);
		if (isFillingControls_) return;
		bt_->setModuleStepHighlight2Distance(static_cast<size_t>(count));
	});
	ui->subToolBar->addSeparator();
}

// Removes both bars and adds them again in the places the settings give. Position 4 floats a bar;
// other values dock it, with the order inside a shared area coming from the sub toolbar's number.
void MainWindow::placeToolbars()
{
	auto cfg = config_.lock();
	const auto& mainTb = cfg->getMainToolbarConfiguration();
	const auto& subTb = cfg->getSubToolbarConfiguration();
	const int mainPos = static_cast<int>(mainTb.getPosition());
	const int subPos = static_cast<int>(subTb.getPosition());
	auto floatToolbar = [this](QToolBar* bar, int x, int y) {
		// The bar is docked first so that it belongs to the window, and then turned into a
		// frameless tool window at its saved position.
		addToolBar(Qt::TopToolBarArea, bar);
		bar->setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
		bar->move(x, y);
	};
	removeToolBar(ui->mainToolBar);
	removeToolBar(ui->subToolBar);
	if (mainPos == 4) floatToolbar(ui->mainToolBar, mainTb.getX(), mainTb.getY());
	else addToolBar(toolbarArea(mainPos), ui->mainToolBar);
	if (subPos == 4) {
		floatToolbar(ui->subToolBar, subTb.getX(), subTb.getY());
	}
	else {
		const Qt::ToolBarArea area = toolbarArea(subPos);
		// A number other than 0 puts the sub toolbar after what its area already holds, on a new
		// row if a break was saved.
		if (subTb.getNumber() != 0) {
			if (subTb.getHasBreakBefore()) addToolBarBreak(area);
			addToolBar(area, ui->subToolBar);
		}
		else if (area == toolbarArea(mainPos) && mainPos != 4) {
			// Number 0 in the main bar's area means the sub toolbar comes first. A saved break
			// then belongs in front of the main bar: both at the top with a break gives the sub
			// toolbar's row above the main one.
			insertToolBar(ui->mainToolBar, ui->subToolBar);
			if (mainTb.getHasBreakBefore()) insertToolBarBreak(ui->mainToolBar);
		}
		else {
			addToolBar(area, ui->subToolBar);
		}
	}
	// removeToolBar hides a bar and so does changing window flags, so visibility is set again
	// after placing; the user's setting has the last word.
	ui->mainToolBar->setVisible(true);
	ui->subToolBar->setVisible(true);
	ui->action_Toolbar->setChecked(cfg->getVisibleToolbar());
	ui->mainToolBar->setVisible(cfg->getVisibleToolbar());
	ui->subToolBar->setVisible(cfg->getVisibleToolbar());
}

void MainWindow::setupInstrumentListToolbar()
{
	auto* bar = new QToolBar();
	bar->setIconSize(QSize(16, 16));
	// Makes a split button: a click runs the first action, and the arrow opens a menu with both.
	// The menu has the button as parent because setMenu does not take ownership.
	auto addMenuButton = [bar](QAction* first, QAction* second) {
		auto* button = new QToolButton();
		auto* menu = new QMenu(button);
		menu->addAction(first);
		menu->addAction(second);
		button->setMenu(menu);
		button->setDefaultAction(first);
		button->setPopupMode(QToolButton::MenuButtonPopup);
		bar->addWidget(button);
	};
	addMenuButton(ui->actionNew_Instrument, ui->actionNew_Drumki_t);
	bar->addAction(ui->actionRemove_Instrument);
	bar->addAction(ui->actionClone_Instrument);
	bar->addSeparator();
	addMenuButton(ui->actionLoad_From_File, ui->actionImport_From_Bank_File);
	addMenuButton(ui->actionSave_To_File, ui->actionExport_To_Bank_File);
	bar->addSeparator();
	bar->addAction(ui->actionEdit);
	bar->addSeparator();
	bar->addAction(ui->actionRename_Instrument);
	ui->instrumentListGroupBox->layout()->addWidget(bar);
}

void MainWindow::setupStatusBar()
{
	struct LabelSpec
	{
		// The spec holds the address of the member pointer, so the loop can create the label and
		// store it in the member in one go. A width of 0 leaves the label free to size itself.
		QLabel** label;
		int width;
		Qt::Alignment align;
	};
	const LabelSpec specs[] = {
		{ &statusStyle_, 0, Qt::AlignRight | Qt::AlignVCenter },
		{ &statusInst_, 110, Qt::AlignLeft | Qt::AlignVCenter },
		{ &statusOctave_, 90, Qt::AlignLeft | Qt::AlignVCenter },
		{ &statusIntr_, 50, Qt::AlignLeft | Qt::AlignVCenter },
		{ &statusMixer_, 200, Qt::AlignLeft | Qt::AlignVCenter },
		{ &statusBpm_, 90, Qt::AlignLeft | Qt::AlignVCenter },
		{ &statusPlayPos_, 40, Qt::AlignLeft | Qt::AlignVCenter },
	};
	for (const LabelSpec& spec : specs) {
		*spec.label = new QLabel(ui->statusBar);
		if (spec.width) (*spec.label)->setFixedWidth(spec.width);
		(*spec.label)->setAlignment(spec.align);
		ui->statusBar->addPermanentWidget(*spec.label);
	}
	// The fixed widths are the layout's; a position label of three-digit numbers needs a little more.
	statusPlayPos_->setMinimumWidth(40);
	// setFixedWidth has set minimum and maximum alike to 40, so the maximum must be raised for the
	// label to grow, up to 70.
	statusPlayPos_->setMaximumWidth(70);
	// The octave box got its value before its signal was connected, so the first text has to be
	// written here.
	statusOctave_->setText(tr("Octave: %1").arg(bt_->getCurrentOctave()));
	statusIntr_->setText(QString::number(bt_->getModuleTickFrequency()) + "Hz");
	ui->statusBar->showMessage(
		tr("Welcome to OrrisComposer v%1!").arg(QString::fromStdString(Version::toString(0, 6, 5))),
		window_rules::STATUS_NOTICE_TIMEOUT_MS);
}

void MainWindow::setupWelcomeBox()
{
	// The markup stays outside the translated strings, so translators handle plain sentences and
	// cannot break the layout.
	const QString text =
		"<h2 align=\"center\">" + tr("Welcome to OrrisComposer!") + "</h2>"
		"<p align=\"center\"><img src=\":/icon/app_icon\" width=\"128\" height=\"128\"></p>"
		"<h3>" + tr("Don't know where to start?") + "</h3><p>"
		+ tr("Check the demo modules and instruments included with your download of OrrisComposer.") + "</p>"
		"<h3>" + tr("Need a list of effects and shortcuts?") + "</h3><p>"
		+ tr("Check the Help menu at the top of the window.") + "</p>"
		"<h3>" + tr("Still lost?") + "</h3><p>"
		+ tr("The README file beside the program explains the window, the keys and the file formats.") + "</p>"
		"<h3>" + tr("Think you've found a bug? Missing a feature?") + "</h3><p>"
		+ tr("OrrisComposer is still in development, bugs and missing features are to be expected. So we need your help!")
		+ "</p><ul style=\"margin-left: 16px; -qt-list-indent: 0;\"><li>"
		+ tr("Please report bugs and wishes as the README's \"Reporting a bug\" section describes.") + "</li><li>"
		+ tr("If you're a developer yourself or would like to start being one, consider contributing to the project "
			 "yourself. Any help would be appreciated!")
		+ "</li></ul>";
	// Just built here; on a first launch the constructor's last timer opens it.
	welcomeBox_ = std::make_unique<TextDialog>(tr("Welcome"), text, QPixmap(), this);
}

// Connects the stream to the core and opens a back end and device. A failure ends in a notice
// rather than an exception, so the window still opens without sound.
void MainWindow::setupAudioStream(bool isFirstLaunch)
{
	stream_ = services_->makeAudioStream();
	// The callbacks get a raw pointer to the core and do not keep it alive, which is why the
	// destructor shuts the stream down before the members go.
	stream_->setTickUpdateCallback(&streamTickCallback, bt_.get());
	stream_->setGenerateCallback(&streamGenerateCallback, bt_.get());
	connect(stream_.get(), &AudioStream::streamInterrupted, this, &MainWindow::onNewTickSignaled);
	connect(stream_.get(), &AudioStream::streamErrorInCallback, this, [this] {
		services_->showMessage(this, QMessageBox::Critical, tr("Error"),
							   tr("An error occurred in the audio playback.\nPlease change the settings in the configuration."));
	});

	auto cfg = config_.lock();
	try {
		if (stream_->getAvailableBackends().empty()) {
			showStreamFailedDialog(QString());
			return;
		}
		// Rate and duration come from the core, not straight from the settings, so the stream is
		// asked for what the core is set to produce.
		const uint32_t rate = static_cast<uint32_t>(bt_->getStreamRate());
		const uint32_t duration = static_cast<uint32_t>(bt_->getStreamDuration());
		const uint32_t tickRate = bt_->getModuleTickFrequency();
		const sound_output::Choice choice =
			sound_output::open(*stream_, { QString::fromStdString(cfg->getSoundAPI()),
										   QString::fromStdString(cfg->getSoundDevice()), isFirstLaunch, rate,
										   duration, tickRate });
		if (!choice.opened) {
			// Nothing opened: the settings stay as they were, so no failed pair becomes the choice.
			showStreamFailedDialog(choice.detail);
			return;
		}
		// The pair that really opened is stored, which may differ from the configured one; the
		// notice below tells the user about that case.
		cfg->setSoundAPI(choice.backend.toStdString());
		cfg->setSoundDevice(choice.device.toStdString());
		if (choice.replacedConfigured) {
			showNotice(QMessageBox::Information, tr("Sound"),
					   tr("The sound back end and device in the settings could not be opened, so OrrisComposer plays "
						  "through the back end %1 and the device %2. You can change this in Configuration.")
						   .arg(choice.backend, choice.device.isEmpty() ? tr("(default)") : choice.device));
		}
		// The device may run at another rate than asked, and the core must follow it. Samples made
		// for 44100 Hz but played at 48000 Hz would run about 9 percent fast and sharp. The
		// configured rate is not changed.
		if (stream_->getStreamRate() != cfg->getSampleRate()) {
			showStreamRateWarningDialog(stream_->getStreamRate());
			bt_->setStreamRate(static_cast<int>(stream_->getStreamRate()));
		}
	}
	catch (const std::exception& e) {
		showStreamFailedDialog(QString::fromUtf8(e.what()));
	}
}

// Text fields use textEdited, which fires for typing but not for setText, so showing a module's
// title does not count as an edit. Spin boxes report changes made by the program too, so the
// song's boxes check isFillingControls_ instead.
void MainWindow::connectSongControls()
{
	auto cfg = config_.lock();
	connect(ui->modTitleLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
		bt_->setModuleTitle(text.toStdString());
		setModifiedTrue();
		setWindowTitle();
	});
	connect(ui->authorLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
		bt_->setModuleAuthor(text.toStdString());
		setModifiedTrue();
	});
	connect(ui->copyrightLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
		bt_->setModuleCopyright(text.toStdString());
		setModifiedTrue();
	});
	connect(ui->editableStepSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
		ui->patternEditor->setEditableStep(n);
		config_.lock()->setEditableStep(static_cast<size_t>(n));
	});
	ui->editableStepSpinBox->setValue(static_cast<int>(cfg->getEditableStep()));
	// Set directly as well, because valueChanged stays silent when the stored step equals the
	// value the box already has.
	ui->patternEditor->setEditableStep(static_cast<int>(cfg->getEditableStep()));
	ui->keyRepeatCheckBox->setChecked(cfg->getKeyRepetition());

	connect(ui->songComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
			&MainWindow::onSongComboBoxChanged);
	connect(ui->tempoSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int tempo) {
		const int song = bt_->getCurrentSongNumber();
		// A tempo the song already has is ignored, so selecting a song does not mark the module
		// modified. The speed box follows the same rule.
		if (isFillingControls_ || tempo == bt_->getSongTempo(song)) return;
		bt_->setSongTempo(song, tempo);
		setModifiedTrue();
	});
	connect(ui->speedSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int speed) {
		const int song = bt_->getCurrentSongNumber();
		if (isFillingControls_ || speed == bt_->getSongSpeed(song)) return;
		bt_->setSongSpeed(song, speed);
		setModifiedTrue();
	});
	connect(ui->patternSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int size) {
		if (isFillingControls_) return;
		bt_->setDefaultPatternSize(bt_->getCurrentSongNumber(), static_cast<size_t>(size));
		// The editor is told after the core holds the new size, so it can read the current value.
		ui->patternEditor->onDefaultPatternSizeChanged();
		setModifiedTrue();
	});
	connect(ui->grooveSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int groove) {
		if (isFillingControls_) return;
		bt_->setSongGroove(bt_->getCurrentSongNumber(), groove);
		setModifiedTrue();
	});
}

void MainWindow::connectEditors()
{
	PatternEditor* pe = ui->patternEditor;
	OrderListEditor* ol = ui->orderList;
	// The two editors are linked both ways: a track or order change in one is passed to the other,
	// and the window hears of track changes from both.
	connect(pe, &PatternEditor::currentTrackChanged, ol, &OrderListEditor::onPatternEditorCurrentTrackChanged);
	connect(pe, &PatternEditor::currentOrderChanged, ol, &OrderListEditor::onPatternEditorCurrentOrderChanged);
	connect(pe, &PatternEditor::focusIn, this, &MainWindow::updateMenuByPattern);
	connect(pe, &PatternEditor::selected, this, &MainWindow::updateMenuByPatternSelection);
	connect(pe, &PatternEditor::effectColumnCountChanged, this, &MainWindow::setModifiedTrue);
	// The editors' refusals go through the window's services like every other box it shows.
	ol->panel()->setErrorReporter([this](const QString& title, const QString& text) {
		services_->showMessage(this, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
	});
	pe->panel()->showErrorBox = [this](const QString& text) {
		services_->showMessage(this, QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
	};
	connect(pe, &PatternEditor::instrumentEntered, this, [this](int num) {
		// A value of -1 selects nothing. Otherwise the row is searched by the number stored in the
		// item, since the two can differ; a number not in the list leaves the current row alone.
		if (num == -1) return;
		for (int row = 0; row < ui->instrumentList->count(); ++row) {
			if (ui->instrumentList->item(row)->data(Qt::UserRole).toInt() == num) {
				ui->instrumentList->setCurrentRow(row);
				return;
			}
		}
	});
	// Goes through the box, whose valueChanged handler then sets the core's volume, so display and
	// core agree.
	connect(pe, &PatternEditor::volumeEntered, this, [this](int volume) { volume_->setValue(volume); });
	connect(pe, &PatternEditor::effectEntered, this, [this](QString text) {
		ui->statusBar->showMessage(text, window_rules::STATUS_NOTICE_TIMEOUT_MS);
	});
	connect(pe, &PatternEditor::currentTrackChanged, this, &MainWindow::onCurrentTrackChanged);
	connect(ol, &OrderListEditor::currentTrackChanged, pe, &PatternEditor::onOrderListCurrentTrackChanged);
	connect(ol, &OrderListEditor::currentOrderChanged, pe, &PatternEditor::onOrderListCrrentOrderChanged);
	connect(ol, &OrderListEditor::orderEdited, pe, &PatternEditor::onOrderListEdited);
	connect(ol, &OrderListEditor::focusIn, this, &MainWindow::updateMenuByOrder);
	connect(ol, &OrderListEditor::selected, this, &MainWindow::updateMenuByOrderSelection);
	connect(ol, &OrderListEditor::currentTrackChanged, this, &MainWindow::onCurrentTrackChanged);
}

void MainWindow::setupShortcutActions()
{
	// The octave keys work from the instrument list too: a note played from there takes it.
	for (QAction* action : { &octUpSc_, &octDownSc_ }) {
		// This context lets the key work while the focus is in the widget or one of its children.
		action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
		ui->orderList->addAction(action);
		ui->patternEditor->addAction(action);
		ui->instrumentList->addAction(action);
	}
	connect(&octUpSc_, &QAction::triggered, this, [this] { changeOctave(true); });
	connect(&octDownSc_, &QAction::triggered, this, [this] { changeOctave(false); });

	connect(&focusPtnSc_, &QShortcut::activated, this, [this] { ui->patternEditor->setFocus(Qt::OtherFocusReason); });
	connect(&focusOdrSc_, &QShortcut::activated, this, [this] { ui->orderList->setFocus(Qt::OtherFocusReason); });
	connect(&focusInstSc_, &QShortcut::activated, this, [this] {
		ui->instrumentList->setFocus(Qt::OtherFocusReason);
		updateMenuByInstrumentList();
	});

	for (QAction* action : { ui->actionPlay, &playAndStopSc_, &playStepSc_, ui->actionPlay_From_Start,
							 ui->actionPlay_Pattern, ui->actionPlay_From_Cursor, ui->actionPlay_From_Marker,
							 ui->actionStop }) {
		// This context needs the focus on the very widget that holds the action, so the editors'
		// inner panels get the actions rather than the editors. A key typed in a text field is
		// then not taken for a play command.
		action->setShortcutContext(Qt::WidgetShortcut);
		ui->instrumentList->addAction(action);
		ui->orderList->addActionToPanel(action);
		ui->patternEditor->addActionToPanel(action);
	}
	connect(&playAndStopSc_, &QAction::triggered, this, [this] {
		// One key for both: the core's playing state at the moment of the press decides which way
		// it goes.
		if (bt_->isPlaySong()) stopPlaySong();
		else startPlaySong();
	});
	connect(&playStepSc_, &QAction::triggered, this, &MainWindow::playStep);

	instAddSc_ = std::make_unique<QShortcut>(Qt::Key_Insert, ui->instrumentList, nullptr, nullptr, Qt::WidgetShortcut);
	connect(instAddSc_.get(), &QShortcut::activated, this, &MainWindow::addInstrument);

	for (QAction* action : { &goPrevOdrSc_, &goNextOdrSc_, &prevInstSc_, &nextInstSc_, &incPtnSizeSc_, &decPtnSizeSc_,
							 &incEditStepSc_, &decEditStepSc_, &prevSongSc_, &nextSongSc_, &jamVolUpSc_,
							 &jamVolDownSc_ }) {
		action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
		ui->orderList->addAction(action);
		ui->patternEditor->addAction(action);
	}
	connect(&goPrevOdrSc_, &QAction::triggered, this, [this] { ui->orderList->onGoOrderRequested(false); });
	connect(&goNextOdrSc_, &QAction::triggered, this, [this] { ui->orderList->onGoOrderRequested(true); });
	connect(&prevInstSc_, &QAction::triggered, this, [this] { selectNeighbourInstrument(false); });
	connect(&nextInstSc_, &QAction::triggered, this, [this] { selectNeighbourInstrument(true); });
	// Shortcut steps go through the boxes, so they have the same effect as using the box and stop
	// at its range without a check here. The pointer is captured by value, so volume_ must already
	// exist.
	auto stepBox = [this](QAction* action, QSpinBox* box, int delta) {
		connect(action, &QAction::triggered, this, [box, delta] { box->setValue(box->value() + delta); });
	};
	stepBox(&incPtnSizeSc_, ui->patternSizeSpinBox, 1);
	stepBox(&decPtnSizeSc_, ui->patternSizeSpinBox, -1);
	stepBox(&incEditStepSc_, ui->editableStepSpinBox, 1);
	stepBox(&decEditStepSc_, ui->editableStepSpinBox, -1);
	stepBox(&jamVolUpSc_, volume_, 1);
	stepBox(&jamVolDownSc_, volume_, -1);
	connect(&prevSongSc_, &QAction::triggered, this, [this] {
		// Clamped, not wrapped: at index 0 the previous song is still index 0. With three songs
		// the next key stops at index 2 in the same way. Neither key acts while the box is
		// disabled.
		if (ui->songComboBox->isEnabled()) ui->songComboBox->setCurrentIndex(std::max(ui->songComboBox->currentIndex() - 1, 0));
	});
	connect(&nextSongSc_, &QAction::triggered, this, [this] {
		if (ui->songComboBox->isEnabled()) {
			ui->songComboBox->setCurrentIndex(
				std::min(ui->songComboBox->currentIndex() + 1, ui->songComboBox->count() - 1));
		}
	});
	setShortcuts();

	// Another program can change the clipboard too, so the menu is refreshed on its signal, for
	// the editor marked as the one being edited.
	connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
		if (isEditedOrder_) updateMenuByOrder();
		else if (isEditedPattern_) updateMenuByPattern();
	});
}

QAction* MainWindow::shortcutAction(int action) const
{
	using SA = Configuration::ShortcutAction;
	// The window's own actions are looked up first, then those of the form. A new shortcut action
	// owned by the window needs an entry here, or the lookup falls through to the form.
	const std::unordered_map<int, const QAction*> own = {
		{ static_cast<int>(SA::OctaveUp), &octUpSc_ },
		{ static_cast<int>(SA::OctaveDown), &octDownSc_ },
		{ static_cast<int>(SA::PlayAndStop), &playAndStopSc_ },
		{ static_cast<int>(SA::PlayStep), &playStepSc_ },
		{ static_cast<int>(SA::GoToPrevOrder), &goPrevOdrSc_ },
		{ static_cast<int>(SA::GoToNextOrder), &goNextOdrSc_ },
		{ static_cast<int>(SA::PrevInstrument), &prevInstSc_ },
		{ static_cast<int>(SA::NextInstrument), &nextInstSc_ },
		{ static_cast<int>(SA::IncPtnSize), &incPtnSizeSc_ },
		{ static_cast<int>(SA::DecPtnSize), &decPtnSizeSc_ },
		{ static_cast<int>(SA::IncEditStep), &incEditStepSc_ },
		{ static_cast<int>(SA::DecEditStep), &decEditStepSc_ },
		{ static_cast<int>(SA::PrevSong), &prevSongSc_ },
		{ static_cast<int>(SA::NextSong), &nextSongSc_ },
		{ static_cast<int>(SA::JamVolumeUp), &jamVolUpSc_ },
		{ static_cast<int>(SA::JamVolumeDown), &jamVolDownSc_ },
	};
	auto it = own.find(action);
	// In a const method the members' addresses are const; the cast lets the caller assign a key to
	// the action.
	if (it != own.end()) return const_cast<QAction*>(it->second);
	return main_window_tools::formShortcutAction(*ui, action);
}

// The focus keys are QShortcut objects, not actions, so they need a lookup of their own; null
// tells the caller that the number is not one of them.
QShortcut* MainWindow::focusShortcut(int action) const
{
	using SA = Configuration::ShortcutAction;
	switch (static_cast<SA>(action)) {
	case SA::FocusOnPattern: return const_cast<QShortcut*>(&focusPtnSc_);
	case SA::FocusOnOrder: return const_cast<QShortcut*>(&focusOdrSc_);
	case SA::FocusOnInstrument: return const_cast<QShortcut*>(&focusInstSc_);
	default: return nullptr;
	}
}

// Goes through showNotice, so a failure during construction waits until the window is on screen.
void MainWindow::showStreamFailedDialog(const QString& detail)
{
	showNotice(QMessageBox::Critical, tr("Error"),
						   tr("Could not open the audio stream. Please change the sound settings in Configuration.")
							   + "\n\n" + detail);
}

void MainWindow::showMidiFailedDialog(const QString& detail)
{
	showNotice(QMessageBox::Critical, tr("Error"),
						   tr("Could not initialize MIDI input.") + "\n\n" + detail);
}

void MainWindow::showStreamRateWarningDialog(unsigned int rate)
{
	// The first value is the rate in the settings, the second the one the stream really runs at.
	showNotice(QMessageBox::Warning, tr("Warning"),
						   tr("Could not set the sample rate of the audio stream to %1Hz. Currently the stream runs on "
							  "%2Hz instead.")
							   .arg(config_.lock()->getSampleRate())
							   .arg(rate));
}

// A failing stop becomes a notice and does not reach the caller, which carries on; startStream
// treats a failing start the same way.
void MainWindow::stopStream()
{
	try {
		stream_->stop();
	}
	catch (const std::exception& e) {
		showStreamFailedDialog(QString::fromUtf8(e.what()));
	}
}

void MainWindow::startStream()
{
	try {
		stream_->start();
	}
	catch (const std::exception& e) {
		showStreamFailedDialog(QString::fromUtf8(e.what()));
	}
}

// Ticks come from timer_ when there is one and otherwise from the stream, and just that source is
// stopped. timer_ must not be created or dropped between this call and startTickSource, or the two
// would act on different sources.
void MainWindow::stopTickSource()
{
	if (timer_) timer_->stop();
	else stopStream();
}

void MainWindow::startTickSource()
{
	if (timer_) timer_->start();
	else startStream();
}
