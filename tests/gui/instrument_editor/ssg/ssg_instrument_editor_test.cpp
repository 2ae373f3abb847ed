/*
 * Drives the SSG instrument editor through its child widgets and reads the outcome back from the
 * core, from Qt signal spies and from the other open editors. An edit travels from a widget to the
 * editor, which writes the core's property and signals the change; the manager then refreshes the
 * editors registered with it. Properties are shared by number, so one edit can reach several
 * instruments. Tests of that sharing open editors through the fixture, while those about loading,
 * suffixes or keys mostly build an unregistered one. Loading happens in setCore, so stored data
 * has to be in place before it.
 */
#include "gui/instrument_editor/ssg/ssg_instrument_editor.h"

#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "gui/instrument_editor/visualized_instrument_macro_editor.h"
#include "instrument/instrument_ssg.h"

namespace
{
class SsgEditorTest : public ::testing::Test
{
protected:
	std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	// Built from config, so config has to be declared first. Members are destroyed in reverse
	// order, which takes the manager down before the core.
	std::shared_ptr<OrrisComposer> core = std::make_shared<OrrisComposer>(config);
	std::shared_ptr<ColorPalette> palette = std::make_shared<ColorPalette>();
	InstrumentEditorManager manager;

	void SetUp() override
	{
		// Four instruments are enough for several editors at once. They all start with their
		// properties switched off and on sequence number 0, so they share each property until a
		// test renumbers one.
		for (int n = 1; n <= 4; ++n) core->addInstrument(n, InstrumentType::SSG, "ssg");
	}
	void TearDown() override { manager.removeAll(); }

	// Opens an editor as the main window does, connected to the registry.
	SsgInstrumentEditor* open(int n)
	{
		auto e = new SsgInstrumentEditor(n);
		// Loads the instrument's stored state into the panels, before any signal is connected to
		// the manager.
		e->setCore(core);
		e->setConfiguration(config);
		e->setColorPalette(palette);
		using E = SsgInstrumentEditor;
		using M = InstrumentEditorManager;
		// Each panel has a pair of signals: one for a change of number or on/off state, one for a
		// change inside the numbered property. Without these connections the core would still be
		// edited, but the other open editors and the users lines would not follow.
		QObject::connect(e, &E::waveformNumberChanged, &manager, &M::onInstrumentSSGWaveformNumberChanged);
		QObject::connect(e, &E::waveformParameterChanged, &manager, &M::onInstrumentSSGWaveformParameterChanged);
		QObject::connect(e, &E::toneNoiseNumberChanged, &manager, &M::onInstrumentSSGToneNoiseNumberChanged);
		QObject::connect(e, &E::toneNoiseParameterChanged, &manager, &M::onInstrumentSSGToneNoiseParameterChanged);
		QObject::connect(e, &E::envelopeNumberChanged, &manager, &M::onInstrumentSSGEnvelopeNumberChanged);
		QObject::connect(e, &E::envelopeParameterChanged, &manager, &M::onInstrumentSSGEnvelopeParameterChanged);
		QObject::connect(e, &E::arpeggioNumberChanged, &manager, &M::onInstrumentSSGArpeggioNumberChanged);
		QObject::connect(e, &E::arpeggioParameterChanged, &manager, &M::onInstrumentSSGArpeggioParameterChanged);
		QObject::connect(e, &E::pitchNumberChanged, &manager, &M::onInstrumentSSGPitchNumberChanged);
		QObject::connect(e, &E::pitchParameterChanged, &manager, &M::onInstrumentSSGPitchParameterChanged);
		// Registered under the instrument number, the same key that remove() takes when a test
		// wants to open that instrument again.
		manager.add(n, e);
		return e;
	}

	// Fetches the instrument again at each call and returns it by value, because the pointer from
	// the core is released on return. Instrument n has to exist and be an SSG one, as the cast
	// result is dereferenced directly.
	InstrumentSSG ssg(int n)
	{
		auto inst = core->getInstrument(n);
		return *dynamic_cast<InstrumentSSG*>(inst.get());
	}

