#include <gtest/gtest.h>

#include <string>

#include "dorvik/Exception.h"
#include "support/ThrownMessage.h"
#include "vessa/vessa.h"

using support::thrownMessage;

namespace
{
	// Counters live as long as the process: each run of a test takes prefixes nobody used before.
	std::string freshStem()
	{
		static int runs = 0;
		return "run" + std::to_string(++runs) + "x";
	}
} // namespace

TEST(generateNameTest, CountsPerPrefixAndReplacesDots)
{
	std::string stem = freshStem();
	struct Case
	{
		std::string prefix;
		std::string expected;
	};
	const Case cases[] = {
	    {stem + "Label", stem + "Label1"},
	    {stem + "Label", stem + "Label2"},
	    {stem + ".Label", stem + "_Label1"},
	    {stem + ".Label", stem + "_Label2"},
	    {stem + "Label", stem + "Label3"},
	    {stem + "a.b.c.", stem + "a_b_c_1"},
	    {stem + "café", stem + "café1"},
	    // Only the ASCII digits are refused.
	    {stem + "\xd9\xa3", stem + "\xd9\xa3"
	                               "1"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(vessa::generateName(c.prefix), c.expected) << c.prefix;
	}
}

TEST(generateNameTest, AnEmptyPrefixGivesTheCounterAlone)
{
	dstr first = vessa::generateName("");
	dstr second = vessa::generateName("");
	EXPECT_GE(first.toInt(), 1);
	EXPECT_EQ(second.toInt(), first.toInt() + 1);
	EXPECT_EQ(second, dstr(second.toInt()));
}

TEST(generateNameTest, APrefixEndingWithADigitIsRefused)
{
	std::string stem = freshStem();
	for (const std::string& prefix : {stem + "item2", std::string("0"), stem + "a.9"})
	{
		std::string message = thrownMessage<dorvik::_Exception>([&]() { vessa::generateName(prefix); });
		EXPECT_NE(message.find("Called vessa::generateName() with an illegal string, cannot end with a number character: " + prefix),
		          std::string::npos)
		    << message;
	}
	// The refusal takes no number: a similar good prefix starts at 1.
	EXPECT_EQ(vessa::generateName(stem + "item"), stem + "item1");
}
