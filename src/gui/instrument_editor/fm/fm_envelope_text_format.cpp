#include "gui/instrument_editor/fm/fm_envelope_text_format.h"
#include <QRegularExpression>

namespace fm_envelope_text_format
{
int maxValue(FMEnvelopeTextType type)
{
	const int t = static_cast<int>(type);
	if (t == static_cast<int>(FMEnvelopeTextType::AL) || t == static_cast<int>(FMEnvelopeTextType::FB)) return 7;
	if (t < static_cast<int>(FMEnvelopeTextType::AR1) || t > fm_envelope_text_utils::MAX_TYPE_VALUE) return -1;
	// AR, DR, SR, RR, SL, TL, KS, ML, DT of an operator.
	static constexpr int MAX[9] = {31, 31, 31, 15, 15, 127, 3, 15, 7};
	return MAX[(t - static_cast<int>(FMEnvelopeTextType::AR1)) % 9];
}

namespace
{
// At most limit numbers: a text with more than a format takes is refused anyway, so a huge
// clipboard text is not read to its end.
std::vector<QString> numbersUpTo(const QString& text, std::size_t limit)
{
	static const QRegularExpression RE("(-?\\d+)");
	std::vector<QString> out;
	for (QRegularExpressionMatchIterator it = RE.globalMatch(text); it.hasNext() && out.size() < limit;)
		out.push_back(it.next().captured(1));
	return out;
}
}

std::vector<QString> numbers(const QString& text)
{
	return numbersUpTo(text, static_cast<std::size_t>(-1));
}

std::optional<std::vector<Field>> read(const QString& text, const FMEnvelopeText& format)
{
	const std::vector<QString> nums = numbersUpTo(text, format.types.size() + 1);
	if (nums.size() != format.types.size()) return std::nullopt;
	std::vector<Field> fields;
	for (std::size_t i = 0; i < nums.size(); ++i) {
		const FMEnvelopeTextType type = format.types[i];
		if (type == FMEnvelopeTextType::Skip) continue;
		bool ok = false;
		int v = nums[i].toInt(&ok);
		if (!ok) return std::nullopt;
		const int t = static_cast<int>(type);
		const bool isDt = t >= static_cast<int>(FMEnvelopeTextType::AR1) && t <= fm_envelope_text_utils::MAX_TYPE_VALUE &&
						  (t - static_cast<int>(FMEnvelopeTextType::AR1)) % 9 == 8;
		// Other drivers write the negative detunes as -1..-3; the chip keeps them as 5..7.
		if (isDt && -3 <= v && v <= -1) v = 4 - v;
		const int max = maxValue(type);
		if (max < 0 || v < 0 || v > max) return std::nullopt;
		fields.push_back({type, v});
	}
	return fields;
}
}
