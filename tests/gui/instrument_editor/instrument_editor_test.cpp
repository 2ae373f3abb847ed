// The editor base: its window title follows the instrument's number and name.
#include <gtest/gtest.h>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/instrument_editor.h"

namespace
{
class PlainEditor : public InstrumentEditor
{
public:
	using InstrumentEditor::InstrumentEditor;
	// Counts runs of the updateBySettingCore hook, so a test can see that setCore triggers it
	// exactly once.
	int coreSets = 0;
	SoundSource getSoundSource() const override { return SoundSource::FM; }
	InstrumentType getInstrumentType() const override { return InstrumentType::FM; }
	void updateByConfigurationChange() override {}

protected:
	void updateBySettingCore() override { ++coreSets; }
	void updateBySettingConfiguration() override {}
	void updateBySettingColorPalette() override {}
};
}

TEST(InstrumentEditor, TitleShowsTheNumberInUpperCaseHexAndTheNameAsIs)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(10, InstrumentType::FM, "bass");
	core->addInstrument(127, InstrumentType::FM, "Last");
	const struct
	{
		// The number is written as two hex digits: 10 gives "0A" and 127 gives "7F". Number 0 is
		// not added above, so its title comes from the instrument a new composer already holds.
		int num;
		const char* title;
	} cases[] = {{0, "00: Instrument 00"}, {10, "0A: bass"}, {127, "7F: Last"}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.num);
		PlainEditor e(c.num);
		e.setCore(core);
		EXPECT_EQ(e.coreSets, 1);
		e.updateWindowTitle();
		EXPECT_EQ(e.windowTitle(), c.title);
	}

	PlainEditor moved(10);
	moved.setCore(core);
	moved.updateWindowTitle();
	core->addInstrument(12, InstrumentType::FM, "lead");
	// No updateWindowTitle call follows, because changing the number has to refresh the title by
	// itself: 12 becomes "0C".
	moved.setInstrumentNumber(12);
	EXPECT_EQ(moved.windowTitle(), "0C: lead");
	// A number that holds no instrument keeps the last title.
	moved.setInstrumentNumber(50);
	EXPECT_EQ(moved.windowTitle(), "0C: lead");
}

TEST(InstrumentEditor, AGoneCoreLeavesTheTitleAlone)
{
	PlainEditor e(3);
	e.setWindowTitle("Form");
	{
		// Both owners live in this inner block, so the test has let go of the core before
		// updateWindowTitle runs. The editor must then cope without it and keep "Form".
		auto config = std::make_shared<Configuration>();
		auto core = std::make_shared<OrrisComposer>(config);
		e.setCore(core);
	}
	e.updateWindowTitle();
	EXPECT_EQ(e.windowTitle(), "Form");
}