	template <typename T>
	static T* child(QWidget* e, const QString& name)
	{
		// The lookup is by object name. A miss is recorded with that name and null is returned,
		// since a fatal ASSERT cannot be used in a function that returns a value.
		T* w = e->findChild<T*>(name);
		EXPECT_NE(w, nullptr) << name.toStdString();
		return w;
	}
	static VisualizedInstrumentMacroEditor* graph(QWidget* e, const QString& prefix)
	{
		return child<VisualizedInstrumentMacroEditor>(e, prefix + "Editor");
	}
};

// One row per panel: the widget prefix and what the instrument copy says of the property.
struct PanelCase
{
	const char* prefix;
	// Pointers to members let one loop ask the same question of five differently named properties,
	// as in (ssg(1).*p.enabled)().
	bool (InstrumentSSG::*enabled)() const;
	int (InstrumentSSG::*number)() const;
	// The sequences have different unit types, so each case flattens its own to plain row values
	// that can be compared alike.
	std::function<std::vector<int>(const InstrumentSSG&)> rows;
	// The row a newly added column is expected to stand on, for example 15 for the envelope and 48
	// for the arpeggio.
	int defaultRow;
	// Signals are kept as SIGNAL() strings, which have one type for the whole table and which
	// QSignalSpy accepts. The text must match the declared signature, or the spy finds no signal.
	const char* numberSignal;
	const char* parameterSignal;
};

// Keeps the data of each unit and drops its subdata. Any unit type with a data member convertible
// to int will do.
template <typename Unit>
std::vector<int> rowsOf(const std::vector<Unit>& units)
{
	std::vector<int> rows;
	for (const auto& u : units) rows.push_back(u.data);
	return rows;
}

const PanelCase PANELS[] = {
	{ "wave", &InstrumentSSG::getWaveformEnabled, &InstrumentSSG::getWaveformNumber,
	  [](const InstrumentSSG& i) { return rowsOf(i.getWaveformSequence()); }, 0, SIGNAL(waveformNumberChanged()),
	  SIGNAL(waveformParameterChanged(int, int)) },
	{ "tn", &InstrumentSSG::getToneNoiseEnabled, &InstrumentSSG::getToneNoiseNumber,
	  [](const InstrumentSSG& i) { return rowsOf(i.getToneNoiseSequence()); }, 0, SIGNAL(toneNoiseNumberChanged()),
	  SIGNAL(toneNoiseParameterChanged(int, int)) },
	{ "env", &InstrumentSSG::getEnvelopeEnabled, &InstrumentSSG::getEnvelopeNumber,
	  [](const InstrumentSSG& i) { return rowsOf(i.getEnvelopeSequence()); }, 15, SIGNAL(envelopeNumberChanged()),
	  SIGNAL(envelopeParameterChanged(int, int)) },
	{ "arp", &InstrumentSSG::getArpeggioEnabled, &InstrumentSSG::getArpeggioNumber,
	  [](const InstrumentSSG& i) { return rowsOf(i.getArpeggioSequence()); }, 48, SIGNAL(arpeggioNumberChanged()),
	  SIGNAL(arpeggioParameterChanged(int, int)) },
	{ "pt", &InstrumentSSG::getPitchEnabled, &InstrumentSSG::getPitchNumber,
	  [](const InstrumentSSG& i) { return rowsOf(i.getPitchSequence()); }, 127, SIGNAL(pitchNumberChanged()),
	  SIGNAL(pitchParameterChanged(int, int)) },
};

TEST_F(SsgEditorTest, EveryPanelSwitchesRenumbersAndEditsItsSharedProperty)
{
	for (const auto& p : PANELS) {
		SCOPED_TRACE(p.prefix);
		SsgInstrumentEditor* e = open(1);
		const QString x = p.prefix;
		// The spies are attached after open(), so signals from loading are not counted.
		QSignalSpy numberSpy(e, p.numberSignal);
		QSignalSpy paramSpy(e, p.parameterSignal);
		QSignalSpy modifiedSpy(e, &InstrumentEditor::modified);

		// Ticking the box switches the property on and makes instrument 1 a user of number 0. This
		// is the first of the two number signals counted below; the renumbering to 3 is the
		// second.
		child<QGroupBox>(e, x + "EditGroupBox")->setChecked(true);
		EXPECT_TRUE((ssg(1).*p.enabled)());
		EXPECT_EQ(child<QLineEdit>(e, x + "UsersLineEdit")->text(), "01");
		child<QSpinBox>(e, x + "NumSpinBox")->setValue(3);
		EXPECT_EQ((ssg(1).*p.number)(), 3);
		EXPECT_EQ(numberSpy.count(), 2);
		EXPECT_EQ(modifiedSpy.count(), 2);

		auto g = graph(e, x);
		// The old length is also the index of the column about to be added.
		const int before = static_cast<int>(p.rows(ssg(1)).size());
		g->addSequenceData(g->getDefaultRow());
		std::vector<int> rows = p.rows(ssg(1));
		ASSERT_EQ(static_cast<int>(rows.size()), before + 1);
		EXPECT_EQ(rows.back(), p.defaultRow) << "a new column stands on the default row";
		// Moves the new column to a neighbouring row so that the value really changes: one row
		// down, such as 15 to 14 for the envelope, or up to 1 where the default is 0 and no lower
		// row exists.
		g->setSequenceData(p.defaultRow == 0 ? 1 : p.defaultRow - 1, before);
		EXPECT_EQ(p.rows(ssg(1)).back(), p.defaultRow == 0 ? 1 : p.defaultRow - 1);
		// One signal for the added column and one for the moved one. A fatal check, because back()
		// needs a recorded signal.
		ASSERT_EQ(paramSpy.count(), 2);
		EXPECT_EQ(paramSpy.back().at(0).toInt(), 3) << "the property number";
		EXPECT_EQ(paramSpy.back().at(1).toInt(), 1) << "the editing instrument";
		g->removeSequenceData();
		EXPECT_EQ(static_cast<int>(p.rows(ssg(1)).size()), before);
		// Switching on, renumbering, adding, moving and removing a column report one modification
		// each, which makes five.
		EXPECT_EQ(modifiedSpy.count(), 5);

		child<QGroupBox>(e, x + "EditGroupBox")->setChecked(false);
		EXPECT_FALSE((ssg(1).*p.enabled)());
		EXPECT_EQ(child<QLineEdit>(e, x + "UsersLineEdit")->text(), "") << "no longer a user of #3";
		// Closes the editor so that the next case can open instrument 1 afresh, with new spies
		// counting from zero.
		manager.remove(1);
	}
}

TEST_F(SsgEditorTest, LoopsAndReleaseReachTheProperty)
{
	SsgInstrumentEditor* e = open(1);
	auto g = graph(e, "env");
	// Appends 15, 14, 13 and 12 after the starting unit, so columns 0 to 4 exist for the loop and
	// release below. The envelope's group box stays unticked: edits reach the numbered property
	// even while the instrument has it switched off.
	for (int i = 0; i < 4; ++i) g->addSequenceData(15 - i);
	g->addLoop(1, 2, 3);
	auto loops = ssg(1).getEnvelopeLoopRoot().getAllInnerLoops();
	ASSERT_EQ(loops.size(), 1u);
	EXPECT_EQ(loops[0], InstrumentSequenceLoop(1, 2, 3));
	// The graph's signals are emitted by hand from here on, so the test covers the editor's
	// handling of them and not the mouse work that normally raises them.
	emit g->releaseChanged(InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 3));
	EXPECT_EQ(ssg(1).getEnvelopeRelease(), InstrumentSequenceRelease(InstrumentSequenceRelease::AbsoluteRelease, 3));
	// The first two arguments are the begin and end of the loop as it was, which identify it; the
	// last is the loop that replaces it.
	emit g->loopChanged(1, 2, InstrumentSequenceLoop(0, 2, 2));
	EXPECT_EQ(ssg(1).getEnvelopeLoopRoot().getAllInnerLoops().at(0), InstrumentSequenceLoop(0, 2, 2));
	emit g->loopCleared();
	EXPECT_TRUE(ssg(1).getEnvelopeLoopRoot().getAllInnerLoops().empty());
}

