/*
 * Drives the drum-kit editor through its real widgets and checks what ends up in the instrument,
 * the key list, the emitted signals and the played sound. A shared fixture builds a composer
 * holding one drum kit, numbered 1, and an editor on it. Tests pick a key in the list, change a
 * control, then read the result back both from the core and from the row's texts. Later tests go
 * further out: the stored splitter position, wheel input, the pitch of rendered audio, updates
 * between two open editors, and whether the window's texts fit.
 */
#include "gui/instrument_editor/drumkit/adpcm_drumkit_editor.h"

#include <cmath>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "core/facade_rig.h"
#include "gui/common/note_name_manager.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "instrument/instrument_drumkit.h"

namespace
{
// Widgets are looked up by object name, so the tests depend on those names as well as on the
// editor's public signals.
class DrumkitEditorTest : public ::testing::Test
{
protected:
	// Not renewed by SetUp, so a setting changed before a repeated SetUp call still holds for the
	// new editor.
	std::shared_ptr<Configuration> config = facade_rig::makeConfiguration();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	std::unique_ptr<AdpcmDrumkitEditor> editor;

	// Also called again by the tables below for a fresh kit in a fresh module.
	void SetUp() override
	{
		// The old editor is destroyed while its core is still held here; only then is the core
		// replaced.
		editor.reset();
		core = std::make_shared<OrrisComposer>(config);
		core->addInstrument(1, InstrumentType::Drumkit, "kit");
		editor = std::make_unique<AdpcmDrumkitEditor>(1);
		editor->setCore(core);
		editor->setConfiguration(config);
		editor->setColorPalette(std::make_shared<ColorPalette>());
	}

	void showEditor(int width = 620)
	{
		editor->resize(width, 450);
		editor->show();
		// Lets pending show and layout events run, so sizes and the current row can be read
		// afterwards.
		QApplication::processEvents();
	}

	// Once a test gives the editor away, the unique_ptr is empty and the lookups go on through the
	// raw pointer.
	QWidget* window() { return editor ? editor.get() : released; }
	// Not owned. It is set when a test hands the editor to an InstrumentEditorManager.
	QWidget* released = nullptr;
	template <typename T>
	T* child(const char* name)
	{
		// findChild gives null when no child has both this name and this type, and most callers
		// use the result unchecked.
		return window()->findChild<T*>(name);
	}
	QTreeWidget* tree() { return child<QTreeWidget>("keyTreeWidget"); }
	QStringList row(int key)
	{
		QStringList texts;
		// Column 0, the key's name, is left out: the result is sample, pitch and pan.
		for (int c = 1; c < 4; ++c) texts << tree()->topLevelItem(key)->text(c);
		return texts;
	}
	// Returns a copy, so call it again after each edit; a copy kept from before does not follow
	// the core.
	InstrumentDrumkit kit()
	{
		auto inst = core->getInstrument(1);
		return *dynamic_cast<InstrumentDrumkit*>(inst.get());
	}
	void selectKey(int key) { tree()->setCurrentItem(tree()->topLevelItem(key)); }
	// What a click on the group box's check does.
	void clickSampleBox(bool on)
	{
		// setChecked alone does not emit clicked, so the signal is invoked by hand. The state is
		// set first, so that a slot reading the box finds the new value.
		child<QGroupBox>("sampleGroupBox")->setChecked(on);
		QMetaObject::invokeMethod(child<QGroupBox>("sampleGroupBox"), "clicked", Q_ARG(bool, on));
	}
};

TEST_F(DrumkitEditorTest, ANewKitListsNinetySixEmptyKeysAndOpensOnC4)
{
	// Eight octaves of twelve keys. A row is octave x 12 + note, so C-4 is 4 x 12 = 48 and B-3 is
	// 3 x 12 + 11 = 47.
	ASSERT_EQ(tree()->topLevelItemCount(), 96);
	EXPECT_EQ(tree()->topLevelItem(48)->text(0), "C-4");
	EXPECT_EQ(tree()->topLevelItem(0)->text(0), "C-0");
	// The pan text of a key that never had a sample is empty; after a sample is taken away it is
	// "-" instead.
	EXPECT_EQ(row(10), (QStringList{ "-", "-", "" }));
	showEditor();
	EXPECT_EQ(tree()->currentIndex().row(), 48);
	EXPECT_FALSE(child<QGroupBox>("sampleGroupBox")->isChecked());
	EXPECT_EQ(child<QLabel>("panPosLabel")->text(), "Center");
	// With no key assigned the sample box describes what it shows, not a placeholder.
	const QString detail = child<QLabel>("detailLabel")->text();
	// The middle number is left open, as any run of digits will do.
	EXPECT_TRUE(QRegularExpression(R"(^\(0, 0\), \d+, x1$)").match(detail).hasMatch()) << detail.toStdString();

	NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::GERMAN);
	editor->updateByConfigurationChange();
	EXPECT_EQ(tree()->topLevelItem(47)->text(0), "H-3") << "key names follow the notation";
	// The manager is shared by the whole process, so the notation is put back or later tests would
	// see German names.
	NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::ENGLISH);
	editor->updateByConfigurationChange();
	EXPECT_EQ(tree()->topLevelItem(47)->text(0), "B-3");
}

