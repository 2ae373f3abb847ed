/*
 * Checks how note numbers and keys are spelled under the English and German systems. The manager
 * is one shared object whose notation system persists between calls, so a test sets the system
 * first and then asks for text. The fixture puts English back after each test, which lets the
 * tests run in any order.
 */
#include "gui/common/note_name_manager.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
	const char* what;
	NoteNotationSystem system;
	int note;
	KeySignature::Type key;
	const char* text;
};

class NoteNameManagerTest : public ::testing::Test
{
protected:
	// Runs after a failed assertion too, so a test that stops while German is set does not affect
	// the next one.
	void TearDown() override { NoteNameManager::getManager().setNotationSystem(NoteNotationSystem::ENGLISH); }
};

TEST_F(NoteNameManagerTest, spells_notes_for_their_key_and_system)
{
	// A note number is octave * 12 + pitch: 49 = 4 * 12 + 1, so it reads "C#4" or "Db4" depending
	// on the key. A capital B in second place marks a double flat and x a double sharp. The octave
	// digit follows the number, not the spelled letter, so note 0 as B sharp is still "H#0".
	const NameCase cases[] = {
		{"lowest note, sharp naming", NoteNotationSystem::ENGLISH, 0, KeySignature::E, "C-0"},
		{"middle C", NoteNotationSystem::ENGLISH, 48, KeySignature::E, "C-4"},
		{"sharp in a sharp key", NoteNotationSystem::ENGLISH, 49, KeySignature::E, "C#4"},
		{"flat in C major", NoteNotationSystem::ENGLISH, 49, KeySignature::C, "Db4"},
		{"highest B in English", NoteNotationSystem::ENGLISH, 95, KeySignature::E, "B-7"},
		{"highest B in German", NoteNotationSystem::GERMAN, 95, KeySignature::E, "H-7"},
		{"C flat key spells B as Cb", NoteNotationSystem::ENGLISH, 95, KeySignature::Cb, "Cb7"},
		{"Cb unchanged in German", NoteNotationSystem::GERMAN, 95, KeySignature::Cb, "Cb7"},
		{"double flat", NoteNotationSystem::ENGLISH, 0, KeySignature::Fb, "DB0"},
		{"double flat on G", NoteNotationSystem::ENGLISH, 5, KeySignature::Fb, "GB0"},
		{"double flat on B", NoteNotationSystem::ENGLISH, 9, KeySignature::Fb, "BB0"},
		{"German double flat on B", NoteNotationSystem::GERMAN, 9, KeySignature::Fb, "HB0"},
		{"double sharp on E", NoteNotationSystem::ENGLISH, 6, KeySignature::Bs, "Ex0"},
		{"German B sharp", NoteNotationSystem::GERMAN, 0, KeySignature::Bs, "H#0"},
	};
	auto& m = NoteNameManager::getManager();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		m.setNotationSystem(c.system);
		EXPECT_EQ(m.getNoteString(c.note, c.key).toStdString(), c.text);
	}
}

TEST_F(NoteNameManagerTest, names_the_tonic_of_each_key)
{
	auto& m = NoteNameManager::getManager();
	EXPECT_EQ(m.getKeyName(KeySignature::Db), "Db");
	EXPECT_EQ(m.getKeyName(KeySignature::Bb), "Bb");
	EXPECT_EQ(m.getKeyName(KeySignature::B), "B");
	m.setNotationSystem(NoteNotationSystem::GERMAN);
	EXPECT_EQ(m.getKeyName(KeySignature::Db), "Db");
	// German writes B flat as plain "B" and B natural as "H", so the same text means different
	// keys in the two systems.
	EXPECT_EQ(m.getKeyName(KeySignature::Bb), "B");
	EXPECT_EQ(m.getKeyName(KeySignature::B), "H");
	EXPECT_EQ(m.getKeyName(KeySignature::Bs), "H#");
	m.setNotationSystem(NoteNotationSystem::ENGLISH);
	EXPECT_EQ(m.getKeyName(KeySignature::B), "B");
}

TEST_F(NoteNameManagerTest, every_note_text_has_three_characters)
{
	auto& m = NoteNameManager::getManager();
	// The values 0 and 1 cover both systems; 2 is refused in the test below.
	for (int sys = 0; sys < 2; ++sys) {
		m.setNotationSystem(static_cast<NoteNotationSystem>(sys));
		for (int k = 0; k < KeySignature::TYPE_COUNT; ++k)
			for (int n = 0; n < 96; ++n)
				ASSERT_EQ(m.getNoteString(n, static_cast<KeySignature::Type>(k)).size(), 3) << sys << " " << k << " " << n;
	}
}

TEST_F(NoteNameManagerTest, refuses_values_outside_the_tables_and_keeps_the_system)
{
	auto& m = NoteNameManager::getManager();
	EXPECT_THROW(m.getNoteName(0, static_cast<KeySignature::Type>(21)), std::out_of_range);
	EXPECT_THROW(m.getKeyName(static_cast<KeySignature::Type>(-1)), std::out_of_range);
	// getNoteName takes a pitch within one octave, 0 to 11, unlike getNoteString, which takes the
	// whole note number.
	EXPECT_THROW(m.getNoteName(12, KeySignature::C), std::out_of_range);
	EXPECT_THROW(m.setNotationSystem(static_cast<NoteNotationSystem>(2)), std::out_of_range);
	// The refused change must leave English in place; under German this would be "H".
	EXPECT_EQ(m.getNoteName(11, KeySignature::E), "B");
}
}