TEST_F(SsgEditorTest, LoadingFillsThePanelsWithoutEditingOrSignalling)
{
	core->setInstrumentSSGEnvelopeEnabled(2, true);
	core->setInstrumentSSGEnvelope(2, 4);
	for (int v : { 15, 12, 9, 6 }) core->addEnvelopeSSGSequenceData(4, InstrumentSequenceExtendUnit::makeOnlyDataUnit(v));
	core->addEnvelopeSSGLoop(4, InstrumentSequenceLoop(1, 3, 1));
	core->setArpeggioSSGType(0, SequenceType::Fixed);
	core->setPitchSSGType(0, SequenceType::Fixed);  // no such entry in the pitch combo

	auto e = std::make_unique<SsgInstrumentEditor>(2);
	// Attached before setCore, because loading sets check boxes, spin boxes and graphs, whose own
	// change signals must not be taken for edits by the user.
	QSignalSpy modifiedSpy(e.get(), &InstrumentEditor::modified);
	QSignalSpy paramSpy(e.get(), SIGNAL(envelopeParameterChanged(int, int)));
	// Taken before the load, to show that filling the number box and the group box does not alter
	// who uses number 4.
	auto saved = core->getEnvelopeSSGUsers(4);
	e->setCore(core);
	EXPECT_EQ(modifiedSpy.count(), 0);
	EXPECT_EQ(paramSpy.count(), 0);
	EXPECT_EQ(core->getEnvelopeSSGUsers(4), saved);
	EXPECT_EQ(e->windowTitle(), "02: ssg");
	EXPECT_TRUE(child<QGroupBox>(e.get(), "envEditGroupBox")->isChecked());
	EXPECT_EQ(child<QSpinBox>(e.get(), "envNumSpinBox")->value(), 4);
	auto g = graph(e.get(), "env");
	ASSERT_EQ(g->getSequenceLength(), 5) << "the unit every sequence starts with, then four";
	// Column 0 is the starting unit, so 15, 12, 9 and 6 sit in columns 1 to 4.
	EXPECT_EQ(g->getSequenceAt(4), 6);
	ASSERT_EQ(g->getLoops().size(), 1u);
	// The expected 2 is the item data of the entry, not its position: Fixed is the entry at index
	// 1 in this combo.
	EXPECT_EQ(child<QComboBox>(e.get(), "arpTypeComboBox")->currentData().toInt(), 2);
	EXPECT_EQ(graph(e.get(), "arp")->getSequenceType(), SequenceType::Fixed);
	EXPECT_EQ(child<QComboBox>(e.get(), "ptTypeComboBox")->currentData().toInt(), 1) << "stays where it was";
	EXPECT_EQ(child<QComboBox>(e.get(), "ptTypeComboBox")->count(), 2);
	EXPECT_EQ(child<QLineEdit>(e.get(), "envUsersLineEdit")->text(), "02");
}

