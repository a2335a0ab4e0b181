/*
 * Checks that C++ objects, small value types, arrays and strings survive the way onto the Lua
 * stack and back. Objects travel as tables that carry a pointer and a class name, while vectors,
 * rectangles and versions are copied into memory that belongs to Lua. The fixture declares the
 * classes beforehand, since pushing an object looks its class up by name. Some readers take no
 * index and look at a fixed stack slot, which is why several tests push a nil first.
 */
#include <climits>
#include <cmath>

#include "detail.h"
#include "dorvik/Version.h"
#include "support/LuaFixture.h"

namespace bindra::test
{
	namespace
	{
		// The names returned here must match the declaration in SetUp, because pushing a Thing
		// without a class name relies on them to find its table and metatable.
		class Thing : public Class
		{
		public:
			dstr getLuaClassName() const override { return "kit.Thing"; }
			dstr getLuaMetatableName() const override { return "kit.Thing.__class_metatable"; }
		};

		// Derived from Thing in C++ and declared with the same superclass in Lua, so the tests can
		// tell an exact class match from an inherited one.
		class Gadget : public Thing
		{
		public:
			dstr getLuaClassName() const override { return "kit.Gadget"; }
			dstr getLuaMetatableName() const override { return "kit.Gadget.__class_metatable"; }
		};

		class MarshalTest : public LuaTest
		{
		protected:
			void SetUp() override
			{
				// Comes first, because the declarations below need the Lua state.
				LuaTest::SetUp();
				// Declared before kit.Gadget, which names it as its superclass. Each declaration
				// leaves its table open until endTable.
				declareClass("kit.Thing", _classBaseName(), "");
				endTable();
				declareClass("kit.Gadget", "kit.Thing", "");
				endTable();
				// Classes for values that are copied into Lua; the pushes of vectors, rectangles,
				// versions and the Triple below refer to them by name.
				for (const char* value : {"mvec2", "mrect", "dversion", "kit.Position"})
				{
					declareClass(value, "bindra.WrapClass", "bindra.WrapClass");
					endTable();
				}
			}
		};
	} // namespace

	TEST_F(MarshalTest, ObjectsPushedTwiceAreTwoTablesOfOnePointer)
	{
		Gadget gadget;
		pushObject(L, &gadget);
		pushObject(L, &gadget);
		// Pushing does not reuse an earlier table, so Lua sees two unequal tables although both
		// lead to the same object.
		EXPECT_FALSE(lua_rawequal(L, 1, 2));
		Class* expected = &gadget;
		EXPECT_EQ(getCPointer(L, 1), expected);
		EXPECT_EQ(getCPointer(L, 2), expected);
		EXPECT_EQ(getObjectOfClass(L, 1, "kit.Gadget"), expected);
		// No superclass is accepted by the exact lookup.
		EXPECT_EQ(getObjectOfClass(L, 1, "kit.Thing"), nullptr);
		EXPECT_EQ(detail::objectClassName(L, 2), "kit.Gadget");
	}

	TEST_F(MarshalTest, AnObjectPushedAsItsSuperclassCarriesThatClass)
	{
		Gadget gadget;
		// The name given here wins over the class that the object reports for itself.
		pushObject(L, &gadget, "kit.Thing");
		EXPECT_EQ(detail::objectClassName(L, -1), "kit.Thing");
		lua_getmetatable(L, -1);
		pushSymbol(L, "kit.Thing.__class_metatable");
		EXPECT_TRUE(lua_rawequal(L, -1, -2));
		lua_settop(L, 0);

		// This path leads to the superclass's table, so the object becomes a kit.Thing without
		// that name being written out.
		pushObject(L, &gadget, "kit.Gadget.__superclass_table");
		EXPECT_EQ(detail::objectClassName(L, -1), "kit.Thing");
		EXPECT_EQ(getObjectOfClass(L, -1, "kit.Thing"), static_cast<Class*>(&gadget));
	}

	TEST_F(MarshalTest, NullObjectsArePushedAsNil)
	{
		pushObject(L, nullptr);
		pushWeakObject(L, nullptr, "kit.Thing");
		// The size plays no part for a null pointer, which is pushed as nil like the others.
		pushWrapObject(L, nullptr, 8, "mvec2");
		ASSERT_EQ(lua_gettop(L), 3);
		for (int i = 1; i <= 3; ++i)
		{
			EXPECT_TRUE(lua_isnil(L, i));
		}
	}

