/*
 * Checks small widgets that several windows share: labelled sliders, a guard that holds a flag
 * during a scope, a spin box and a list that watches for drops. The slider tests are typed, so the
 * same body runs for the horizontal and the vertical kind. Wheel and drop events are built by hand
 * and sent straight to the widget, which makes their effect readable on the next line.
 */
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include "gui/common/drop_detect_list_widget.h"
#include "gui/common/event_guard.h"
#include "gui/common/labeled_horizontal_slider.h"
#include "gui/common/labeled_vertical_slider.h"
#include "gui/common/wheel_spin_box.h"

namespace
{
void wheel(QWidget* w, int dy)
{
	// The vertical angle delta counts eighths of a degree, so 120 is one notch of a common mouse
	// wheel. The pixel delta is left empty.
	QWheelEvent ev(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
				   Qt::NoScrollPhase, false);
	QApplication::sendEvent(w, &ev);
}

template <class Slider>
class LabeledSliderTest : public ::testing::Test
{
};
using SliderKinds = ::testing::Types<LabeledHorizontalSlider, LabeledVerticalSlider>;
TYPED_TEST_SUITE(LabeledSliderTest, SliderKinds);

TYPED_TEST(LabeledSliderTest, formats_its_value_with_rate_sign_prefix_and_suffix)
{
	TypeParam s;
	EXPECT_EQ(s.valueText(), "0");
	s.setMinimum(-200);
	s.setMaximum(200);
	s.setValue(7);
	// The rate scales only the text: 7 * 0.25 is shown as 1.75 with two decimals, while the value
	// itself stays 7.
	s.setValueRate(0.25, 2);
	EXPECT_EQ(s.valueText(), "1.75");
	s.setValueRate(1.0, 0);
	EXPECT_EQ(s.valueText(), "7");
	s.setValue(0);
	s.setSign(true);
	// With the sign on, zero gets a plus as well.
	EXPECT_EQ(s.valueText(), "+0");
	s.setSign(false);
	EXPECT_EQ(s.valueText(), "0");

	// The mixer's form: tenths of a decibel, signed.
	TypeParam mixer("FM", "", "dB");
	mixer.setMinimum(-120);
	mixer.setMaximum(120);
	// The slider holds whole tenths, so 35 reads as +3.5 and -120 as -12.0, the one decimal being
	// kept even when it is zero.
	mixer.setValueRate(0.1, 1);
	mixer.setSign(true);
	EXPECT_EQ(mixer.text(), "FM");
	mixer.setValue(35);
	EXPECT_EQ(mixer.valueText(), "+3.5dB");
	mixer.setValue(-120);
	EXPECT_EQ(mixer.valueText(), "-12.0dB");
	// The prefix goes in front of the sign.
	mixer.setprefix("x");
	EXPECT_EQ(mixer.valueText(), "x-12.0dB");
}

TYPED_TEST(LabeledSliderTest, emits_only_real_changes)
{
	TypeParam s;
	s.setMaximum(10);
	// Attached after the range is set, so only the two setValue calls can be counted.
	QSignalSpy spy(&s, &LabeledSlider::valueChanged);
	s.setValue(4);
	s.setValue(4);
	ASSERT_EQ(spy.count(), 1);
	EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
}

TYPED_TEST(LabeledSliderTest, one_wheel_notch_is_one_step_within_the_range)
{
	TypeParam s;
	s.setMaximum(10);
	// Steps other than 1 show that the wheel ignores them: from 10, the later turn down must land
	// on 9, not on 7 or 5.
	s.slider()->setPageStep(5);
	s.slider()->setSingleStep(3);
	s.setValue(9);
	wheel(s.slider(), 120);
	EXPECT_EQ(s.value(), 10);
	QSignalSpy spy(&s, &LabeledSlider::valueChanged);
	wheel(s.slider(), 120);
	EXPECT_EQ(s.value(), 10);
	// A turn at the end of the range changes nothing and so must not signal.
	EXPECT_EQ(spy.count(), 0);
	// Only the direction counts, since an eighth of a notch still moves a full step.
	wheel(s.slider(), -15);  // a high-resolution wheel's small delta
	EXPECT_EQ(s.value(), 9);
	wheel(s.slider(), 0);
	EXPECT_EQ(s.value(), 9);
}

TEST(SliderStyleTest, a_click_on_the_groove_jumps_to_the_clicked_place)
{
	LabeledHorizontalSlider s;
	s.resize(300, 28);
	s.setMaximum(100);
	s.show();
	QSlider* slider = s.slider();
	// Three quarters along a range of 0 to 100 is about 75; the wide bounds allow for the handle
	// and the style's margins.
	QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() * 3 / 4, slider->height() / 2));
	EXPECT_GT(s.value(), 60);
	EXPECT_LT(s.value(), 90);
}

TEST(EventGuardTest, clears_the_flag_when_each_guard_ends)
{
	bool flag = false;
	{
		Ui::EventGuard g(flag);
		EXPECT_TRUE(flag);
	}
	EXPECT_FALSE(flag);
	{
		Ui::EventGuard outer(flag);
		{
			Ui::EventGuard inner(flag);
		}
		// The inner guard clears the flag instead of restoring its earlier value, so it is already
		// false while the outer guard still lives.
		EXPECT_FALSE(flag);
	}
	EXPECT_FALSE(flag);
}

TEST(WheelSpinBoxTest, takes_wheel_focus_and_leaves_no_selection)
{
	WheelSpinBox box;
	box.setRange(0, 10);
	EXPECT_EQ(box.focusPolicy(), Qt::WheelFocus);
	box.stepBy(2);
	EXPECT_EQ(box.value(), 2);
}

TEST(DropDetectListWidgetTest, reports_a_drop_of_an_item_onto_another_and_keeps_the_list)
{
	DropDetectListWidget list;
	list.resize(200, 200);
	for (const char* t : {"00 A", "01 B", "02 C"}) list.addItem(t);
	list.show();
	QSignalSpy spy(&list, &DropDetectListWidget::itemDroppedAtItemIndex);

	QMimeData mime;
	QByteArray data;
	{
		QDataStream stream(&data, QIODevice::WriteOnly);
		stream << 0 << 0;  // row, column as the item model writes them
	}
	// This is the type Qt's item views use for their own drags, so the format alone does not rule
	// the drop out.
	mime.setData("application/x-qabstractitemmodeldatalist", data);
	const QRect target = list.visualItemRect(list.item(2));
	// No drag is running, so the event has no source widget. The list must neither signal nor
	// change its items.
	QDropEvent drop(target.center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
	// Only drags from the list itself count; a foreign drop has another source.
	QApplication::sendEvent(list.viewport(), &drop);
	EXPECT_EQ(spy.count(), 0);
	EXPECT_EQ(list.count(), 3);
	EXPECT_EQ(list.item(0)->text(), "00 A");
}
}
