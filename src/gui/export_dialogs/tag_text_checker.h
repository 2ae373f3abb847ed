#pragma once

#include <vector>
#include <QString>

// Tag texts must reach an exported file as what the user typed, never as question marks or
// broken bytes. Each field has the encoding its file stores: the English GD3 fields hold only
// Latin-1 (as UTF-16), the Japanese GD3 fields UTF-16, the S98 tag UTF-8 lines. A text is
// first brought into its encoding where that keeps its meaning (compatibility forms such as
// full-width letters, accented letters outside Latin-1, typographic punctuation, line breaks
// in one-line fields, zero characters that would end a field early); whatever is left over
// that the encoding cannot hold refuses the export with a message naming the field.
enum class TagEncoding
{
	Latin1InUtf16,
	Utf16,
	Utf8Line,
};

class TagTextChecker
{
public:
	struct Field
	{
		QString label;	// how the message names the field
		QString text;
		TagEncoding encoding;
		bool multiline = false;
	};

	struct Outcome
	{
		std::vector<QString> texts;	// the fields' texts in their encodings, in field order
		QString error;				// empty when every field could be held
		bool ok() const { return error.isEmpty(); }
	};

	static Outcome check(const std::vector<Field>& fields);

	// One text brought into the encoding; the characters it still cannot hold go to unheld.
	static QString convert(const QString& text, TagEncoding encoding, bool multiline, QString& unheld);
};
