// The FM editor window against a real facade: sections write the shared properties, every other
// open editor follows through the registry, the clipboard texts and configured formats paste.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include "gui/common/labeled_horizontal_slider.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/instrument_editor/fm/fm_editor_rig.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_fm.h"

using P = FMEnvelopeParameter;

namespace
{
// Looks a widget up by object name. EXPECT_NE records the missing name but does not end the test,
// and the pointer is returned even when it is null.
template <typename W>
W* child(QWidget& e, const char* name)
{
	W* w = e.findChild<W*>(name);
	EXPECT_NE(w, nullptr) << name;
	return w;
}

// One core and one registry serve several editors, so an edit made in one window can be checked in
// the core, in the other windows and in the number of modified signals.
class FmEditorTest : public ::testing::Test
{
protected:
	fm_rig::Rig rig;
	InstrumentEditorManager man;
	// Counts modified signals from the editors made by open(). Tests compare it before and after a
	// step to tell a user edit from a silent reload.
	int modifiedCount = 0;

	// Instruments 1 and 2 come on top of number 0, which tests open without adding it.
	void SetUp() override
	{
		rig.core->addInstrument(1, InstrumentType::FM, "one");
		rig.core->addInstrument(2, InstrumentType::FM, "two");
	}

	// Opens an editor and wires it to the registry as the main window does.
	FmInstrumentEditor* open(int num)
	{
		auto* e = new FmInstrumentEditor(num);
		e->setCore(rig.core);
		e->setConfiguration(rig.config);
		e->setColorPalette(rig.palette);
		using F = FmInstrumentEditor;
		using M = InstrumentEditorManager;
		QObject::connect(e, &F::envelopeNumberChanged, &man, &M::onInstrumentFMEnvelopeNumberChanged);
		QObject::connect(e, &F::envelopeParameterChanged, &man, &M::onInstrumentFMEnvelopeParameterChanged);
		QObject::connect(e, &F::lfoNumberChanged, &man, &M::onInstrumentFMLFONumberChanged);
		QObject::connect(e, &F::lfoParameterChanged, &man, &M::onInstrumentFMLFOParameterChanged);
		QObject::connect(e, &F::operatorSequenceNumberChanged, &man, &M::onInstrumentFMOperatorSequenceNumberChanged);
		QObject::connect(e, &F::operatorSequenceParameterChanged, &man,
						 &M::onInstrumentFMOperatorSequenceParameterChanged);
		QObject::connect(e, &F::arpeggioNumberChanged, &man, &M::onInstrumentFMArpeggioNumberChanged);
		QObject::connect(e, &F::arpeggioParameterChanged, &man, &M::onInstrumentFMArpeggioParameterChanged);
		QObject::connect(e, &F::pitchNumberChanged, &man, &M::onInstrumentFMPitchNumberChanged);
		QObject::connect(e, &F::pitchParameterChanged, &man, &M::onInstrumentFMPitchParameterChanged);
		QObject::connect(e, &F::panNumberChanged, &man, &M::onInstrumentFMPanNumberChanged);
		QObject::connect(e, &F::panParameterChanged, &man, &M::onInstrumentFMPanParameterChanged);
		QObject::connect(e, &F::modified, [this] { ++modifiedCount; });
		// Called by hand before man.add, so it concerns the editors registered earlier and not the
		// new one, which has just been given the core itself.
		man.onInstrumentFMEnvelopeNumberChanged();
		man.add(num, e);
		return e;
	}

	// Runs before the fixture's members are destroyed, so the editors go while the registry, the
	// core and the counter their signals lead to still exist.
	void TearDown() override
	{
		man.removeAll();
		// No event loop runs between tests, so deletions posted with deleteLater are carried out
		// here instead of waiting.
		QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	}

