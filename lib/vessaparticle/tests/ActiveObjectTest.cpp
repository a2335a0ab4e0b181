/*
 * Exercises how objects of the particle library are configured from text: a property is set by
 * name from a string, read back as a string and listed with its type. Most tests are tables whose
 * rows build a fresh object, so no row inherits state from the one before. Warnings are gathered
 * by a LogCapture created ahead of the calls it records, and failures by thrownMessage, which
 * answers "no exception" when nothing was thrown. Name generation, lookup by name and rotation
 * matrices are checked alongside.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ThrownMessage.h"
#include "vessaparticle/ActiveObject.h"
#include "vessaparticle/Affector.h"
#include "vessaparticle/AffectorContainer.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/PropertyDescription.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/SpaceObject.h"
#include "vessaparticle/System.h"

using support::thrownMessage;
using vessaparticle::ActiveObject;
using vessaparticle::Affector;
using vessaparticle::PropertyDescription;
using vessaparticle::SpaceObject;
using Type = vessaparticle::PropertyDescription::Type;

namespace
{
	// Flattens the descriptions to "name:type" strings, so one comparison covers names, types and
	// order, and a failure prints the whole list.
	std::vector<std::string> describe(const darray<PropertyDescription>& descriptions)
	{
		std::vector<std::string> result;
		for (const PropertyDescription& description : descriptions)
		{
			result.push_back(std::string(description.name) + ":" + std::string(description.type.getName()));
		}
		return result;
	}
} // namespace

// Both the number and the name are compared in iteration order. Inserting a type in the middle
// would shift the numbers after it and fail here.
TEST(ActiveObjectTest, PropertyTypesAreNumberedInTheirOrder)
{
	std::vector<std::string> names;
	for (const auto& pair : Type::getValues())
	{
		names.push_back(std::to_string(pair.first) + " " + std::string(pair.second));
	}
	EXPECT_EQ(names, (std::vector<std::string>{"0 Int", "1 Float", "2 Char", "3 UChar", "4 Bool", "5 String", "6 Enum", "7 Mrect",
	                                           "8 Mvec2", "9 Mvec3", "10 Color", "11 RangeFloat", "12 RangeMvec2", "13 RangeMvec3",
	                                           "14 TimingColor", "15 TimingFloat", "16 TimingMvec2"}));
}

// The order of the list counts as well as its content. Affectors start with name and randomness,
// while Space and System start with name, visible and enabled; a class's own properties follow.
TEST(ActiveObjectTest, EachClassListsItsBaseThenItsOwnProperties)
{
	vessaparticle::Space space("s");
	EXPECT_EQ(describe(space.getPropertyDescriptions()),
	          (std::vector<std::string>{"name:String", "visible:Bool", "enabled:Bool", "position:Mvec3", "pre_update:Float",
	                                    "fixed_time_step:Float", "up:Mvec3"}));
	vessaparticle::System system("", "sys");
	EXPECT_EQ(describe(system.getPropertyDescriptions()), (std::vector<std::string>{"name:String", "visible:Bool", "enabled:Bool"}));
	vessaparticle::Affectors::Revolutor revolutor("r");
	EXPECT_EQ(describe(revolutor.getPropertyDescriptions()),
	          (std::vector<std::string>{"name:String", "randomness:RangeFloat", "position:Mvec3", "radius:Float", "axis:Mvec3",
	                                    "evolution_speed:Float", "clockwise:Bool"}));
	vessaparticle::Affectors::ColorChangerTimed timed("t");
	EXPECT_EQ(describe(timed.getPropertyDescriptions()),
	          (std::vector<std::string>{"name:String", "randomness:RangeFloat", "timings:TimingColor"}));
	vessaparticle::Emitter emitter("e");
	std::vector<std::string> emitterProperties = describe(emitter.getPropertyDescriptions());
	// An assertion rather than an expectation, because the indexes below reach up to 21 and would
	// read past the end of a shorter list.
	ASSERT_EQ(emitterProperties.size(), 22u);
	EXPECT_EQ(emitterProperties[4], "type:Enum");
	EXPECT_EQ(emitterProperties[17], "direction:RangeMvec3");
	EXPECT_EQ(emitterProperties[21], "angle_aligned:Bool");
}

TEST(ActiveObjectTest, BoolTextsFollowTheStringConversion)
{
	struct Case
	{
		const char* text;
		bool expected;
	};
	// False is the empty text, "0" and three spellings of "false"; other texts are true, including
	// "no" and "off". The text is not trimmed, so " 0" with its leading space counts as true.
	const Case cases[] = {{"", false}, {"0", false}, {"false", false}, {"False", false}, {"FALSE", false},
	                      {"1", true}, {"no", true}, {"true", true},   {"off", true},    {" 0", true}};
	for (const Case& c : cases)
	{
		ActiveObject object("o");
		EXPECT_TRUE(object.setProperty("visible", c.text));
		EXPECT_TRUE(object.setProperty("enabled", c.text));
		EXPECT_EQ(object.visible, c.expected) << c.text;
		EXPECT_EQ(object.enabled, c.expected) << c.text;
	}
}

TEST(ActiveObjectTest, AnUnknownPropertyWarnsAndAnswersFalse)
{
	support::LogCapture log;
	SpaceObject object("thing");
	EXPECT_FALSE(object.setProperty("colour", "red"));
	EXPECT_TRUE(object.setProperty("position", "1,2,3"));
	EXPECT_EQ(object.position, mvec3(1, 2, 3));
	Affector affector("aff");
	EXPECT_FALSE(affector.setProperty("speed", "1"));
	EXPECT_EQ(affector.getProperty("speed"), "");
	// The successful position call leaves no line. The affector's name appears twice because the
	// failed setter and the failed getter each warn, the getter also answering an empty string.
	EXPECT_EQ(log.lines(), (std::vector<std::string>{"[vessaparticle] WARNING: Property 'colour' does not exist in 'thing'!",
	                                                 "[vessaparticle] WARNING: Affector property 'speed' does not exist in 'aff'!",
	                                                 "[vessaparticle] WARNING: Affector property 'speed' does not exist in 'aff'!"}));
}

TEST(ActiveObjectTest, RandomnessRangesReadAndWriteTheirTexts)
{
	struct Case
	{
		const char* text;
		float min;
		float max;
		const char* readBack;
	};
	// One value fills both ends, and equal ends read back as a single number, so ";" gives
	// "0.000000". With three parts the first and last count: "1;2;3" becomes 1 to 3. Text that is
	// no number becomes 0, and "3;1" keeps its order instead of being sorted.
	const Case cases[] = {
	    {"2", 2.0f, 2.0f, "2.000000"}, {"0.5;1", 0.5f, 1.0f, "0.500000;1.000000"}, {"1;2;3", 1.0f, 3.0f, "1.000000;3.000000"},
	    {";", 0.0f, 0.0f, "0.000000"}, {"x;4", 0.0f, 4.0f, "0.000000;4.000000"},   {"3;1", 3.0f, 1.0f, "3.000000;1.000000"},
	};
	for (const Case& c : cases)
	{
		Affector affector("a");
		EXPECT_TRUE(affector.setProperty("randomness", c.text));
		EXPECT_EQ(affector.randomnessMin, c.min) << c.text;
		EXPECT_EQ(affector.randomnessMax, c.max) << c.text;
		EXPECT_EQ(affector.getProperty("randomness"), c.readBack) << c.text;
	}
}

// An empty name is replaced by a prefix for the class and a running number. The number is read
// from the first object and the second must have the next one, so the test holds whatever count
// was reached before it.
TEST(ActiveObjectTest, EmptyNamesAreGeneratedPerPrefix)
{
	Affector first("");
	Affector second("");
	// Must hold before the rest of the name is parsed, since stoi throws on text that does not
	// begin with a number.
	ASSERT_EQ(first.name.substr(0, 8), "Affector");
	int number = std::stoi(std::string(first.name.substr(8)));
	EXPECT_EQ(second.name, "Affector" + std::to_string(number + 1));
	EXPECT_EQ(vessaparticle::Space("").name.substr(0, 5), "Space");
	EXPECT_EQ(vessaparticle::Emitter("").name.substr(0, 7), "Emitter");
	EXPECT_EQ(vessaparticle::System("", "").name.substr(0, 6), "System");
	EXPECT_EQ(ActiveObject("").name.substr(0, 12), "ActiveObject");
	EXPECT_EQ(SpaceObject("").name.substr(0, 11), "SpaceObject");
	EXPECT_EQ(Affector("given").name, "given");
}

TEST(ActiveObjectTest, GetAffectorFindsTheFirstOfAName)
{
	Affector a("twin");
	Affector b("twin");
	Affector c("other");
	vessaparticle::AffectorContainer container;
	// "other" goes in first, so finding "twin" needs a comparison of names and not just the first
	// entry. Of the two twins, a was added before b and is the one returned. Case matters, and an
	// unknown name gives a null pointer.
	container.affectors.add(&c);
	container.affectors.add(&a);
	container.affectors.add(&b);
	EXPECT_EQ(container.getAffector("twin"), &a);
	EXPECT_EQ(container.getAffector("other"), &c);
	EXPECT_EQ(container.getAffector("Twin"), nullptr);
}

TEST(ActiveObjectTest, VectorTextsNeedExactlyTheirCountOfParts)
{
	struct Case
	{
		const char* text;
		mvec3 expected;
		const char* error;
	};
	// The text is split at commas and must give exactly three parts. Empty parts count and read as
	// 0, so ",," is a valid zero vector and "1,,2" is (1, 0, 2). Spaces around a number are
	// ignored, but a wrong count throws, as does an empty text.
	const Case cases[] = {
	    {"1,2,3", mvec3(1, 2, 3), nullptr},
	    {" 1 , 2 ,3 ", mvec3(1, 2, 3), nullptr},
	    {"1,2,x", mvec3(1, 2, 0), nullptr},
	    {"1,,2", mvec3(1, 0, 2), nullptr},
	    {",,", mvec3(0, 0, 0), nullptr},
	    {"1,2", mvec3(), "[vessaUtil:390] Cannot convert string '1,2' to mivra::Vector3."},
	    {"1,2,3,4", mvec3(), "[vessaUtil:390] Cannot convert string '1,2,3,4' to mivra::Vector3."},
	    {"", mvec3(), "[vessaUtil:390] Cannot convert string '' to mivra::Vector3."},
	};
	for (const Case& c : cases)
	{
		SpaceObject object("o");
		// A start value that no row expects as a result, so a failed call that still wrote zeros
		// could not pass for one that left the position alone.
		object.position = mvec3(9, 9, 9);
		std::string message = thrownMessage<dorvik::_Exception>([&] { object.setProperty("position", c.text); });
		if (c.error == nullptr)
		{
			EXPECT_EQ(message, "no exception") << c.text;
			EXPECT_EQ(object.position, c.expected) << c.text;
		}
		else
		{
			EXPECT_EQ(message, c.error);
			EXPECT_EQ(object.position, mvec3(9, 9, 9)) << "unchanged after " << c.text;
		}
	}
	EXPECT_EQ(thrownMessage<dorvik::_Exception>([] { vessaparticle::stringToVector2("1,2,3"); }),
	          "[vessaUtil:377] Cannot convert string '1,2,3' to mivra::Vector2.");
	EXPECT_EQ(vessaparticle::stringToVector2("1.5,2"), mvec2(1.5f, 2.0f));
	EXPECT_EQ(mivra::vector3ToString(mvec3(1, -2.5f, 0)), "1.000000,-2.500000,0.000000");
}

TEST(ActiveObjectTest, RotationsTurnCounterClockwiseAboutTheirAxis)
{
	struct Case
	{
		mvec3 axis;
		float angle;
		mvec3 vector;
		mvec3 expected;
	};
	// Angles are in degrees and the axis need not have length 1: (0, 0, 5) turns like (0, 0, 1).
	// Negating the axis reverses the turn. A zero axis yields the zero vector, not the unturned
	// input.
	const Case cases[] = {
	    {mvec3(0, 0, 1), 90.0f, mvec3(1, 0, 0), mvec3(0, 1, 0)},   {mvec3(0, 0, 5), 90.0f, mvec3(1, 0, 0), mvec3(0, 1, 0)},
	    {mvec3(0, 0, -1), 90.0f, mvec3(1, 0, 0), mvec3(0, -1, 0)}, {mvec3(0, 1, 0), 90.0f, mvec3(0, 0, 1), mvec3(1, 0, 0)},
	    {mvec3(1, 0, 0), 180.0f, mvec3(0, 1, 0), mvec3(0, -1, 0)}, {mvec3(0, 0, 0), 90.0f, mvec3(1, 2, 3), mvec3(0, 0, 0)},
	};
	for (const Case& c : cases)
	{
		mivra::Matrix3 matrix;
		matrix.setRotation(c.axis, c.angle);
		mvec3 turned = matrix * c.vector;
		// A tolerance is needed because the sine and cosine of 90 degrees do not come out as exact
		// 1 and 0 in float.
		EXPECT_NEAR(turned.x, c.expected.x, 1e-5f);
		EXPECT_NEAR(turned.y, c.expected.y, 1e-5f);
		EXPECT_NEAR(turned.z, c.expected.z, 1e-5f);
	}
}
