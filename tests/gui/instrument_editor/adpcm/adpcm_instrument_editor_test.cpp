/*
 * Runs ADPCM instrument editors against a real core, with up to three of them open at once. open()
 * connects an editor's signals to one InstrumentEditorManager, which reloads the other editors
 * that show the same sample or sequence. The tests act on child widgets found by name, then read
 * the outcome from the core and from the other editors. The manager keeps the editors until they
 * are removed, so TearDown empties it.
 */
#include "gui/instrument_editor/adpcm/adpcm_instrument_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_adpcm.h"

namespace
{
class AdpcmEditorTest : public ::testing::Test
{
protected:
	// Declared before core, which is constructed from it; members are initialised in this order.
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	InstrumentEditorManager manager;

	// Gives every test instruments 1 to 3, all ADPCM and all starting on envelope 0, so the
	// editors share it unless a test changes that.
	void SetUp() override
	{
		for (int n = 1; n <= 3; ++n) core->addInstrument(n, InstrumentType::ADPCM, "adpcm");
	}
	void TearDown() override { manager.removeAll(); }

	// Returns an editor that the manager already holds. A test that opens the same number again
	// removes the earlier one first, as the loops below do.
	AdpcmInstrumentEditor* open(int n)
	{
		auto e = new AdpcmInstrumentEditor(n);
		e->setCore(core);
		e->setConfiguration(config);
		e->setColorPalette(std::make_shared<ColorPalette>());
		using E = AdpcmInstrumentEditor;
		using M = InstrumentEditorManager;
		// The connections are made before any test acts on the editor, so the first edit already
		// reaches the manager.
		QObject::connect(e, &E::sampleNumberChanged, &manager, &M::onInstrumentADPCMSampleNumberChanged);
		QObject::connect(e, &E::sampleParameterChanged, &manager, &M::onInstrumentADPCMSampleParameterChanged);
		QObject::connect(e, &E::sampleMemoryChanged, &manager, &M::onInstrumentADPCMSampleMemoryUpdated);
		QObject::connect(e, &E::envelopeNumberChanged, &manager, &M::onInstrumentADPCMEnvelopeNumberChanged);
		QObject::connect(e, &E::envelopeParameterChanged, &manager, &M::onInstrumentADPCMEnvelopeParameterChanged);
		QObject::connect(e, &E::arpeggioNumberChanged, &manager, &M::onInstrumentADPCMArpeggioNumberChanged);
		QObject::connect(e, &E::arpeggioParameterChanged, &manager, &M::onInstrumentADPCMArpeggioParameterChanged);
		QObject::connect(e, &E::pitchNumberChanged, &manager, &M::onInstrumentADPCMPitchNumberChanged);
		QObject::connect(e, &E::pitchParameterChanged, &manager, &M::onInstrumentADPCMPitchParameterChanged);
		manager.add(n, e);
		return e;
	}

	// Returns a copy, so tests call it again after each edit instead of keeping the result. The
	// cast relies on SetUp having made these instruments ADPCM.
	InstrumentADPCM adpcm(int n)
	{
		auto inst = core->getInstrument(n);
		return *dynamic_cast<InstrumentADPCM*>(inst.get());
	}

