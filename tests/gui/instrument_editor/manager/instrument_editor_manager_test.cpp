// The editor registry: slots, kinds, fan-out, swapping and closing, with recording editors.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <QApplication>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"

namespace
{
// Stands in for a real editor and logs each fan-out call as one string, so tests can compare what
// arrived and how often. The type given at construction decides which notifications should reach
// it.
class RecordingEditor : public InstrumentEditor
{
public:
	RecordingEditor(int num, InstrumentType type) : InstrumentEditor(num), type_(type) {}
	std::vector<std::string> calls;

	SoundSource getSoundSource() const override
	{
		// Every type other than FM and SSG, drum kits included, reports ADPCM as its source.
		return type_ == InstrumentType::FM ? SoundSource::FM : type_ == InstrumentType::SSG ? SoundSource::SSG : SoundSource::ADPCM;
	}
	InstrumentType getInstrumentType() const override { return type_; }
	void updateByConfigurationChange() override { calls.push_back("config"); }
	void reloadSharedProperty(InstrumentPropertyKind kind, int num, int param) override
	{
		// This format must match the one built by the free function reload, or the counts below
		// would find nothing.
		calls.push_back("reload " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(num) + " " +
						std::to_string(param));
	}
	void refreshSharedPropertyUsers(InstrumentPropertyKind kind) override
	{
		calls.push_back("users " + std::to_string(static_cast<int>(kind)));
	}
	void refreshSampleMemory() override { calls.push_back("memory"); }

protected:
	void updateBySettingCore() override {}
	void updateBySettingConfiguration() override {}
	void updateBySettingColorPalette() override {}

private:
	InstrumentType type_;
};

// The default of -1 is what editors receive for properties reported without a parameter.
std::string reload(InstrumentPropertyKind k, int num, int param = -1)
{
	return "reload " + std::to_string(static_cast<int>(k)) + " " + std::to_string(num) + " " + std::to_string(param);
}

int count(const std::vector<std::string>& calls, const std::string& what)
{
	return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

class ManagerTest : public ::testing::Test
{
protected:
	InstrumentEditorManager man;

	// The manager takes over an editor it accepts, so the test keeps a QPointer, which turns null
	// once the editor is deleted. Tests can therefore check for closing without touching a dead
	// object.
	QPointer<RecordingEditor> open(int num, InstrumentType type)
	{
		auto* e = new RecordingEditor(num, type);
		EXPECT_TRUE(man.add(num, e));
		return e;
	}
	void TearDown() override
	{
		man.removeAll();
		// Deferred deletions wait for an event loop, which the test does not run, so they are
		// delivered by hand before the next test starts.
		QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	}
};
}

TEST_F(ManagerTest, ParameterChangesReachOtherEditorsOfTheKindButNotTheSender)
{
	auto fm1 = open(1, InstrumentType::FM);
	auto fm2 = open(2, InstrumentType::FM);
	auto ssg3 = open(3, InstrumentType::SSG);
	// The first argument is the property's number, the second the instrument that made the change.
	// Editor 1 is the sender and gets nothing; editor 3 shares its number with the property but is
	// of another kind.
	man.onInstrumentFMEnvelopeParameterChanged(3, 1);
	EXPECT_EQ(count(fm1->calls, reload(InstrumentPropertyKind::FMEnvelope, 3)), 0);
	EXPECT_EQ(count(fm2->calls, reload(InstrumentPropertyKind::FMEnvelope, 3)), 1);
	EXPECT_TRUE(ssg3->calls.empty());

	man.onInstrumentFMOperatorSequenceParameterChanged(FMEnvelopeParameter::TL1, 4, 2);
	// The operator parameter is passed on as a number: TL1 arrives as 7.
	EXPECT_EQ(count(fm1->calls, reload(InstrumentPropertyKind::FMOperatorSequence, 4, 7)), 1);
	man.onInstrumentFMPanParameterChanged(9, 2);
	EXPECT_EQ(count(fm1->calls, reload(InstrumentPropertyKind::FMPan, 9)), 1);
	man.onInstrumentSSGToneNoiseParameterChanged(5, 1);
	EXPECT_EQ(count(ssg3->calls, reload(InstrumentPropertyKind::SSGToneNoise, 5)), 1);
}

TEST_F(ManagerTest, SampleChangesReachTheSenderAndDrumKits)
{
	auto adpcm1 = open(1, InstrumentType::ADPCM);
	auto kit2 = open(2, InstrumentType::Drumkit);
	auto fm3 = open(3, InstrumentType::FM);
	man.onInstrumentADPCMSampleParameterChanged(5, 1);
	// Unlike the envelope change above, a sample change comes back to its sender, instrument 1, as
	// well as to the drum kit.
	EXPECT_EQ(count(adpcm1->calls, reload(InstrumentPropertyKind::ADPCMSample, 5)), 1);
	EXPECT_EQ(count(kit2->calls, reload(InstrumentPropertyKind::ADPCMSample, 5)), 1);
	man.onInstrumentADPCMSampleMemoryUpdated();
	EXPECT_EQ(count(adpcm1->calls, "memory"), 1);
	EXPECT_EQ(count(kit2->calls, "memory"), 1);
	EXPECT_TRUE(fm3->calls.empty());
}

TEST_F(ManagerTest, ClosedEditorsAreSkippedAndASlotTakenByAnotherKindIsReachedByItsOwnKind)
{
	auto fm4 = open(4, InstrumentType::FM);
	EXPECT_TRUE(man.remove(4));
	QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(fm4.isNull());
	EXPECT_FALSE(man.hasShownEditor(4));
	// Slot 4 is empty now, so this passes if the fan-out steps over it. Sender -1 matches no
	// editor, so nobody is left out.
	man.onInstrumentFMEnvelopeParameterChanged(0, -1);

	auto ssg4 = open(4, InstrumentType::SSG);
	// The kind must come from the slot's present editor: slot 4 held FM before and holds SSG now.
	man.onInstrumentFMEnvelopeNumberChanged();
	EXPECT_TRUE(ssg4->calls.empty());
	man.onInstrumentSSGEnvelopeNumberChanged();
	EXPECT_EQ(count(ssg4->calls, "users " + std::to_string(static_cast<int>(InstrumentPropertyKind::SSGEnvelope))), 1);
}

TEST_F(ManagerTest, AddingOverALiveEditorClosesTheOldOne)
{
	auto first = open(6, InstrumentType::FM);
	auto second = open(6, InstrumentType::FM);
	// After this flush the replaced editor must be gone, while the new one in the same slot must
	// survive it.
	QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(first.isNull());
	ASSERT_FALSE(second.isNull());
	man.onInstrumentFMLFOParameterChanged(1, -1);
	EXPECT_EQ(count(second->calls, reload(InstrumentPropertyKind::FMLFO, 1)), 1);
}

TEST_F(ManagerTest, NumbersOutsideTheRegistryAreIgnored)
{
	auto* e = new RecordingEditor(0, InstrumentType::FM);
	// Valid slots are 0 to 127, so 128 and -1 lie just outside on either side. A refused editor
	// stays with the caller, which is why the test deletes it at the end.
	EXPECT_FALSE(man.add(128, e));
	EXPECT_FALSE(man.add(-1, e));
	EXPECT_FALSE(man.hasShownEditor(-1));
	EXPECT_FALSE(man.hasShownEditor(128));
	EXPECT_FALSE(man.remove(128));
	// These two calls return nothing to check; they only have to come back without reaching
	// outside the slots.
	man.showEditor(128);
	man.swap(-1, 3);
	delete e;
}

TEST_F(ManagerTest, SwapMovesEditorsRenumbersThemAndRefreshesUsers)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::FM, "one");
	core->addInstrument(2, InstrumentType::FM, "two");
	auto e1 = open(1, InstrumentType::FM);
	e1->setCore(core);
	// Slot 2 is empty, so the swap is a plain move: slot 1 ends up empty and the editor takes
	// number 2. The core set above lets the title follow to "02: two".
	man.swap(1, 2);
	EXPECT_FALSE(man.hasShownEditor(1));
	EXPECT_TRUE(man.hasShownEditor(2));
	EXPECT_EQ(e1->getInstrumentNumber(), 2);
	EXPECT_EQ(e1->windowTitle(), "02: two");
	EXPECT_EQ(count(e1->calls, "users " + std::to_string(static_cast<int>(InstrumentPropertyKind::FMEnvelope))), 1);
	man.onInstrumentFMArpeggioParameterChanged(7, 1);
	EXPECT_EQ(count(e1->calls, reload(InstrumentPropertyKind::FMArpeggio, 7)), 1);
	// The sender is now the moved editor's new number, so it is skipped and the count stays at 1.
	// With a stale number it would rise to 2.
	man.onInstrumentFMArpeggioParameterChanged(7, 2);
	EXPECT_EQ(count(e1->calls, reload(InstrumentPropertyKind::FMArpeggio, 7)), 1);

	auto e3 = open(3, InstrumentType::SSG);
	// Here both slots are occupied, so each editor must take the other's number.
	man.swap(2, 3);
	EXPECT_EQ(e1->getInstrumentNumber(), 3);
	EXPECT_EQ(e3->getInstrumentNumber(), 2);
	man.onInstrumentSSGPitchParameterChanged(1, -1);
	EXPECT_EQ(count(e3->calls, reload(InstrumentPropertyKind::SSGPitch, 1)), 1);
}

