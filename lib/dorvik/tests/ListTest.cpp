/*
 * Runs dorvik::List through indexed reads, leading slices, removal and the operations it shares
 * with the array type. The helper letters() turns a C string into a list of one-character strings
 * and text() joins a list back together, so contents can be compared as plain text. Failing calls
 * go through thrownMessage, which yields the exception text or "no exception". The later tests
 * change one list step by step, so their expectations depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "dorvik/Exception.h"
#include "dorvik/List.h"
#include "dorvik/String.h"
#include "support/ThrownMessage.h"

using support::thrownMessage;

namespace
{
	dorvik::List<dstr> letters(const char* text)
	{
		dorvik::List<dstr> result;
		for (const char* p = text; *p != '\0'; ++p)
		{
			result.add(dstr(*p));
		}
		return result;
	}

	std::string text(const dorvik::List<dstr>& list)
	{
		std::string result;
		for (const dstr& element : list)
		{
			result += element;
		}
		return result;
	}
} // namespace

TEST(ListTest, AtWalksFromTheFrontWithNegativeIndicesFromTheEnd)
{
	struct Case
	{
		int index;
		const char* element;
		std::string error;
	};
	// A negative index has the size added first, and the message shows the result: -4 on three
	// elements is reported as '-1', while 3 is reported unchanged.
	const Case cases[] = {
	    {0, "a", "no exception"},
	    {2, "c", "no exception"},
	    {-1, "c", "no exception"},
	    {-3, "a", "no exception"},
	    {3, "", "[dcontainer:232] index '3' out of range"},
	    {-4, "", "[dcontainer:232] index '-1' out of range"},
	};
	const dorvik::List<dstr> list = letters("abc");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.index);
		// Stays empty when at() throws, because the assignment is never reached; the error rows
		// therefore expect "".
		dstr element;
		EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { element = list.at(c.index); }), c.error);
		EXPECT_EQ(element, c.element);
	}
}

TEST(ListTest, FirstCopiesTheLeadingElements)
{
	struct Case
	{
		const char* list;
		int count;
		const char* result;
		std::string error;
	};
	// A zero or negative count gives an empty list, but a count above the size throws instead of
	// being cut down.
	const Case cases[] = {
	    {"abc", 2, "ab", "no exception"},
	    {"abc", 3, "abc", "no exception"},
	    {"abc", 0, "", "no exception"},
	    {"abc", -1, "", "no exception"},
	    {"abc", 4, "", "[dcontainer:971] range 'at 0 for 4' out of range"},
	    {"", 1, "", "[dcontainer:971] range 'at 0 for 1' out of range"},
	    {"", 0, "", "no exception"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.count));
		const dorvik::List<dstr> list = letters(c.list);
		dorvik::List<dstr> result;
		EXPECT_EQ(thrownMessage<dorvik::_ContainerRangeException>([&] { result = list.first(c.count); }), c.error);
		EXPECT_EQ(text(result), c.result);
		EXPECT_EQ(text(list), c.list);
	}
}

TEST(ListTest, RemoveTakesTheFirstEqualElement)
{
	dorvik::List<dstr> list = letters("abcb");
	list.remove("b");
	EXPECT_EQ(text(list), "acb");
	EXPECT_EQ(thrownMessage<dorvik::_ContainerElementNotFoundException>([&] { list.remove("z"); }),
	          "[dcontainer:577] element not found in container ");
	EXPECT_EQ(text(list), "acb");
	list.remove("b");
	list.remove("a");
	list.remove("c");
	EXPECT_EQ(list.size(), 0);
}

TEST(ListTest, SharesTheArrayOperations)
{
	dorvik::List<dstr> list = letters("babca");
	list.removeDuplicates();
	EXPECT_EQ(text(list), "bac");
	list.insertAt(1, "x", 2);
	EXPECT_EQ(text(list), "bxxac");
	// Counted from the end of the five elements, -2 is index 3, the "a".
	EXPECT_EQ(list.removeAt(-2), "a");
	list[0] = "y";
	EXPECT_EQ(text(list), "yxxc");
	// In "yxxc" the start -3 becomes index 1, and two elements from there are "xx".
	EXPECT_EQ(text(list.sub(-3, 2)), "xx");
	EXPECT_EQ(text(list.sorted()), "cxxy");
	EXPECT_EQ(text(list.reversed()), "cxxy");
	EXPECT_EQ(list.indexesOf("x"), darray<int>({1, 2}));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { list.insertAt(5, "z"); }), "[dcontainer:392] index '5' out of range");
	EXPECT_EQ(dorvik::List<int>({3, 1, 2}).cast<dstr>(), dorvik::List<dstr>({"3", "1", "2"}));

	struct Keyed
	{
		int key;
		char tag;
		bool operator<(const Keyed& other) const { return key < other.key; }
	};
	// Two records share each key, so the tags reveal whether sorting is stable: b stays before d,
	// and a before c.
	dorvik::List<Keyed> records = {{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}};
	std::string order;
	for (const Keyed& record : records.sorted())
	{
		order += record.tag;
	}
	EXPECT_EQ(order, "bdac");
}