	// Asks the core anew and returns the instrument by value, so the result stays usable after the
	// local pointer is gone. Tests call it again after an edit rather than keep an old result. The
	// number must belong to an FM instrument, because the cast is dereferenced unchecked.
	InstrumentFM fm(int num)
	{
		auto inst = rig.core->getInstrument(num);
		return *dynamic_cast<InstrumentFM*>(inst.get());
	}
};
}

TEST_F(FmEditorTest, BeforeTheCoreIsSetNothingIsWrittenAndSelectorsAreFilled)
{
	// Built without open(), since the selectors and graphs must be ready before any core is
	// attached.
	FmInstrumentEditor e(1);
	EXPECT_EQ(e.windowTitle(), "Form");
	auto* op = child<QComboBox>(e, "opSeqTypeComboBox");
	// Two common parameters plus 9 for each of 4 operators make 38. The last index is 2 + 9 * 3 +
	// 8 = 37, and item data equals the index.
	EXPECT_EQ(op->count(), 38);
	EXPECT_EQ(op->itemText(37), "DT4");
	EXPECT_EQ(op->itemData(37).toInt(), 37);
	EXPECT_EQ(child<QComboBox>(e, "arpOpComboBox")->itemData(0).toInt(), 0);
	EXPECT_EQ(child<QComboBox>(e, "arpTypeComboBox")->count(), 3);
	auto* pt = child<QComboBox>(e, "ptTypeComboBox");
	ASSERT_EQ(pt->count(), 2);
	// Here the item data is not the index: the second entry carries 3, so the type has to be read
	// from the data.
	EXPECT_EQ(pt->itemData(1).toInt(), 3);
	auto* graph = child<VisualizedInstrumentMacroEditor>(e, "ptEditor");
	EXPECT_EQ(graph->getRowCount(), 255);
	// Rows 0 to 254 stand for offsets -127 to +127 with zero at row 127, so a top row of 134 shows
	// offsets up to +7.
	EXPECT_EQ(graph->getUpperRow(), 134);
	EXPECT_EQ(graph->getLabel(127), "+0");
	EXPECT_EQ(graph->getLabel(0), "-127");

	// Attaching the core is what loads the instrument; the title changes to the two-digit number
	// and the name.
	e.setCore(rig.core);
	EXPECT_EQ(e.windowTitle(), "01: one");
}

TEST_F(FmEditorTest, EnvelopeEditsReachTheCoreAndOtherEditorsOfThatEnvelope)
{
	// Done in the core before any window opens, so instruments 1 and 2 share envelope 1 from the
	// start while instrument 0 stays on another.
	rig.core->setInstrumentFMEnvelope(2, 1);
	FmInstrumentEditor* e1 = open(1);
	FmInstrumentEditor* e2 = open(2);
	FmInstrumentEditor* e0 = open(0);
	EXPECT_EQ(child<QLineEdit>(*e1, "envUsersLineEdit")->text(), "01,02");
	EXPECT_EQ(modifiedCount, 0);

	// Setting the slider acts like a user edit: the value goes to the core, the signal reaches the
	// registry, and the registry reloads e2. That reload must not count as an edit, so the counter
	// ends at 1 and not 2. Editor 0 shows another envelope and keeps 0.
	child<LabeledHorizontalSlider>(*e1, "fbSlider")->setValue(6);
	EXPECT_EQ(fm(2).getEnvelopeParameter(P::FB), 6);
	EXPECT_EQ(child<LabeledHorizontalSlider>(*e2, "fbSlider")->value(), 6);
	EXPECT_EQ(child<LabeledHorizontalSlider>(*e0, "fbSlider")->value(), 0);
	EXPECT_EQ(modifiedCount, 1);

	e1->findChild<FMOperatorTable*>("op3Table")->setValue(Ui::FMOperatorParameter::TL, 40);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::TL3), 40);
	EXPECT_EQ(e2->findChild<FMOperatorTable*>("op3Table")->value(Ui::FMOperatorParameter::TL), 40);
	// The group box is toggled directly because the table's own setGroupEnabled emits nothing.
	// Operator indices in the core start at 0, so op2Table is operator 1 there.
	e1->findChild<FMOperatorTable*>("op2Table")->findChild<QGroupBox*>("groupBox")->setChecked(false);
	EXPECT_FALSE(fm(2).getOperatorEnabled(1));
	EXPECT_FALSE(e2->findChild<FMOperatorTable*>("op2Table")->isGroupEnabled());

	// Joining another envelope shows its values and refreshes every users line.
	child<QSpinBox>(*e0, "envNumSpinBox")->setValue(1);
	EXPECT_EQ(fm(0).getEnvelopeNumber(), 1);
	EXPECT_EQ(child<LabeledHorizontalSlider>(*e0, "fbSlider")->value(), 6);
	EXPECT_EQ(child<QLineEdit>(*e2, "envUsersLineEdit")->text(), "00,01,02");
}

