// A musician's first session, driven through the real main window with key and mouse events
// only: the program starts on a machine without settings, a new module gets an FM and an SSG
// instrument shaped in their editors, a melody and a bass line are typed with the configured
// keyboard layout, an effect ends the pattern, the song is played, edits are undone and redone,
// the module is saved, the program closes and opens the file again, and the song is exported
// to WAV. The exported sound must hold every typed note at its pitch, the reopened module must
// equal the saved one byte for byte, and each stage leaves a screenshot/journey_*.png.
//
// Parts of the window that no other test opens through the window (the dialogs' own tests
// build them alone); each is opened here, in EveryMenuEntryThatPromisesADialogOpensOne unless
// said otherwise:
//   File:       Open... (in the journey too), Save As... (through Save of a new module, in the
//               journey), Configuration..., Exit
//   Module:     Bookmark Manager..., Key Signature Manager...
//   Instrument: Import From Bank File...
//   Help:       Shortcuts..., Welcome... (and the welcome box of a first launch, in the journey)
//   The instrument list's context menu.
// The same test opens every other menu entry that promises a dialog as well, and triggers
// every remaining menu entry once over a real song.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "module/note.h"
#include "configuration/configuration.h"
#include "configuration/configuration_handler.h"
#include "core/orris_composer.h"
#include "gui/common/file_io_error_message_box.h"
#include "gui/common/labeled_horizontal_slider.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/instrument_editor/fm/fm_instrument_editor.h"
#include "gui/instrument_editor/instrument_editor.h"
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/text_dialog.h"
#include "gui/pattern_editor/pattern_editor.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "gui/support/screenshot.h"
#include "io/binary_container.h"
#include "journey_support.h"
#include "ui_main_window.h"

using journey::JourneyServices;

namespace
{
// The tune: sixteen steps of melody on FM 1 over a bass line on SSG 1 (note numbers, C0 = 0).
// The bass notes are chosen so that no odd harmonic of a bass square wave falls within the
// measuring window of the melody note above it.
const int MELODY[16] = { 60, 64, 67, 72, 71, 67, 64, 62, 65, 69, 72, 74, 72, 69, 65, 60 };
const int BASS[16] = { 24, 31, 31, 31, 33, 33, 29, 29, 24, 24, 31, 31, 29, 33, 31, 31 };
constexpr int MELODY_OCTAVE = 4;
constexpr int BASS_OCTAVE = 2;
constexpr double STEP_SECONDS = 0.1;  // tempo 150, speed 6, 60 Hz ticks
constexpr double TOLERANCE_PERCENT = 1.0;

// The OPNA multiplier of an ML value: 0 is one half.
double multiplierOf(int ml)
{
	return ml == 0 ? 0.5 : ml;
}

QByteArray moduleBytes(MainWindow& window)
{
	io::BinaryContainer container;
	window.core()->saveModule(container);
	QByteArray bytes;
	for (uint8_t b : container) bytes.append(static_cast<char>(b));
	return bytes;
}

template <typename T>
T* visibleTopLevel(const std::function<bool(T*)>& match = {})
{
	for (QWidget* w : QApplication::topLevelWidgets()) {
		auto* t = qobject_cast<T*>(w);
		if (t && t->isVisible() && (!match || match(t))) return t;
	}
	return nullptr;
}

QAbstractButton* buttonOf(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
	for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
		if (QAbstractButton* b = box->button(which)) return b;
	}
	return nullptr;
}

// Picks a menu entry the way a user does: the menu bar title, then each submenu, then the
// entry, by mouse; where a platform without a pointer ignores the hover, by the arrow keys.
void clickMenu(MainWindow& window, const std::vector<QMenu*>& path, QAction* action)
{
	QMenuBar* bar = window.menuBar();
	QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.front()->menuAction()).center());
	// An entry may be deleted by what it does (the recent files rebuild their menu): that counts
	// as triggered too.
	bool triggered = false;
	QPointer<QAction> watched(action);
	QMetaObject::Connection c = QObject::connect(action, &QAction::triggered, [&] { triggered = true; });
	for (size_t i = 0; i < path.size(); ++i) {
		QMenu* menu = path[i];
		ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << menu->objectName().toStdString();
		const bool last = i + 1 == path.size();
		QAction* next = last ? action : path[i + 1]->menuAction();
		const std::string name = next->text().toStdString();
		const QPoint at = menu->actionGeometry(next).center();
		QTest::mouseMove(menu, at);
		QTest::mouseClick(menu, Qt::LeftButton, {}, at);
		const auto reached = [&] { return last ? triggered || !watched : path[i + 1]->isVisible(); };
		if (QTest::qWaitFor(reached, 300)) continue;
		for (int k = 0; k < menu->actions().size() && menu->activeAction() != next; ++k) QTest::keyClick(menu, Qt::Key_Down);
		QTest::keyClick(menu, last ? Qt::Key_Return : Qt::Key_Right);
		ASSERT_TRUE(QTest::qWaitFor(reached, 2000)) << "the menu did not reach " << name;
	}
	QObject::disconnect(c);
}

// Records a sink's monitor through parec, mono, while the window goes on running; parec is
// killed as soon as enough has arrived.
class MonitorRecorder
{
public:
	MonitorRecorder(const std::string& sink, uint32_t rate) : rate_(rate)
	{
		int fds[2];
		if (pipe(fds) != 0) return;
		const std::string rateArg = "--rate=" + std::to_string(rate);
		const std::string device = "--device=" + sink + ".monitor";
		pid_ = fork();
		if (pid_ == 0) {
			dup2(fds[1], STDOUT_FILENO);
			close(fds[0]);
			close(fds[1]);
			const int devnull = open("/dev/null", O_WRONLY);
			if (devnull >= 0) dup2(devnull, STDERR_FILENO);
			execlp("parec", "parec", "--raw", "--format=s16le", "--channels=1", "--latency-msec=20",
				   rateArg.c_str(), device.c_str(), static_cast<char*>(nullptr));
			_exit(127);
		}
		close(fds[1]);
		if (pid_ < 0) close(fds[0]);
		else fd_ = fds[0];
	}

