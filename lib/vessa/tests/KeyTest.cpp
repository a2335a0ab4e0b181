/*
 * Pins the numbers and names of the key and button tables. Lookups by number are checked through
 * the name they return, and entries reached by their static names are checked through their
 * number, so a shifted entry shows up from either side. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "support/ThrownMessage.h"
#include "vessa/Key.h"

using support::thrownMessage;
using vessa::Button;
using vessa::Key;

TEST(KeyTest, TablesHoldEveryCodeOnce)
{
	EXPECT_EQ(Key::getValues().size(), 168u);
	EXPECT_EQ(Button::getValues().size(), 26u);
}

TEST(KeyTest, FromIntGivesRegisteredKeysAndNoneForTheRest)
{
	struct Case
	{
		int code;
		const char* name;
	};
	const Case cases[] = {
	    {4, "ScrollUp"},
	    {5, "ScrollDown"},
	    {6, "MouseM"},
	    {7, "DoubleTap"},
	    {13, "Return"},
	    {18, "Menu"},
	    {27, "Escape"},
	    {48, "Num0"},
	    {90, "Z"},
	    {96, "NumPad0"},
	    {135, "F24"},
	    {165, "MenuR"},
	    {191, "Oem2"},
	    {226, "Oem102"},
	    {254, "OemClear"},
	    {1117, "CommandL"},
	    {1118, "CommandR"},
	    // Codes without a key arrive as None: IME keys, the punctuation keys, gaps, out of range.
	    {0, "None"},
	    {10, "None"},
	    {22, "None"},
	    {26, "None"},
	    {186, "None"},
	    {190, "None"},
	    {229, "None"},
	    {255, "None"},
	    {256, "None"},
	    {-1, "None"},
	    {1116, "None"},
	    {1119, "None"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// getName() is compared as text, so an expected "None" also proves that the lookup
		// returned instead of throwing.
		EXPECT_EQ(Key::fromInt(c.code).getName(), c.name);
	}
}

TEST(KeyTest, RunsOfTheTableAreConsecutive)
{
	struct Case
	{
		const Key& first;
		const Key& last;
		int firstValue;
		int count;
	};
	const Case cases[] = {
	    {Key::Space, Key::Help, 32, 16},      {Key::Num0, Key::Num9, 48, 10}, {Key::A, Key::Z, 65, 26},
	    {Key::NumPad0, Key::NumPad9, 96, 10}, {Key::F1, Key::F24, 112, 24},   {Key::Attn, Key::OemClear, 246, 9},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.first.getName());
		EXPECT_EQ(c.first.value, c.firstValue);
		// Both ends count, hence the + 1: Space is 32 and Help must be 47, since 47 - 32 + 1 = 16.
		EXPECT_EQ(c.last.value - c.first.value + 1, c.count);
		// The two ends alone would not reveal a hole between them, so each code of the run is
		// looked up as well.
		for (int code = c.firstValue; code < c.firstValue + c.count; ++code)
		{
			EXPECT_NE(Key::fromInt(code), Key::None) << code;
		}
	}
}

TEST(KeyTest, ButtonsKeepTheirNumbers)
{
	struct Case
	{
		const Button& button;
		int value;
		bool axis;
		// Narrower than axis: the triggers 111 and 112 are axes but not stick axes, while AxisLX
		// is both.
		bool stickAxis;
	};
	const Case cases[] = {
	    {Button::None, 0, false, false},      {Button::Start, 1, false, false},     {Button::Mode, 3, false, false},
	    {Button::A, 11, false, false},        {Button::Z, 16, false, false},        {Button::R2, 24, false, false},
	    {Button::RS, 32, false, false},       {Button::DPadDown, 42, false, false}, {Button::DPadUp, 48, false, false},
	    {Button::AxisLX, 100, true, true},    {Button::AxisRY, 103, true, true},    {Button::TriggerL, 111, true, false},
	    {Button::TriggerR, 112, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button.getName());
		EXPECT_EQ(c.button.value, c.value);
		EXPECT_EQ(c.button.isAxis(), c.axis);
		EXPECT_EQ(c.button.isStickAxis(), c.stickAxis);
	}
}

TEST(KeyTest, KeyAndButtonShareNamesWithoutClashing)
{
	EXPECT_EQ(Key::Select.value, 41);
	EXPECT_EQ(Button::Select.value, 2);
	EXPECT_EQ(Key::A.getName(), "A");
	EXPECT_EQ(Button::A.getName(), "A");
}

TEST(KeyTest, AnUnregisteredButtonNumberIsKeptButHasNoName)
{
	Button raw = Button::fromRaw(4);
	EXPECT_EQ(raw.value, 4);
	// Shows that 4 really is unregistered; if a button took that number, the name check below
	// would lose its meaning.
	for (const auto& entry : Button::getValues())
	{
		EXPECT_NE(raw, Button(entry.first)) << entry.second;
	}
	// Only part of the message is matched, so the exception may put other text around it.
	EXPECT_EQ(thrownMessage<dorvik::_EnumerationValueNotExistsException>([&]() { raw.getName(); }).find("enum value does not exist: 4") !=
	              std::string::npos,
	          true);
}