TEST_F(FmEditorTest, AlgorithmChangesRedrawTheDiagramEvenWhileLoading)
{
	FmInstrumentEditor* e = open(1);
	QGraphicsScene* scene = child<QGraphicsView>(*e, "alGraphicsView")->scene();
	// Counts the line items in the scene. The comparison yields 0 or 1 per item, so boxes and
	// other items add nothing.
	auto lines = [&] {
		int n = 0;
		for (QGraphicsItem* i : scene->items()) n += i->type() == QGraphicsLineItem::Type;
		return n;
	};
	child<LabeledHorizontalSlider>(*e, "alSlider")->setValue(7);
	EXPECT_EQ(lines(), 9);
	// Algorithm 7 draws 9 lines and 8 other items. The exact total also proves that the items of
	// the previous diagram were removed rather than drawn over.
	EXPECT_EQ(scene->items().size(), 4 + 9 + 4);
	// Written past the slider, so the window learns of it only through the reload below. The
	// slider then moves from 7 to 4 while loading, which must redraw the diagram with 7 lines and
	// leave the core's value at 4.
	rig.core->setEnvelopeFMParameter(1, P::AL, 4);
	e->onEnvelopeParameterChanged(1);
	EXPECT_EQ(lines(), 7);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::AL), 4);
}

TEST_F(FmEditorTest, LfoSwitchKeepsItsNumberAndParametersGoToTheCore)
{
	FmInstrumentEditor* e = open(1);
	auto* group = child<QGroupBox>(*e, "lfoGroupBox");
	group->setChecked(true);
	EXPECT_TRUE(fm(1).getLFOEnabled());
	child<LabeledVerticalSlider>(*e, "pmsSlider")->setValue(5);
	child<QCheckBox>(*e, "amOp3CheckBox")->setChecked(true);
	// Remembered before the switch-off, to show that unchecking the group clears just the enabled
	// flag and keeps both the number and the displayed parameters.
	const int lfo = fm(1).getLFONumber();
	EXPECT_EQ(fm(1).getLFOParameter(FMLFOParameter::PMS), 5);
	EXPECT_EQ(fm(1).getLFOParameter(FMLFOParameter::AM3), 1);
	group->setChecked(false);
	EXPECT_FALSE(fm(1).getLFOEnabled());
	EXPECT_EQ(fm(1).getLFONumber(), lfo);
	EXPECT_EQ(child<LabeledVerticalSlider>(*e, "pmsSlider")->value(), 5);

	child<QCheckBox>(*e, "envResetOp2CheckBox")->setChecked(true);
	EXPECT_TRUE(fm(1).getEnvelopeResetEnabled(FMOperatorType::Op2));
}