	~MonitorRecorder()
	{
		if (pid_ > 0) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
		if (fd_ >= 0) close(fd_);
	}

	// Reads until the recording holds this many seconds in all.
	void recordUntil(double seconds)
	{
		const size_t want = static_cast<size_t>(seconds * rate_) * sizeof(int16_t);
		QElapsedTimer clock;
		clock.start();
		while (fd_ >= 0 && static_cast<size_t>(bytes_.size()) < want && clock.elapsed() < 20000) {
			// The window keeps running meanwhile: ticks and repaints arrive as events.
			QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
			pollfd p{ fd_, POLLIN, 0 };
			if (poll(&p, 1, 5) <= 0) continue;
			char buffer[4096];
			const ssize_t n = read(fd_, buffer, std::min(sizeof(buffer), want - static_cast<size_t>(bytes_.size())));
			if (n <= 0) break;
			bytes_.append(buffer, static_cast<qsizetype>(n));
		}
	}

	// Records until the last 50 ms stay below the level (the release of a note typed before
	// has died away), for at most the given seconds more; returns where the quiet recording ends.
	size_t recordUntilQuiet(double level, double seconds)
	{
		const size_t window = rate_ / 20;
		double until = static_cast<double>(bytes_.size() / 2) / rate_;
		for (double waited = 0; waited < seconds; waited += 0.05) {
			const std::vector<double> x = samples();
			if (x.size() >= window
					&& std::all_of(x.end() - static_cast<std::ptrdiff_t>(window), x.end(),
								   [level](double v) { return std::abs(v) < level; })) {
				break;
			}
			until += 0.05;
			recordUntil(until);
		}
		return static_cast<size_t>(bytes_.size() / 2);
	}

	std::vector<double> samples() const
	{
		std::vector<double> out(static_cast<size_t>(bytes_.size()) / 2);
		for (size_t i = 0; i < out.size(); ++i) {
			out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes_[2 * i]) | (static_cast<uint8_t>(bytes_[2 * i + 1]) << 8));
		}
		return out;
	}

private:
	uint32_t rate_;
	pid_t pid_ = -1;
	int fd_ = -1;
	QByteArray bytes_;
};

// A null sink loaded into the private PulseAudio server for the life of the object.
class PrivateSink
{
public:
	explicit PrivateSink(const std::string& name) : name_(name)
	{
		QProcess pactl;
		pactl.start("pactl", { "load-module", "module-null-sink", QString::fromStdString("sink_name=" + name),
							   "rate=48000", "channels=2",
							   QString::fromStdString("sink_properties=device.description=" + name) });
		if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) return;
		bool ok = false;
		module_ = pactl.readAllStandardOutput().trimmed().toInt(&ok);
		if (!ok) module_ = -1;
	}

	~PrivateSink()
	{
		if (module_ < 0) return;
		QProcess pactl;
		pactl.start("pactl", { "unload-module", QString::number(module_) });
		pactl.waitForFinished(5000);
	}

	bool loaded() const { return module_ >= 0; }
	const std::string& name() const { return name_; }

private:
	std::string name_;
	int module_ = -1;
};

class JourneyTest : public testing::Test
{
protected:
	void SetUp() override
	{
		services = std::make_shared<JourneyServices>();
		WindowServices::setDefault(services);
		auto shared = services;
		FileIOErrorMessageBox::setShowHook([shared](QWidget*, const QString& title, const QString& message) {
			shared->messages.push_back({ QMessageBox::Critical, title, message });
		});
	}

	void TearDown() override
	{
		closeEditors();
		window.reset();
		FileIOErrorMessageBox::setShowHook({});
		WindowServices::setDefault(nullptr);
	}

	// Starts the program as its entry does: settings from the (sandboxed) settings file.
	void startProgram(bool expectFirstLaunch)
	{
		config = std::make_shared<Configuration>();
		const bool firstLaunch = !io::loadConfiguration(config);
		EXPECT_EQ(firstLaunch, expectFirstLaunch);
		window = std::make_unique<MainWindow>(config, QString(), firstLaunch);
		ui = window->form();
		window->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
		// On a first launch the application-modal welcome box takes the keyboard as soon as the
		// event loop runs, however late that is: the window is activated once it has been closed.
		if (!expectFirstLaunch) activateMainWindow();
	}

	// Without a window manager nobody gives the window the keyboard but the window itself.
	void activateMainWindow()
	{
		for (int attempt = 0; attempt < 3 && !window->isActiveWindow(); ++attempt) {
			window->raise();
			window->activateWindow();
			QApplication::setActiveWindow(window.get());
			if (QTest::qWaitForWindowActive(window.get(), 2000)) break;
		}
		ASSERT_TRUE(window->isActiveWindow()) << "the main window never became active";
	}

	// The welcome box of a first launch, closed with its button: it is application modal, so
	// until then the window takes no input.
	void closeWelcomeBox(const QString& shot = QString())
	{
		TextDialog* welcome = nullptr;
		ASSERT_TRUE(QTest::qWaitFor(
			[&] {
				return (welcome = visibleTopLevel<TextDialog>([](TextDialog* d) { return d->windowTitle() == "Welcome"; }));
			},
			2000))
			<< "no welcome box on the first launch";
		if (!shot.isEmpty()) gui_test::saveScreenshot(*welcome, shot);
		QTest::mouseClick(welcome->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
		EXPECT_TRUE(QTest::qWaitFor([&] { return !welcome->isVisible(); }, 1000));
		activateMainWindow();
	}

	// Ends the program as its entry does after the event loop: the configuration is saved.
	void endProgram()
	{
		closeEditors();
		window->close();
		EXPECT_FALSE(window->isVisible()) << "the window refused to close";
		io::saveConfiguration(config);
		window.reset();
		ui = nullptr;
	}

	void closeEditors()
	{
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (qobject_cast<InstrumentEditor*>(w) && w->isVisible()) w->close();
		}
	}

	PatternEditorPanel* panel() { return ui->patternEditor->panel(); }

