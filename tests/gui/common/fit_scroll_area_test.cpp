/*
 * Checks a scroll area that asks for its body's full height but lets itself be made smaller when
 * the screen is short. Each test builds a dialog with the area above a button, fills the body with
 * rows or wrapped text, and then compares size hints, geometry and scroll bar visibility. Limits
 * come from the primary screen and from font metrics instead of fixed pixels, so the tests hold on
 * different displays. The first test also installs the window fitter, which brings a dialog that
 * is too tall back onto the screen.
 */
#include "gui/common/fit_scroll_area.h"

#include <memory>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include "gui/common/window_fitter.h"

namespace
{
QRect available()
{
	return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog as the program's forms make one: the scroll area over the body, a button below it.
struct BodyDialog
{
	// Held by value and parent of the area and the button, so destroying it frees them; the body
	// belongs to the area once setWidget has run.
	QDialog dialog;
	FitScrollArea* area;
	QWidget* body;
	QVBoxLayout* rows;
	QPushButton* button;

	BodyDialog()
	{
		auto* layout = new QVBoxLayout(&dialog);
		area = new FitScrollArea(&dialog);
		body = new QWidget;
		rows = new QVBoxLayout(body);
		rows->setContentsMargins(0, 0, 0, 0);
		// The body already has its layout here. Qt wants it set before setWidget, or the body may
		// not show.
		area->setWidget(body);
		layout->addWidget(area);
		button = new QPushButton("OK", &dialog);
		layout->addWidget(button);
	}

	// Rows that cannot be made narrower than they would be.
	void addRows(int count)
	{
		for (int i = 0; i < count; ++i) {
			auto* row = new QLineEdit(QString("row %1").arg(i), body);
			// Without this floor a line edit could be squeezed below its hint, and the checks on
			// width and on the horizontal bar would prove little.
			row->setMinimumWidth(row->sizeHint().width());
			rows->addWidget(row);
		}
	}

	// Shown at the size that shows everything, as the dialogs open; the fitter then keeps it on the screen.
	void show()
	{
		dialog.resize(dialog.sizeHint());
		dialog.show();
		// A failed ASSERT leaves only this helper, not the calling test, and it needs a function
		// that returns void.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
		// Lets the event loop handle pending layout and resize work before a test reads geometry.
		QTest::qWait(20);
	}
};

// Rows enough to fill the screen the given number of times over.
int rowsFilling(double screens)
{
	const int rowHeight = QLineEdit().sizeHint().height();
	// With 1000 px available and rows of 25 px, 2.0 screens give 80 + 1 = 81 rows. Spacing between
	// rows is not counted, so the body comes out somewhat taller than asked.
	return static_cast<int>(screens * available().height() / rowHeight) + 1;
}

TEST(FitScrollAreaTest, shows_the_body_whole_where_it_fits_and_scrolls_it_only_where_the_screen_is_short)
{
	WindowFitter::installOnApplication();
	struct Case
	{
		const char* name;
		double screens;
		bool scrolls;
	};
	const Case cases[] = { { "a body of a third of the screen", 0.33, false },
						   { "a body twice the screen's height", 2.0, true } };
	for (const Case& c : cases) {
		BodyDialog d;
		d.addRows(rowsFilling(c.screens));
		d.show();
		const QRect avail = available();
		EXPECT_TRUE(avail.contains(d.dialog.frameGeometry())) << c.name << ": the dialog leaves the screen";
		EXPECT_TRUE(d.dialog.rect().contains(d.button->geometry())) << c.name << ": the button is cut off";
		EXPECT_EQ(d.area->verticalScrollBar()->isVisible(), c.scrolls) << c.name;
		EXPECT_FALSE(d.area->horizontalScrollBar()->isVisible()) << c.name << ": the body is narrower than it needs";
		EXPECT_GE(d.body->width(), d.body->minimumSizeHint().width()) << c.name;
		if (!c.scrolls) {
			EXPECT_GE(d.area->viewport()->height(), d.body->minimumSizeHint().height()) << c.name << ": not whole";
		}
	}
}

TEST(FitScrollAreaTest, may_shrink_to_a_few_lines_and_no_further)
{
	BodyDialog d;
	d.addRows(rowsFilling(2.0));
	const int lines = d.area->fontMetrics().lineSpacing();
	// The two bounds leave the frame, at top and bottom, as the only slack around the text lines.
	EXPECT_LE(d.area->minimumSizeHint().height(), FitScrollArea::MINIMUM_LINES * lines + 2 * d.area->frameWidth());
	EXPECT_GE(d.area->minimumSizeHint().height(), FitScrollArea::MINIMUM_LINES * lines);
	// A body shorter than that is not made taller.
	BodyDialog one;
	one.addRows(1);
	EXPECT_EQ(one.area->minimumSizeHint().height(), one.area->sizeHint().height());
}

TEST(FitScrollAreaTest, asks_for_the_height_wrapped_text_needs_at_its_width)
{
	BodyDialog d;
	auto* label = new QLabel(QString("A line of words that wraps. ").repeated(40), d.body);
	label->setWordWrap(true);
	label->setMinimumWidth(20 * label->fontMetrics().averageCharWidth());
	d.rows->addWidget(label);
	const QSize hint = d.area->sizeHint();
	// Wrapped text needs more height the narrower it gets, so the hint's height is checked at the
	// hint's own width, less the frame on both sides.
	EXPECT_GE(hint.height(), label->heightForWidth(hint.width() - 2 * d.area->frameWidth()));
	d.show();
	EXPECT_FALSE(d.area->verticalScrollBar()->isVisible()) << "the text shows whole";
	EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

TEST(FitScrollAreaTest, asks_for_more_room_when_its_body_grows)
{
	BodyDialog d;
	d.addRows(2);
	d.show();
	const int before = d.area->sizeHint().height();
	d.addRows(3);
	// New rows reach the layouts through posted events, so the hint is read only after the loop
	// has run.
	QTest::qWait(20);
	EXPECT_GT(d.area->sizeHint().height(), before);
	EXPECT_GE(d.dialog.minimumSizeHint().height(), d.area->minimumSizeHint().height());
	EXPECT_GT(d.dialog.sizeHint().height(), before) << "the window's layout heard of it";
}
}
