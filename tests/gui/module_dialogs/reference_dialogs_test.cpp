/*
 * Checks the dialogs that show or edit plain text: the effect list, the shortcut page and the
 * module comment. The first two are compared with fixed content and, for the effect list, with the
 * space its text needs on screen. The comment dialog is typed into, to tell the user's edits,
 * which are signalled, from a text set by the program, which is not.
 */
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include "gui/module_dialogs/comment_edit_dialog.h"
#include "gui/module_dialogs/effect_list_dialog.h"
#include "gui/module_dialogs/keyboard_shortcut_list_dialog.h"

namespace
{
TEST(ReferenceDialogsTest, effect_list_shows_forty_effects_with_their_sources)
{
	EffectListDialog d;
	auto table = d.findChild<QTableWidget*>("tableWidget");
	ASSERT_NE(table, nullptr);
	ASSERT_EQ(table->rowCount(), 40);
	const QString tick = QString::fromUtf8("\u2713");
	// Turns columns 1 to 4 into a pattern, one character per sound source. The two 0V rows show
	// that column 2 is SSG and column 3 rhythm.
	const auto marks = [&](int row) {
		QString m;
		for (int c = 1; c <= 4; ++c) m += table->item(row, c)->text() == tick ? "x" : ".";
		return m;
	};
	EXPECT_EQ(marks(0), "xx.x");   // 00 arpeggio
	EXPECT_EQ(marks(6), "x.xx");   // 08 pan
	EXPECT_EQ(marks(23), ".x..");  // 0V on SSG
	EXPECT_EQ(marks(24), "..x.");  // 0V on rhythm
	EXPECT_EQ(marks(39), "x...");  // Tx
	for (int r = 0; r < 40; ++r) {
		EXPECT_FALSE(table->item(r, 0)->text().isEmpty()) << r;
		EXPECT_FALSE(table->item(r, 5)->text().isEmpty()) << r;
	}
}

TEST(ReferenceDialogsTest, effect_list_shows_every_description_whole_at_its_opening_size)
{
	EffectListDialog d;
	d.show();
	// Column widths are settled only once the window is laid out, so measuring waits until it is
	// exposed.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
	auto table = d.findChild<QTableWidget*>("tableWidget");
	ASSERT_NE(table, nullptr);
	const QFontMetrics fm(table->font());
	for (int r = 0; r < table->rowCount(); ++r) {
		// What the item view needs to draw the text without eliding it: the text and the
		// delegate's margins on both sides.
		const QString text = table->item(r, 5)->text();
		const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
		EXPECT_LE(fm.horizontalAdvance(text) + 2 * margin, table->columnWidth(5))
			<< "cut off: " << text.toStdString();
	}
	// The column's left edge plus its width must stay inside the viewport, so that no sideways
	// scrolling is needed.
	EXPECT_LE(table->columnViewportPosition(5) + table->columnWidth(5), table->viewport()->width())
		<< "the description column runs past the view";
	EXPECT_LE(d.frameGeometry().width(), 1280) << "wider than a small screen";
}

TEST(ReferenceDialogsTest, shortcut_list_shows_its_built_in_page)
{
	KeyboardShortcutListDialog d;
	auto browser = d.findChild<QTextBrowser*>("textBrowser");
	ASSERT_NE(browser, nullptr);
	const QString text = browser->toPlainText();
	EXPECT_TRUE(text.contains("Play from the start"));
	const int general = text.indexOf("General");
	const int list = text.indexOf("Instrument list");
	const int order = text.indexOf("Order list");
	const int pattern = text.indexOf("Pattern editor");
	// indexOf gives -1 for a missing text. Since General is at 0 or later and each heading must
	// come after the one before, this chain also proves that all four exist.
	EXPECT_GE(general, 0);
	EXPECT_LT(general, list);
	EXPECT_LT(list, order);
	EXPECT_LT(order, pattern);
}

TEST(ReferenceDialogsTest, comment_reports_each_edit_but_not_a_reload)
{
	CommentEditDialog d("hello");
	QSignalSpy spy(&d, &CommentEditDialog::commentChanged);
	auto edit = d.findChild<QPlainTextEdit*>("plainTextEdit");
	d.show();
	edit->setFocus();
	// The cursor goes to the end first, so that the typed characters follow hello.
	edit->moveCursor(QTextCursor::End);
	QTest::keyClicks(edit, "!!");
	// One signal per key, each carrying the whole text and not just the new character.
	ASSERT_EQ(spy.count(), 2);
	EXPECT_EQ(spy.at(1).at(0).toString(), "hello!!");
	d.setComment("from the file");
	EXPECT_EQ(spy.count(), 2);
	EXPECT_EQ(d.comment(), "from the file");
	edit->clear();
	EXPECT_EQ(spy.last().at(0).toString(), "");
}
}