	template <typename T>
	static T* child(QWidget* e, const QString& name)
	{
		T* w = e->findChild<T*>(name);
		// EXPECT lets the test run on, so a wrong name is printed here and null goes back to the
		// caller.
		EXPECT_NE(w, nullptr) << name.toStdString();
		return w;
	}
	// The panels name their widgets alike, so a prefix is enough: "env" finds "envEditor".
	static VisualizedInstrumentMacroEditor* graph(QWidget* e, const QString& prefix)
	{
		return child<VisualizedInstrumentMacroEditor>(e, prefix + "Editor");
	}
};

TEST_F(AdpcmEditorTest, OpensOnTheSampleTabWithTheGraphsSetUp)
{
	AdpcmInstrumentEditor* e = open(1);
	EXPECT_EQ(child<QTabWidget>(e, "tabWidget")->currentIndex(), 0);
	EXPECT_EQ(e->windowTitle(), "01: adpcm");
	auto env = graph(e, "env");
	// One row per envelope level, 0 to 255, of which 64 are visible at a time, starting from the
	// top.
	EXPECT_EQ(env->getRowCount(), 256);
	EXPECT_EQ(env->getUpperRow(), 255);
	EXPECT_EQ(env->getMaximumDisplayedRowCount(), 64);
	auto pt = graph(e, "pt");
	EXPECT_EQ(pt->getRowCount(), 255);
	// Pitch has 255 rows, 0 to 254, with no change in the middle at 127. The view opens with row
	// 134 on top, seven above that middle.
	EXPECT_EQ(pt->getUpperRow(), 134);
	EXPECT_EQ(pt->getLabel(127), "+0");

	// Searched inside the graph and not the whole editor, because each graph has a button of this
	// name.
	child<QToolButton>(env, "colIncrToolButton")->click();
	EXPECT_EQ(adpcm(1).getEnvelopeSequence().back().data, 255) << "a new envelope column is at full level";
	child<QToolButton>(pt, "colIncrToolButton")->click();
	EXPECT_EQ(adpcm(1).getPitchSequence().back().data, 127) << "a new pitch column is +0";
	EXPECT_EQ(child<QComboBox>(e, "ptTypeComboBox")->count(), 2);
}

TEST_F(AdpcmEditorTest, EveryPanelEditsItsSharedProperty)
{
	// The getters of one panel, so that the same steps can be run on all four. prefix picks the
	// widgets and the lambdas read the matching property.
	struct Case
	{
		const char* prefix;
		std::function<bool(const InstrumentADPCM&)> enabled;
		std::function<int(const InstrumentADPCM&)> number;
		std::function<size_t(const InstrumentADPCM&)> length;
	} cases[] = {
		{ "env", [](auto& i) { return i.getEnvelopeEnabled(); }, [](auto& i) { return i.getEnvelopeNumber(); },
		  [](auto& i) { return i.getEnvelopeSequence().size(); } },
		{ "arp", [](auto& i) { return i.getArpeggioEnabled(); }, [](auto& i) { return i.getArpeggioNumber(); },
		  [](auto& i) { return i.getArpeggioSequence().size(); } },
		{ "pt", [](auto& i) { return i.getPitchEnabled(); }, [](auto& i) { return i.getPitchNumber(); },
		  [](auto& i) { return i.getPitchSequence().size(); } },
		{ "pan", [](auto& i) { return i.getPanEnabled(); }, [](auto& i) { return i.getPanNumber(); },
		  [](auto& i) { return i.getPanSequence().size(); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.prefix);
		// A new editor for each panel, so the spy below counts the edits of this panel alone.
		AdpcmInstrumentEditor* e = open(2);
		QSignalSpy modifiedSpy(e, &InstrumentEditor::modified);
		child<QGroupBox>(e, QString(c.prefix) + "EditGroupBox")->setChecked(true);
		child<QSpinBox>(e, QString(c.prefix) + "NumSpinBox")->setValue(7);
		EXPECT_TRUE(c.enabled(adpcm(2)));
		EXPECT_EQ(c.number(adpcm(2)), 7);
		EXPECT_EQ(child<QLineEdit>(e, QString(c.prefix) + "UsersLineEdit")->text(), "02");
		// Taken after the switch to number 7, because that is the sequence the new column goes to.
		const size_t before = c.length(adpcm(2));
		auto g = graph(e, c.prefix);
		g->addSequenceData(g->getDefaultRow());
		EXPECT_EQ(c.length(adpcm(2)), before + 1);
		// One signal for each of the three edits: enabling the panel, changing the number and
		// adding a column.
		EXPECT_EQ(modifiedSpy.count(), 3);
		// Frees number 2 for the editor that the next row opens.
		manager.remove(2);
	}
}

TEST_F(AdpcmEditorTest, TypedPitchNumbersTakeEffectAtOnceOtherNumbersWhenTheEntryEnds)
{
	AdpcmInstrumentEditor* e = open(1);
	// Shown first, since a hidden widget does not get the focus at once.
	e->show();
	child<QGroupBox>(e, "ptEditGroupBox")->setChecked(true);
	child<QGroupBox>(e, "envEditGroupBox")->setChecked(true);
	// The spies start after the panels are enabled, so those two edits are not counted.
	QSignalSpy pitchSpy(e, &AdpcmInstrumentEditor::pitchNumberChanged);
	QSignalSpy modifiedSpy(e, &InstrumentEditor::modified);
	auto pt = child<QSpinBox>(e, "ptNumSpinBox");
	pt->setFocus();
	// With the old number selected the typed digits replace it; otherwise they would be added to
	// it.
	pt->selectAll();
	QTest::keyClicks(pt, "12");
	EXPECT_EQ(adpcm(1).getPitchNumber(), 12);
	EXPECT_EQ(pitchSpy.count(), 2) << "#1, then #12";
	EXPECT_EQ(modifiedSpy.count(), 2);

	auto env = child<QSpinBox>(e, "envNumSpinBox");
	env->setFocus();
	env->selectAll();
	QTest::keyClicks(env, "12");
	EXPECT_EQ(adpcm(1).getEnvelopeNumber(), 0) << "not before the entry ends";
	// Return ends the entry, and the envelope number goes from 0 to 12 without passing through 1
	// as the pitch number did.
	QTest::keyClick(env, Qt::Key_Return);
	EXPECT_EQ(adpcm(1).getEnvelopeNumber(), 12);
}

TEST_F(AdpcmEditorTest, PickingASampleAssignsItAndAsksForMemoryUnderTheUsedSamplesRule)
{
	for (bool usedOnly : { true, false }) {
		SCOPED_TRACE(usedOnly ? "used samples only" : "all samples");
		config->setWriteOnlyUsedSamples(usedOnly);
		AdpcmInstrumentEditor* e = open(1);
		std::vector<QString> order;
		// Three signals write into one list, since separate spies would give counts but not the
		// order between them.
		QObject::connect(e, &AdpcmInstrumentEditor::sampleNumberChanged, [&] { order.push_back("number"); });
		QObject::connect(e, &InstrumentEditor::modified, [&] { order.push_back("modified"); });
		QObject::connect(e, &AdpcmInstrumentEditor::sampleAssignRequested, [&] { order.push_back("assign"); });
		// The core outlives the first editor, so instrument 1 still has sample 4 in the second
		// round. Setting 4 again would change nothing and send no signal, hence 5.
		child<QSpinBox>(e, "sampleNumSpinBox")->setValue(usedOnly ? 4 : 5);
		EXPECT_EQ(adpcm(1).getSampleNumber(), usedOnly ? 4 : 5);
		// When just the used samples are written, picking another one changes what belongs in
		// memory, so a new assignment is requested last, after the number is stored. With all
		// samples written the choice makes no difference to memory.
		if (usedOnly) EXPECT_EQ(order, (std::vector<QString>{ "number", "modified", "assign" }));
		else EXPECT_EQ(order, (std::vector<QString>{ "number", "modified" }));
		manager.remove(1);
	}
}

TEST_F(AdpcmEditorTest, ASampleEditReloadsEveryEditorUsingItAndSequenceEditsTheOthers)
{
	// Instruments 1 and 2 share sample 0 and instrument 3 has its own, so a reload that reaches
	// too far shows up in the third editor.
	core->setInstrumentADPCMSample(1, 0);
	core->setInstrumentADPCMSample(2, 0);
	core->setInstrumentADPCMSample(3, 6);
	AdpcmInstrumentEditor* a = open(1);
	AdpcmInstrumentEditor* b = open(2);
	AdpcmInstrumentEditor* c = open(3);
	auto rate = [](QWidget* e) { return child<QSpinBox>(e, "rootRateSpinBox")->value(); };
	QSignalSpy relay(a, &AdpcmInstrumentEditor::sampleParameterChanged);
	child<QSpinBox>(a, "rootRateSpinBox")->setValue(9447);
	// One edit, one signal: reloading the other editor must not count as an edit and start another
	// round.
	EXPECT_EQ(relay.count(), 1);

	EXPECT_EQ(core->getSampleADPCMRootDeltaN(0), 9447);
	EXPECT_EQ(rate(b), 9447) << "the same sample, reloaded";
	EXPECT_NE(rate(c), 9447) << "another sample";

	// The length before the edit, to which each editor showing envelope 0 must add one.
	const int length = graph(b, "env")->getSequenceLength();
	graph(a, "env")->addSequenceData(100);
	EXPECT_EQ(graph(b, "env")->getSequenceLength(), length + 1);
	EXPECT_EQ(graph(c, "env")->getSequenceLength(), length + 1) << "envelope #0 is shared by all three";
	// Takes the third editor off envelope 0, so the next column added there must not reach it.
	// Envelope 9 is untouched and has its single first column.
	child<QSpinBox>(c, "envNumSpinBox")->setValue(9);
	graph(a, "env")->addSequenceData(50);
	EXPECT_EQ(graph(c, "env")->getSequenceLength(), 1) << "now showing #9";
}

TEST_F(AdpcmEditorTest, AStoredPitchTypeWithoutAnEntryLeavesTheComboWhereItWas)
{
	// Stored before the editor opens, so it meets both types while loading. The pitch combo has no
	// entry for Fixed and stays on the one with data 1, whereas the arpeggio combo does find
	// Relative, with data 3.
	core->setPitchADPCMType(0, SequenceType::Fixed);
	core->setArpeggioADPCMType(0, SequenceType::Relative);
	AdpcmInstrumentEditor* e = open(1);
	EXPECT_EQ(child<QComboBox>(e, "ptTypeComboBox")->currentData().toInt(), 1);
	EXPECT_EQ(child<QComboBox>(e, "arpTypeComboBox")->currentData().toInt(), 3);
	EXPECT_EQ(graph(e, "arp")->getSequenceType(), SequenceType::Relative);
}
}

namespace
{
TEST_F(AdpcmEditorTest, ADirectDrawStrokeGoesOnOverTheReloadsOfWhatItStores)
{
	// Sixteen bytes to draw over; the size is checked again at the end, as a stroke changes values
	// but not the length.
	ASSERT_TRUE(core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(16, 0x08)));
	core->setInstrumentADPCMSample(1, 0);
	AdpcmInstrumentEditor* e = open(1);
	e->resize(507, 430);
	e->show();
	// Lets the layout settle, because the stroke below is placed by the width and height of the
	// view.
	QApplication::processEvents();
	auto view = child<QWidget>(e, "sampleViewWidget");
	auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
		// As Qt does for real moves, a move names no button as its cause and lists the held one in
		// buttons. Without the held button it would not be a drag.
		QMouseEvent ev(type, QPointF(pos), view->mapToGlobal(QPointF(pos)),
					   type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
		// Delivered before sendEvent() returns, so the core can be read right after each step.
		QApplication::sendEvent(view, &ev);
	};
	// Drawing mode has to be on before the press, which is the start of the stroke.
	e->findChild<QAction*>("actionDirec_t_Draw")->trigger();
	QSignalSpy paramSpy(e, &AdpcmInstrumentEditor::sampleParameterChanged);
	send(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
	// A copy, so it can be compared with what the two moves store later.
	const auto afterPress = core->getSampleADPCMRawSample(0);
	send(QEvent::MouseMove, QPoint(view->width() / 2, view->height() - 1), Qt::LeftButton);
	send(QEvent::MouseMove, QPoint(view->width() - 1, view->height() - 1), Qt::LeftButton);
	// Each store goes through the manager and may reload the view in mid-stroke. A reload that
	// ended the stroke would leave this count below three.
	EXPECT_EQ(paramSpy.count(), 3) << "the press and both moves were stored";
	EXPECT_NE(core->getSampleADPCMRawSample(0), afterPress);
	EXPECT_EQ(core->getSampleADPCMRawSample(0).size(), 16u);
	const auto& shown = e->findChild<ADPCMSampleEditor*>("sampleEditor")->workingSample();
	// The stroke ends at the bottom right corner, so the last decoded value must be far below
	// zero. It shows that the view holds what was drawn and not the sample from before.
	EXPECT_LT(shown.back(), -10000) << "the view shows the decoded stroke";
}
}
