/*
 * Checks which note key a pressed key plays under each keyboard layout. The tests set a layout on
 * a shared Configuration and pass it with a key code to getJamKeyFromLayoutMapping, which returns
 * a JamKey or throws. An unmapped key gives invalid_argument and an unknown layout gives
 * out_of_range; neither type derives from the other, so the tests can tell them apart. The key
 * tables are written out here by hand, independent of the texts in Configuration.
 */
#include "configuration/configuration.h"

#include <memory>
#include <stdexcept>
#include <gtest/gtest.h>

namespace
{
using Layout = Configuration::KeyboardLayout;

// The physical key of each note key, per layout, as key codes of key events.
const Qt::Key QWERTY_KEYS[30] = {
	Qt::Key_Z, Qt::Key_S, Qt::Key_X, Qt::Key_D, Qt::Key_C, Qt::Key_V, Qt::Key_G, Qt::Key_B, Qt::Key_H,
	Qt::Key_N, Qt::Key_J, Qt::Key_M, Qt::Key_Comma, Qt::Key_L, Qt::Key_Period,
	Qt::Key_Q, Qt::Key_2, Qt::Key_W, Qt::Key_3, Qt::Key_E, Qt::Key_R, Qt::Key_5, Qt::Key_T, Qt::Key_6,
	Qt::Key_Y, Qt::Key_7, Qt::Key_U, Qt::Key_I, Qt::Key_9, Qt::Key_O,
};
// Differs from QWERTY only in Y and Z, which trade places at indexes 0 and 24.
const Qt::Key QWERTZ_KEYS[30] = {
	Qt::Key_Y, Qt::Key_S, Qt::Key_X, Qt::Key_D, Qt::Key_C, Qt::Key_V, Qt::Key_G, Qt::Key_B, Qt::Key_H,
	Qt::Key_N, Qt::Key_J, Qt::Key_M, Qt::Key_Comma, Qt::Key_L, Qt::Key_Period,
	Qt::Key_Q, Qt::Key_2, Qt::Key_W, Qt::Key_3, Qt::Key_E, Qt::Key_R, Qt::Key_5, Qt::Key_T, Qt::Key_6,
	Qt::Key_Z, Qt::Key_7, Qt::Key_U, Qt::Key_I, Qt::Key_9, Qt::Key_O,
};
// The number row is listed by the characters it gives without Shift, so index 16 is Key_Eacute
// where QWERTY has Key_2. The lower row moves too: comma takes the place of M at index 11.
const Qt::Key AZERTY_KEYS[30] = {
	Qt::Key_W, Qt::Key_S, Qt::Key_X, Qt::Key_D, Qt::Key_C, Qt::Key_V, Qt::Key_G, Qt::Key_B, Qt::Key_H,
	Qt::Key_N, Qt::Key_J, Qt::Key_Comma, Qt::Key_Semicolon, Qt::Key_L, Qt::Key_Period,
	Qt::Key_A, Qt::Key_Eacute, Qt::Key_Z, Qt::Key_QuoteDbl, Qt::Key_E, Qt::Key_R, Qt::Key_ParenLeft, Qt::Key_T,
	Qt::Key_Minus, Qt::Key_Y, Qt::Key_Egrave, Qt::Key_U, Qt::Key_I, Qt::Key_Ccedilla, Qt::Key_O,
};

struct LayoutCase
{
	const char* name;
	Layout layout;
	// A reference to an array of exactly 30 keeps the length in the type, so a table of another
	// length does not compile.
	const Qt::Key (&keys)[30];
};

const LayoutCase LAYOUTS[] = {
	{ "QWERTY", Layout::QWERTY, QWERTY_KEYS },
	{ "QWERTZ", Layout::QWERTZ, QWERTZ_KEYS },
	{ "AZERTY", Layout::AZERTY, AZERTY_KEYS },
};

std::shared_ptr<Configuration> withLayout(Layout layout)
{
	auto c = std::make_shared<Configuration>();
	c->setNoteEntryLayout(layout);
	return c;
}

TEST(KeyLayoutLookup, EveryBuiltInKeyPlaysItsNoteKey)
{
	for (const LayoutCase& k : LAYOUTS) {
		auto c = withLayout(k.layout);
		for (int i = 0; i < 30; ++i) {
			SCOPED_TRACE(std::string(k.name) + " note key " + std::to_string(i));
			// The index itself is the expected JamKey, so the tables must follow the enum's order;
			// index 24, for example, is HighA.
			EXPECT_EQ(getJamKeyFromLayoutMapping(k.keys[i], c), static_cast<JamKey>(i));
		}
	}
}

TEST(KeyLayoutLookup, KeysOutsideTheLayoutAreUnmapped)
{
	// Several of these keys play a note in another layout, such as Q in QWERTY or Key_Eacute in
	// AZERTY, so a lookup that searched the wrong layout would be caught.
	const std::pair<Layout, Qt::Key> cases[] = {
		{ Layout::QWERTY, Qt::Key_P }, { Layout::QWERTY, Qt::Key_Semicolon }, { Layout::QWERTY, Qt::Key_Eacute },
		{ Layout::QWERTZ, Qt::Key_A }, { Layout::AZERTY, Qt::Key_Q }, { Layout::AZERTY, Qt::Key_M },
		{ Layout::AZERTY, Qt::Key_2 }, { Layout::QWERTY, Qt::Key_Space },
	};
	for (const auto& [layout, key] : cases) {
		SCOPED_TRACE(std::to_string(static_cast<int>(layout)) + " key " + std::to_string(key));
		auto c = withLayout(layout);
		try {
			getJamKeyFromLayoutMapping(key, c);
			// Reached only when the lookup returned normally; try and catch are used because the
			// message is checked as well as the type.
			ADD_FAILURE() << "expected an unmapped key";
		}
		catch (const std::invalid_argument& e) {
			EXPECT_STREQ(e.what(), "Unmapped key");
		}
	}
}

TEST(KeyLayoutLookup, CustomTextsMatchThroughKeySequences)
{
	struct Case
	{
		const char* name;
		const char* text;
		Qt::Key key;
		bool matches;
	};
	// The text has to equal the pressed key as a whole sequence, so a modifier or a second key
	// prevents a match, while letter case does not. An empty text must match nothing, not even key
	// code 0.
	const Case cases[] = {
		{ "upper-case letter", "Z", Qt::Key_Z, true },
		{ "lower-case letter", "z", Qt::Key_Z, true },
		{ "lower-case accented letter", "\xC3\xA9", Qt::Key_Eacute, true },
		{ "key name", "Space", Qt::Key_Space, true },
		{ "text with a modifier", "Shift+Z", Qt::Key_Z, false },
		{ "two-key sequence starting with the key", "Z, X", Qt::Key_Z, false },
		{ "empty text", "", Qt::Key_Z, false },
		{ "empty text against no key code", "", static_cast<Qt::Key>(0), false },
		{ "other key", "X", Qt::Key_Z, false },
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		auto c = withLayout(Layout::Custom);
		// With a single entry in the layout, HighA can come only from the text under test.
		c->setCustomLayoutKeys({ { k.text, JamKey::HighA } });
		if (k.matches) {
			EXPECT_EQ(getJamKeyFromLayoutMapping(k.key, c), JamKey::HighA);
		}
		else {
			EXPECT_THROW(getJamKeyFromLayoutMapping(k.key, c), std::invalid_argument);
		}
	}
}

TEST(KeyLayoutLookup, EmptyCustomLayoutMapsNoKey)
{
	auto c = withLayout(Layout::Custom);
	for (Qt::Key key : { Qt::Key_Z, Qt::Key_Q, Qt::Key_Comma, Qt::Key_Space }) {
		EXPECT_THROW(getJamKeyFromLayoutMapping(key, c), std::invalid_argument);
	}
}

TEST(KeyLayoutLookup, LayoutThatDoesNotExistIsReported)
{
	// The cast makes a value with no entry among the layouts.
	auto c = withLayout(static_cast<Layout>(7));
	try {
		getJamKeyFromLayoutMapping(Qt::Key_Z, c);
		ADD_FAILURE() << "expected an unmapped layout";
	}
	catch (const std::out_of_range& e) {
		EXPECT_STREQ(e.what(), "Unmapped Layout");
	}
}

TEST(KeyLayoutLookup, SwitchingTheLayoutTakesEffectAtTheNextKey)
{
	auto c = withLayout(Layout::QWERTY);
	EXPECT_EQ(getJamKeyFromLayoutMapping(Qt::Key_Y, c), JamKey::HighA);
	c->setNoteEntryLayout(Layout::QWERTZ);
	// Y moves from index 24 to index 0 on the same object, so a mapping remembered from the first
	// call would fail here.
	EXPECT_EQ(getJamKeyFromLayoutMapping(Qt::Key_Y, c), JamKey::LowC);
}
}