	// Where the keyboard goes, for failure reports.
	static std::string focusState()
	{
		const auto name = [](QWidget* w) { return std::string(w ? w->metaObject()->className() : "none"); };
		return "focus " + name(QApplication::focusWidget()) + ", modal " + name(QApplication::activeModalWidget())
			   + ", active " + name(QApplication::activeWindow());
	}

	// What the window said, for failure reports.
	std::string said() const
	{
		std::string text;
		for (const auto& m : services->messages) text += "[" + m.title.toStdString() + ": " + m.text.toStdString() + "] ";
		return text;
	}
	const PatternPosition& cursor() { return panel()->cursorPosition(); }

	void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(panel(), k, mods); }

	void focusPattern()
	{
		QTest::keyClick(window.get(), Qt::Key_F2);
		ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->hasFocus(); }, 1000));
	}

	// The pattern cursor to the first step of a track, by Tab and Backtab as a user moves.
	void goToTrack(int track)
	{
		focusPattern();
		for (int i = 0; i < 20 && cursor().track != track; ++i) key(cursor().track < track ? Qt::Key_Tab : Qt::Key_Backtab);
		if (cursor().column != 0) {
			key(Qt::Key_Tab);
			key(Qt::Key_Backtab);
		}
		ASSERT_EQ(cursor().track, track) << focusState();
		ASSERT_EQ(cursor().column, 0);
		key(Qt::Key_Home);
		ASSERT_EQ(window->core()->getCurrentStepNumber(), 0);
	}

	void setOctave(int octave)
	{
		for (int i = 0; i < 10 && window->core()->getCurrentOctave() != octave; ++i) {
			key(window->core()->getCurrentOctave() < octave ? Qt::Key_Asterisk : Qt::Key_Slash, Qt::KeypadModifier);
		}
		ASSERT_EQ(window->core()->getCurrentOctave(), octave);
	}

	void typeNotes(const int* notes, int count, int octave)
	{
		for (int i = 0; i < count; ++i) {
			const int k = journey::jamKeyIndexForNote(notes[i], octave);
			ASSERT_GE(k, 0) << notes[i];
			key(journey::keyOfJamKey(*config, static_cast<JamKey>(k)));
		}
	}

	void clickToolButtonOf(QAction* action)
	{
		for (QToolButton* b : ui->instrumentListGroupBox->findChildren<QToolButton*>()) {
			if (b->defaultAction() == action && b->isVisible()) {
				QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
				return;
			}
		}
		FAIL() << "no tool button for " << action->objectName().toStdString();
	}

	template <typename Editor>
	Editor* openEditorOfRow(int row)
	{
		QListWidget* list = ui->instrumentList;
		const QRect rect = list->visualItemRect(list->item(row));
		// A double click is a press and release followed by the double-click press.
		QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
		QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
		Editor* editor = nullptr;
		if (!QTest::qWaitFor([&] { return (editor = visibleTopLevel<Editor>()) != nullptr; }, 2000)) {
			std::string shown;
			for (QWidget* w : QApplication::topLevelWidgets()) {
				if (w->isVisible()) shown += std::string(w->metaObject()->className()) + " ";
			}
			ADD_FAILURE() << "windows shown instead: " << shown;
		}
		return editor;
	}

	// Every typed note at its place, instrument and all.
	void expectTypedSong(const char* when, int fmInstrument, int ssgInstrument)
	{
		SCOPED_TRACE(when);
		auto core = window->core();
		for (int s = 0; s < 16; ++s) {
			SCOPED_TRACE(s);
			EXPECT_EQ(core->getStepNoteNumber(0, 0, 0, s), MELODY[s]);
			EXPECT_EQ(core->getStepInstrument(0, 0, 0, s), fmInstrument);
			EXPECT_EQ(core->getStepNoteNumber(0, 6, 0, s), BASS[s]);
			EXPECT_EQ(core->getStepInstrument(0, 6, 0, s), ssgInstrument);
		}
		EXPECT_EQ(core->getStepEffectID(0, 0, 0, 15, 0), "0D");
		EXPECT_EQ(core->getStepEffectValue(0, 0, 0, 15, 0), 0);
	}

	// The pitch heard in each step of a sound: melody and bass at once.
	void expectTune(const char* what, const std::vector<double>& sound, double rate, size_t start, double fmMultiplier)
	{
		SCOPED_TRACE(what);
		std::vector<double> melody, bass;
		for (int s = 0; s < 16; ++s) {
			melody.push_back(journey::noteFrequency(MELODY[s]) * fmMultiplier);
			bass.push_back(ssgSquareFrequency(BASS[s]));
		}
		struct Line
		{
			const char* name;
			const std::vector<double>& expected;
		};
		for (const Line& line : { Line{ "FM melody", melody }, Line{ "SSG bass", bass } }) {
			SCOPED_TRACE(line.name);
			for (const journey::StepPitch& p : journey::measureSteps(sound, rate, start, STEP_SECONDS, line.expected)) {
				EXPECT_LT(std::abs(p.errorPercent()), TOLERANCE_PERCENT)
					<< "step " << p.step << ": expected " << p.expected << " Hz, heard " << p.measured << " Hz";
				EXPECT_GT(p.magnitude, 300) << "step " << p.step << " is silent at " << p.expected << " Hz";
			}
		}
	}

	// The SSG plays the note table's period as the real chip does: 7987200 / (64 x period) Hz,
	// so a square note sounds an octave above its name (the tables keep their stated values).
	static double ssgSquareFrequency(int note)
	{
		return 7987200.0 / (64.0 * note_utils::calculateSSGSquareTP(note * 32, 0));
	}

	// The shared first half of every journey: instruments shaped, the tune typed, checked.
	void makeTheSong(const QString& shotPrefix);

	journey::SettingsHome home;
	std::shared_ptr<JourneyServices> services;
	std::shared_ptr<Configuration> config;
	std::unique_ptr<MainWindow> window;
	Ui::MainWindow* ui = nullptr;
	int fmInstrument = -1;
	int ssgInstrument = -1;
	int fmMl = 0;
};