TEST_F(ManagerTest, ConfigurationReachesEveryEditorAndRemoveAllClosesThem)
{
	auto a = open(0, InstrumentType::FM);
	auto b = open(1, InstrumentType::Drumkit);
	man.updateByConfiguration();
	EXPECT_EQ(count(a->calls, "config"), 1);
	EXPECT_EQ(count(b->calls, "config"), 1);
	man.removeAll();
	QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(a.isNull());
	EXPECT_TRUE(b.isNull());
	// With no editor left, the active index falls back to -1.
	EXPECT_EQ(man.getActivatedEditorIndex(), -1);
}

TEST_F(ManagerTest, TheActiveEditorWindowNamesItsInstrument)
{
	auto a = open(5, InstrumentType::FM);
	auto b = open(9, InstrumentType::SSG);
	EXPECT_EQ(man.getActivatedEditorIndex(), -1);
	man.showEditor(9);
	// Showing a window does not guarantee that it becomes active, so the test activates it
	// explicitly.
	QApplication::setActiveWindow(b);
	EXPECT_TRUE(b->isVisible());
	EXPECT_EQ(man.getActivatedEditorIndex(), 9);
	// An active window that is no registered editor must also give -1, even while editor 9 is
	// still open.
	QWidget other;
	other.show();
	QApplication::setActiveWindow(&other);
	EXPECT_EQ(man.getActivatedEditorIndex(), -1);
	EXPECT_FALSE(a->isVisible());
}