TEST_F(DrumkitEditorTest, GivingAKeyASampleAssignsSampleZeroCentredAndTakingItRemovesIt)
{
	showEditor();
	selectKey(50);
	// The spies start after the key is selected, so they count just what the clicks cause.
	QSignalSpy numberSpy(editor.get(), &AdpcmDrumkitEditor::sampleNumberChanged);
	QSignalSpy modifiedSpy(editor.get(), &InstrumentEditor::modified);
	QSignalSpy assignSpy(editor.get(), &AdpcmDrumkitEditor::sampleAssignRequested);
	clickSampleBox(true);
	ASSERT_TRUE(kit().getSampleEnabled(50));
	EXPECT_EQ(kit().getSampleNumber(50), 0);
	EXPECT_EQ(kit().getPitch(50), 0);
	// Pan 3 is both sides and shows as slider position 1. Position 0 stores 2 (left) and position
	// 2 stores 1 (right).
	EXPECT_EQ(kit().getPan(50), 3);
	EXPECT_EQ(row(50), (QStringList{ "0", "0", "Center" }));
	EXPECT_EQ(child<QSpinBox>("pitchSpinBox")->value(), 0);
	EXPECT_EQ(child<QSlider>("panHorizontalSlider")->value(), 1);
	EXPECT_EQ(numberSpy.count(), 1);
	EXPECT_EQ(modifiedSpy.count(), 1);
	EXPECT_EQ(assignSpy.count(), 0) << "every sample is in memory already";

	// Switched on only now, so the same kind of click that asked for no assignment above must ask
	// for one here.
	config->setWriteOnlyUsedSamples(true);
	clickSampleBox(false);
	EXPECT_FALSE(kit().getSampleEnabled(50));
	EXPECT_EQ(row(50), (QStringList{ "-", "-", "-" }));
	EXPECT_EQ(numberSpy.count(), 2);
	EXPECT_EQ(modifiedSpy.count(), 2);
	EXPECT_EQ(assignSpy.count(), 1) << "the used samples changed";
}