void JourneyTest::makeTheSong(const QString& shotPrefix)
{
	// New module by its key.
	QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
	EXPECT_TRUE(services->saveQuestions.empty()) << "a fresh module has nothing to save";
	ASSERT_EQ(ui->instrumentList->count(), 1);
	gui_test::saveScreenshot(*window, shotPrefix + "02_new_module");

	// The module's title and author, typed into their fields.
	const std::pair<QLineEdit*, const char*> fields[] = { { ui->modTitleLineEdit, "First Song" },
														  { ui->authorLineEdit, "A. Musician" } };
	for (auto [edit, text] : fields) {
		QTest::mouseClick(edit, Qt::LeftButton);
		QTest::keyClicks(edit, text);
		QTest::keyClick(edit, Qt::Key_Return);
	}
	EXPECT_EQ(window->core()->getModuleTitle(), "First Song");
	EXPECT_EQ(window->core()->getModuleAuthor(), "A. Musician");
	EXPECT_TRUE(window->isWindowModified());

	// An FM instrument from the instrument list's toolbar, on the FM 1 track.
	goToTrack(0);
	clickToolButtonOf(ui->actionNew_Instrument);
	ASSERT_EQ(ui->instrumentList->count(), 2);
	fmInstrument = window->core()->getInstrumentIndices().back();
	auto* fm = openEditorOfRow<FmInstrumentEditor>(ui->instrumentList->currentRow());
	ASSERT_NE(fm, nullptr) << "double-clicking the new instrument opened no FM editor " << said();
	EXPECT_EQ(fm->getInstrumentNumber(), fmInstrument);
	QApplication::setActiveWindow(fm);
	// Algorithm 7 (four carriers): a click at the right end of the slider, then End.
	auto* al = fm->findChild<LabeledHorizontalSlider*>("alSlider");
	ASSERT_NE(al, nullptr);
	QSlider* alBar = al->slider();
	QTest::mouseClick(alBar, Qt::LeftButton, {}, QPoint(alBar->width() - 2, alBar->height() / 2));
	QTest::keyClick(alBar, Qt::Key_End);
	EXPECT_EQ(al->value(), 7);
	// Operator 1 up to full level: TL to 0 with the keyboard on its slider.
	auto* op1 = fm->findChild<QWidget*>("op1Table");
	ASSERT_NE(op1, nullptr);
	auto* tl = op1->findChild<LabeledVerticalSlider*>("tlSlider");
	ASSERT_NE(tl, nullptr);
	const int tlBefore = tl->value();
	QTest::mouseClick(tl->slider(), Qt::LeftButton, {}, QPoint(tl->slider()->width() / 2, 2));
	QTest::keyClick(tl->slider(), Qt::Key_Home);
	EXPECT_EQ(tl->value(), 0) << "TL was " << tlBefore;
	auto* ml = op1->findChild<LabeledVerticalSlider*>("mlSlider");
	ASSERT_NE(ml, nullptr);
	fmMl = ml->value();
	for (const char* name : { "op2Table", "op3Table", "op4Table" }) {
		auto* other = fm->findChild<QWidget*>(name)->findChild<LabeledVerticalSlider*>("mlSlider");
		EXPECT_EQ(other->value(), fmMl) << name << ": the tune is measured with one multiplier for all";
	}
	gui_test::saveScreenshot(*fm, shotPrefix + "03_fm_editor");
	QTest::keyClick(fm, Qt::Key_Escape);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !fm->isVisible(); }, 1000)) << "Escape did not close the FM editor";
	activateMainWindow();

	// An SSG instrument: the same button on the SSG 1 track.
	goToTrack(6);
	clickToolButtonOf(ui->actionNew_Instrument);
	ASSERT_EQ(ui->instrumentList->count(), 3);
	ssgInstrument = window->core()->getInstrumentIndices().back();
	auto* ssg = openEditorOfRow<SsgInstrumentEditor>(ui->instrumentList->currentRow());
	ASSERT_NE(ssg, nullptr) << "double-clicking the new instrument opened no SSG editor " << said();
	EXPECT_EQ(ssg->getInstrumentNumber(), ssgInstrument);
	gui_test::saveScreenshot(*ssg, shotPrefix + "04_ssg_editor");
	ssg->close();
	activateMainWindow();

	// Edit mode, then the bass on SSG 1 with the SSG instrument selected.
	goToTrack(6);
	if (window->core()->isJamMode()) key(Qt::Key_Space);
	ASSERT_FALSE(window->core()->isJamMode()) << "Space did not switch to edit mode";
	EXPECT_TRUE(ui->actionEdit_Mode->isChecked());
	setOctave(BASS_OCTAVE);
	typeNotes(BASS, 16, BASS_OCTAVE);

	// The melody on FM 1 with the FM instrument: the previous instrument by its key.
	goToTrack(0);
	key(Qt::Key_Left, Qt::AltModifier);
	ASSERT_EQ(window->core()->getCurrentInstrumentNumber(), fmInstrument);
	focusPattern();
	setOctave(MELODY_OCTAVE);
	typeNotes(MELODY, 16, MELODY_OCTAVE);

	// A pattern break on the last step ends the song after sixteen steps.
	key(Qt::Key_Up);
	for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
	key(Qt::Key_0);
	key(Qt::Key_D);
	if (window->core()->getCurrentStepNumber() != 15) key(Qt::Key_Up);
	key(Qt::Key_Right);
	key(Qt::Key_0);
	key(Qt::Key_0);
	expectTypedSong("typed", fmInstrument, ssgInstrument);
	EXPECT_TRUE(window->isWindowModified());
	gui_test::saveScreenshot(*window, shotPrefix + "05_song_typed");
}