TEST_F(FmEditorTest, SequenceSectionsEditTheSequenceShownAndFollowTheSelectors)
{
	FmInstrumentEditor* e1 = open(1);
	FmInstrumentEditor* e2 = open(2);
	// Both instruments play pitch sequence 1.
	child<QGroupBox>(*e1, "ptEditGroupBox")->setChecked(true);
	// The number is chosen while the group is still off; checking the group afterwards enables the
	// sequence that both instruments now share.
	child<QSpinBox>(*e2, "ptNumSpinBox")->setValue(fm(1).getPitchNumber(FMOperatorType::All));
	child<QGroupBox>(*e2, "ptEditGroupBox")->setChecked(true);
	const int pt = fm(1).getPitchNumber(FMOperatorType::All);

	auto* graph = child<VisualizedInstrumentMacroEditor>(*e1, "ptEditor");
	// The button appends one column. The new unit holds 127, the row of offset +0, and it appears
	// in instrument 2 because the sequence is shared. The size is asserted first since the next
	// line reads index 1.
	QTest::mouseClick(graph->findChild<QToolButton*>("colIncrToolButton"), Qt::LeftButton);
	ASSERT_EQ(fm(2).getPitchSequence(FMOperatorType::All).size(), 2u);
	EXPECT_EQ(fm(2).getPitchSequence(FMOperatorType::All)[1].data, 127);
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e2, "ptEditor")->getSequenceLength(), 2);
	EXPECT_EQ(fm(2).getPitchNumber(FMOperatorType::All), pt);

	// The operator sequence graph is rebuilt for the chosen parameter without writing anything.
	const int before = modifiedCount;
	// TL1 runs from 0 to 127, so the graph needs 128 rows. Rebuilding it emits signals inside the
	// window, and none of them may count as an edit.
	auto* type = child<QComboBox>(*e1, "opSeqTypeComboBox");
	type->setCurrentIndex(type->findText("TL1"));
	auto* op = child<VisualizedInstrumentMacroEditor>(*e1, "opSeqEditor");
	EXPECT_EQ(op->getRowCount(), 128);
	EXPECT_EQ(modifiedCount, before);
	child<QGroupBox>(*e1, "opSeqEditGroupBox")->setChecked(true);
	EXPECT_TRUE(fm(1).getOperatorSequenceEnabled(P::TL1));
	QTest::mouseClick(op->findChild<QToolButton*>("colIncrToolButton"), Qt::LeftButton);
	EXPECT_EQ(fm(1).getOperatorSequenceSequence(P::TL1).size(), 2u);

	// A typed arpeggio line becomes the arpeggio of the core.
	auto* arp = child<VisualizedInstrumentMacroEditor>(*e1, "arpEditor");
	auto* line = arp->findChild<QLineEdit*>("lineEdit");
	// Four units result: 0, 4, 7 and 12. The brackets loop positions 1 to 2 three times, and the
	// bar starts the release at position 3. An offset is stored as 48 plus the typed number, so 12
	// becomes 60.
	line->setText("0 [ 4 7 ]3 | 12");
	// setText does not emit editingFinished, so the signal that makes the editor parse the line is
	// sent by hand.
	emit line->editingFinished();
	const std::vector<InstrumentSequenceBaseUnit> seq = fm(1).getArpeggioSequence(FMOperatorType::All);
	ASSERT_EQ(seq.size(), 4u);
	EXPECT_EQ(seq[3].data, 60);
	EXPECT_EQ(fm(1).getArpeggioRelease(FMOperatorType::All).getBeginPos(), 3);
	EXPECT_EQ(fm(1).getArpeggioLoopRoot(FMOperatorType::All).getAllInnerLoops().size(), 1u);

	// Switching to the fixed type keeps the rows but changes their labels: row 48, offset zero in
	// the relative type, now reads as a note name.
	child<QComboBox>(*e1, "arpTypeComboBox")->setCurrentIndex(1);
	EXPECT_EQ(fm(1).getArpeggioType(FMOperatorType::All), SequenceType::Fixed);
	EXPECT_EQ(arp->getLabel(48), "C-4");
}