	TEST_F(MarshalTest, AnObjectOfAnUndeclaredClassIsRefusedWithoutLeftovers)
	{
		Thing thing;
		// A value that was there before the push; finding it alone afterwards shows that the
		// failed push removed what it had put on the stack.
		lua_pushinteger(L, 1);
		try
		{
			pushWeakObject(L, &thing, "nowhere.Thing");
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			EXPECT_EQ(e.getMessage(), "[bindra:1667] Lua symbol not found: 'nowhere.Thing', failed at 'Thing'");
		}
		EXPECT_EQ(lua_gettop(L), 1);
	}

	TEST_F(MarshalTest, VectorsRectanglesAndVersionsRoundTrip)
	{
		// Moves the vector to slot 2, where the checks without an index look.
		lua_pushnil(L);
		pushVector2(L, mvec2(1.5f, -2.0f));
		mvec2* vector = getVector2(L, 2);
		ASSERT_NE(vector, nullptr);
		EXPECT_EQ(vector->x, 1.5f);
		EXPECT_EQ(vector->y, -2.0f);
		EXPECT_TRUE(isVector2(L));
		EXPECT_FALSE(isRectangle(L));
		// A wrapped value is not an object in this sense, and the two class checks below keep the
		// kinds apart in the same way.
		EXPECT_FALSE(isObject(L));
		EXPECT_TRUE(isWrapObjectOfClass(L, 2, "mvec2"));
		EXPECT_FALSE(isObjectOfClass(L, 2, "mvec2"));
		lua_settop(L, 0);

		pushVersion(L, dversion(1, 2, 3, 4));
		pushRectangle(L, mrect(1, 2, 3, 4));
		// This reader looks at slot 1, unlike isRectangle, which looks at slot 2; hence the order
		// of the two pushes.
		dversion* version = getVersion(L);
		ASSERT_NE(version, nullptr);
		EXPECT_EQ(*version, dversion(1, 2, 3, 4));
		mrect* rectangle = getRectangle(L, 2);
		ASSERT_NE(rectangle, nullptr);
		EXPECT_EQ(rectangle->h, 4.0f);
		EXPECT_TRUE(isRectangle(L));
		EXPECT_EQ(getVector2(L, 2), nullptr);
		EXPECT_EQ(getRectangle(L, 1), nullptr);
	}

	TEST_F(MarshalTest, ValueCopiesBelongToLua)
	{
		mvec2 original(3.0f, 4.0f);
		pushVector2(L, original);
		// The pointer leads into Lua's copy, so the write is seen by later reads while the C++
		// original keeps its 3.
		getVector2(L, 1)->x = 9.0f;
		EXPECT_EQ(original.x, 3.0f);
		EXPECT_EQ(getVector2(L, 1)->x, 9.0f);
	}

	TEST_F(MarshalTest, ATableClaimingALargerValueClassIsRefused)
	{
		pushVector2(L, mvec2(1.0f, 2.0f));
		lua_setglobal(L, "v");
		// Builds a table with the class name and metatable of a rectangle around the memory of a
		// vector.
		ASSERT_EQ(run("fake = setmetatable({ __cptr = v.__cptr, __class_name = 'mrect' }, mrect.__class_metatable)"), "");
		lua_getglobal(L, "fake");
		EXPECT_EQ(getRectangle(L, 1), nullptr);
		// The class check goes by what the table says and accepts it. getRectangle has to look
		// further, or the caller would read past the end of the vector.
		EXPECT_TRUE(isWrapObjectOfClass(L, 1, "mrect"));
	}

	TEST_F(MarshalTest, IsObjectLooksAtArgumentTwo)
	{
		Thing thing;
		// Filler for slot 1, so that the object is argument 2; the last check also shows that nil
		// has no class.
		lua_pushnil(L);
		pushObject(L, &thing);
		EXPECT_TRUE(isObject(L));
		EXPECT_TRUE(isObjectOfClass(L, 2, "kit.Thing"));
		EXPECT_FALSE(isObjectOfClass(L, 2, "kit.Gadget"));
		EXPECT_FALSE(isObjectOfClass(L, 1, "kit.Thing"));
	}