TEST_F(JourneyTest, FromNoSettingsToAnExportedSong)
{
	ASSERT_TRUE(home.isEmpty());
	startProgram(true);

	closeWelcomeBox("journey_01_welcome");
	if (HasFatalFailure()) return;

	makeTheSong("journey_");
	if (HasFatalFailure()) return;
	const double fmMultiplier = multiplierOf(fmMl);

	// Play from the start; the pulled stream stands in for the sound card.
	ASSERT_TRUE(services->stream);
	QTest::keyClick(window.get(), Qt::Key_F5);
	EXPECT_TRUE(window->isPlaying());
	const uint32_t rate = services->stream->getStreamRate();
	const std::vector<double> played = journey::mixDown(services->stream->pull(static_cast<size_t>(rate * 1.75)));
	// 1.75 s is one pass of sixteen steps and half a step into the next: the window follows.
	ASSERT_TRUE(services->stream->deliverTicks());
	EXPECT_TRUE(window->positionLabel()->text().endsWith("/01"))
		<< "the shown position is " << window->positionLabel()->text().toStdString() << ", playing "
		<< window->core()->getPlayingOrderNumber() << "/" << window->core()->getPlayingStepNumber();
	gui_test::saveScreenshot(*window, "journey_06_playing");
	QTest::keyClick(window.get(), Qt::Key_F8);
	EXPECT_FALSE(window->isPlaying());
	EXPECT_FALSE(window->core()->isPlaySong());
	// Playback starts on the first tick of the pull, so the steps line up with the frames.
	expectTune("played", played, rate, 0, fmMultiplier);

	// Undo the effect and two notes, then redo them: the module comes back byte for byte.
	const QByteArray typed = moduleBytes(*window);
	for (int i = 0; i < 4; ++i) QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
	EXPECT_NE(window->core()->getStepEffectID(0, 0, 0, 15, 0), "0D") << "undo left the effect";
	EXPECT_EQ(window->core()->getStepNoteNumber(0, 0, 0, 15), -1) << "undo left the last note";
	EXPECT_NE(moduleBytes(*window), typed);
	for (int i = 0; i < 4; ++i) QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
	EXPECT_EQ(moduleBytes(*window), typed) << "redo did not bring back every edit";
	expectTypedSong("after undo and redo", fmInstrument, ssgInstrument);
	EXPECT_TRUE(services->messages.empty()) << said();

	// Save: the module has no file yet, so Save asks for a name.
	const QString path = home.path("songs/first song.ocm");
	QDir().mkpath(QFileInfo(path).path());
	services->fileAnswers.push_back({ path });
	QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
	ASSERT_TRUE(QFileInfo::exists(path)) << "Ctrl+S wrote no file";
	EXPECT_FALSE(window->isWindowModified());
	EXPECT_TRUE(window->windowTitle().startsWith("first song.ocm")) << window->windowTitle().toStdString();
	const QByteArray saved = journey::readFile(path);
	EXPECT_EQ(saved, moduleBytes(*window));
	gui_test::saveScreenshot(*window, "journey_07_saved");

	// One more note over the first one; closing now asks first, with the module's title.
	// Cancel keeps the window; No closes it without saving.
	EXPECT_TRUE(services->saveQuestions.empty()) << "saving asked to save";
	goToTrack(0);
	key(journey::keyOfJamKey(*config, JamKey::LowG));
	ASSERT_EQ(window->core()->getStepNoteNumber(0, 0, 0, 0), MELODY_OCTAVE * 12 + 7);
	ASSERT_TRUE(window->isWindowModified());
	services->saveAnswer = QMessageBox::Cancel;
	window->close();
	EXPECT_TRUE(window->isVisible()) << "Cancel on the save question closed the window";
	ASSERT_EQ(services->saveQuestions.size(), 1u);
	EXPECT_EQ(services->saveQuestions[0], "First Song");
	services->saveAnswer = QMessageBox::No;
	endProgram();
	EXPECT_EQ(services->saveQuestions.size(), 2u);
	EXPECT_EQ(journey::readFile(path), saved) << "No on the save question wrote the file";
	EXPECT_FALSE(home.isEmpty()) << "closing wrote no settings";

	// Reopen through Open with the saved file; the recent files already list it.
	startProgram(false);
	ASSERT_GE(ui->menu_Recent_Files->actions().size(), 3);
	EXPECT_EQ(ui->menu_Recent_Files->actions().at(2)->data().toString(), path);
	services->fileAnswers.push_back({ path });
	QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
	ASSERT_EQ(window->core()->getModulePath(), path.toStdString());
	EXPECT_EQ(moduleBytes(*window), saved) << "the reopened module differs from the saved one";
	expectTypedSong("reopened", fmInstrument, ssgInstrument);
	EXPECT_EQ(ui->instrumentList->count(), 3);
	EXPECT_EQ(ui->modTitleLineEdit->text(), "First Song");
	EXPECT_EQ(ui->authorLineEdit->text(), "A. Musician");
	gui_test::saveScreenshot(*window, "journey_08_reopened");

	// The FM editor shows the algorithm and operator chosen before.
	ui->instrumentList->setFocus();
	auto* fm = openEditorOfRow<FmInstrumentEditor>(window->findRowFromInstrumentList(fmInstrument));
	ASSERT_NE(fm, nullptr);
	EXPECT_EQ(fm->findChild<LabeledHorizontalSlider*>("alSlider")->value(), 7);
	EXPECT_EQ(fm->findChild<QWidget*>("op1Table")->findChild<LabeledVerticalSlider*>("tlSlider")->value(), 0);
	fm->close();
	activateMainWindow();

	// Export to WAV from the File menu; the settings dialog is confirmed with its OK button.
	const QString wavPath = home.path("songs/first song.wav");
	services->fileAnswers.push_back({ wavPath });
	bool sawDialog = false;
	services->onDialog = [&](QDialog& dialog) {
		sawDialog = true;
		gui_test::saveScreenshot(dialog, "journey_09_wav_export_dialog");
		if (QAbstractButton* ok = buttonOf(dialog, QDialogButtonBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
	};
	clickMenu(*window, { ui->menuFile, ui->menuExport }, ui->actionWAV);
	ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(wavPath); }, 20000)) << "no WAV file was written";
	services->onDialog = {};
	EXPECT_TRUE(sawDialog);
	EXPECT_EQ(services->watchdogCloses, 0) << "the export dialog had to be closed by force";
	gui_test::saveScreenshot(*window, "journey_10_exported");

	// JOURNEY_KEEP_WAV=<path> keeps a copy of the exported song, for listening to it.
	if (qEnvironmentVariableIsSet("JOURNEY_KEEP_WAV")) QFile::copy(wavPath, qEnvironmentVariable("JOURNEY_KEEP_WAV"));
	const journey::MonoSound wav = journey::readWavFile(wavPath);
	ASSERT_GT(wav.rate, 0u);
	const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
	// The pattern break ends the song after 16 steps instead of the pattern's 64.
	EXPECT_GE(seconds, 16 * STEP_SECONDS - 0.05);
	EXPECT_LT(seconds, 32 * STEP_SECONDS) << "the pattern break did not end the song";
	expectTune("exported", wav.samples, wav.rate, 0, fmMultiplier);

	// Again with files of their own for FM 1 and SSG 1: the group's check box by Space, all
	// tracks off by Reverse, then the two items checked by Space on each.
	const QString soloPath = home.path("songs/parts.wav");
	services->fileAnswers.push_back({ soloPath });
	services->onDialog = [&](QDialog& dialog) {
		auto* group = dialog.findChild<QGroupBox*>("tracksGroupBox");
		auto* list = dialog.findChild<QListWidget*>("tracksListWidget");
		auto* reverse = dialog.findChild<QPushButton*>("reversePushButton");
		if (!group || !list || !reverse) return;
		QTest::keyClick(group, Qt::Key_Space);
		QTest::mouseClick(reverse, Qt::LeftButton);
		for (int row : { 0, 6 }) {
			list->scrollToItem(list->item(row));
			QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
			QTest::keyClick(list->viewport(), Qt::Key_Space);
		}
		gui_test::saveScreenshot(dialog, "journey_11_wav_export_tracks");
		if (QAbstractButton* ok = buttonOf(dialog, QDialogButtonBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
	};
	clickMenu(*window, { ui->menuFile, ui->menuExport }, ui->actionWAV);
	services->onDialog = {};
	const QString fmPart = home.path("songs/01 - FM1.wav");
	const QString ssgPart = home.path("songs/07 - SSG1.wav");
	ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(ssgPart); }, 20000))
		<< "no SSG 1 file beside the mix: " << QDir(home.path("songs")).entryList().join(", ").toStdString();
	EXPECT_TRUE(QFileInfo::exists(soloPath));
	ASSERT_TRUE(QFileInfo::exists(fmPart));
	EXPECT_EQ(QDir(home.path("songs")).entryList({ "*.wav" }).size(), 4) << "only the two chosen tracks get files";
	for (int t = 0; t < 16; ++t) EXPECT_FALSE(window->core()->isMute(t)) << "track " << t << " stayed muted";
	{
		// Each part holds its own line, and nothing of the other.
		const journey::MonoSound fmSound = journey::readWavFile(fmPart);
		const journey::MonoSound ssgSound = journey::readWavFile(ssgPart);
		for (int s = 0; s < 16; ++s) {
			SCOPED_TRACE(s);
			const double m = journey::noteFrequency(MELODY[s]) * fmMultiplier;
			const double b = ssgSquareFrequency(BASS[s]);
			const size_t begin = static_cast<size_t>((s + journey::STEP_MARGIN) * STEP_SECONDS * fmSound.rate);
			const size_t length = static_cast<size_t>((1 - 2 * journey::STEP_MARGIN) * STEP_SECONDS * fmSound.rate);
			const journey::Peak inFm = journey::findPeak(fmSound.samples, begin, length, fmSound.rate, m * 0.97, m * 1.03);
			const journey::Peak bassInFm = journey::findPeak(fmSound.samples, begin, length, fmSound.rate, b * 0.97, b * 1.03);
			const journey::Peak inSsg = journey::findPeak(ssgSound.samples, begin, length, ssgSound.rate, b * 0.97, b * 1.03);
			const journey::Peak melodyInSsg =
				journey::findPeak(ssgSound.samples, begin, length, ssgSound.rate, m * 0.97, m * 1.03);
			EXPECT_LT(std::abs(inFm.frequency / m - 1) * 100, TOLERANCE_PERCENT);
			EXPECT_LT(std::abs(inSsg.frequency / b - 1) * 100, TOLERANCE_PERCENT);
			EXPECT_GT(inFm.magnitude, 10 * bassInFm.magnitude) << "the bass is heard in the FM 1 file";
			// The square's own odd harmonics may fall on the melody's pitch; elsewhere it is quiet there.
			bool ownHarmonic = false;
			for (int k = 3; k < 40; k += 2) ownHarmonic = ownHarmonic || std::abs(k * b / m - 1) < 0.04;
			if (!ownHarmonic) {
				EXPECT_GT(inSsg.magnitude, 10 * melodyInSsg.magnitude) << "the melody is heard in the SSG 1 file";
			}
		}
	}

	// The register logs: VGM and S98 through their dialogs' OK buttons.
	struct LogExport
	{
		QAction* action;
		const char* file;
		const char* magic;
	};
	for (const LogExport& e : { LogExport{ ui->actionVGM, "songs/first song.vgm", "Vgm " },
								LogExport{ ui->actionS98, "songs/first song.s98", "S983" } }) {
		SCOPED_TRACE(e.file);
		const QString logPath = home.path(e.file);
		services->fileAnswers.push_back({ logPath });
		services->onDialog = [&](QDialog& dialog) {
			if (QAbstractButton* ok = buttonOf(dialog, QDialogButtonBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
		};
		clickMenu(*window, { ui->menuFile, ui->menuExport }, e.action);
		services->onDialog = {};
		ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(logPath); }, 20000)) << "no file was written";
		const QByteArray bytes = journey::readFile(logPath);
		ASSERT_GT(bytes.size(), 0x40);
		EXPECT_EQ(bytes.left(4), QByteArray(e.magic));
		if (e.action == ui->actionVGM) {
			// The header's sample count at 44100 Hz: one pass of sixteen steps.
			const auto at = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
			const uint32_t samples = at(0x18) | at(0x19) << 8 | at(0x1A) << 16 | at(0x1B) << 24;
			EXPECT_NEAR(samples / 44100.0, 16 * STEP_SECONDS, 0.1) << samples << " samples";
			// Walk the commands: FM 1 is keyed on once per melody note (register 0x28, channel 0,
			// operators set), one step apart.
			const uint32_t data = 0x34 + (at(0x34) | at(0x35) << 8 | at(0x36) << 16 | at(0x37) << 24);
			int keyOns = 0;
			uint32_t now = 0;
			std::string when;
			for (uint32_t i = data; i < static_cast<uint32_t>(bytes.size());) {
				const uint8_t cmd = at(static_cast<int>(i));
				if (cmd == 0x56 || cmd == 0x57) {
					if (i + 2 >= static_cast<uint32_t>(bytes.size())) break;
					if (cmd == 0x56 && at(static_cast<int>(i + 1)) == 0x28 && (at(static_cast<int>(i + 2)) & 0x07) == 0
						&& (at(static_cast<int>(i + 2)) & 0xF0)) {
						// A write at the very end starts a pass that is never heard.
						if (now < samples) ++keyOns;
						when += std::to_string(now) + " ";
					}
					i += 3;
				}
				else if (cmd == 0x61) {
					now += at(static_cast<int>(i + 1)) | at(static_cast<int>(i + 2)) << 8;
					i += 3;
				}
				else if (cmd == 0x62 || cmd == 0x63 || (cmd & 0xF0) == 0x70) {
					now += cmd == 0x62 ? 735 : cmd == 0x63 ? 882 : (cmd & 0x0F) + 1;
					i += 1;
				}
				else if (cmd == 0x67 && i + 6 < static_cast<uint32_t>(bytes.size())) {
					i += 7 + (at(static_cast<int>(i + 3)) | at(static_cast<int>(i + 4)) << 8
							  | at(static_cast<int>(i + 5)) << 16 | at(static_cast<int>(i + 6)) << 24);
				}
				else break;  // 0x66 ends the data; anything else is not ours to walk
			}
			EXPECT_EQ(keyOns, 16) << "FM 1 key-ons in the VGM, at samples " << when;
			EXPECT_TRUE(QString::fromStdString(when).startsWith("0 4410 8820 13230 ")) << when;
		}
	}
	EXPECT_EQ(services->watchdogCloses, 0);
	EXPECT_TRUE(services->messages.empty()) << said();
}

