/*
 * Looks up how a semitone is spelled in a key signature, with English or German names. The German
 * table is derived from the English one at program start, and the manager merely points at one of
 * the two. A key picks the row and a semitone the column; a key, semitone or notation system out
 * of range throws std::out_of_range.
 */
#include "gui/common/note_name_manager.h"

#include <stdexcept>

namespace
{
// Semitone 0 (C) to 11 (B) for each key signature, in English letters.
const NoteNameManager::Table NAMES_EN = {{
	{"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"},
	{"B#", "C#", "D", "D#", "E", "E#", "F#", "Fx", "G#", "A", "A#", "B"},
	{"C", "Db", "EB", "Eb", "Fb", "F", "Gb", "G", "Ab", "BB", "Bb", "Cb"},
	{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"},
	{"B#", "C#", "Cx", "D#", "E", "E#", "F#", "Fx", "G#", "Gx", "A#", "B"},
	{"C", "Db", "D", "Eb", "Fb", "F", "Gb", "G", "Ab", "A", "Bb", "Cb"},
	{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
	{"DB", "Db", "EB", "Eb", "Fb", "GB", "Gb", "AB", "Ab", "BB", "Bb", "Cb"},
	{"B#", "C#", "Cx", "D#", "Dx", "E#", "F#", "Fx", "G#", "Gx", "A#", "Ax"},
	{"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"},
	{"B#", "C#", "D", "D#", "E", "E#", "F#", "G", "G#", "A", "A#", "B"},
	{"C", "Db", "EB", "Eb", "Fb", "F", "Gb", "AB", "Ab", "BB", "Bb", "Cb"},
	{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"},
	{"B#", "C#", "Cx", "D#", "E", "E#", "F#", "Fx", "G#", "A", "A#", "B"},
	{"C", "Db", "D", "Eb", "Fb", "F", "Gb", "G", "Ab", "BB", "Bb", "Cb"},
	{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"},
	{"B#", "C#", "Cx", "D#", "Dx", "E#", "F#", "Fx", "G#", "Gx", "A#", "B"},
	{"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "Cb"},
	{"C", "C#", "D", "D#", "E", "E#", "F#", "G", "G#", "A", "A#", "B"},
	{"DB", "Db", "EB", "Eb", "Fb", "F", "Gb", "AB", "Ab", "BB", "Bb", "Cb"},
	{"B#", "C#", "Cx", "D#", "Dx", "E#", "Ex", "Fx", "G#", "Gx", "A#", "Ax"},
}};

// German names call B "H" and B flat "B".
NoteNameManager::Table makeGerman(const NoteNameManager::Table& en)
{
	NoteNameManager::Table de = en;
	for (QStringList& row : de) {
		for (QString& name : row) {
			// The else chain changes a name once at most: "Bb" becomes "B" and must not go on to
			// become "H".
			if (name == "B") name = "H";
			else if (name == "Bb") name = "B";
			else if (name == "BB") name = "HB";
			else if (name == "B#") name = "H#";
		}
	}
	return de;
}

// Has to stay below NAMES_EN: objects in one source file are initialised in order of definition,
// and makeGerman() needs the filled table.
const NoteNameManager::Table NAMES_DE = makeGerman(NAMES_EN);

// Semitone of each key's tonic.
constexpr int KEYS[KeySignature::TYPE_COUNT] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11, 11, 0};

int keyIndex(KeySignature::Type key)
{
	const int k = static_cast<int>(key);
	// The array subscripts that use this index check nothing themselves, so TYPE_COUNT and
	// negative values are stopped here.
	if (k < 0 || k >= KeySignature::TYPE_COUNT) throw std::out_of_range("Invalid key signature");
	return k;
}
}

std::unique_ptr<NoteNameManager> NoteNameManager::instance_;

NoteNameManager::NoteNameManager() : names_(&NAMES_EN) {}

NoteNameManager& NoteNameManager::getManager()
{
	// The constructor is private, which rules out std::make_unique here.
	if (!instance_) instance_.reset(new NoteNameManager());
	return *instance_;
}

void NoteNameManager::setNotationSystem(NoteNotationSystem system)
{
	switch (system) {
	case NoteNotationSystem::ENGLISH:
		names_ = &NAMES_EN;
		break;
	case NoteNotationSystem::GERMAN:
		names_ = &NAMES_DE;
		break;
	default:
		// Thrown before names_ is touched, so the former system stays in force.
		throw std::out_of_range("Invalid notation system");
	}
}

QString NoteNameManager::getNoteName(int semitone, KeySignature::Type key) const
{
	const QStringList& row = (*names_)[keyIndex(key)];
	if (semitone < 0 || semitone >= row.size()) throw std::out_of_range("Invalid semitone");
	return row[semitone];
}

QString NoteNameManager::getKeyName(KeySignature::Type key) const
{
	const int k = keyIndex(key);
	// The tonic is spelled by its own key's row, so keys on the same semitone differ: index 1
	// gives "C#" and index 2 gives "Db", both from semitone 1.
	return (*names_)[k][KEYS[k]];
}

QString NoteNameManager::getNoteString(int note, KeySignature::Type key) const
{
	// The negative width aligns the name to the left. In the first English row, note 60 gives
	// "C-5" (semitone 0, octave 5) and note 61 gives "Db5".
	return QStringLiteral("%1%2").arg(getNoteName(note % 12, key), -2, QChar('-')).arg(note / 12);
}
