/*
 * Pins down what callers of darray can observe: contents after each operation, return values and
 * the exact text of each checked exception. Most tests build an array from a short string with
 * letters(), run one operation, flatten the result with text() and compare strings. Failing calls
 * go through thrownMessage, whose answer is compared either with a message built by the error
 * helpers or with NoException. Table rows that modify an array get a fresh one, so rows do not
 * affect each other. The random tests share the library's generator, so they reseed it before
 * draws that must be reproducible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Random.h"
#include "dorvik/String.h"
#include "support/ThrownMessage.h"

using support::thrownMessage;

namespace
{
	// "abc" -> [a, b, c]: one-letter elements keep the tables short.
	darray<dstr> letters(const char* text)
	{
		darray<dstr> result;
		for (const char* p = text; *p != '\0'; ++p)
		{
			result.add(dstr(*p));
		}
		return result;
	}

	// Elements are joined without a separator, so the result is unambiguous only for one-letter
	// elements: "ab" and "c" would flatten to the same "abc" as three letters. An empty array
	// gives "".
	std::string text(const darray<dstr>& array)
	{
		std::string result;
		for (const dstr& element : array)
		{
			result += element;
		}
		return result;
	}

	std::string text(const darray<int>& array)
	{
		std::string result;
		for (int element : array)
		{
			// The comma keeps neighbours apart, so {1, 23} gives "1,23" and {12, 3} gives "12,3".
			// result is empty only before the first element, because a printed number has at least
			// one digit.
			result += (result.empty() ? "" : ",") + std::to_string(element);
		}
		return result;
	}

	// Has to equal what thrownMessage returns when the callable finishes without throwing, since
	// passing rows compare against it.
	const char* const NoException = "no exception";

	// The line is part of the compared text, so an expectation fixes which check in the container
	// fired and not only the exception type. A change to the number a check reports must be
	// repeated in the calls here.
	std::string indexError(int line, int index)
	{
		return "[dcontainer:" + std::to_string(line) + "] index '" + std::to_string(index) + "' out of range";
	}
	// start is the position after a negative one has been counted from the end: sub(-2, 3) on four
	// elements reports "at 2 for 3".
	std::string rangeError(int line, int start, int count)
	{
		return "[dcontainer:" + std::to_string(line) + "] range 'at " + std::to_string(start) + " for " + std::to_string(count) +
		       "' out of range";
	}
	// The trailing space belongs to the message; dropping it makes the comparisons fail.
	std::string notFoundError(int line)
	{
		return "[dcontainer:" + std::to_string(line) + "] element not found in container ";
	}
	std::string emptyError(int line, const char* operation)
	{
		return "[dcontainer:" + std::to_string(line) + "] '" + operation + "' cannot be used on a container with size = 0";
	}
} // namespace

TEST(ArrayTest, ElementAccessCountsNegativeIndicesFromTheEnd)
{
	struct Case
	{
		int index;
		const char* element; // nullptr: the access fails
		// Used only by failing rows. The size is added once to a negative index before the check,
		// so with three elements -4 is reported as -1 and -7 as -4, while 3 and 100 are reported
		// as passed.
		int reportedIndex;
	};
	const Case cases[] = {
	    {0, "a", 0}, {2, "c", 0}, {-1, "c", 0}, {-3, "a", 0}, {-4, nullptr, -1}, {3, nullptr, 3}, {-7, nullptr, -4}, {100, nullptr, 100},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.index);
		darray<dstr> array = letters("abc");
		// Reading through a const reference selects the const subscript, which has to agree with
		// the modifiable one.
		const darray<dstr>& constant = array;
		if (c.element != nullptr)
		{
			EXPECT_EQ(array[c.index], c.element);
			EXPECT_EQ(constant[c.index], c.element);
			EXPECT_EQ(array.at(c.index), c.element);
			// Comes after the plain reads because it shortens the array. The letters are distinct,
			// so the removed one must no longer be found.
			EXPECT_EQ(array.removeAt(c.index), c.element);
			EXPECT_EQ(array.size(), 2);
			EXPECT_FALSE(array.has(dstr(c.element)));
		}
		else
		{
			// The three numbers tell the checks apart: 215 for both subscripts, 232 for at() and
			// 563 for removeAt(). All of them report the same converted index.
			EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { array[c.index]; }), indexError(215, c.reportedIndex));
			EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { constant[c.index]; }), indexError(215, c.reportedIndex));
			EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { array.at(c.index); }), indexError(232, c.reportedIndex));
			EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { array.removeAt(c.index); }), indexError(563, c.reportedIndex));
			// A refused removal must leave the contents as they were.
			EXPECT_EQ(text(array), "abc");
		}
	}
}

TEST(ArrayTest, SubscriptGivesAModifiableElement)
{
	darray<int> array = {1, 2, 3};
	array[-1] = 30;
	array[0] += 10;
	EXPECT_EQ(text(array), "11,2,30");
	// An empty array has no valid index, so even 0 is refused.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([] { darray<int>()[0]; }), indexError(215, 0));
}

// Positions are not counted from the end here: -1 is an error and is reported as -1, unlike in
// element access. The size itself is valid and appends, so 3 works on "abc" and 4 does not.
TEST(ArrayTest, InsertAtTakesPositionsZeroToSizeAsPassed)
{
	struct Case
	{
		std::function<void(darray<dstr>&)> insert;
		const char* result;
		std::string error;
	};
	// Check 392 covers one or repeated elements, 403 covers arrays. The rows using the array as
	// its own argument need the contents from before the call: inserting "abc" into itself at 1
	// gives a + abc + bc, "aabcbc". In add(a[0]) the argument may refer to storage that moves when
	// the array grows, and the old value must still be appended.
	const Case cases[] = {
	    {[](darray<dstr>& a) { a.insertAt(0, "x"); }, "xabc", NoException},
	    {[](darray<dstr>& a) { a.insertAt(3, "x"); }, "abcx", NoException},
	    {[](darray<dstr>& a) { a.insertAt(-1, "x"); }, "abc", indexError(392, -1)},
	    {[](darray<dstr>& a) { a.insertAt(4, "x"); }, "abc", indexError(392, 4)},
	    {[](darray<dstr>& a) { a.insertAt(1, "x", 3); }, "axxxbc", NoException},
	    {[](darray<dstr>& a) { a.insertAt(1, "x", 0); }, "abc", NoException},
	    {[](darray<dstr>& a) { a.insertAt(-1, "x", 2); }, "abc", indexError(392, -1)},
	    {[](darray<dstr>& a) { a.insertAt(1, letters("xy")); }, "axybc", NoException},
	    {[](darray<dstr>& a) { a.insertAt(3, letters("xy")); }, "abcxy", NoException},
	    {[](darray<dstr>& a) { a.insertAt(5, letters("xy")); }, "abc", indexError(403, 5)},
	    {[](darray<dstr>& a) { a.insertAt(-3, letters("xy")); }, "abc", indexError(403, -3)},
	    {[](darray<dstr>& a) { a.insertAt(1, a); }, "aabcbc", NoException},
	    {[](darray<dstr>& a) { a.add("x").add(letters("yz")); }, "abcxyz", NoException},
	    {[](darray<dstr>& a) { a.add(a); }, "abcabc", NoException},
	    {[](darray<dstr>& a) { a.add(a[0]); }, "abca", NoException},
	};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		SCOPED_TRACE(i);
		darray<dstr> array = letters("abc");
		EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { cases[i].insert(array); }), cases[i].error);
		// Checked for failing rows too, where the array must still read "abc".
		EXPECT_EQ(text(array), cases[i].result);
	}
}

TEST(ArrayTest, SearchesAnswerWithoutThrowing)
{
	darray<dstr> array = letters("abcb");
	EXPECT_EQ(array.indexOf("b"), 1);
	EXPECT_EQ(array.indexOf("z"), -1);
	EXPECT_EQ(darray<dstr>().indexOf("a"), -1);
	EXPECT_EQ(text(array.indexesOf("b")), "1,3");
	EXPECT_EQ(text(array.indexesOf("z")), "");
	EXPECT_EQ(text(array.indexes()), "0,1,2,3");
	EXPECT_EQ(text(darray<dstr>().indexes()), "");
	EXPECT_EQ(array.count("b"), 2);
	EXPECT_EQ(array.count("z"), 0);
	EXPECT_TRUE(array.has("c"));
	EXPECT_FALSE(array.has("z"));

	struct Case
	{
		const char* other;
		bool has;
		bool containsAny;
	};
	// has() with an array asks for membership and ignores how often an element occurs, so "bbb" is
	// found in "abcb". The empty array is wholly contained in any array, yet shares no element
	// with it, hence true and false.
	const Case cases[] = {
	    {"", true, false}, {"ba", true, true}, {"bbb", true, true}, {"az", false, true}, {"yz", false, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.other);
		EXPECT_EQ(array.has(letters(c.other)), c.has);
		EXPECT_EQ(array.containsAny(letters(c.other)), c.containsAny);
	}
}

TEST(ArrayTest, FloatSearchUsesNumericEquality)
{
	// Comparison is by value and not by bits: 0.0f matches the stored -0.0f at index 1, while NaN
	// equals nothing, itself included, and is not found although it is stored at index 2.
	darray<float> array = {0.5f, -0.0f, std::numeric_limits<float>::quiet_NaN()};
	EXPECT_EQ(array.indexOf(0.0f), 1);
	EXPECT_EQ(array.indexOf(std::numeric_limits<float>::quiet_NaN()), -1);
}

TEST(ArrayTest, RemovalsInPlace)
{
	struct Case
	{
		const char* before;
		// Operations without a count use the comma operator to return 0, so that all rows fit one
		// signature.
		std::function<int(darray<dstr>&)> remove; // returns a count where the operation has one
		const char* after;
		int returned;
		std::string error;
	};
	// remove() takes one occurrence per requested element and throws at the first one missing,
	// without restoring what is already gone: "ab" without "az" loses the a, fails on z and leaves
	// "b". removeAll() takes each occurrence and accepts missing elements, returning how many
	// went. In removeAll(a[1]) the argument is itself among the removed elements, and both b's
	// must still go.
	const Case cases[] = {
	    {"abcb", [](darray<dstr>& a) { return a.remove("b"), 0; }, "acb", 0, NoException},
	    {"abcb", [](darray<dstr>& a) { return a.remove("z"), 0; }, "abcb", 0, notFoundError(577)},
	    {"abcb", [](darray<dstr>& a) { return a.removeAll("b"); }, "ac", 2, NoException},
	    {"abcb", [](darray<dstr>& a) { return a.removeAll("z"); }, "abcb", 0, NoException},
	    {"abcb", [](darray<dstr>& a) { return a.removeAll(a[1]); }, "ac", 2, NoException},
	    {"ab", [](darray<dstr>& a) { return a.remove(letters("az")), 0; }, "b", 0, notFoundError(592)},
	    {"abb", [](darray<dstr>& a) { return a.remove(letters("bb")), 0; }, "a", 0, NoException},
	    {"ab", [](darray<dstr>& a) { return a.remove(letters("bb")), 0; }, "a", 0, notFoundError(592)},
	    {"abcab", [](darray<dstr>& a) { return a.removeAll(letters("bz")); }, "aca", 2, NoException},
	    {"abcab", [](darray<dstr>& a) { return a.removeAll(letters("")); }, "abcab", 0, NoException},
	    {"babca", [](darray<dstr>& a) { return a.removeDuplicates(), 0; }, "bac", 0, NoException},
	    {"aaaa", [](darray<dstr>& a) { return a.removeDuplicates(), 0; }, "a", 0, NoException},
	    {"", [](darray<dstr>& a) { return a.removeDuplicates(), 0; }, "", 0, NoException},
	    // An array given itself removes everything instead of walking what it shrinks.
	    {"abca", [](darray<dstr>& a) { return a.removeAll(a); }, "", 4, NoException},
	    {"abca", [](darray<dstr>& a) { return a.remove(a), 0; }, "", 0, NoException},
	};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		SCOPED_TRACE(i);
		darray<dstr> array = letters(cases[i].before);
		// Stays 0 when the call throws, which is what the failing rows expect.
		int returned = 0;
		EXPECT_EQ(thrownMessage<dorvik::_ContainerElementNotFoundException>([&] { returned = cases[i].remove(array); }), cases[i].error);
		EXPECT_EQ(text(array), cases[i].after);
		EXPECT_EQ(returned, cases[i].returned);
	}
}

TEST(ArrayTest, RemoveFirstAndLast)
{
	darray<dstr> array = letters("abc");
	EXPECT_EQ(text(array.removeFirst(2)), "ab");
	EXPECT_EQ(text(array), "c");

	array = letters("abc");
	// The count is checked before anything is removed, so asking for four of three leaves "abc"
	// whole.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerRangeException>([&] { array.removeFirst(4); }), rangeError(1012, 0, 4));
	EXPECT_EQ(text(array), "abc");
	EXPECT_EQ(text(array.removeFirst(0)), "");
	EXPECT_EQ(text(array.removeFirst(3)), "abc");
	EXPECT_EQ(text(array), "");

	array = letters("abc");
	EXPECT_EQ(array.removeFirst(), "a");
	EXPECT_EQ(array.removeLast(), "c");
	EXPECT_EQ(text(array), "b");

	darray<dstr> empty;
	// The single-element form reports the same check as removeAt(), while removeLast() has its own
	// and reports index 0 for an empty array.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { empty.removeFirst(); }), indexError(563, 0));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { empty.removeLast(); }), indexError(609, 0));
	EXPECT_EQ(text(empty.removeFirst(0)), "");
	// A count of zero or less gives an empty array and is no error, even on an empty receiver.
	EXPECT_EQ(text(empty.removeFirst(-2)), "");
}

TEST(ArrayTest, SetOperations)
{
	struct Case
	{
		const char* receiver;
		std::function<darray<dstr>(const darray<dstr>&)> operation;
		const char* result;
		std::string error;
	};
	// united() drops duplicates, including those the receiver already had: "aba" with "a" gives
	// "ab". intersected() keeps the receiver's order and repeats, so "abcb" with "b" gives "bb".
	// Operator - removes each occurrence and ignores missing elements, whereas removed() takes one
	// occurrence per request and throws when there is none.
	const Case cases[] = {
	    {"aba", [](const darray<dstr>& a) { return a.united("a"); }, "ab", NoException},
	    {"ab", [](const darray<dstr>& a) { return a.united("c"); }, "abc", NoException},
	    {"ab", [](const darray<dstr>& a) { return a.united(letters("bcbd")); }, "abcd", NoException},
	    {"abcb", [](const darray<dstr>& a) { return a.intersected(letters("b")); }, "bb", NoException},
	    {"abcb", [](const darray<dstr>& a) { return a.intersected(letters("cza")); }, "ac", NoException},
	    {"abc", [](const darray<dstr>& a) { return a.intersected(letters("")); }, "", NoException},
	    {"ab", [](const darray<dstr>& a) { return a + dstr("a"); }, "aba", NoException},
	    {"ab", [](const darray<dstr>& a) { return a + letters("ab"); }, "abab", NoException},
	    {"ab", [](const darray<dstr>& a) { return a + a; }, "abab", NoException},
	    {"abb", [](const darray<dstr>& a) { return a - dstr("b"); }, "a", NoException},
	    {"abb", [](const darray<dstr>& a) { return a - dstr("z"); }, "abb", NoException},
	    {"abcb", [](const darray<dstr>& a) { return a - letters("bz"); }, "ac", NoException},
	    {"abb", [](const darray<dstr>& a) { return a.removed("b"); }, "ab", NoException},
	    {"abb", [](const darray<dstr>& a) { return a.removed("z"); }, "", notFoundError(577)},
	    {"abb", [](const darray<dstr>& a) { return a.removed(letters("bb")); }, "a", NoException},
	    {"abb", [](const darray<dstr>& a) { return a.removed(letters("az")); }, "", notFoundError(592)},
	    {"babca", [](const darray<dstr>& a) { return a.removedDuplicates(); }, "bac", NoException},
	};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		SCOPED_TRACE(i);
		const darray<dstr> receiver = letters(cases[i].receiver);
		// Remains empty when the operation throws, so failing rows expect "".
		darray<dstr> result;
		EXPECT_EQ(thrownMessage<dorvik::_Exception>([&] { result = cases[i].operation(receiver); }), cases[i].error);
		EXPECT_EQ(text(result), cases[i].result);
		// These operations return new arrays; the receiver must be unchanged, also after a
		// failure.
		EXPECT_EQ(text(receiver), cases[i].receiver);
	}
}

TEST(ArrayTest, UniteAndIntersectWorkInPlace)
{
	darray<dstr> array = letters("aba");
	EXPECT_EQ(text(array.unite("a")), "ab"); // the existing duplicate goes too
	// Existing elements keep their places and only new ones are appended: "ab" with "cab" gains
	// just the c.
	EXPECT_EQ(text(array.unite(letters("cab"))), "abc");
	EXPECT_EQ(text(array.unite(array)), "abc");
	array = letters("abcb");
	array.intersect(letters("b"));
	EXPECT_EQ(text(array), "bb");
	array.intersect(array);
	EXPECT_EQ(text(array), "bb");
}

TEST(ArrayTest, SubAndFirst)
{
	struct Case
	{
		const char* receiver;
		int start;
		int count;
		const char* result;
		std::string error;
	};
	// A negative start has the size added once, then the whole range must fit: -2 becomes 2, and 2
	// + 3 passes the end at 4. The row with count 2147483647 must be refused although start +
	// count does not fit in an int. A count of zero or less returns an empty array whatever the
	// start, so 9 is accepted there.
	const Case cases[] = {
	    {"abcd", 1, 2, "bc", NoException},
	    {"abcd", -2, 2, "cd", NoException},
	    {"abcd", 0, 4, "abcd", NoException},
	    {"abcd", -4, 1, "a", NoException},
	    {"abcd", -2, 3, "", rangeError(971, 2, 3)},
	    {"abcd", 4, 1, "", rangeError(971, 4, 1)},
	    {"abcd", -5, 1, "", rangeError(971, -1, 1)},
	    {"abcd", 1, 2147483647, "", rangeError(971, 1, 2147483647)},
	    {"abcd", 9, 0, "", NoException},
	    {"abcd", 9, -1, "", NoException},
	    {"", 0, 1, "", rangeError(971, 0, 1)},
	    {"", 0, 0, "", NoException},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.receiver) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
		const darray<dstr> receiver = letters(c.receiver);
		darray<dstr> result;
		EXPECT_EQ(thrownMessage<dorvik::_ContainerRangeException>([&] { result = receiver.sub(c.start, c.count); }), c.error);
		EXPECT_EQ(text(result), c.result);
	}

	EXPECT_EQ(text(letters("abc").first(2)), "ab");
	EXPECT_EQ(text(letters("").first(0)), "");
	EXPECT_EQ(text(letters("abc").first(-1)), "");
	// first() reports the same check as sub(), with start 0.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerRangeException>([] { letters("").first(1); }), rangeError(971, 0, 1));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerRangeException>([] { letters("abc").first(4); }), rangeError(971, 0, 4));
}

TEST(ArrayTest, MinAndMaxGiveTheFirstOfEqualElements)
{
	EXPECT_EQ(darray<int>({3, 1, 2, 1}).min(), 1);
	EXPECT_EQ(darray<int>({5, 2, 5}).max(), 5);

	// Pointers ordered by what they point at show which of the equal elements was chosen.
	int values[] = {3, 1, 2, 1, 3};
	darray<int*> pointers;
	for (int& value : values)
	{
		pointers.add(&value);
	}
	auto lessThan = [](int* a, int* b) { return *a < *b; };
	// The values are 3, 1, 2, 1, 3, so the smallest is first met at index 1 and the largest at
	// index 0; choosing the later equal element would give index 3 or 4.
	EXPECT_EQ(pointers.min(lessThan), &values[1]);
	EXPECT_EQ(pointers.max(lessThan), &values[0]);

	darray<int> empty;
	// The forms with and without a comparison each have their own check, hence four different
	// numbers.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerEmptyException>([&] { empty.min(); }), emptyError(671, "min()"));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerEmptyException>([&] { empty.min(std::less<int>()); }), emptyError(683, "min()"));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerEmptyException>([&] { empty.max(); }), emptyError(693, "max()"));
	EXPECT_EQ(thrownMessage<dorvik::_ContainerEmptyException>([&] { empty.max(std::less<int>()); }), emptyError(705, "max()"));
}

TEST(ArrayTest, RandomDrawsFollowTheGeneratorArithmetic)
{
	const int sizes[] = {1, 2, 3, 7, 1000, 32768, 100000};
	for (int size : sizes)
	{
		// Each element equals its own index, so a drawn value shows which index was chosen.
		darray<int> array = darray<int>(size, 0).indexes();
		for (uint32_t seed = 0; seed < 200; ++seed)
		{
			// The unsigned product wraps at 32 bits and scatters the 200 seeds over the whole
			// range instead of leaving them at 0 to 199.
			dorvik::srand(seed * 2654435761u);
			int bits = dorvik::rand30();
			// Scales a 30-bit number to an index: for size 7, 2^29 gives 3 and the largest value,
			// 2^30 - 1, gives 6, so the size itself is not reached. The product needs 64 bits,
			// since 100000 times such a number overflows an int.
			int expected = (int)(((int64_t)size * bits) >> 30);
			// Seeding again with the same value makes random() start from the number that expected
			// was computed from.
			dorvik::srand(seed * 2654435761u);
			int drawn = array.random();
			ASSERT_EQ(drawn, expected) << "size " << size << " seed " << seed;
			ASSERT_GE(drawn, 0);
			ASSERT_LT(drawn, size);
		}
	}
}

TEST(ArrayTest, RandomNeverLeavesTheArray)
{
	// Every generator state is reachable from some seed; walk many draws for small sizes, where
	// an off-by-one at the top of the range would show first.
	for (int size = 1; size <= 5; ++size)
	{
		darray<int> array = darray<int>(size, 0).indexes();
		darray<int> seen;
		dorvik::srand(12345u + (uint32_t)size);
		for (int i = 0; i < 20000; ++i)
		{
			int drawn = array.random();
			ASSERT_GE(drawn, 0);
			ASSERT_LT(drawn, size);
			// unite() adds only values not yet present, so the size of seen counts the distinct
			// indices drawn.
			seen.unite(drawn);
		}
		// Besides staying in range, the draws must reach each index at least once.
		EXPECT_EQ(seen.size(), size);
	}
}

TEST(ArrayTest, RandomizedDrawsIndependently)
{
	darray<dstr> one = letters("x");
	EXPECT_EQ(one.random(), "x");
	EXPECT_EQ(text(one.randomized(3)), "xxx");
	EXPECT_EQ(text(one.randomized(0)), "");
	EXPECT_EQ(text(one.randomized(-2)), "");

	darray<int> array = {10, 20, 30};
	dorvik::srand(77);
	// Must take one draw per element, in order: after the same seed, 50 single random() calls have
	// to give the same sequence.
	darray<int> drawn = array.randomized(50);
	dorvik::srand(77);
	for (int i = 0; i < 50; ++i)
	{
		ASSERT_EQ(drawn[i], array.random());
	}

	darray<int> empty;
	EXPECT_EQ(thrownMessage<dorvik::_ContainerEmptyException>([&] { empty.random(); }), emptyError(716, "random()"));
	EXPECT_EQ(text(empty.randomized(0)), "");
	// random() has an emptiness check of its own, but randomized() on an empty array fails at the
	// index check that at() reports, for index 0. With a count of 0 nothing is drawn and nothing
	// fails.
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { empty.randomized(1); }), indexError(232, 0));
}

TEST(ArrayTest, PredicatesAndMapping)
{
	darray<int> array = {1, 2, 3, 4};
	auto even = [](const int& value) { return value % 2 == 0; };
	EXPECT_EQ(text(array.findAll(even)), "2,4");
	EXPECT_TRUE(array.matchesAny(even));
	EXPECT_FALSE(array.matchesAll(even));
	EXPECT_TRUE(array.matchesAll([](int value) { return value > 0; }));
	EXPECT_FALSE(array.matchesAny([](int value) { return value > 4; }));
	// With no elements there is nothing to match and nothing to violate the condition, so
	// matchesAny is false and matchesAll is true.
	EXPECT_FALSE(darray<int>().matchesAny(even));
	EXPECT_TRUE(darray<int>().matchesAll(even));

	darray<dstr> mapped = array.mapped([](const int& value) { return dstr(value * 10); });
	EXPECT_EQ(text(mapped), "10203040");
	// The element type of the result follows the callback's return type, here double from an int
	// array.
	darray<double> halves = array.mapped([](int value) { return value / 2.0; });
	EXPECT_EQ(halves[1], 1.0);
}

TEST(ArrayTest, CallbackThatShortensTheArrayEndsTheWalk)
{
	darray<int> array = {1, 2, 3, 4};
	// Each call removes the last element: after index 0 three are left, after index 1 two. The
	// walk still goes on to index 2, where the checked access throws instead of reading past the
	// end. The two removals stay in effect.
	auto shrinking = [&array](const int&)
	{
		array.removeLast();
		return true;
	};
	EXPECT_EQ(thrownMessage<dorvik::_ContainerIndexException>([&] { array.findAll(shrinking); }), indexError(232, 2));
	EXPECT_EQ(array.size(), 2);
}

TEST(ArrayTest, CastConvertsEachElement)
{
	darray<dstr> texts = {"12", "x", "-3", "4.5"};
	// Text that is no number converts to 0, and a fraction is cut off, so "4.5" becomes 4.
	EXPECT_EQ(text(texts.cast<int>()), "12,0,-3,4");
	darray<unsigned int> unsignedValues = darray<dstr>({"7", "4294967295"}).cast<unsigned int>();
	// The largest 32-bit value does not fit in a signed int, so the conversion must not pass
	// through one.
	EXPECT_EQ(unsignedValues[1], 4294967295u);
	darray<float> floats = texts.cast<float>();
	EXPECT_EQ(floats[3], 4.5f);

	darray<dstr> printed = darray<int>({-1, 20}).cast<dstr>();
	EXPECT_EQ(printed[0], "-1");
	EXPECT_EQ(printed[1], "20");
	EXPECT_EQ(darray<float>({1.5f}).cast<dstr>()[0], "1.500000");
	EXPECT_EQ(darray<int>({2, 3}).cast<double>()[1], 3.0);

	// A text is rebuilt from its bytes up to the first zero.
	darray<dstr> zeroed = {dstr(std::string("ab\0cd", 5))};
	// The source is built with an explicit length of 5 to hold the zero byte; only "ab" survives
	// the cast.
	EXPECT_EQ(zeroed.cast<dstr>()[0].size(), 2u);
}

namespace
{
	struct Shape
	{
		// A virtual member makes the class polymorphic, which dynamic_cast from Shape to a derived
		// class requires.
		virtual ~Shape() = default;
	};
	struct Circle : Shape
	{
	};
	struct Square : Shape
	{
	};
} // namespace

TEST(ArrayTest, DynamicCastKeepsOnlyTheTargetClass)
{
	Circle c1, c2;
	Square s1;
	darray<Shape*> shapes = {&c1, nullptr, &s1, &c2};
	// Null pointers and objects of other classes are left out and the rest keep their order, so
	// four entries become two. cast() below converts each element instead, and a null stays as a
	// null.
	darray<Circle*> circles = shapes.dynamicCast<Circle>();
	ASSERT_EQ(circles.size(), 2);
	EXPECT_EQ(circles[0], &c1);
	EXPECT_EQ(circles[1], &c2);
	darray<Shape*> back = circles.cast<Shape*>();
	EXPECT_EQ(back[1], static_cast<Shape*>(&c2));
	EXPECT_EQ(darray<Circle*>({nullptr}).cast<Shape*>()[0], nullptr);
}

namespace
{
	// Ordering looks at the key alone, while equality also compares the tag. Records with equal
	// keys are thus ties for the sort but can still be told apart, which makes their relative
	// order visible.
	struct Keyed
	{
		int key;
		char tag;
		bool operator<(const Keyed& other) const { return key < other.key; }
		bool operator==(const Keyed& other) const { return key == other.key && tag == other.tag; }
	};
} // namespace

TEST(ArrayTest, SortedIsStableAndLeavesTheReceiver)
{
	darray<dstr> texts = {"b", "a", "B"};
	// Order is by character code, so the capital B (66) comes before a (97).
	EXPECT_EQ(text(texts.sorted()), "Bab");
	EXPECT_EQ(text(texts), "baB");

	darray<Keyed> records = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}, {2, 'f'}};
	std::string order;
	for (const Keyed& record : records.sorted())
	{
		order += record.tag;
	}
	// Key 0 holds e, key 1 holds b then d, and key 2 holds a, c, f; within a key the order of
	// insertion is kept.
	EXPECT_EQ(order, "ebdacf");

	// Long enough that an unstable sort would not fall back to insertion sort.
	darray<Keyed> many;
	for (int i = 0; i < 200; ++i)
	{
		// Yields 40 records for each of the keys 0 to 4, with the tag recording the order of
		// insertion.
		many.add({(i * 7) % 5, (char)i});
	}
	darray<Keyed> sorted = many.sorted();
	for (int i = 1; i < sorted.size(); ++i)
	{
		// Tags run up to 199, which is negative where char is signed; as unsigned char they
		// compare in insertion order again.
		ASSERT_TRUE(sorted[i - 1].key < sorted[i].key ||
		            (sorted[i - 1].key == sorted[i].key && (unsigned char)sorted[i - 1].tag < (unsigned char)sorted[i].tag))
		    << i;
	}
	EXPECT_EQ(darray<int>().sorted().size(), 0);

	EXPECT_EQ(text(letters("abcd").reversed()), "dcba");
	EXPECT_EQ(text(letters("abc").reversed()), "cba");
	EXPECT_EQ(text(letters("").reversed()), "");
}

TEST(ArrayTest, EqualityComparesSizeAndEveryElement)
{
	struct Case
	{
		const char* a;
		const char* b;
		bool equal;
	};
	const Case cases[] = {{"", "", true}, {"a", "aa", false}, {"ab", "ab", true}, {"ab", "ba", false}, {"abc", "abd", false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.a) + "/" + c.b);
		EXPECT_EQ(letters(c.a) == letters(c.b), c.equal);
		EXPECT_EQ(letters(c.a) != letters(c.b), !c.equal);
	}
}

TEST(ArrayTest, CopiesAreIndependent)
{
	darray<dstr> original = letters("abc");
	darray<dstr> copy = original;
	copy[0] = "z";
	copy.add("d");
	EXPECT_EQ(text(original), "abc");
	EXPECT_EQ(text(copy), "zbcd");
	// Assigning over a longer array must replace its contents, leaving nothing of the former four
	// elements.
	copy = original;
	EXPECT_EQ(text(copy), "abc");
}

TEST(ArrayTest, SplitResultsAreArrays)
{
	darray<dstr> parts = dstr("a,b,c").split(",");
	EXPECT_EQ(text(parts), "abc");
	EXPECT_EQ(parts[-1], "c");
}

// A braced value such as {4} must be taken as one element although has(), insertAt() and
// removeAll() also accept arrays. Wrapped offers only ==, so these operations must not need an
// ordering. The array goes from 3, 4 to 2, 3, 4 and ends as 2, 4.
TEST(ArrayTest, BracedArgumentsAreElements)
{
	struct Wrapped
	{
		int value;
		bool operator==(const Wrapped& other) const { return value == other.value; }
	};
	darray<Wrapped> array;
	array.add({3}).add({4});
	array.insertAt(0, {2});
	EXPECT_TRUE(array.has({4}));
	EXPECT_EQ(array.removeAll({3}), 1);
	EXPECT_EQ(array.size(), 2);
	EXPECT_EQ(array[0].value, 2);
}
