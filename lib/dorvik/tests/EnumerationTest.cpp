/*
 * Defines three small Enumeration classes and checks how their constants get values, names and a
 * registry of their own. Fruit and Gap register their constants in the static definitions, before
 * any test runs, so their numbers depend on the order of those definitions. Scratch registers
 * inside a test, where a refusal can be caught.
 */
#include <gtest/gtest.h>

#include <string>

#include "dorvik/Enumeration.h"
#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "support/ThrownMessage.h"

using support::thrownMessage;

namespace
{
	class Fruit : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Fruit);

	public:
		static const Fruit Apple;
		static const Fruit Pear;
		static const Fruit Plum;
		static const Fruit Ten;
		static const Fruit AfterTen;
	};

	// Name-only constants take the next free number in turn: 0, 1, 2. Ten sets 10 itself, so
	// AfterTen gets 11; moving a line can change the values.
	const Fruit Fruit::Apple("Apple");
	const Fruit Fruit::Pear("Pear");
	const Fruit Fruit::Plum("Plum");
	const Fruit Fruit::Ten("Ten", 10);
	const Fruit Fruit::AfterTen("AfterTen");

	class Gap : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Gap);

	public:
		static const Gap Five;
		static const Gap Two;
		static const Gap Next;
		static const Gap Unnamed;
	};

	// Two follows Five, yet Next gets 6: the largest registered value counts, not the latest. An
	// empty name is replaced by the number, here 7.
	const Gap Gap::Five("Five", 5);
	const Gap Gap::Two("Two", 2);
	const Gap Gap::Next("Next");
	const Gap Gap::Unnamed("");

	// Registers at run time, so that refused registrations can be watched.
	class Scratch : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Scratch);

	public:
		static Scratch make(const dstr& name) { return Scratch(name); }
		static Scratch make(const dstr& name, int value) { return Scratch(name, value); }
	};
} // namespace

TEST(EnumerationTest, NameOnlyValuesFollowTheLargestRegisteredOne)
{
	struct Case
	{
		// A reference to the base lets constants of both classes share the table without being
		// sliced.
		const dorvik::Enumeration& constant;
		int value;
		const char* name;
	};
	const Case cases[] = {
	    {Fruit::Apple, 0, "Apple"},
	    {Fruit::Pear, 1, "Pear"},
	    {Fruit::Plum, 2, "Plum"},
	    {Fruit::Ten, 10, "Ten"},
	    {Fruit::AfterTen, 11, "AfterTen"},
	    {Gap::Five, 5, "Five"},
	    {Gap::Two, 2, "Two"},
	    {Gap::Next, 6, "Next"},
	    {Gap::Unnamed, 7, "7"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.constant.value, c.value);
		EXPECT_EQ(c.constant.getName(), c.name);
	}
}

TEST(EnumerationTest, EachClassHasItsOwnRegistry)
{
	dmap<int, dstr> fruits = Fruit::getValues();
	EXPECT_EQ(fruits.keys(), darray<int>({0, 1, 2, 10, 11}));
	EXPECT_EQ(fruits.values(), darray<dstr>({"Apple", "Pear", "Plum", "Ten", "AfterTen"}));
	EXPECT_EQ(fruits.keyOf("Plum"), 2);
	// Keys come out ascending, not in order of registration, which began with 5.
	EXPECT_EQ(Gap::getValues().keys(), darray<int>({2, 5, 6, 7}));

	// The accessor hands out a copy.
	fruits[3] = "Fig";
	EXPECT_FALSE(Fruit::getValues().hasKey(3));
}

TEST(EnumerationTest, ConstructionFromAnIntegerIsChecked)
{
	Fruit pear(1);
	EXPECT_EQ(pear, Fruit::Pear);
	EXPECT_NE(pear, Fruit::Plum);
	EXPECT_EQ(pear.getName(), "Pear");
	EXPECT_EQ(Fruit(10).getName(), "Ten");

	std::string message = thrownMessage<dorvik::_EnumerationValueNotExistsException>([] { Fruit(3); });
	// The position after the colon changes when the test is edited, so the message is checked in
	// two pieces around it.
	EXPECT_EQ(message.substr(0, 21), "[EnumerationTest.cpp:");
	EXPECT_NE(message.find("] enum value does not exist: 3"), std::string::npos) << message;
	// Values of another class are not values of this one.
	EXPECT_NE(thrownMessage<dorvik::_EnumerationValueNotExistsException>([] { Fruit(5); }), "no exception");
	EXPECT_EQ(Gap(5), Gap::Five);
	// Both messages must have the same length up to the number, so the two calls need source
	// positions with equally many digits.
	EXPECT_EQ(thrownMessage<dorvik::_EnumerationValueNotExistsException>([] { Fruit(-1); }).find("exist: -1"), message.find("exist: 3"));
}

TEST(EnumerationTest, UnregisteredValueHasNoName)
{
	Fruit stray;
	EXPECT_EQ(stray, Fruit::Apple); // the default object holds 0 unchecked
	stray.value = 99;
	EXPECT_EQ(thrownMessage<dorvik::_EnumerationValueNotExistsException>([&] { stray.getName(); }),
	          "[denum:33] enum value does not exist: 99");
}

TEST(EnumerationTest, DuplicateRegistrationIsRefused)
{
	Scratch first = Scratch::make("First", 3);
	EXPECT_EQ(first.value, 3);
	EXPECT_EQ(thrownMessage<dorvik::_EnumerationValueAlreadyExistsException>([] { Scratch::make("Second", 3); }),
	          "[denum:58] enum value already exists: 3");
	// The refused registration must leave the first name and the count untouched.
	EXPECT_EQ(Scratch::getValues().tryGet(3, ""), "First");
	EXPECT_EQ(Scratch::getValues().size(), 1u);

	Scratch next = Scratch::make("Next");
	EXPECT_EQ(next.value, 4);
	// An automatically given number is taken just like one set by hand.
	EXPECT_EQ(thrownMessage<dorvik::_EnumerationValueAlreadyExistsException>([] { Scratch::make("Again", 4); }),
	          "[denum:58] enum value already exists: 4");
	EXPECT_EQ(Scratch(4).getName(), "Next");
}

TEST(EnumerationTest, ValuesCopyOrderAndServeAsKeys)
{
	Fruit chosen = Fruit::Plum;
	chosen = Fruit::Pear;
	EXPECT_EQ(chosen.value, 1);
	EXPECT_EQ(Fruit::Plum.value, 2);
	EXPECT_LT(Fruit::Apple, Fruit::Ten);

	dmap<Fruit, int> stock;
	stock[Fruit::Ten] = 3;
	stock[Fruit::Apple] = 1;
	// Fruit(10) equals Ten, so this raises the existing entry from 3 to 4 instead of adding a
	// third key.
	stock[Fruit(10)] += 1;
	EXPECT_EQ(stock.keys(), darray<Fruit>({Fruit::Apple, Fruit::Ten}));
	EXPECT_EQ(stock.tryGet(Fruit::Ten, 0), 4);

	darray<Fruit> basket = {Fruit::Pear, Fruit::Plum};
	EXPECT_EQ(basket.indexOf(Fruit(2)), 1);
}
