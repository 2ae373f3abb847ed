#include "gui/export_dialogs/tag_text_checker.h"

#include <QCoreApplication>

namespace
{
// Typographic characters with a plain Latin-1 stand-in that reads the same.
struct Substitute
{
	char16_t from;
	const char* to;
};
const Substitute PUNCTUATION_SUBSTITUTES[] = {
	{u'\u2018', "'"}, {u'\u2019', "'"}, {u'\u201A', "'"}, {u'\u201B', "'"}, {u'\u2032', "'"},
	{u'\u201C', "\""}, {u'\u201D', "\""}, {u'\u201E', "\""}, {u'\u201F', "\""}, {u'\u2033', "\""},
	{u'\u2010', "-"}, {u'\u2011', "-"}, {u'\u2012', "-"}, {u'\u2013', "-"}, {u'\u2014', "-"},
	{u'\u2015', "-"}, {u'\u2212', "-"}, {u'\u2026', "..."}, {u'\u2022', "*"}, {u'\u3000', " "},
	{u'\u301C', "~"}, {u'\uFF5E', "~"}, {u'\u30FC', "-"},
};

bool isLineBreak(QChar c)
{
	return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Latin-1 text for one character, or an empty string when no faithful stand-in exists.
QString latin1Form(QChar c)
{
	if (c.unicode() <= 0xFF) return QString(c);
	for (const auto& s : PUNCTUATION_SUBSTITUTES) {
		if (c.unicode() == s.from) return QString::fromLatin1(s.to);
	}
	// Compatibility forms (full-width letters, ligatures) and accented letters: keep the base
	// letters when all of them are Latin-1, dropping the combining marks.
	const QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
	QString out;
	for (QChar d : decomposed) {
		if (d.category() == QChar::Mark_NonSpacing || d.category() == QChar::Mark_Enclosing) continue;
		if (d.unicode() > 0xFF) return QString();
		out += d;
	}
	return out;
}
}

QString TagTextChecker::convert(const QString& text, TagEncoding encoding, bool multiline, QString& unheld)
{
	unheld.clear();
	QString out;
	out.reserve(text.size());
	for (qsizetype i = 0; i < text.size(); ++i) {
		const QChar c = text.at(i);
		// A zero character would end the field where it stands.
		if (c.unicode() == 0) continue;
		if (isLineBreak(c)) {
			if (multiline && encoding != TagEncoding::Utf8Line) {
				// One line break, however it was written.
				if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
				out += u'\n';
			}
			else {
				out += u' ';
			}
			continue;
		}
		if (c == u'\t' || (c.category() == QChar::Other_Control)) {
			out += u' ';
			continue;
		}
		if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
			const QString pair = text.mid(i, 2);
			++i;
			if (encoding == TagEncoding::Latin1InUtf16) {
				const QString d = pair.normalized(QString::NormalizationForm_KD);
				bool fits = true;
				for (QChar x : d) fits = fits && x.unicode() <= 0xFF;
				if (fits) out += d;
				else unheld += pair;
			}
			else {
				out += pair;
			}
			continue;
		}
		if (c.isSurrogate()) {
			// Half of a pair: no encoding of a file can hold it.
			unheld += QChar(0xFFFD);
			continue;
		}
		if (encoding == TagEncoding::Latin1InUtf16) {
			const QString f = latin1Form(c);
			if (f.isEmpty()) unheld += c;
			else out += f;
			continue;
		}
		out += c;
	}
	return out;
}

TagTextChecker::Outcome TagTextChecker::check(const std::vector<Field>& fields)
{
	Outcome o;
	o.texts.reserve(fields.size());
	QStringList problems;
	bool latin1Refused = false;
	for (const Field& f : fields) {
		QString unheld;
		o.texts.push_back(convert(f.text, f.encoding, f.multiline, unheld));
		if (!unheld.isEmpty()) {
			latin1Refused = latin1Refused || f.encoding == TagEncoding::Latin1InUtf16;
			problems << QCoreApplication::translate("TagTextChecker", "%1: \"%2\"").arg(f.label, unheld);
		}
	}
	if (!problems.isEmpty()) {
		o.error = QCoreApplication::translate(
					  "TagTextChecker",
					  "These characters cannot be written to the file's tag. Please change them before "
					  "exporting.\n%1")
					  .arg(problems.join(u'\n'));
		if (latin1Refused) {
			o.error += QCoreApplication::translate("TagTextChecker",
												   "\nThe English fields hold Latin letters only; Japanese text "
												   "belongs in the Japanese fields.");
		}
	}
	return o;
}