TEST_F(DrumkitEditorTest, PitchAndPanEditOnlyKeysWithASample)
{
	showEditor();
	selectKey(40);
	clickSampleBox(true);
	QSignalSpy modifiedSpy(editor.get(), &InstrumentEditor::modified);
	child<QSpinBox>("pitchSpinBox")->setValue(-5);
	child<QSlider>("panHorizontalSlider")->setValue(0);
	EXPECT_EQ(kit().getPitch(40), -5);
	EXPECT_EQ(kit().getPan(40), 2);
	EXPECT_EQ(row(40), (QStringList{ "0", "-5", "Left" }));
	child<QSlider>("panHorizontalSlider")->setValue(2);
	EXPECT_EQ(kit().getPan(40), 1);
	// One for the pitch and one for each of the two pan moves.
	EXPECT_EQ(modifiedSpy.count(), 3);

	selectKey(41);  // no sample
	child<QSlider>("panHorizontalSlider")->setValue(0);
	EXPECT_EQ(child<QLabel>("panPosLabel")->text(), "Left") << "only the label changes";
	EXPECT_FALSE(kit().getSampleEnabled(41));
	EXPECT_EQ(modifiedSpy.count(), 3);

	// Going back loads the stored -5 and right pan into the controls, which must not count as
	// edits.
	selectKey(40);
	EXPECT_EQ(child<QSpinBox>("pitchSpinBox")->value(), -5);
	EXPECT_EQ(child<QSlider>("panHorizontalSlider")->value(), 2);
	EXPECT_EQ(modifiedSpy.count(), 3) << "selecting keys changes nothing";
}

TEST_F(DrumkitEditorTest, ChoosingASampleInTheEmbeddedEditorAssignsItToTheKey)
{
	config->setWriteOnlyUsedSamples(true);
	showEditor();
	selectKey(48);
	clickSampleBox(true);
	// Created after the box is clicked, so that click's own request is not counted.
	QSignalSpy assignSpy(editor.get(), &AdpcmDrumkitEditor::sampleAssignRequested);
	child<QSpinBox>("sampleNumSpinBox")->setValue(5);
	EXPECT_EQ(kit().getSampleNumber(48), 5);
	EXPECT_EQ(row(48).front(), "5");
	EXPECT_EQ(assignSpy.count(), 1);
	// A multiset, so instrument 1 registered twice for the sample would show up as a mismatch.
	EXPECT_EQ(core->getSampleADPCMUsers(5), (std::multiset<int>{ 1 }));
}

TEST_F(DrumkitEditorTest, TheSplitterFollowsTheStoredSplitInsideTheWindow)
{
	struct Case
	{
		const char* name;
		int stored;
		// -2 asks only that the left part is no wider than the room beside the handle.
		int left;  // -1: whatever the layout gives, which is then stored
	} cases[] = { { "never set", -1, -1 }, { "set", 260, 260 }, { "wider than the window", 5000, -2 } };
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		config->setInstrumentDrumkitWindowHorizontalSplit(c.stored);
		// The split is stored before the new editor is built and shown, so this editor starts from
		// it.
		SetUp();
		showEditor(900);
		auto splitter = child<QSplitter>("splitter");
		const int room = splitter->width() - splitter->handleWidth();
		if (c.left == -1) EXPECT_EQ(config->getInstrumentDrumkitWindowHorizontalSplit(), splitter->sizes().front());
		else if (c.left == -2) EXPECT_LE(splitter->sizes().front(), room);
		else EXPECT_EQ(splitter->sizes().front(), c.left)
			<< "room " << room << " right min " << splitter->widget(1)->minimumSizeHint().width() << " right "
			<< splitter->sizes().back();
	}
}

TEST_F(DrumkitEditorTest, TheWheelMovesThePanSliderOneStepAndNothingElse)
{
	showEditor();
	auto slider = child<QSlider>("panHorizontalSlider");
	slider->setValue(2);
	// An angle delta of 120 is one notch of a common wheel. The slider already stands at 2, so a
	// notch up must leave it there.
	QWheelEvent up(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
				   Qt::NoModifier, Qt::NoScrollPhase, false);
	QApplication::sendEvent(slider, &up);
	EXPECT_EQ(slider->value(), 2);
	QWheelEvent down(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
					 Qt::NoModifier, Qt::NoScrollPhase, false);
	QApplication::sendEvent(slider, &down);
	EXPECT_EQ(slider->value(), 1);
	// An unaccepted wheel event would be passed on to the parent widget.
	EXPECT_TRUE(down.isAccepted());
}

