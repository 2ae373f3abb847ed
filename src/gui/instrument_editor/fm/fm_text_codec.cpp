/*
 * Turns FM envelopes, single operators and LFOs into comma-separated decimal text and back, and
 * converts detune between register and signed form. The to...String functions write the fields in
 * a fixed order, and the parse functions match the same order with regular expressions whose named
 * groups readOperator and number turn into ints. Detune is carried in the text as it stands in the
 * struct, so callers convert it themselves with signDetune and unsignDetune.
 */
#include "gui/instrument_editor/fm/fm_text_codec.h"
#include <QRegularExpression>

namespace fm_text_codec
{
namespace
{
constexpr std::array<int, 8> DT_SIGN_TBL = {0, 1, 2, 3, 0, -1, -2, -3};
// Indexed by sign + 3: -3 takes entry 0 and gives 7, -1 takes entry 2 and gives 5. Zero gives 0,
// so register value 4 does not survive a round trip through the signed form.
constexpr std::array<int, 7> DT_UNSIGN_TBL = {7, 6, 5, 0, 1, 2, 3};

// The suffix keeps group names unique, which a pattern holding four operators needs. Only ssgeg
// accepts a minus sign, so a text with a negative detune does not match.
QString operatorPattern(const QString& suffix)
{
	QString p;
	for (const char* name : {"ar", "dr", "sr", "rr", "sl", "tl", "ks", "ml", "dt"})
		p += QString("(?<%1%2>\\d+),").arg(name, suffix);
	p += QString("(?<ssgeg%1>-?\\d+)").arg(suffix);
	return p;
}

int number(const QRegularExpressionMatch& m, const QString& name)
{
	// The patterns admit digit runs of any length, so toInt can still fail by overflow.
	bool ok = false;
	const int v = m.captured(name).toInt(&ok);
	return ok ? v : 0;
}

OperatorValues readOperator(const QRegularExpressionMatch& m, const QString& suffix)
{
	OperatorValues v;
	v.ar = number(m, "ar" + suffix);
	v.dr = number(m, "dr" + suffix);
	v.sr = number(m, "sr" + suffix);
	v.rr = number(m, "rr" + suffix);
	v.sl = number(m, "sl" + suffix);
	v.tl = number(m, "tl" + suffix);
	v.ks = number(m, "ks" + suffix);
	v.ml = number(m, "ml" + suffix);
	v.dt = number(m, "dt" + suffix);
	v.ssgeg = number(m, "ssgeg" + suffix);
	return v;
}
}

int signDetune(int reg)
{
	return (0 <= reg && reg < 8) ? DT_SIGN_TBL[static_cast<std::size_t>(reg)] : 0;
}

int unsignDetune(int sign)
{
	return (-3 <= sign && sign <= 3) ? DT_UNSIGN_TBL[static_cast<std::size_t>(sign + 3)] : 0;
}

QString toOperatorString(const OperatorValues& v)
{
	return QString("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
		.arg(v.ar)
		.arg(v.dr)
		.arg(v.sr)
		.arg(v.rr)
		.arg(v.sl)
		.arg(v.tl)
		.arg(v.ks)
		.arg(v.ml)
		.arg(v.dt)
		.arg(v.ssgeg);
}

QString toEnvelopeString(const EnvelopeValues& v)
{
	// After the two numbers the lowest markers left are %3 to %6, which the four-string arg fills
	// in one pass. The line breaks and the closing comma are covered by the \s* and ,? in
	// parseEnvelope.
	return QString("%1,%2,\n%3,\n%4,\n%5,\n%6,")
		.arg(v.fb)
		.arg(v.al)
		.arg(toOperatorString(v.ops[0]), toOperatorString(v.ops[1]), toOperatorString(v.ops[2]),
			 toOperatorString(v.ops[3]));
}

QString toLfoString(const LfoValues& v)
{
	return QString("%1,%2,%3,%4,%5,%6,%7,%8")
		.arg(v.freq)
		.arg(v.pms)
		.arg(v.ams)
		.arg(v.count)
		.arg(v.am[0])
		.arg(v.am[1])
		.arg(v.am[2])
		.arg(v.am[3]);
}

std::optional<OperatorValues> parseOperator(const QString& text)
{
	// Anchored at the start only: whatever follows the tenth number is ignored.
	static const QRegularExpression RE("^" + operatorPattern(""));
	const QRegularExpressionMatch m = RE.match(text);
	if (!m.hasMatch()) return std::nullopt;
	return readOperator(m, "");
}

std::optional<EnvelopeValues> parseEnvelope(const QString& text)
{
	static const QRegularExpression RE("^(?<fb>\\d+),(?<al>\\d+),\\s*" + operatorPattern("1") + ",\\s*" +
									   operatorPattern("2") + ",\\s*" + operatorPattern("3") + ",\\s*" +
									   operatorPattern("4") + ",?\\s*");
	const QRegularExpressionMatch m = RE.match(text);
	if (!m.hasMatch()) return std::nullopt;
	EnvelopeValues v;
	v.fb = number(m, "fb");
	v.al = number(m, "al");
	// Group suffixes run from 1 to 4 while ops is indexed from 0.
	for (int i = 0; i < 4; ++i) v.ops[static_cast<std::size_t>(i)] = readOperator(m, QString::number(i + 1));
	return v;
}

std::optional<LfoValues> parseLfo(const QString& text)
{
	static const QRegularExpression RE(
		"^(?<freq>\\d+),(?<pms>\\d+),(?<ams>\\d+),(?<cnt>\\d+),(?<am1>\\d+),(?<am2>\\d+),(?<am3>\\d+),(?<am4>\\d+)");
	const QRegularExpressionMatch m = RE.match(text);
	if (!m.hasMatch()) return std::nullopt;
	LfoValues v;
	v.freq = number(m, "freq");
	v.pms = number(m, "pms");
	v.ams = number(m, "ams");
	v.count = number(m, "cnt");
	for (int i = 0; i < 4; ++i) v.am[static_cast<std::size_t>(i)] = number(m, QString("am%1").arg(i + 1));
	return v;
}
}
