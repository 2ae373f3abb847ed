// What the drum-kit editor's key list shows for each key, read from the grabbed list: every
// column's text compared pixel for pixel with the text drawn in the list's font where an item
// view puts it (left-aligned and vertically centred inside the text margins), over the row's
// real background, under a palette of distinct colours. The expected texts come from the rules:
// the key's name in E major spelling, the sample number and pitch in decimal, the pan as a word;
// "-" for a key without a sample, and an empty pan column until such a key has been loaded.
#include <string>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/instrument_editor/drumkit/adpcm_drumkit_editor.h"
#include "gui/support/drawn_cell.h"

namespace
{
struct Assigned
{
	int key;
	int sample;
	int pitch;
	int pan;  // 1 right, 2 left, 3 both
};

// Keys given a sample before the editor opens; key 60 loses its sample in the editor.
const Assigned KIT[] = {{0, 3, 0, 3}, {13, 12, -12, 2}, {47, 127, 95, 1}, {95, 0, -95, 2}, {60, 7, 4, 1}, {36, 5, 7, 1}};
constexpr int TAKEN_AWAY = 60;
constexpr int CURRENT = 36;

struct KeyRow
{
	const char* name;
	int key;
	const char* texts[4];  // key, sample, pitch, pan; "" nothing drawn
};

const KeyRow ROWS[] = {
	{"the lowest key, centred", 0, {"C-0", "3", "0", "Center"}},
	{"a sharp, panned left, pitched down an octave", 13, {"C#1", "12", "-12", "Left"}},
	{"the last key of octave 3, the highest sample, panned right", 47, {"B-3", "127", "95", "Right"}},
	{"the highest key, pitched down the most", 95, {"B-7", "0", "-95", "Left"}},
	{"a key never given a sample", 49, {"C#4", "-", "-", ""}},
	{"the key the list opens on, without a sample", 48, {"C-4", "-", "-", ""}},
	{"a key whose sample was taken away", TAKEN_AWAY, {"C-5", "-", "-", "-"}},
	{"the current key, in the selection's colours", CURRENT, {"C-3", "5", "7", "Right"}},
};
}

TEST(DrumkitKeyListDrawing, EachColumnShowsWhatItsKeyHolds)
{
	auto config = std::make_shared<Configuration>();
	auto core = std::make_shared<OrrisComposer>(config);
	core->addInstrument(1, InstrumentType::Drumkit, "kit");
	for (const Assigned& a : KIT) {
		core->setInstrumentDrumkitSampleEnabled(1, a.key, true);
		core->setInstrumentDrumkitSample(1, a.key, a.sample);
		core->setInstrumentDrumkitPitch(1, a.key, a.pitch);
		core->setInstrumentDrumkitPan(1, a.key, a.pan);
	}

	AdpcmDrumkitEditor editor(1);
	editor.setCore(core);
	editor.setConfiguration(config);
	editor.setColorPalette(std::make_shared<ColorPalette>());
	auto* tree = editor.findChild<QTreeWidget*>("keyTreeWidget");
	ASSERT_NE(tree, nullptr);
	QPalette colours = tree->palette();
	colours.setColor(QPalette::Base, QColor(20, 40, 90));
	colours.setColor(QPalette::Text, QColor(255, 230, 120));
	colours.setColor(QPalette::Highlight, QColor(100, 20, 40));
	colours.setColor(QPalette::HighlightedText, QColor(140, 255, 200));
	tree->setPalette(colours);
	editor.resize(config->getInstrumentDrumkitWindowWidth(), config->getInstrumentDrumkitWindowHeight());
	editor.show();
	QApplication::processEvents();

	// Taken away in the editor, as a click on the sample box's check does; then the current key.
	auto* sampleBox = editor.findChild<QGroupBox*>("sampleGroupBox");
	tree->setCurrentItem(tree->topLevelItem(TAKEN_AWAY));
	sampleBox->setChecked(false);
	emit sampleBox->clicked(false);
	tree->setCurrentItem(tree->topLevelItem(CURRENT));

	const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
	for (const KeyRow& r : ROWS) {
		SCOPED_TRACE(r.name);
		QTreeWidgetItem* item = tree->topLevelItem(r.key);
		tree->scrollToItem(item);
		QApplication::processEvents();
		const QImage shot = tree->viewport()->grab().toImage();
		const QRect row = tree->visualItemRect(item);
		ASSERT_TRUE(shot.rect().contains(row)) << "key " << r.key << " is not in view";
		const bool current = r.key == CURRENT;
		const QColor back = colours.color(current ? QPalette::Highlight : QPalette::Base);
		const QColor ink = colours.color(current ? QPalette::HighlightedText : QPalette::Text);
		for (int c = 0; c < 4; ++c) {
			SCOPED_TRACE("column " + std::to_string(c));
			EXPECT_EQ(item->text(c), r.texts[c]);
			const QRect whole(tree->header()->sectionViewportPosition(c), row.top(), tree->header()->sectionSize(c),
							  row.height());
			// Inside the line the style may draw round a selected row.
			const QRect cell = whole.adjusted(0, 1, -1, -1);
			drawn_cell::expectColours(shot, {{"the row's background", drawn_cell::spot(cell), back}});
			if (*r.texts[c]) {
				const QRect box = QRect(QPoint(0, -1), whole.size()).adjusted(margin, 0, -margin, 0);
				drawn_cell::expectShows(shot, cell, [&](QPainter& p) {
					p.setFont(tree->font());
					p.setPen(ink);
					p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, r.texts[c]);
				});
			}
			else {
				const drawn_cell::Result nothing = drawn_cell::compare(shot, cell, [](QPainter&) {});
				EXPECT_EQ(nothing.wrong, 0) << "something is drawn; " << nothing.where;
			}
		}
	}
}
