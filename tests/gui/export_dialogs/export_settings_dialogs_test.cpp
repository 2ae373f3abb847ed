/*
 * Drives the VGM, S98 and WAV export dialogs through child widgets looked up by object name, then
 * compares what the getters return. The first test runs a table of cases, each building its own
 * dialog so that no state passes from row to row. The second calls accept() directly and collects
 * refusals through an injected error reporter. The third measures the two tag dialogs under a
 * doubled application font, which is process-wide state and is put back at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include "gui/export_dialogs/s98_export_settings_dialog.h"
#include "gui/export_dialogs/vgm_export_settings_dialog.h"
#include "gui/export_dialogs/wave_export_settings_dialog.h"

namespace
{
// ADD_FAILURE records the missing name but does not end the test, so the caller still gets the
// null pointer back.
template <typename W>
W* find(QWidget& d, const char* name)
{
	W* w = d.findChild<W*>(name);
	if (!w) ADD_FAILURE() << "no widget " << name;
	return w;
}

// Checking one radio button makes Qt uncheck the others of its exclusive group, so a case names
// just the new choice. The FM and PSG buttons are separate groups: a case may check one of each
// and both count.
void check(QWidget& d, const char* radio)
{
	find<QRadioButton>(d, radio)->setChecked(true);
}

std::string bytes(const std::string& s)
{
	std::string out;
	static const char* digits = "0123456789ABCDEF";
	// The bytes must be unsigned: with a signed char 0xE9 would be negative and c >> 4 would index
	// before the table. As unsigned it splits into 14 and 9, giving "E9".
	for (unsigned char c : s) {
		if (!out.empty()) out += ' ';
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

// Asks for the Active colour group explicitly, so the answer does not depend on whether the
// dialog, which is not shown here, is the active window.
bool isRed(QLabel* l)
{
	return l->palette().color(QPalette::Active, QPalette::WindowText) == QColor(0xEF, 0x29, 0x29);
}

// "6 Yes Yes Yes" with a "!" after every value shown in red.
std::string summary(QWidget& d)
{
	std::string s;
	// This order fixes the meaning of the words: FM channels, SSG, rhythm, ADPCM. "3! Yes No! No!"
	// is three FM channels in red, SSG present, the other two missing.
	for (const char* n : {"supportFmChannelsLabel", "supportSsgLabel", "supportRhythmLabel", "supportAdpcmLabel"}) {
		QLabel* l = find<QLabel>(d, n);
		if (!s.empty()) s += ' ';
		s += l->text().toStdString() + (isRed(l) ? "!" : "");
	}
	return s;
}

// Reads the list itself, so it also sees ticks that getSoloExportTracks() holds back while the
// tracks group is unchecked. Partially checked rows are not counted.
std::vector<int> checkedRows(QWidget& d)
{
	std::vector<int> rows;
	auto* list = find<QListWidget>(d, "tracksListWidget");
	for (int i = 0; i < list->count(); ++i) {
		if (list->item(i)->checkState() == Qt::Checked) rows.push_back(i);
	}
	return rows;
}
}

// Every getter of the three dialogs against what was set in their widgets, one case a row.
TEST(ExportSettingsDialogsTest, GettersReturnWhatWasSet)
{
	// The whole case lives in run, so an ASSERT that fails in it returns from that lambda alone
	// and the loop goes on with the next row.
	struct Case
	{
		const char* name;
		std::function<void()> run;
	};
	const Case cases[] = {
		{"VGM defaults",
		 [] {
			 VgmExportSettingsDialog d;
			 EXPECT_EQ(d.getExportTarget(), 1);
			 EXPECT_EQ(summary(d), "6 Yes Yes Yes");
			 EXPECT_TRUE(d.enabledGD3());
			 EXPECT_FALSE(d.isEnabledMix());
			 EXPECT_DOUBLE_EQ(d.getGain(), -1.0);
			 EXPECT_EQ(d.getSystemNameEnglish(), "NEC PC-9801");
			 // An empty text still has its terminator, one UTF-16 zero of two bytes.
			 EXPECT_EQ(bytes(d.getGD3Tag().titleEn), "00 00");
			 EXPECT_EQ(d.windowTitle(), "VGM export settings");
			 EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
		 }},
		{"VGM none with OPN internal",
		 [] {
			 VgmExportSettingsDialog d;
			 check(d, "noneFmRadioButton");
			 EXPECT_EQ(d.getExportTarget(), 0);
			 // The internal SSG comes with the FM chip, so choosing no FM chip and no external PSG
			 // leaves nothing supported.
			 EXPECT_EQ(summary(d), "0! No! No! No!");
		 }},
		{"VGM none with AY-3-8910",
		 [] {
			 VgmExportSettingsDialog d;
			 check(d, "noneFmRadioButton");
			 check(d, "ay8910PsgRadioButton");
			 // The low hexadecimal digit of a target is the FM chip and the high one the PSG: no
			 // FM gives 0, the AY-3-8910 gives 0x10. That PSG alone turns the SSG value back to
			 // Yes.
			 EXPECT_EQ(d.getExportTarget(), 0x10);
			 EXPECT_EQ(summary(d), "0! Yes No! No!");
		 }},
		{"VGM YM2612 with YM2149",
		 [] {
			 VgmExportSettingsDialog d;
			 check(d, "ym2612RadioButton");
			 check(d, "ym2149PsgRadioButton");
			 // 0x20 for the YM2149 plus 2 for the YM2612. The Yes for SSG comes from the YM2149,
			 // as the YM2612 has none of its own.
			 EXPECT_EQ(d.getExportTarget(), 0x22);
			 EXPECT_EQ(summary(d), "6 Yes No! No!");
		 }},
		{"VGM YM2203, then back to YM2608",
		 [] {
			 VgmExportSettingsDialog d;
			 check(d, "ym2203RadioButton");
			 EXPECT_EQ(d.getExportTarget(), 4);
			 EXPECT_EQ(summary(d), "3! Yes No! No!");
			 // Going back must also take the red off again, or the summary would keep its "!"
			 // marks.
			 check(d, "ym2608RadioButton");
			 EXPECT_EQ(summary(d), "6 Yes Yes Yes");
		 }},
		{"VGM YM2610B",
		 [] {
			 VgmExportSettingsDialog d;
			 check(d, "ym2610bRadioButton");
			 EXPECT_EQ(d.getExportTarget(), 8);
			 EXPECT_EQ(summary(d), "6 Yes No! No!");
		 }},
		{"VGM mix, gain and GD3 texts",
		 [] {
			 VgmExportSettingsDialog d;
			 find<QGroupBox>(d, "mixGroupBox")->setChecked(true);
			 find<QDoubleSpinBox>(d, "gainDoubleSpinBox")->setValue(2.5);
			 find<QLineEdit>(d, "titleEnLineEdit")->setText("Abc");
			 find<QLineEdit>(d, "titleJpLineEdit")->setText("\u30a2");
			 find<QLineEdit>(d, "authorEnLineEdit")->setText("\u00e9");
			 // The same katakana as in the Japanese title, now in a field limited to Latin-1, to
			 // compare the two encodings below.
			 find<QLineEdit>(d, "nameEnLineEdit")->setText("\u30a2");
			 find<QLineEdit>(d, "releaseDateLineEdit")->setText("1994");
			 find<QLineEdit>(d, "creatorLineEdit")->setText("me");
			 find<QPlainTextEdit>(d, "notesPlainTextEdit")->setPlainText("a\nb");
			 // Unchecking the group turns enabledGD3() off but clears no text: the getters below
			 // still return all that was typed.
			 find<QGroupBox>(d, "gd3GroupBox")->setChecked(false);
			 EXPECT_TRUE(d.isEnabledMix());
			 EXPECT_DOUBLE_EQ(d.getGain(), 2.5);
			 EXPECT_FALSE(d.enabledGD3());
			 const io::GD3Tag t = d.getGD3Tag();
			 EXPECT_EQ(bytes(t.titleEn), "41 00 62 00 63 00 00 00");
			 // UTF-16 with the low byte first: U+30A2 is stored as A2 30, then the two zero bytes
			 // of the terminator.
			 EXPECT_EQ(bytes(t.titleJp), "A2 30 00 00");
			 EXPECT_EQ(bytes(t.authorEn), "E9 00 00 00");
			 // accept() has not run, so nothing has refused or replaced this text. The getter
			 // falls back to "?" (3F) for a character Latin-1 lacks.
			 EXPECT_EQ(bytes(t.gameNameEn), "3F 00 00 00");
			 EXPECT_EQ(bytes(t.notes), "61 00 0A 00 62 00 00 00");
			 // Four bytes print as eight digits and three spaces, hence 11 characters: the "NE" of
			 // "NEC PC-9801".
			 EXPECT_EQ(bytes(t.systemEn).substr(0, 11), "4E 00 45 00");
			 // "NEC PC-9801" has 11 characters of two bytes each, and the terminator adds two: 24.
			 EXPECT_EQ(t.systemEn.size(), 2 * 11 + 2u);
			 EXPECT_EQ(d.getTrackNameJapanese(), "\u30a2");
			 EXPECT_EQ(d.getReleaseDate(), "1994");
			 EXPECT_EQ(d.getVgmCreator(), "me");
			 EXPECT_EQ(d.getNotes(), "a\nb");
			 // Beyond the range of the spin box the value is clamped, so 20.0 is read back as
			 // 10.0.
			 find<QDoubleSpinBox>(d, "gainDoubleSpinBox")->setValue(20.0);
			 EXPECT_DOUBLE_EQ(d.getGain(), 10.0);
		 }},
		{"S98 defaults",
		 [] {
			 S98ExportSettingsDialog d;
			 EXPECT_EQ(d.getResolution(), 1000);
			 EXPECT_TRUE(d.enabledTag());
			 EXPECT_EQ(d.getExportTarget(), 1);
			 EXPECT_EQ(summary(d), "6 Yes Yes Yes");
			 EXPECT_EQ(d.getS98Tag().system, "NEC PC-9801");
			 EXPECT_EQ(d.getS98Tag().title, "");
		 }},
		{"S98 none and YM2203 with YM2149",
		 [] {
			 S98ExportSettingsDialog d;
			 check(d, "noneFmRadioButton");
			 EXPECT_EQ(d.getExportTarget(), 0);
			 EXPECT_EQ(summary(d), "0! No! No! No!");
			 check(d, "ym2203RadioButton");
			 check(d, "ym2149PsgRadioButton");
			 // 4 for the YM2203 plus 0x20 for the YM2149, the same coding as in the VGM dialog.
			 EXPECT_EQ(d.getExportTarget(), 0x24);
			 EXPECT_EQ(summary(d), "3! Yes No! No!");
		 }},
		{"S98 resolution bounds and tag texts",
		 [] {
			 S98ExportSettingsDialog d;
			 auto* res = find<QSpinBox>(d, "resSpinBox");
			 // The resolution runs from 1 to 100000 and the spin box clamps at both ends, so 0
			 // never comes out of the getter.
			 res->setValue(0);
			 EXPECT_EQ(d.getResolution(), 1);
			 res->setValue(200000);
			 EXPECT_EQ(d.getResolution(), 100000);
			 find<QLineEdit>(d, "titleLineEdit")->setText("\u00e9");
			 find<QLineEdit>(d, "s98byLineEdit")->setText("\u65e5");
			 find<QGroupBox>(d, "tagGroupBox")->setChecked(false);
			 EXPECT_FALSE(d.enabledTag());
			 // S98 texts are UTF-8 and, unlike the GD3 ones, carry no terminator: U+00E9 is just
			 // C3 A9.
			 EXPECT_EQ(bytes(d.getS98Tag().title), "C3 A9");
			 EXPECT_EQ(bytes(d.getS98Tag().s98by), "E6 97 A5");
		 }},
		{"WAV defaults with {0, 9, 15}",
		 [] {
			 // 99 and -1 match no row and must be ignored, and the repeated 9 must leave its row
			 // checked rather than toggle it.
			 WaveExportSettingsDialog d({0, 9, 15, 99, -1, 9});
			 EXPECT_EQ(checkedRows(d), (std::vector<int>{0, 9, 15}));
			 auto* list = find<QListWidget>(d, "tracksListWidget");
			 // An ASSERT, because item() returns null past the last row and the lines below
			 // dereference it. Rows 9 to 14 are the drums and 15, the last, is ADPCM.
			 ASSERT_EQ(list->count(), 16);
			 EXPECT_EQ(list->item(0)->text(), "FM1");
			 EXPECT_EQ(list->item(8)->text(), "SSG3");
			 EXPECT_EQ(list->item(9)->text(), "Bass drum");
			 EXPECT_EQ(list->item(14)->text(), "Rim shot");
			 EXPECT_EQ(list->item(15)->text(), "ADPCM");
			 EXPECT_EQ(d.getSampleRate(), 44100);
			 EXPECT_EQ(find<QComboBox>(d, "sampleRateComboBox")->currentText(), "44100Hz");
			 EXPECT_EQ(d.getLoopCount(), 1);
			 EXPECT_TRUE(d.getSoloExportTracks().empty()) << "the group starts unchecked";
			 find<QGroupBox>(d, "tracksGroupBox")->setChecked(true);
			 EXPECT_EQ(d.getSoloExportTracks(), (std::vector<int>{0, 9, 15}));
		 }},
		{"WAV rates, loops, reverse and check all",
		 [] {
			 WaveExportSettingsDialog d({0, 9, 15});
			 auto* rates = find<QComboBox>(d, "sampleRateComboBox");
			 // Index 9 below is the last entry only if there are ten rates, so the count is
			 // settled first.
			 ASSERT_EQ(rates->count(), 10);
			 rates->setCurrentIndex(9);
			 EXPECT_EQ(d.getSampleRate(), 249600);
			 rates->setCurrentIndex(6);
			 EXPECT_EQ(d.getSampleRate(), 55466);
			 auto* loop = find<QSpinBox>(d, "loopSpinBox");
			 // The loop count is clamped to 1 to 99: 0 is read back as 1 and 120 as 99.
			 loop->setValue(0);
			 EXPECT_EQ(d.getLoopCount(), 1);
			 loop->setValue(120);
			 EXPECT_EQ(d.getLoopCount(), 99);
			 // Must come before the checks below, since getSoloExportTracks() returns nothing
			 // while the group is unchecked.
			 find<QGroupBox>(d, "tracksGroupBox")->setChecked(true);
			 QTest::mouseClick(find<QPushButton>(d, "reversePushButton"), Qt::LeftButton);
			 // The complement of {0, 9, 15} among 16 rows, so 13 are left.
			 EXPECT_EQ(d.getSoloExportTracks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
			 QTest::mouseClick(find<QPushButton>(d, "allPushButton"), Qt::LeftButton);
			 EXPECT_EQ(d.getSoloExportTracks().size(), 16u);
			 QTest::mouseClick(find<QPushButton>(d, "reversePushButton"), Qt::LeftButton);
			 EXPECT_TRUE(d.getSoloExportTracks().empty());
			 // All rows were just cleared, so row 3 is the only one that could wrongly be
			 // returned.
			 find<QListWidget>(d, "tracksListWidget")->item(3)->setCheckState(Qt::PartiallyChecked);
			 EXPECT_TRUE(d.getSoloExportTracks().empty()) << "a partial check is no check";
		 }},
		{"WAV with nothing preselected",
		 [] {
			 WaveExportSettingsDialog d({});
			 EXPECT_TRUE(checkedRows(d).empty());
		 }},
	};
	for (const auto& c : cases) {
		// Adds the name of the row to each failure inside run, which otherwise would not tell
		// which dialog state it belongs to.
		SCOPED_TRACE(c.name);
		c.run();
	}
}

TEST(ExportSettingsDialogsTest, OkConvertsTagTextsOrRefusesWithAMessage)
{
	VgmExportSettingsDialog vgm;
	// Shared by the three dialogs of this test, so the counts add up: 0 after the first, 1 after
	// the second, 2 after the S98 one.
	std::vector<QString> errors;
	// Set before accept(), so that a refusal arrives here as text the test can look at.
	vgm.setErrorReporter([&](const QString& e) { errors.push_back(e); });
	auto* title = find<QLineEdit>(vgm, "titleEnLineEdit");
	// Curly quotes and u with a macron are outside Latin-1 but have plain equivalents. accept()
	// therefore converts them and writes the result back into the line edit.
	title->setText("\u201cRy\u016bky\u016b\u201d");
	vgm.accept();
	EXPECT_EQ(vgm.result(), QDialog::Accepted);
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(title->text(), "\"Ryukyu\"") << "the text as the file will hold it";

	VgmExportSettingsDialog refused;
	refused.setErrorReporter([&](const QString& e) { errors.push_back(e); });
	// The same Japanese word goes into both fields: the English one cannot hold it, the Japanese
	// one can, so the message must name just the first.
	find<QLineEdit>(refused, "nameEnLineEdit")->setText("\u30b2\u30fc\u30e0");
	find<QLineEdit>(refused, "nameJpLineEdit")->setText("\u30b2\u30fc\u30e0");
	refused.accept();
	EXPECT_NE(refused.result(), QDialog::Accepted);
	// An ASSERT, because errors[0] is read next.
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_TRUE(errors[0].contains("Game name (English)")) << errors[0].toStdString();
	EXPECT_FALSE(errors[0].contains("Game name (Japanese)"));

	// Without a tag nothing is checked: it is not written.
	find<QGroupBox>(refused, "gd3GroupBox")->setChecked(false);
	refused.accept();
	EXPECT_EQ(refused.result(), QDialog::Accepted);

	S98ExportSettingsDialog s98;
	s98.setErrorReporter([&](const QString& e) { errors.push_back(e); });
	// UTF-8 can hold any real character, so it takes half of a surrogate pair to make the S98
	// dialog refuse.
	find<QLineEdit>(s98, "commentLineEdit")->setText(QString("bad") + QChar(0xDC00));
	s98.accept();
	EXPECT_NE(s98.result(), QDialog::Accepted);
	// One message from the VGM dialog and one from this one, which also shows that accepting
	// without a tag reported nothing.
	EXPECT_EQ(errors.size(), 2u);
	// A refusal leaves the dialog usable: once the text is corrected, the same object accepts.
	find<QLineEdit>(s98, "commentLineEdit")->setText("\u65e5\u672c\u8a9e");
	s98.accept();
	EXPECT_EQ(s98.result(), QDialog::Accepted);
	EXPECT_EQ(s98.getS98Tag().comment, "\u65e5\u672c\u8a9e");
}

TEST(ExportSettingsDialogsTest, the_tag_dialogs_fit_a_720_pixel_screen_even_with_a_large_interface_font)
{
	// Twice the interface font of the system, whichever it is: the dialogs must still be able to
	// shrink, their bodies scrolling, to 720 pixels less a window manager's title bar.
	const QFont systemFont = QApplication::font();
	QFont large = systemFont;
	// QFontInfo gives the size really in use, whereas pointSizeF() of a QFont set in pixels is -1
	// and could not be doubled.
	large.setPointSizeF(2 * QFontInfo(systemFont).pointSizeF());
	// Comes before the dialogs are built, so that their size hints are worked out with the large
	// font.
	QApplication::setFont(large);
	constexpr int TITLE_BAR = 40;
	struct Case
	{
		const char* name;
		std::function<std::unique_ptr<QDialog>()> make;
	};
	const Case cases[] = { { "VGM", [] { return std::make_unique<VgmExportSettingsDialog>(); } },
						   { "S98", [] { return std::make_unique<S98ExportSettingsDialog>(); } } };
	for (const Case& c : cases) {
		const std::unique_ptr<QDialog> d = c.make();
		// The dialog itself may take at most 680 pixels, 720 less the 40 of the title bar.
		EXPECT_LE(d->minimumSizeHint().height() + TITLE_BAR, 720) << c.name;
		EXPECT_LE(d->minimumSizeHint().width(), 1280) << c.name;
		// Where the screen has room, it opens with everything in view.
		const auto* body = d->findChild<QScrollArea*>();
		ASSERT_NE(body, nullptr) << c.name;
		// The dialog is never shown, so its layout has to be applied by hand. Without this,
		// body->height() would not be the height the layout gives it.
		d->layout()->activate();
		EXPECT_GE(body->height(), body->widget()->minimumSizeHint().height()) << c.name << ": opens scrolled";
	}
	// The application font outlives the test and would otherwise enlarge the dialogs of later
	// tests in the same process.
	QApplication::setFont(systemFont);
}