TEST_F(DrumkitEditorTest, AKeyPlaysItsSampleAtThePitchItSets)
{
	using namespace sample_editor_rig;
	struct Case
	{
		const char* name;
		int pitch;
	} cases[] = { { "as recorded", 0 }, { "a fifth up", 7 }, { "an octave down", -12 } };
	QTemporaryDir dir;
	const QString path = dir.filePath("tone.wav");
	{
		QFile f(path);
		ASSERT_TRUE(f.open(QIODevice::WriteOnly));
		f.write(wavBytes(16000, 1, 16, sine(440.0, 16000, 32000)));
	}
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		showEditor();
		selectKey(36);
		clickSampleBox(true);
		auto sampleEditor = child<ADPCMSampleEditor>("sampleEditor");
		ADPCMSampleEditor::Prompts prompts;
		// Answers the file prompt with the path. The lambda holds a reference, so the path has to
		// outlive the editor's use of it.
		prompts.sampleFile = [&](QWidget*, const QString&) { return path; };
		sampleEditor->setPrompts(prompts);
		// The editor only asks for the samples to be assigned; here the test does it, so that the
		// imported sample can be played.
		QObject::connect(editor.get(), &AdpcmDrumkitEditor::sampleAssignRequested,
						 [this] { core->assignSampleADPCMRawSamples(); });
		// Sample 2 is chosen before the import, so that the key plays the sample that was loaded.
		child<QSpinBox>("sampleNumSpinBox")->setValue(2);
		editor->findChild<QAction*>("action_Import")->trigger();
		child<QSpinBox>("pitchSpinBox")->setValue(c.pitch);
		ASSERT_EQ(kit().getSampleNumber(36), 2);
		ASSERT_EQ(kit().getPitch(36), c.pitch);

		core->setCurrentInstrument(1);
		core->jamKeyOnForced(36, SoundSource::ADPCM, true);
		const auto r = facade_rig::playTicks(*core, 40);
		const auto tone = facade_rig::window(r.left, 0.1, 0.6);
		// Checked first, since the frequency of near silence would mean nothing.
		ASSERT_GT(facade_rig::rms(tone), 100.0);
		// Twelve pitch steps double the frequency: 7 gives about 659.3 Hz and -12 gives 220 Hz.
		// The key's own number plays no part. A tolerance of 1% is well below one step, which is
		// about 6%.
		const double expected = 440.0 * std::pow(2.0, c.pitch / 12.0);
		EXPECT_NEAR(facade_rig::toneFrequency(tone), expected, expected * 0.01);
		core->jamKeyOffForced(36, SoundSource::ADPCM);
	}
}
}

#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"

namespace
{
TEST_F(DrumkitEditorTest, ASampleEditedInAnAdpcmEditorReloadsTheKitShowingIt)
{
	core->addInstrument(2, InstrumentType::ADPCM, "adpcm");
	core->setInstrumentADPCMSample(2, 0);
	InstrumentEditorManager manager;
	auto adpcm = new AdpcmInstrumentEditor(2);
	adpcm->setCore(core);
	adpcm->setConfiguration(config);
	// Only the ADPCM editor's signals are connected to the manager.
	QObject::connect(adpcm, &AdpcmInstrumentEditor::sampleParameterChanged, &manager,
					 &InstrumentEditorManager::onInstrumentADPCMSampleParameterChanged);
	QObject::connect(adpcm, &AdpcmInstrumentEditor::sampleNumberChanged, &manager,
					 &InstrumentEditorManager::onInstrumentADPCMSampleNumberChanged);
	manager.add(2, adpcm);
	// The fixture gives up ownership here, so it will not delete the editor itself.
	AdpcmDrumkitEditor* kitEditor = editor.release();
	released = kitEditor;
	manager.add(1, kitEditor);
	kitEditor->show();
	QApplication::processEvents();
	tree()->setCurrentItem(tree()->topLevelItem(48));
	child<QGroupBox>("sampleGroupBox")->setChecked(true);
	QMetaObject::invokeMethod(child<QGroupBox>("sampleGroupBox"), "clicked", Q_ARG(bool, true));
	// The kit editor's signals are not connected, so its change of sample is reported to the
	// manager by hand.
	manager.onInstrumentADPCMSampleNumberChanged();

	auto kitRate = kitEditor->findChild<QSpinBox*>("rootRateSpinBox");
	adpcm->findChild<QSpinBox*>("rootRateSpinBox")->setValue(20000);
	EXPECT_EQ(kitRate->value(), 20000) << "the kit's key plays sample 0 too";
	// Instrument 1 uses sample 0 through its key and instrument 2 directly, so both are listed.
	EXPECT_EQ(kitEditor->findChild<QLineEdit*>("usersLineEdit")->text(), "01,02");
	manager.removeAll();
}
}