TEST_F(JourneyTest, ThePlayingSongReachesTheSoundServer)
{
	const char* server = std::getenv("PULSE_SERVER");
	if (!server || !*server) {
		GTEST_SKIP() << "no private PulseAudio server (PULSE_SERVER is unset); test.sh starts one through "
						"scripts/test-services.sh";
	}
	if (std::system("command -v parec >/dev/null 2>&1") != 0) GTEST_SKIP() << "parec is not installed";
	services->pulledStream = false;
	// A null sink of this test's own on the private server, so that other tests playing at the
	// same time into the shared sinks are not heard here; the shared default sink otherwise.
	PrivateSink own("orris_journey_" + std::to_string(getpid()));
	const std::string sink = own.loaded() ? own.name() : "orris_null";
	// The machine: its sound goes to that sink.
	{
		auto machine = std::make_shared<Configuration>();
		machine->setSoundAPI("Pulse");
		machine->setSoundDevice(sink);
		ASSERT_TRUE(io::saveConfiguration(machine));
	}
	startProgram(false);
	if (HasFatalFailure()) return;
	if (!window->audioStream() || window->audioStream()->getCurrentBackend() != "Pulse") {
		GTEST_SKIP() << "the window's stream did not open on the Pulse back end";
	}
	EXPECT_EQ(config->getSoundDevice(), sink) << "the window did not keep the configured device";
	EXPECT_TRUE(services->messages.empty()) << said();
	makeTheSong("journey_pulse_");
	if (HasFatalFailure()) return;

	// Record the sink, play from the start, and stop after a pass and a half of the song. The
	// release of the last note typed may still sound as the recording starts: play starts once
	// it has died away, and the song is looked for only after that.
	const uint32_t rate = 48000;
	const double onsetLevel = 1000;
	MonitorRecorder recorder(sink, rate);
	recorder.recordUntil(0.3);
	const size_t quiet = recorder.recordUntilQuiet(onsetLevel / 4, 3.0);
	QTest::keyClick(window.get(), Qt::Key_F5);
	ASSERT_TRUE(window->isPlaying());
	recorder.recordUntil(static_cast<double>(quiet) / rate + 2.7);
	QTest::keyClick(window.get(), Qt::Key_F8);
	const std::vector<double> all = recorder.samples();
	EXPECT_FALSE(window->core()->isPlaySong());
	ASSERT_GT(all.size(), quiet + rate * 2u) << "the sink's monitor gave too little sound";
	const std::vector<double> sound(all.begin() + static_cast<std::ptrdiff_t>(quiet), all.end());
	// The first note's attack marks the start of the first pass.
	const size_t onset = journey::findOnset(sound, onsetLevel);
	ASSERT_NE(onset, std::string::npos) << "the recording is silent";
	ASSERT_LT(onset + static_cast<size_t>(rate * 16 * STEP_SECONDS), sound.size());
	expectTune("heard", sound, rate, onset, multiplierOf(fmMl));
}

