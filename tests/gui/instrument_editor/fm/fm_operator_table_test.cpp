// One operator's table: values, signals, detune display, operator text and the envelope image.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include "configuration/color_palette.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/instrument_editor/fm/fm_operator_table.h"

using P = Ui::FMOperatorParameter;

namespace
{
// Records the table's signals in the order they arrive, so tests can check what was reported and
// also that nothing was.
struct TableTest : ::testing::Test
{
	FMOperatorTable table;
	std::vector<std::pair<P, int>> values;
	std::vector<bool> enables;

	void SetUp() override
	{
		QObject::connect(&table, &FMOperatorTable::operatorValueChanged, [this](P p, int v) { values.emplace_back(p, v); });
		QObject::connect(&table, &FMOperatorTable::operatorEnableChanged, [this](bool b) { enables.push_back(b); });
	}
	LabeledVerticalSlider* slider(const char* name) { return table.findChild<LabeledVerticalSlider*>(name); }
};
}

TEST_F(TableTest, SetValueReportsLikeAUserChangeAndTheTextReadsBack)
{
	table.setOperatorNumber(2);
	EXPECT_EQ(table.findChild<QGroupBox*>("groupBox")->title(), "Operator 3");
	table.setValue(P::AR, 31);
	// The slider clamps 200 to 127, and the signal below carries the clamped value, not the
	// requested one.
	table.setValue(P::TL, 200);
	table.setValue(P::SSGEG, 5);
	EXPECT_EQ(slider("tlSlider")->value(), 127);
	// Switching SSG-EG on reports the shown type first, then the new one.
	EXPECT_EQ(values, (std::vector<std::pair<P, int>>{{P::AR, 31}, {P::TL, 127}, {P::SSGEG, 0}, {P::SSGEG, 5}}));
	EXPECT_TRUE(table.toString().endsWith(",5"));
	// A value of -1 switches SSG-EG off; the text and the signal both use -1 for that state.
	table.setValue(P::SSGEG, -1);
	EXPECT_TRUE(table.toString().endsWith(",-1"));
	EXPECT_EQ(values.back(), std::make_pair(P::SSGEG, -1));
	EXPECT_EQ(table.toString(), "31,0,0,0,0,127,0,0,0,-1");
	EXPECT_THROW(table.setValue(static_cast<P>(9), 1), std::out_of_range);
}

TEST_F(TableTest, SignedDetuneShowsAndSendsRegisterValues)
{
	table.setValue(P::DT, 6);
	// Drops the report from setValue, so the next check sees just what the display switch emits.
	values.clear();
	table.setDTDisplayType(true);
	EXPECT_TRUE(values.empty());
	EXPECT_EQ(slider("dtSlider")->value(), -2);
	EXPECT_EQ(slider("dtSlider")->minimum(), -3);
	// setValue takes register values in either display mode. Values 4 to 7 are shown as 4 minus
	// the value, so 4 appears as 0 and 7 as -3.
	table.setValue(P::DT, 4);
	EXPECT_EQ(slider("dtSlider")->value(), 0);
	// Moving the slider works the other way round: it is set to the signed -2, and the signal
	// carries 6.
	slider("dtSlider")->setValue(-2);
	EXPECT_EQ(values.back(), std::make_pair(P::DT, 6));
	EXPECT_TRUE(table.toString().contains(",6,"));
	// A register value beyond 7 is clamped before any table is read.
	table.setValue(P::DT, 1000);
	EXPECT_EQ(slider("dtSlider")->value(), -3);
	values.clear();
	table.setDTDisplayType(false);
	EXPECT_TRUE(values.empty());
	// The clamped register value 7 survived the switch, shown as -3 before and as 7 now.
	EXPECT_EQ(slider("dtSlider")->value(), 7);
}

TEST_F(TableTest, GroupEnableIsSilentWhenSetByTheOwner)
{
	table.setGroupEnabled(false);
	table.setGroupEnabled(true);
	EXPECT_TRUE(enables.empty());
	// Toggling the box itself is what a user does, and it is reported exactly once.
	table.findChild<QGroupBox*>("groupBox")->setChecked(false);
	EXPECT_EQ(enables, (std::vector<bool>{false}));
}

TEST_F(TableTest, DrawsTheEnvelopeIntoItsImage)
{
	table.setColorPalette(std::make_shared<ColorPalette>());
	table.resize(520, 160);
	table.show();
	QApplication::processEvents();
	// Counts strongly red pixels with little green, which stand for the drawn curve.
	auto redCount = [&] {
		const QImage& img = table.graphImage();
		int n = 0;
		for (int y = 0; y < img.height(); ++y)
			for (int x = 0; x < img.width(); ++x)
				if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80) ++n;
		return n;
	};
	ASSERT_FALSE(table.graphImage().isNull());
	table.setValue(P::AR, 31);
	table.setValue(P::DR, 10);
	table.setValue(P::SL, 4);
	table.setValue(P::RR, 7);
	EXPECT_GT(redCount(), 20);
	// At TL 127 the envelope is silent and the curve almost vanishes. The image is read right
	// after setValue, so it has to be redrawn without waiting for events.
	table.setValue(P::TL, 127);
	EXPECT_LT(redCount(), 5);
}