TEST_F(FmEditorTest, LfoPanAndOperatorSequenceEditsReachTheOtherEditorsSharingThem)
{
	FmInstrumentEditor* e1 = open(1);
	FmInstrumentEditor* e2 = open(2);
	FmInstrumentEditor* e0 = open(0);
	// Instrument 2 joins instrument 1's LFO, pan and TL1 operator sequence.
	child<QGroupBox>(*e1, "lfoGroupBox")->setChecked(true);
	child<QGroupBox>(*e2, "lfoGroupBox")->setChecked(true);
	child<QSpinBox>(*e2, "lfoNumSpinBox")->setValue(fm(1).getLFONumber());
	child<QGroupBox>(*e1, "panEditGroupBox")->setChecked(true);
	child<QGroupBox>(*e2, "panEditGroupBox")->setChecked(true);
	child<QSpinBox>(*e2, "panNumSpinBox")->setValue(fm(1).getPanNumber());
	// The parameter is selected in all three windows before the group is checked, because the
	// group box and the number apply to the parameter currently shown.
	for (FmInstrumentEditor* e : {e1, e2, e0}) {
		auto* type = child<QComboBox>(*e, "opSeqTypeComboBox");
		type->setCurrentIndex(type->findText("TL1"));
	}
	child<QGroupBox>(*e1, "opSeqEditGroupBox")->setChecked(true);
	child<QGroupBox>(*e2, "opSeqEditGroupBox")->setChecked(true);
	child<QSpinBox>(*e2, "opSeqNumSpinBox")->setValue(fm(1).getOperatorSequenceNumber(P::TL1));
	// Instrument 0 moves to numbers nobody else shows.
	child<QSpinBox>(*e0, "lfoNumSpinBox")->setValue(5);
	child<QSpinBox>(*e0, "opSeqNumSpinBox")->setValue(5);
	EXPECT_EQ(child<QLineEdit>(*e1, "lfoUsersLineEdit")->text(), "01,02");
	EXPECT_EQ(child<QLineEdit>(*e1, "panUsersLineEdit")->text(), "01,02");

	child<LabeledVerticalSlider>(*e1, "lfoFreqSlider")->setValue(6);
	EXPECT_EQ(child<LabeledVerticalSlider>(*e2, "lfoFreqSlider")->value(), 6);
	EXPECT_EQ(child<LabeledVerticalSlider>(*e0, "lfoFreqSlider")->value(), 0);

	// Replaces the text and then sends the signal a user would cause by leaving the line; setText
	// alone would not apply it.
	auto typeLine = [](VisualizedInstrumentMacroEditor* g, const char* text) {
		auto* line = g->findChild<QLineEdit*>("lineEdit");
		line->setText(text);
		emit line->editingFinished();
	};
	typeLine(child<VisualizedInstrumentMacroEditor>(*e1, "panEditor"), "l r [ c ]");
	// The second window writes its own text from the shared sequence, so it ends in a space that
	// was never typed.
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e2, "panEditor")->getMMLText(), "l r [ c ] ");
	EXPECT_EQ(fm(2).getPanSequence().size(), 3u);
	// The underscore fills in the steps between both ends: 127 down to 120 gives 8 units. Editor 0
	// is on sequence 5 and keeps its single starting unit.
	typeLine(child<VisualizedInstrumentMacroEditor>(*e1, "opSeqEditor"), "127_120");
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e2, "opSeqEditor")->getSequenceLength(), 8);
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e0, "opSeqEditor")->getSequenceLength(), 1);
}