	TEST_F(MarshalTest, DeletedObjectsGiveNoPointer)
	{
		auto* thing = new Thing();
		lua_pushnil(L);
		pushObject(L, thing);
		pushWeakObject(L, thing, "kit.Thing");
		// Both tables outlive the object. From here on they must yield null and not the old
		// address.
		delete thing;
		EXPECT_EQ(getCPointer(L, 2), nullptr);
		EXPECT_EQ(getCPointer(L, 3), nullptr);
		EXPECT_EQ(getObjectOfClass(L, 2, "kit.Thing"), nullptr);
		EXPECT_FALSE(isObject(L));
	}

	TEST_F(MarshalTest, ToIntTruncatesTowardZero)
	{
		struct Case
		{
			double value;
			int expected;
		};
		// What counts is whether the truncated value fits. 2147483647.5 becomes INT_MAX and
		// -2147483648.9 becomes INT_MIN, while 2147483648.0 is one too large and gives INT_MIN, as
		// do -1e300 and NaN.
		const Case cases[] = {
		    {1.9, 1},
		    {-1.9, -1},
		    {0.0, 0},
		    {2147483647.5, INT_MAX},
		    {-2147483648.9, INT_MIN},
		    {2147483648.0, INT_MIN},
		    {-1e300, INT_MIN},
		    {std::nan(""), INT_MIN},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.value);
			EXPECT_EQ(toInt(c.value), c.expected);
		}
	}

	TEST_F(MarshalTest, ArrayReads)
	{
		ASSERT_EQ(run("ints = { 1.9, -1.9, '7' }; strings = { 'a', 2 }; floats = { 0.5, 1 }"), "");
		lua_getglobal(L, "ints");
		// Elements are converted as Lua does it, so the string '7' reads as 7, and fractions are
		// cut toward zero.
		EXPECT_EQ(getIntArray(L, -1), darray<int>(std::vector<int>{1, -1, 7}));
		lua_getglobal(L, "strings");
		EXPECT_EQ(getStringArray(L, -1), darray<dstr>(std::vector<dstr>{"a", "2"}));
		// The two tables are still there and nothing else, so the reads have cleaned up after
		// themselves.
		EXPECT_EQ(lua_gettop(L), 2);
		lua_settop(L, 0);

		// getFloatArray without an index reads slot 2, so slot 1 needs a filler.
		lua_pushnil(L);
		lua_getglobal(L, "floats");
		EXPECT_EQ(getFloatArray(L), darray<float>(std::vector<float>{0.5f, 1.0f}));
		EXPECT_EQ(lua_gettop(L), 2);
	}

	TEST_F(MarshalTest, ArrayReadsRaiseTheLibrarysArgumentError)
	{
		ASSERT_EQ(run("bad = { 1, 'letters' }"), "");
		dstr failure = protect(
		    []
		    {
			    lua_getglobal(L, "bad");
			    getIntArray(L, -1);
		    });
		EXPECT_TRUE(failure.contains("number expected, got string")) << failure;
		failure = protect(
		    []
		    {
			    lua_getglobal(L, "bad");
			    lua_newtable(L);
			    lua_pushboolean(L, 1);
			    // Pops the boolean while storing it, which puts the new table back at -1 for the
			    // read.
			    lua_rawseti(L, -2, 1);
			    getStringArray(L, -1);
		    });
		EXPECT_TRUE(failure.contains("string expected, got boolean")) << failure;
	}

	TEST_F(MarshalTest, ObjectAndVectorArrayReadsGiveNullForStrangers)
	{
		Thing thing;
		Gadget gadget;
		lua_newtable(L);
		pushObject(L, &thing);
		lua_rawseti(L, 1, 1);
		pushObject(L, &gadget);
		lua_rawseti(L, 1, 2);
		lua_pushstring(L, "text");
		lua_rawseti(L, 1, 3);
		// Reads the table in slot 1. The result keeps the length and positions of the Lua table,
		// with null for each element that does not fit.
		darray<void*> objects = getObjectArray(L, "kit.Thing");
		ASSERT_EQ(objects.size(), 3);
		EXPECT_EQ(objects[0], static_cast<Class*>(&thing));
		// A Gadget is refused although it derives from Thing, because the class must match
		// exactly.
		EXPECT_EQ(objects[1], nullptr);
		EXPECT_EQ(objects[2], nullptr);

		lua_newtable(L);
		pushVector2(L, mvec2(1.0f, 2.0f));
		lua_rawseti(L, 2, 1);
		pushRectangle(L, mrect(1, 2, 3, 4));
		lua_rawseti(L, 2, 2);
		darray<mvec2*> vectors = getVector2Array(L, 2);
		ASSERT_EQ(vectors.size(), 2);
		ASSERT_NE(vectors[0], nullptr);
		EXPECT_EQ(vectors[0]->y, 2.0f);
		EXPECT_EQ(vectors[1], nullptr);
		EXPECT_EQ(lua_gettop(L), 2);
	}

	TEST_F(MarshalTest, ArrayPushesStartAtOneAndLeaveHolesForNull)
	{
		Thing first;
		Thing last;
		// Returns the length of the C++ array with the null counted in, so the last object stays
		// at index 3.
		EXPECT_EQ(pushObjectArray(L, darray<Thing*>(std::vector<Thing*>{&first, nullptr, &last})), 3);
		lua_setglobal(L, "objects");
		EXPECT_EQ(eval("objects[1].__class_name"), "kit.Thing");
		EXPECT_EQ(eval("objects[2]"), "nil");
		EXPECT_EQ(eval("objects[3] ~= nil"), "true");

		EXPECT_EQ(pushWeakObjectArray(L, darray<Thing*>(std::vector<Thing*>{nullptr, &first}), "kit.Thing"), 2);
		lua_setglobal(L, "weak");
		EXPECT_EQ(eval("weak[1] == nil and weak[2] ~= nil"), "true");

		// Each element is copied whole, whatever its size.
		struct Triple
		{
			int values[3];
		};
		Triple position = {{4, 5, 6}};
		EXPECT_EQ(pushWrapObjectArray(L, darray<Triple*>(std::vector<Triple*>{&position}), "kit.Position"), 1);
		lua_rawgeti(L, -1, 1);
		// The comma expression first pushes the __cptr field, so the -1 after it means that value.
		// Its length is the size of the block that Lua holds, here three ints.
		EXPECT_EQ(lua_objlen(L, (detail::rawGetField(L, -1, "__cptr"), -1)), sizeof(Triple));
		lua_settop(L, 0);

		// The zero byte sits in the middle of the second string; a push that stopped at it would
		// give length 1 and not 3.
		pushStringArray(L, darray<dstr>(std::vector<dstr>{"a", dstr("b\0c", 3)}));
		lua_rawgeti(L, -1, 2);
		EXPECT_EQ(lua_objlen(L, -1), 3u);
		lua_settop(L, 0);

		EXPECT_EQ(pushIntArray(L, darray<int>(std::vector<int>{-3})), 1);
		EXPECT_EQ(pushFloatArray(L, darray<float>(std::vector<float>{0.25f})), 1);
		EXPECT_EQ(pushVector2Array(L, darray<mvec2>(std::vector<mvec2>{mvec2(1, 2)})), 1);
		// The three arrays lie on the stack in push order, so they are taken off in reverse:
		// vectors, floats, ints.
		lua_setglobal(L, "vectors");
		lua_setglobal(L, "floats");
		lua_setglobal(L, "ints");
		EXPECT_EQ(eval("ints[1] + floats[1]"), "-2.75");
		EXPECT_EQ(eval("vectors[1].__class_name"), "mvec2");
	}

	TEST_F(MarshalTest, StringsAreReadAndPushedWithTheirLength)
	{
		pushString(L, dstr("a\0b", 3));
		EXPECT_EQ(lua_objlen(L, 1), 3u);
		EXPECT_EQ(_getString(L, 1).size(), 3u);
		pushInt(L, 12);
		pushFloat(L, 0.5f);
		// Numbers are accepted as strings and read as their text.
		EXPECT_EQ(_getString(L, 2), "12");
		EXPECT_EQ(getString(3), "0.5");
		EXPECT_TRUE(protect(
		                []
		                {
			                // Slot 1 is this boolean and not the string pushed above, since the
			                // protected call has a stack frame of its own.
			                lua_pushboolean(L, 0);
			                _getString(L, 1);
		                })
		                .contains("string expected, got boolean"));
	}
} // namespace bindra::test