TEST_F(SsgEditorTest, UsersLinesShowAtOpeningAndFollowEveryOpenEditor)
{
	// No number is set, so both instruments use waveform number 0, which is also the number editor
	// 3 shows on opening.
	core->setInstrumentSSGWaveformEnabled(1, true);
	core->setInstrumentSSGWaveformEnabled(2, true);
	SsgInstrumentEditor* a = open(3);
	EXPECT_EQ(child<QLineEdit>(a, "waveUsersLineEdit")->text(), "01,02") << "shown although #3 has it off";
	SsgInstrumentEditor* b = open(1);
	child<QGroupBox>(a, "waveEditGroupBox")->setChecked(true);
	EXPECT_EQ(child<QLineEdit>(b, "waveUsersLineEdit")->text(), "01,02,03");
	// Renumbering changes two lists at once: number 0 loses instrument 3, which editor b has to
	// show, and number 10 gains it, which a shows.
	child<QSpinBox>(a, "waveNumSpinBox")->setValue(10);
	EXPECT_EQ(child<QLineEdit>(b, "waveUsersLineEdit")->text(), "01,02");
	EXPECT_EQ(child<QLineEdit>(a, "waveUsersLineEdit")->text(), "03");
	child<QSpinBox>(a, "waveNumSpinBox")->setValue(11);
	EXPECT_EQ(child<QLineEdit>(a, "waveUsersLineEdit")->text(), "03");
}

TEST_F(SsgEditorTest, AnEditReloadsTheOtherEditorsShowingTheSameNumberOnly)
{
	// Moves instrument 3 to number 5 while 1 and 2 stay on number 0. Both numbers hold just their
	// starting unit, so one length serves as the reference for b and c.
	core->setInstrumentSSGToneNoise(3, 5);
	SsgInstrumentEditor* a = open(1);
	SsgInstrumentEditor* b = open(2);
	SsgInstrumentEditor* c = open(3);
	const int length = graph(b, "tn")->getSequenceLength();
	graph(a, "tn")->addSequenceData(20);
	EXPECT_EQ(graph(b, "tn")->getSequenceLength(), length + 1) << "same number: reloaded";
	EXPECT_EQ(graph(b, "tn")->getSequenceAt(length), 20);
	EXPECT_EQ(graph(c, "tn")->getSequenceLength(), length) << "another number: untouched";
}

