/*
 * Checks three helpers of the configuration dialog without opening it: the text and choice of a
 * font, the building of a custom key layout, and the sorting of envelope sets.
 */
#include <QPushButton>
#include <gtest/gtest.h>
#include "gui/configuration_dialog/envelope_set_list.h"
#include "gui/configuration_dialog/font_info_widget.h"
#include "gui/configuration_dialog/key_layout_rules.h"

namespace
{
TEST(FontInfoWidgetTest, describes_family_size_weight_and_style)
{
	struct Case
	{
		int weight;
		QFont::Style style;
		const char* suffix;
	};
	// The cases bracket the limit for "Bold" between 500 and 600, and show that an oblique font is
	// called italic too.
	const Case cases[] = {
		{400, QFont::StyleNormal, ""},          {500, QFont::StyleNormal, ""},
		{600, QFont::StyleNormal, ", Bold"},    {700, QFont::StyleItalic, ", Bold, Italic"},
		{400, QFont::StyleOblique, ", Italic"},
	};
	for (const Case& c : cases) {
		QFont f("DejaVu Sans Mono", 12);
		f.setWeight(static_cast<QFont::Weight>(c.weight));
		f.setStyle(c.style);
		EXPECT_EQ(FontInfoWidget::describe(f), f.family() + ", 12pt" + c.suffix) << c.weight;
	}
	// A font sized in pixels has no point size; Qt reports -1, which goes into the text unchanged.
	QFont px("DejaVu Sans");
	px.setPixelSize(14);
	EXPECT_TRUE(FontInfoWidget::describe(px).endsWith(", -1pt"));
}

TEST(FontInfoWidgetTest, custom_button_takes_a_confirmed_font_only)
{
	FontInfoWidget w;
	w.setFontInfo(QFont("DejaVu Sans", 10));
	// An empty answer is a cancelled prompt and must leave the 10 point font alone.
	FontInfoWidget::setFontPrompt([](const QFont&, QWidget*) { return std::optional<QFont>(); });
	w.findChild<QPushButton*>("pushButton")->click();
	EXPECT_EQ(w.getFontInfo().pointSize(), 10);
	FontInfoWidget::setFontPrompt([](const QFont& f, QWidget*) {
		QFont g = f;
		g.setPointSize(14);
		return std::optional<QFont>(g);
	});
	w.findChild<QPushButton*>("pushButton")->click();
	EXPECT_EQ(w.getFontInfo().pointSize(), 14);
	EXPECT_TRUE(w.description().endsWith("14pt"));
	// The prompt is shared by the class, so it is cleared for later tests.
	FontInfoWidget::setFontPrompt({});
}

TEST(KeyLayoutRulesTest, skips_empty_keys_and_reports_keys_given_twice)
{
	// "Z" is given three times yet reported once. The layout has two entries, "X" and "Z", and the
	// two empty keys are neither entries nor twins of each other.
	const auto r = key_layout_rules::buildCustomLayout(
		{{JamKey::LowC, "Z"}, {JamKey::LowCS, ""}, {JamKey::LowD, "X"}, {JamKey::LowDS, ""}, {JamKey::LowE, "Z"},
		 {JamKey::LowF, "Z"}});
	EXPECT_EQ(r.layout.size(), 2u);
	EXPECT_EQ(r.layout.at("X"), JamKey::LowD);
	EXPECT_EQ(r.duplicates, (std::vector<std::string>{"Z"}));
	EXPECT_TRUE(key_layout_rules::buildCustomLayout({{JamKey::LowC, ""}, {JamKey::LowD, ""}}).duplicates.empty());
}

TEST(EnvelopeSetListTest, sorts_by_bytes_and_keeps_twins_in_order)
{
	std::vector<FMEnvelopeText> sets = {{"Set 9", {}},
										{"Set 3", {FMEnvelopeTextType::AL}},
										{"set 1", {}},
										{"Set 10", {}},
										{"", {}},
										{"Set 3", {FMEnvelopeTextType::FB}}};
	// Byte order puts "Set 10" before "Set 3", since '1' is less than '3', and lower case after
	// upper case. The differing types tell the two "Set 3" apart and prove that the sort is
	// stable.
	envelope_set_list::sortByName(sets);
	std::vector<std::string> names;
	for (const auto& s : sets) names.push_back(s.name);
	EXPECT_EQ(names, (std::vector<std::string>{"", "Set 10", "Set 3", "Set 3", "Set 9", "set 1"}));
	EXPECT_EQ(sets[2].types, (std::vector<FMEnvelopeTextType>{FMEnvelopeTextType::AL}));
	EXPECT_EQ(sets[3].types, (std::vector<FMEnvelopeTextType>{FMEnvelopeTextType::FB}));
}
}
