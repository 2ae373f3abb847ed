#pragma once

#include <array>
#include <memory>
#include <QString>
#include <QStringList>
#include "module/key_signature.h"

enum class NoteNotationSystem : int
{
	ENGLISH = 0,
	GERMAN = 1,
};

// Spells notes for a key signature in the user's notation system. One
// process-wide instance, used on the GUI thread; the tables are built once.
class NoteNameManager
{
public:
	static NoteNameManager& getManager();

	void setNotationSystem(NoteNotationSystem system);
	QString getNoteName(int semitone, KeySignature::Type key) const;
	QString getKeyName(KeySignature::Type key) const;
	// Three characters for notes 0..95: name padded with '-' to two, then the octave.
	QString getNoteString(int note, KeySignature::Type key) const;

	using Table = std::array<QStringList, KeySignature::TYPE_COUNT>;

private:
	NoteNameManager();
	static std::unique_ptr<NoteNameManager> instance_;
	const Table* names_;
};