TEST_F(FmEditorTest, OperatorSelectorsShowEachOperatorsOwnSequenceWithoutWriting)
{
	const int arp = 9;
	// Prepared in the core before the window opens. Sequence 9 starts with one unit, so the added
	// 60 makes a length of 2.
	rig.core->setInstrumentFMArpeggio(1, FMOperatorType::Op2, arp);
	rig.core->setInstrumentFMArpeggioEnabled(1, FMOperatorType::Op2, true);
	rig.core->addArpeggioFMSequenceData(arp, 60);
	FmInstrumentEditor* e = open(1);
	const int before = modifiedCount;
	auto* op = child<QComboBox>(*e, "arpOpComboBox");
	// The selector changes which operator the section shows. Number, checked state and graph are
	// all loaded from Op2, and none of these updates may be reported as a modification.
	op->setCurrentIndex(op->findText("Op2"));
	EXPECT_EQ(e->getArpeggioOperator(), FMOperatorType::Op2);
	EXPECT_EQ(child<QSpinBox>(*e, "arpNumSpinBox")->value(), arp);
	EXPECT_TRUE(child<QGroupBox>(*e, "arpEditGroupBox")->isChecked());
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e, "arpEditor")->getSequenceLength(), 2);
	EXPECT_EQ(modifiedCount, before);

	// A reload for another number changes nothing; unchecking switches the sequence off.
	rig.core->addArpeggioFMSequenceData(arp, 61);
	// The core already holds three units, but a notice for sequence 10 does not concern the one
	// shown, so the graph stays at two until its own number is announced.
	e->onArpeggioParameterChanged(arp + 1);
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e, "arpEditor")->getSequenceLength(), 2);
	e->onArpeggioParameterChanged(arp);
	EXPECT_EQ(child<VisualizedInstrumentMacroEditor>(*e, "arpEditor")->getSequenceLength(), 3);
	child<QGroupBox>(*e, "arpEditGroupBox")->setChecked(false);
	EXPECT_FALSE(fm(1).getArpeggioEnabled(FMOperatorType::Op2));
	EXPECT_EQ(fm(1).getArpeggioNumber(FMOperatorType::Op2), arp);
	EXPECT_FALSE(child<VisualizedInstrumentMacroEditor>(*e, "arpEditor")->isEnabled());
}

TEST_F(FmEditorTest, ClipboardTextsCarryEnvelopesOperatorsAndLfosBetweenInstruments)
{
	rig.writePiano(1);
	FmInstrumentEditor* e1 = open(1);
	FmInstrumentEditor* e2 = open(2);
	QApplication::clipboard()->setText("FM_ENVELOPE:" + e1->toEnvelopeString());
	// The slot is called by name through Qt's meta-object system and takes its input from the
	// clipboard text set above.
	QMetaObject::invokeMethod(e2, "pasteEnvelope");
	// 42 parameters: two common ones, 4 * 9 for the operators, and four SSG-EG values at 38 to 41.
	for (int p = 0; p < 42; ++p)
		EXPECT_EQ(fm(2).getEnvelopeParameter(static_cast<P>(p)), fm(1).getEnvelopeParameter(static_cast<P>(p))) << p;

	// One operator into operator 3 only.
	rig.core->setEnvelopeFMParameter(fm(2).getEnvelopeNumber(), P::TL3, 0);
	// The core was written directly, so the window is reloaded to make its TL slider show 0 before
	// 100 is pasted.
	e2->onEnvelopeParameterChanged(fm(2).getEnvelopeNumber());
	// Index 2 is operator 3, and TL is the sixth field. TL1 is compared as well, to show that the
	// paste touches no neighbouring operator.
	e2->setInstrumentOperatorParameters(2, "31,0,0,7,0,100,0,1,5,-1");
	EXPECT_EQ(fm(2).getEnvelopeParameter(P::TL3), 100);
	EXPECT_EQ(fm(2).getEnvelopeParameter(P::TL1), fm(1).getEnvelopeParameter(P::TL1));
	// The blank after the first comma makes the whole text invalid, so TL stays at 100 and no part
	// of it is applied.
	e2->setInstrumentOperatorParameters(2, "31, 0,0,7,0,9,0,1,5,-1");
	EXPECT_EQ(fm(2).getEnvelopeParameter(P::TL3), 100);

	// Fields are frequency, PMS, AMS, count and the four AM switches. The 2 for operator 2 leaves
	// its box unchecked, so it comes back as 0.
	e1->setInstrumentLFOParameters("3,5,2,10,1,2,0,1");
	EXPECT_EQ(e1->toLFOString(), "3,5,2,10,1,0,0,1");
	EXPECT_EQ(fm(1).getLFOParameter(FMLFOParameter::COUNT), 10);
}