TEST_F(SsgEditorTest, MaskAndHardwareSettingsDecideTheSubdataOfColumnsDrawnThen)
{
	SsgInstrumentEditor* e = open(1);
	auto wave = graph(e, "wave");
	child<QSpinBox>(e, "squareMaskRawSpinBox")->setValue(300);
	// A masked shape takes the mask setting of the moment as its subdata, here raw 300. The plain
	// Saw added next takes none, although the setting is still there.
	wave->addSequenceData(5);  // SMSaw
	wave->addSequenceData(2);  // Saw
	auto units = ssg(1).getWaveformSequence();
	ASSERT_EQ(units.size(), 3u);
	EXPECT_EQ(units[1], InstrumentSequenceExtendUnit::makeRawUnit(5, 300));
	EXPECT_EQ(wave->getSequenceDataAt(1), 300);
	EXPECT_EQ(units[2], InstrumentSequenceExtendUnit::makeOnlyDataUnit(2));

	child<QRadioButton>(e, "squareMaskRatioRadioButton")->setChecked(true);
	// Ratio mode reads these two boxes in place of the raw one. Changing them affects the next
	// column drawn, not column 1.
	child<QSpinBox>(e, "squareMaskToneSpinBox")->setValue(2);
	child<QSpinBox>(e, "squareMaskMaskSpinBox")->setValue(1);
	EXPECT_EQ(ssg(1).getWaveformSequence()[1], InstrumentSequenceExtendUnit::makeRawUnit(5, 300))
		<< "columns already drawn keep their setting";
	wave->setSequenceData(4, 2);  // SMTri
	// 66049 is 0x10201, or 0x10000 + 2 * 256 + 1: the tone part 2 lies above the mask part 1 in
	// the low bytes.
	EXPECT_EQ(ssg(1).getWaveformSequence()[2].subdata, 66049);
	EXPECT_EQ(wave->getSequenceDataAt(2), 66049);

	auto env = graph(e, "env");
	child<QSpinBox>(e, "hardFreqRawSpinBox")->setValue(1000);
	// Rows 0 to 15 are volumes and hardware shapes start at 16, so 19 is shape 3 and carries the
	// raw 1000, while the volume 15 added after it carries nothing.
	env->addSequenceData(19);  // HEnv 3
	env->addSequenceData(15);
	auto envUnits = ssg(1).getEnvelopeSequence();
	EXPECT_EQ(envUnits[envUnits.size() - 2], InstrumentSequenceExtendUnit::makeRawUnit(19, 1000));
	EXPECT_EQ(envUnits.back(), InstrumentSequenceExtendUnit::makeOnlyDataUnit(15));

	// A reload shows the stored units again.
	auto other = std::make_unique<SsgInstrumentEditor>(1);
	// A second editor has drawn nothing itself, so what it shows can only come from the core.
	other->setCore(core);
	EXPECT_EQ(graph(other.get(), "wave")->getSequenceDataAt(2), 66049);
	EXPECT_EQ(graph(other.get(), "env")->getSequenceDataAt(static_cast<int>(envUnits.size()) - 2), 1000);
}

TEST_F(SsgEditorTest, AStoredWaveformWithoutARowDoesNotKeepTheEditorFromOpening)
{
	// The waveform graph has rows 0 to 6, so the stored 9 has no row of its own. The editor is
	// expected to open and show it on the top row, 6.
	core->addWaveformSSGSequenceData(0, InstrumentSequenceExtendUnit::makeOnlyDataUnit(9));
	std::unique_ptr<SsgInstrumentEditor> e;
	ASSERT_NO_THROW({
		e = std::make_unique<SsgInstrumentEditor>(1);
		e->setCore(core);
	});
	auto g = graph(e.get(), "wave");
	ASSERT_EQ(g->getSequenceLength(), 2);
	EXPECT_EQ(g->getSequenceAt(1), 6);
}

