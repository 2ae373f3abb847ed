// FM clipboard texts and configured envelope formats as plain code.
#include <gtest/gtest.h>
#include <QStringList>
#include "gui/instrument_editor/fm/fm_envelope_text_format.h"
#include "gui/instrument_editor/fm/fm_text_codec.h"

namespace ftc = fm_text_codec;

namespace
{
// Values differ between operators, so swapped ones would show. SSG-EG covers off (-1), type 4 and
// type 0, which must not be taken for off.
ftc::EnvelopeValues sampleEnvelope()
{
	ftc::EnvelopeValues v;
	v.fb = 5;
	v.al = 4;
	v.ops[0] = {31, 12, 3, 7, 2, 35, 1, 2, 5, -1};
	v.ops[1] = {28, 8, 0, 6, 3, 0, 0, 1, 7, 4};
	v.ops[2] = {25, 5, 2, 5, 1, 28, 2, 4, 6, -1};
	v.ops[3] = {31, 10, 4, 8, 4, 2, 3, 1, 0, 0};
	return v;
}

// Compares the ten fields through their written text; the layout of that text is pinned separately
// by the exact strings in the next test.
bool sameOperator(const ftc::OperatorValues& a, const ftc::OperatorValues& b)
{
	return ftc::toOperatorString(a) == ftc::toOperatorString(b);
}
}

TEST(FmTextCodec, WritesTheDocumentedLayouts)
{
	ftc::OperatorValues op{31, 0, 0, 7, 0, 0, 0, 1, 0, -1};
	EXPECT_EQ(ftc::toOperatorString(op), "31,0,0,7,0,0,0,1,0,-1");
	// FB comes before AL, each operator starts on a new line, and every number is followed by a
	// comma, the last one included.
	EXPECT_EQ(ftc::toEnvelopeString(sampleEnvelope()),
			  "5,4,\n31,12,3,7,2,35,1,2,5,-1,\n28,8,0,6,3,0,0,1,7,4,\n25,5,2,5,1,28,2,4,6,-1,\n31,10,4,8,4,2,3,1,0,0,");
	ftc::LfoValues lfo{3, 5, 2, 10, {1, 0, 0, 1}};
	EXPECT_EQ(ftc::toLfoString(lfo), "3,5,2,10,1,0,0,1");
}

TEST(FmTextCodec, EnvelopeRoundTripsAndToleratesLayoutVariants)
{
	const ftc::EnvelopeValues v = sampleEnvelope();
	const QString text = ftc::toEnvelopeString(v);
	// Each variant changes one thing in the written text. White space between the operators may
	// vary, but not inside one.
	const struct
	{
		const char* name;
		QString text;
		bool matches;
	} cases[] = {
		{"as_written", text, true},
		{"no_line_breaks", QString(text).remove('\n'), true},
		{"other_white_space", QString(text).replace('\n', " \t "), true},
		{"final_comma_missing", text.left(text.size() - 1), true},
		{"trailing_text", text + "\nanything", true},
		{"space_inside_an_operator", QString(text).replace("31,12", "31, 12"), false},
		{"minus_outside_ssgeg", QString(text).replace("31,12", "-31,12"), false},
		{"truncated", text.left(30), false},
		{"empty", "", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::optional<ftc::EnvelopeValues> p = ftc::parseEnvelope(c.text);
		ASSERT_EQ(p.has_value(), c.matches);
		// A rejected text has no values to compare.
		if (!p) continue;
		EXPECT_EQ(p->fb, 5);
		EXPECT_EQ(p->al, 4);
		for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameOperator(p->ops[i], v.ops[i])) << "operator " << i + 1;
	}
}

TEST(FmTextCodec, OperatorAndLfoTextsParseOrFailWhole)
{
	// Parsing checks the form and not the ranges: TL 200 and SSG-EG -2 are handed on as they are.
	const std::optional<ftc::OperatorValues> op = ftc::parseOperator("31,0,0,7,0,200,0,1,5,-2");
	ASSERT_TRUE(op.has_value());
	EXPECT_EQ(op->tl, 200);  // the slider clamps it
	EXPECT_EQ(op->ssgeg, -2);
	EXPECT_FALSE(ftc::parseOperator("31,0,0,7,0,0,0,1,5").has_value());
	// A number too large for int still matches the pattern but reads as 0, so the text is
	// accepted.
	const std::optional<ftc::OperatorValues> huge = ftc::parseOperator("99999999999,0,0,7,0,0,0,1,5,-1");
	ASSERT_TRUE(huge.has_value());
	EXPECT_EQ(huge->ar, 0);

	const std::optional<ftc::LfoValues> lfo = ftc::parseLfo("3,5,2,10,1,2,0,1");
	ASSERT_TRUE(lfo.has_value());
	EXPECT_EQ(lfo->pms, 5);
	EXPECT_EQ(lfo->ams, 2);
	// The 2 is kept here; treating it as unchecked happens later, in the editor.
	EXPECT_EQ(lfo->am[1], 2);
	EXPECT_FALSE(ftc::parseLfo("3,5,2").has_value());
}