// Every menu entry whose text promises a dialog ("...") opens one, a question, a file dialog or a
// tool window, over a window holding a real song; each is pictured and closed again. Then the
// instrument list's context menu and the recent-files entry, and Exit closes the window.
TEST_F(JourneyTest, EveryMenuEntryThatPromisesADialogOpensOne)
{
	startProgram(true);
	closeWelcomeBox();
	if (HasFatalFailure()) return;
	makeTheSong("journey_menus_");
	if (HasFatalFailure()) return;
	const QString path = home.path("menus.ocm");
	services->fileAnswers.push_back({ path });
	QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
	ASSERT_TRUE(QFileInfo::exists(path));
	// A modified module, so that New and Open ask first; the question is answered Cancel.
	goToTrack(0);
	key(journey::keyOfJamKey(*config, JamKey::LowC));
	ASSERT_TRUE(window->isWindowModified());
	services->saveAnswer = QMessageBox::Cancel;
	services->questionAnswer = QMessageBox::No;

	std::vector<QAction*> entries;
	std::function<void(QMenu*)> collect = [&](QMenu* menu) {
		for (QAction* a : menu->actions()) {
			if (a->menu()) collect(a->menu());
			else if (a->text().endsWith("...")) entries.push_back(a);
		}
	};
	for (QAction* top : window->menuBar()->actions()) {
		if (top->menu()) collect(top->menu());
	}
	EXPECT_GE(entries.size(), 25u);

	std::vector<std::string> disabled;
	for (QAction* action : entries) {
		const std::string name = action->objectName().toStdString();
		SCOPED_TRACE(name);
		if (!action->isEnabled()) {
			disabled.push_back(name);
			continue;
		}
		std::set<QWidget*> before;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (w->isVisible()) before.insert(w);
		}
		const size_t dialogs = services->dialogClasses.size();
		const size_t files = services->fileCaptions.size();
		const size_t messages = services->messages.size();
		const size_t questions = services->saveQuestions.size();
		services->onDialog = [&](QDialog& dialog) {
			gui_test::saveScreenshot(dialog, QString::fromStdString("journey_dialog_" + name));
			dialog.reject();
		};
		action->trigger();
		QTest::qWait(100);
		services->onDialog = {};
		std::vector<QWidget*> opened;
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) opened.push_back(w);
		}
		for (QWidget* w : opened) {
			gui_test::saveScreenshot(*w, QString::fromStdString("journey_window_" + name));
			w->close();
		}
		const bool reacted = services->dialogClasses.size() > dialogs || services->fileCaptions.size() > files
							 || services->messages.size() > messages || services->saveQuestions.size() > questions
							 || !opened.empty();
		EXPECT_TRUE(reacted) << "nothing opened";
		for (size_t i = messages; i < services->messages.size(); ++i) {
			EXPECT_NE(services->messages[i].title, "Error") << services->messages[i].text.toStdString();
		}
		activateMainWindow();
	}
	std::string list;
	for (const std::string& d : disabled) list += d + " ";
	EXPECT_TRUE(disabled.empty()) << "entries disabled with an instrument selected and a song loaded: " << list;
	EXPECT_EQ(services->watchdogCloses, 0) << "a dialog stayed open until the watchdog closed it";
	EXPECT_TRUE(window->isWindowModified()) << "a cancelled dialog changed the module's state";

	// The clean-ups ask before they clear the history; No changes nothing.
	const QByteArray beforeCleanUps = moduleBytes(*window);
	for (QAction* action : ui->menuCleanup->actions()) {
		SCOPED_TRACE(action->objectName().toStdString());
		const size_t messages = services->messages.size();
		action->trigger();
		ASSERT_EQ(services->messages.size(), messages + 1) << "no question";
		EXPECT_EQ(services->messages.back().title, "Warning");
		EXPECT_TRUE(services->messages.back().text.endsWith("If you execute this command, the command history is reset."))
			<< services->messages.back().text.toStdString();
	}
	EXPECT_EQ(moduleBytes(*window), beforeCleanUps) << "a clean-up answered No changed the module";

	// Every other entry of every menu, once, over the song: none may fail or leave a dialog open.
	std::function<void(QMenu*, std::vector<QAction*>&)> all = [&](QMenu* menu, std::vector<QAction*>& out) {
		for (QAction* a : menu->actions()) {
			if (a->menu()) all(a->menu(), out);
			else if (!a->isSeparator()) out.push_back(a);
		}
	};
	std::vector<QAction*> everything;
	for (QAction* top : window->menuBar()->actions()) {
		if (top->menu()) all(top->menu(), everything);
	}
	for (QAction* action : everything) {
		if (action == ui->actionExit || action->text().endsWith("...") || !action->isEnabled()) continue;
		if (ui->menu_Recent_Files->actions().contains(action) || ui->menuCleanup->actions().contains(action)) continue;
		SCOPED_TRACE(action->objectName().toStdString());
		const size_t messages = services->messages.size();
		services->onDialog = [](QDialog& dialog) { dialog.reject(); };
		focusPattern();
		action->trigger();
		QTest::qWait(20);
		services->onDialog = {};
		for (size_t i = messages; i < services->messages.size(); ++i) {
			EXPECT_NE(services->messages[i].title, "Error") << services->messages[i].text.toStdString();
		}
		for (QWidget* w : QApplication::topLevelWidgets()) {
			if (w != window.get() && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
		}
		if (window->isPlaying()) QTest::keyClick(window.get(), Qt::Key_F8);
		activateMainWindow();
	}
	EXPECT_EQ(services->watchdogCloses, 0);
	ASSERT_TRUE(window->isVisible());

	// The instrument list's context menu, by a right click's context-menu event; the menu
	// runs modally and is pictured and closed by a timer.
	QListWidget* list2 = ui->instrumentList;
	const QPoint at = list2->visualItemRect(list2->item(0)).center();
	bool sawMenu = false;
	QTimer::singleShot(200, [&] {
		if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
			sawMenu = true;
			EXPECT_EQ(menu->actions().size(), 16);
			gui_test::saveScreenshot(*menu, "journey_instrument_context_menu");
			menu->close();
		}
	});
	QContextMenuEvent event(QContextMenuEvent::Mouse, at, list2->viewport()->mapToGlobal(at));
	QApplication::sendEvent(list2->viewport(), &event);
	QTest::qWait(300);
	EXPECT_TRUE(sawMenu) << "no context menu on the instrument list";

	// The recent-files entry of the saved module asks to save first; No opens the file.
	services->saveAnswer = QMessageBox::No;
	ASSERT_GE(ui->menu_Recent_Files->actions().size(), 3);
	clickMenu(*window, { ui->menuFile, ui->menu_Recent_Files }, ui->menu_Recent_Files->actions().at(2));
	ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isWindowModified(); }, 2000));
	EXPECT_EQ(window->core()->getModulePath(), path.toStdString());
	// The entries above included Save, so the file holds what they made of the song.
	EXPECT_EQ(moduleBytes(*window), journey::readFile(path));

	// Exit closes the window.
	clickMenu(*window, { ui->menuFile }, ui->actionExit);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000)) << "Exit left the window open";
}
}