TEST_F(SsgEditorTest, PeriodSuffixesShowHexAndFrequency)
{
	auto e = std::make_unique<SsgInstrumentEditor>(1);
	auto mask = child<QSpinBox>(e.get(), "squareMaskRawSpinBox");
	auto hard = child<QSpinBox>(e.get(), "hardFreqRawSpinBox");
	// Checked before any value is set: the suffix has to be there from construction, and a raw
	// value of 0 has no frequency to show.
	EXPECT_EQ(mask->suffix(), " (0x000 | -Hz)");
	EXPECT_EQ(hard->suffix(), " (0x0000 | -Hz)");
	// The frequencies fit 124800 / raw for the mask (124800 / 256 = 487.5) and 7800 / raw for the
	// hardware period (7800 / 100 = 78). Each zero case follows a non-zero one in the same box,
	// because a spin box announces only a value that differs from its current one.
	struct Case
	{
		QSpinBox* box;
		int raw;
		const char* suffix;
	} cases[] = {
		{ mask, 256, " (0x100 | 487.5000Hz)" },  { mask, 4095, " (0xFFF | 30.4762Hz)" },
		{ mask, 0, " (0x000 | -Hz)" },           { hard, 100, " (0x0064 | 78.0000Hz)" },
		{ hard, 65535, " (0xFFFF | 0.1190Hz)" }, { hard, 0, " (0x0000 | -Hz)" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.suffix);
		c.box->setValue(c.raw);
		EXPECT_EQ(c.box->suffix(), c.suffix);
	}
}

TEST_F(SsgEditorTest, TypeCombosSetTheSequenceType)
{
	SsgInstrumentEditor* e = open(1);
	QSignalSpy paramSpy(e, SIGNAL(arpeggioParameterChanged(int, int)));
	// Index 1 means a different type in each combo: Fixed for the arpeggio, Relative for the
	// pitch, which offers no Fixed entry.
	child<QComboBox>(e, "arpTypeComboBox")->setCurrentIndex(1);
	EXPECT_EQ(ssg(1).getArpeggioType(), SequenceType::Fixed);
	EXPECT_EQ(graph(e, "arp")->getSequenceType(), SequenceType::Fixed);
	EXPECT_EQ(paramSpy.count(), 1);
	child<QComboBox>(e, "ptTypeComboBox")->setCurrentIndex(1);
	EXPECT_EQ(ssg(1).getPitchType(), SequenceType::Relative);
}

TEST_F(SsgEditorTest, NoteKeysPlayLiveAndEscapeCloses)
{
	auto e = std::make_unique<SsgInstrumentEditor>(1);
	e->setConfiguration(config);
	// The window has to be shown, or the visibility checks around Escape would prove nothing.
	e->show();
	QSignalSpy onSpy(e.get(), &InstrumentEditor::jamKeyOnEvent);
	QSignalSpy offSpy(e.get(), &InstrumentEditor::jamKeyOffEvent);
	// sendEvent delivers synchronously, so the spies can be read straight after a call. The repeat
	// flag imitates the events a held key produces.
	auto key = [&](QEvent::Type type, int k, bool repeat) {
		QKeyEvent ev(type, k, Qt::NoModifier, QString(), repeat);
		QApplication::sendEvent(e.get(), &ev);
	};
	key(QEvent::KeyPress, Qt::Key_Z, false);
	// A held key sends repeated press and release pairs. They must not retrigger or stop the note,
	// so the four Z events yield one key-on and one key-off.
	key(QEvent::KeyPress, Qt::Key_Z, true);
	key(QEvent::KeyRelease, Qt::Key_Z, true);
	key(QEvent::KeyRelease, Qt::Key_Z, false);
	key(QEvent::KeyPress, Qt::Key_A, false);  // not a note key
	ASSERT_EQ(onSpy.count(), 1);
	EXPECT_EQ(onSpy.front().front().value<JamKey>(), JamKey::LowC);
	EXPECT_EQ(offSpy.count(), 1);
	// Releasing Escape neither counts as a key-off nor closes the window; the press does the
	// closing.
	key(QEvent::KeyRelease, Qt::Key_Escape, false);
	EXPECT_EQ(offSpy.count(), 1);
	EXPECT_TRUE(e->isVisible());
	key(QEvent::KeyPress, Qt::Key_Escape, false);
	EXPECT_FALSE(e->isVisible());
}
}