// An AM field checks its operator's box only when it reads 1; any other number (2 included)
// unchecks it, whatever the box showed before.
TEST_F(FmEditorTest, LfoTextChecksAnAmBoxOnlyForOne)
{
	FmInstrumentEditor* e = open(1);
	child<QGroupBox>(*e, "lfoGroupBox")->setChecked(true);
	const char* boxes[] = {"amOp1CheckBox", "amOp2CheckBox", "amOp3CheckBox", "amOp4CheckBox"};
	const FMLFOParameter params[] = {FMLFOParameter::AM1, FMLFOParameter::AM2, FMLFOParameter::AM3, FMLFOParameter::AM4};
	// 4 operators, 2 starting states and 4 field values give 32 cases, each named by the trace
	// below.
	for (int op = 0; op < 4; ++op) {
		for (const char* before : {"0", "1"}) {
			for (const char* field : {"0", "1", "2", "9"}) {
				SCOPED_TRACE(QString("operator %1, box %2 before, field %3").arg(op + 1).arg(before, field).toStdString());
				QStringList am = {before, before, before, before};
				// A first paste brings all four boxes to the starting state; the second differs in
				// one field, so a change in any other box would be caught.
				e->setInstrumentLFOParameters("3,5,2,10," + am.join(','));
				am[op] = field;
				e->setInstrumentLFOParameters("3,5,2,10," + am.join(','));
				const bool on = QString(field) == "1";
				EXPECT_EQ(child<QCheckBox>(*e, boxes[op])->isChecked(), on);
				EXPECT_EQ(fm(1).getLFOParameter(params[op]), on ? 1 : 0);
				for (int other = 0; other < 4; ++other) {
					if (other != op) {
						EXPECT_EQ(child<QCheckBox>(*e, boxes[other])->isChecked(), QString(before) == "1") << other + 1;
					}
				}
			}
		}
	}
}

TEST_F(FmEditorTest, ConfiguredFormatsPasteAKnownEnvelopeOrChangeNothing)
{
	FMEnvelopeText format{"Plain", {FMEnvelopeTextType::Skip, FMEnvelopeTextType::AL, FMEnvelopeTextType::FB}};
	// AR1 to DT4 are consecutive, 36 values. With the skipped field, AL and FB the format asks for
	// 39 numbers.
	for (int t = static_cast<int>(FMEnvelopeTextType::AR1); t <= static_cast<int>(FMEnvelopeTextType::DT4); ++t)
		format.types.push_back(static_cast<FMEnvelopeTextType>(t));
	std::vector<FMEnvelopeText> formats = rig.config->getFMEnvelopeTexts();
	// Appended to the configured formats, so its index is the last one and one more is out of
	// range.
	formats.push_back(format);
	rig.config->setFMEnvelopeTexts(formats);
	const int index = static_cast<int>(formats.size()) - 1;
	FmInstrumentEditor* e = open(1);
	std::vector<QString> errors;
	// Replaces the editor's error display, so the messages are collected and can be counted.
	e->showError = [&](const QString& t) { errors.push_back(t); };

	// The 7 is skipped, then come AL 4 and FB 5. In the lines below, DR is 10 + op and TL is 20 +
	// op, so DR2 is 11 and TL4 is 23. A detune of -2 is stored as register value 6.
	QString text = "@7 4 5\n";
	for (int op = 0; op < 4; ++op) text += QString("31 %1 3 7 2 %2 1 2 -2\n").arg(10 + op).arg(20 + op);
	EXPECT_TRUE(e->setInstrumentEnvelopeParameters(index, text));
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::AL), 4);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::FB), 5);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::DR2), 11);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::TL4), 23);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::DT1), 6);

	const int modifiedBefore = modifiedCount;
	// Four rejected variants: valid AL 1 and FB 2 followed by a detune of 8 for operator 3; one
	// number too few; a KS of 4 for operator 3; and one number too many. The first shows that
	// nothing is applied before the whole text has been checked.
	for (const QString& bad : {QString(text).replace("@7 4 5", "@7 1 2").replace("1 2 -2\n31 13", "1 2 8\n31 13"),
							   QString(text).replace("@7 ", ""), QString(text).replace("31 12 3 7 2 22 1", "31 12 3 7 2 22 4"),
							   text + "1"}) {
		EXPECT_FALSE(e->setInstrumentEnvelopeParameters(index, bad));
		EXPECT_EQ(fm(1).getEnvelopeParameter(P::AL), 4);
		EXPECT_EQ(fm(1).getEnvelopeParameter(P::FB), 5);
	}
	EXPECT_EQ(modifiedCount, modifiedBefore);
	ASSERT_EQ(errors.size(), 4u);
	EXPECT_EQ(errors.front(), "Did not match the clipboard text format with Plain.");
	EXPECT_THROW(e->setInstrumentEnvelopeParameters(index + 1, text), std::out_of_range);
}