// The window opens at its default size (the sample editor no wider than the room it gets) and
// every control in it shows whole: no spin box, label or button narrower than its own text,
// none reaching past the window's edge; the root rate keeps its long suffix readable.
TEST_F(DrumkitEditorTest, FitsItsDefaultSizeWithNothingCutOff)
{
	const int w = config->getInstrumentDrumkitWindowWidth();
	const int h = config->getInstrumentDrumkitWindowHeight();
	for (int k : {36, 38, 42}) {
		selectKey(k);
		clickSampleBox(true);
	}
	selectKey(38);
	auto* rate = child<QSpinBox>("rootRateSpinBox");
	// Gives a long suffix, and is set before the window is sized so that the layout has to cope
	// with it.
	rate->setValue(18893);
	ASSERT_TRUE(rate->suffix().contains("15999.779Hz")) << rate->suffix().toStdString();
	editor->resize(w, h);
	editor->show();
	QApplication::processEvents();
	// A larger minimum would keep the window from fitting its stored width.
	EXPECT_LE(editor->minimumSizeHint().width(), w);
	EXPECT_EQ(editor->width(), w);
	EXPECT_EQ(editor->height(), h);
	const QRect inside = editor->rect();
	for (QWidget* c : editor->findChildren<QWidget*>()) {
		// findChildren goes through all levels, so hidden widgets and those of other kinds are
		// passed over.
		if (!c->isVisible() || !(qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QLabel*>(c)
								 || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractButton*>(c)))
			continue;
		SCOPED_TRACE(c->objectName().toStdString());
		// A spin box's minimum hint leaves its suffix out; its size hint holds the whole text.
		const int need = qobject_cast<QAbstractSpinBox*>(c) ? c->sizeHint().width() : c->minimumSizeHint().width();
		EXPECT_GE(c->width(), need) << "cut off";
		// The control may sit several parents deep, so its corner is converted to the editor's
		// coordinates before comparing.
		const QRect r(c->mapTo(editor.get(), QPoint(0, 0)), c->size());
		EXPECT_TRUE(inside.contains(r)) << "past the window's edge";
	}
	// Every column of the key list shows its texts whole ("Center" the widest pan).
	QTreeWidget* keys = tree();
	const QFontMetrics fm(keys->font());
	for (int col = 0; col < keys->columnCount(); ++col) {
		SCOPED_TRACE(col);
		int widest = fm.horizontalAdvance(keys->headerItem()->text(col));
		for (int k : {36, 38, 42}) widest = std::max(widest, fm.horizontalAdvance(keys->topLevelItem(k)->text(col)));
		// The 4 pixels leave some space beside the widest text, header included.
		EXPECT_GE(keys->columnWidth(col), widest + 4) << "column cut off";
	}
	// If the columns together were wider than the viewport, part of the list would lie out of
	// view.
	EXPECT_LE(keys->header()->length(), keys->viewport()->width());
}