TEST(FmTextCodec, DetuneConversionsStayInsideTheirTables)
{
	// Register values 4 to 7 mean 0, -1, -2 and -3, so 0 and 4 both show as zero.
	const int sign[] = {0, 1, 2, 3, 0, -1, -2, -3};
	for (int r = 0; r < 8; ++r) EXPECT_EQ(ftc::signDetune(r), sign[r]) << r;
	EXPECT_EQ(ftc::unsignDetune(-2), 6);
	EXPECT_EQ(ftc::unsignDetune(0), 0);
	EXPECT_EQ(ftc::unsignDetune(3), 3);
	for (int bad : {-100, -4, 8, 1000}) {
		EXPECT_EQ(ftc::signDetune(bad), 0);
		// Positive values are negated, so -8 and -1000 are tried, and -100 and -4 stay as they
		// are. All lie below -3 and give 0.
		EXPECT_EQ(ftc::unsignDetune(bad < 0 ? bad : -bad), 0);
	}
}

namespace
{
// Builds a format of AL, FB and 36 operator fields, 38 in all, after the given number of skipped
// ones.
FMEnvelopeText fullFormat(int skips)
{
	FMEnvelopeText f{"test", {}};
	for (int i = 0; i < skips; ++i) f.types.push_back(FMEnvelopeTextType::Skip);
	f.types.push_back(FMEnvelopeTextType::AL);
	f.types.push_back(FMEnvelopeTextType::FB);
	for (int t = static_cast<int>(FMEnvelopeTextType::AR1); t <= static_cast<int>(FMEnvelopeTextType::DT4); ++t)
		f.types.push_back(static_cast<FMEnvelopeTextType>(t));
	return f;
}

QString numbersText(const std::vector<QString>& nums)
{
	QStringList l;
	for (const QString& n : nums) l << n;
	return l.join(", ");
}

// Valid numbers in the order of fullFormat(0): AL, FB, then nine per operator, so a field's index
// in the format is also its index here.
std::vector<QString> goodNumbers()
{
	std::vector<QString> n = {"4", "5"};
	for (int op = 0; op < 4; ++op) {
		for (const char* v : {"31", "12", "3", "7", "2", "35", "1", "2", "3"}) n.push_back(v);
	}
	return n;
}
}

TEST(FmEnvelopeTextFormat, ReadsNumbersInAnyLayoutAndSkipsLeadingFields)
{
	// Letters and signs between numbers are ignored, and a minus starts a new number, so "5-3"
	// gives 5 and -3.
	EXPECT_EQ(fm_envelope_text_format::numbers("AR=31 5-3 x"), (std::vector<QString>{"31", "5", "-3"}));
	// The 12 is used up by the skipped field and is not returned, so 39 numbers yield 38 fields.
	const QString text = "@12\n" + numbersText(goodNumbers());
	const auto fields = fm_envelope_text_format::read(text, fullFormat(1));
	ASSERT_TRUE(fields.has_value());
	ASSERT_EQ(fields->size(), 38u);
	EXPECT_EQ(fields->front().type, FMEnvelopeTextType::AL);
	EXPECT_EQ(fields->front().value, 4);
	// No fields and no numbers agree in count, so the result is empty but valid.
	EXPECT_TRUE(fm_envelope_text_format::read("", FMEnvelopeText{"none", {}}).has_value());
}

TEST(FmEnvelopeTextFormat, ChecksEveryFieldBeforeAnyIsApplied)
{
	const FMEnvelopeText f = fullFormat(0);
	// Operator 1 starts at index 2 and its detune is the ninth field, index 10. Operator 3 starts
	// at 2 + 18, so its KS is at 26.
	const int dt1 = 2 + 8;
	const int ks3 = 2 + 18 + 6;
	const struct
	{
		const char* name;
		int index;
		const char* value;
		bool ok;
		int stored;
	} cases[] = {
		{"dt_minus_two_is_six", dt1, "-2", true, 6},
		{"dt_four_is_a_register_value", dt1, "4", true, 4},
		{"dt_minus_four", dt1, "-4", false, 0},
		{"dt_eight", dt1, "8", false, 0},
		{"ks_four", ks3, "4", false, 0},
		{"negative_tl", 2 + 5, "-1", false, 0},
		{"al_eight", 0, "8", false, 0},
		{"number_too_long", 2 + 5, "99999999999", false, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<QString> nums = goodNumbers();
		// One number is replaced in an otherwise valid list, so a refusal can come from that field
		// alone.
		nums[static_cast<std::size_t>(c.index)] = c.value;
		const auto fields = fm_envelope_text_format::read(numbersText(nums), f);
		ASSERT_EQ(fields.has_value(), c.ok);
		// A refused text returns no fields, so the stored value is read just for accepted ones.
		if (c.ok) {
			EXPECT_EQ((*fields)[static_cast<std::size_t>(c.index)].value, c.stored);
		}
	}
	std::vector<QString> shorter = goodNumbers();
	shorter.pop_back();
	EXPECT_FALSE(fm_envelope_text_format::read(numbersText(shorter), f).has_value());
	// One number more than the format's fields, at the end or in front, is refused as well.
	std::vector<QString> longer = goodNumbers();
	longer.push_back("1");
	EXPECT_FALSE(fm_envelope_text_format::read(numbersText(longer), f).has_value());
	// With no skipped field in this format, the leading 12 counts as a 39th number.
	EXPECT_FALSE(fm_envelope_text_format::read("@12 " + numbersText(goodNumbers()), f).has_value());
	// A skipped field takes exactly one number, so the 2 is left over.
	EXPECT_FALSE(fm_envelope_text_format::read("1 2", FMEnvelopeText{"one", {FMEnvelopeTextType::Skip}}).has_value());
	// A type outside the known ones makes the read fail by returning nothing, not by throwing.
	FMEnvelopeText broken{"broken", {static_cast<FMEnvelopeTextType>(99)}};
	EXPECT_FALSE(fm_envelope_text_format::read("1", broken).has_value());
}