TEST_F(FmEditorTest, ASettingsChangeSwitchesTheDetuneDisplayOfEveryOpenEditor)
{
	// Set before opening, so the first window loads detune 6 and the later switch has a value to
	// convert.
	rig.core->setEnvelopeFMParameter(1, P::DT1, 6);
	FmInstrumentEditor* e1 = open(1);
	FmInstrumentEditor* e2 = open(2);
	rig.config->setShowFMDetuneAsSigned(true);
	// The new setting reaches the open windows through the registry. Register value 6 is then
	// shown as 4 - 6 = -2, while the core keeps 6 and no modification is reported.
	man.updateByConfiguration();
	for (FmInstrumentEditor* e : {e1, e2}) {
		auto* dt = e->findChild<FMOperatorTable*>("op1Table")->findChild<LabeledVerticalSlider*>("dtSlider");
		EXPECT_EQ(dt->minimum(), -3);
	}
	EXPECT_EQ(e1->findChild<FMOperatorTable*>("op1Table")->findChild<LabeledVerticalSlider*>("dtSlider")->value(), -2);
	EXPECT_EQ(fm(1).getEnvelopeParameter(P::DT1), 6);
	EXPECT_EQ(modifiedCount, 0);
}

TEST_F(FmEditorTest, NoteKeysPlayOnceAndEscapeCloses)
{
	FmInstrumentEditor* e = open(1);
	std::vector<JamKey> on;
	std::vector<JamKey> off;
	QObject::connect(e, &InstrumentEditor::jamKeyOnEvent, [&](JamKey k) { on.push_back(k); });
	QObject::connect(e, &InstrumentEditor::jamKeyOffEvent, [&](JamKey k) { off.push_back(k); });
	e->show();
	QTest::keyPress(e, Qt::Key_Z);
	// A second press without the repeat flag counts as a new key press, which is why two key-on
	// events are expected below.
	QTest::keyPress(e, Qt::Key_Z, Qt::NoModifier, -1);
	// Built by hand with the auto-repeat flag set, as a held key sends it. It must not start
	// another note.
	QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z", true);
	QApplication::sendEvent(e, &repeat);
	QTest::keyRelease(e, Qt::Key_Z);
	// F12 is not a note key, so it adds nothing to either list.
	QTest::keyClick(e, Qt::Key_F12);
	EXPECT_EQ(on, (std::vector<JamKey>{JamKey::LowC, JamKey::LowC}));
	EXPECT_EQ(off, (std::vector<JamKey>{JamKey::LowC}));
	// QPointer becomes null when its object is destroyed, so it can be tested after the window has
	// gone; the plain pointer could not.
	QPointer<FmInstrumentEditor> guard(e);
	QTest::keyClick(e, Qt::Key_Escape);
	QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(guard.isNull());
}
