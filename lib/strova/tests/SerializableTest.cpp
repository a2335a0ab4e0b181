/*
 * Checks the name and the empty variable list of the base class, and clone(), which must return a
 * new graph of the same shape with no pointer into the original.
 */
#include <gtest/gtest.h>

#include "strova/Serializable.h"
#include "strova/Variable.h"
#include "support/TestClasses.h"

namespace strova::test
{
	TEST(SerializableTest, BaseClassHasItsNameAndNoVariables)
	{
		Serializable base;
		EXPECT_EQ(base.getClassName(), "strova::Serializer");
		EXPECT_EQ(base.getVariables().size(), 0);
	}

	TEST(SerializableTest, CloneOfAGraphSharesNothingWithTheOriginal)
	{
		A shared;
		shared.x = 2;
		Pair pair;
		pair.first = &shared;
		pair.second = &shared;
		Serializable* copy = pair.clone();
		Pair* typed = dynamic_cast<Pair*>(copy);
		ASSERT_NE(typed, nullptr);
		EXPECT_NE(typed, &pair);
		ASSERT_NE(typed->first, nullptr);
		EXPECT_NE(typed->first, &shared);
		// One shared object in the original must become one shared object in the copy, not two
		// equal ones.
		EXPECT_EQ(typed->first, typed->second);
		EXPECT_EQ(typed->first->x, 2);
	}

	TEST(SerializableTest, CloneReadsIntoTheChildTheConstructorMade)
	{
		Prebuilt original;
		original.child->x = 1;
		Serializable* copy = original.clone();
		Prebuilt* typed = dynamic_cast<Prebuilt*>(copy);
		ASSERT_NE(typed, nullptr);
		// The copy has a child of its own, which took over the value of x.
		EXPECT_NE(typed->child, original.child);
		EXPECT_EQ(typed->child->x, 1);
	}
} // namespace strova::test
