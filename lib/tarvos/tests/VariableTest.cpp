/*
 * Checks a variable that keeps one slot for each value type plus a type tag saying which slot
 * counts. The first test crosses a table of setters with a list of type tags, so a setter is tried
 * on its own type and on foreign ones. Later tests fill the slots directly, which skips the
 * setters' type check, and then look at reading, text output, type codes and the member list. The
 * serialization test writes a variable to a stream, rewinds it and compares the object read back
 * member by member.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"
#include "tarvos/Variable.h"

namespace tarvos::test
{
	namespace
	{
		using Type = Variable::Type;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Invalid is listed here but has no entry in the writers table, so a variable of that type
		// must refuse each of the ten setters. Eleven types times ten writers gives 110 pairs, of
		// which 10 store and 100 are refused. A new type belongs in both tables, or its pairs go
		// untested.
		const std::vector<Type> allTypes = {Type::Invalid,    Type::Int,         Type::Float,     Type::Bool,
		                                    Type::String,     Type::Mvec2,       Type::Position2, Type::IntArray,
		                                    Type::FloatArray, Type::StringArray, Type::Mvec2Array};

		// Pairs a setter with a direct look at its slot. Because stored reads the public field and
		// not the setter's result, a setter that returns false but writes anyway is still caught.
		struct Writer
		{
			Type type;
			std::function<bool(Variable&)> write;
			// Whether the variable's slot holds the written value.
			std::function<bool(const Variable&)> stored;
		};

		// The sample values must differ from what a new variable holds, since stored has to be
		// false after a refusal. With setInt(0), for example, valueInt would equal 0 in a refusing
		// variable too, and the test would fail for the wrong reason.
		const std::vector<Writer> writers = {
		    {Type::Int, [](Variable& v) { return v.setInt(7); }, [](const Variable& v) { return v.valueInt == 7; }},
		    {Type::Float, [](Variable& v) { return v.setFloat(2.5f); }, [](const Variable& v) { return v.valueFloat == 2.5f; }},
		    {Type::Bool, [](Variable& v) { return v.setBool(true); }, [](const Variable& v) { return v.valueBool; }},
		    {Type::String, [](Variable& v) { return v.setString("hi"); }, [](const Variable& v) { return v.valueString == "hi"; }},
		    {Type::Mvec2, [](Variable& v) { return v.setMvec2(mvec2(1, 2)); },
		     [](const Variable& v) { return v.valueMvec2 == mvec2(1, 2); }},
		    {Type::Position2, [](Variable& v) { return v.setPosition2(ludra::Position2(3, 4)); },
		     [](const Variable& v) { return v.valuePosition2 == ludra::Position2(3, 4); }},
		    {Type::IntArray,
		     [](Variable& v) {
			     return v.setIntArray({1, 2});
		     },
		     [](const Variable& v) {
			     return v.valueIntArray == darray<int>{1, 2};
		     }},
		    {Type::FloatArray, [](Variable& v) { return v.setFloatArray({1.5f}); },
		     [](const Variable& v) { return v.valueFloatArray == darray<float>{1.5f}; }},
		    {Type::StringArray,
		     [](Variable& v) {
			     return v.setStringArray({"a", "b"});
		     },
		     [](const Variable& v) {
			     return v.valueStringArray == darray<dstr>{"a", "b"};
		     }},
		    {Type::Mvec2Array, [](Variable& v) { return v.setMvec2Array({mvec2(5, 6)}); },
		     [](const Variable& v) { return v.valueMvec2Array.size() == 1 && v.valueMvec2Array[0] == mvec2(5, 6); }},
		};
	} // namespace

	TEST(VariableTest, EveryWriterStoresOnlyIntoItsOwnTypeAndLogsTheRefusalWithItsTypeName)
	{
		for (const Writer& writer : writers)
		{
			for (const Type& type : allTypes)
			{
				// The log and the variable are made anew for each pair, so neither an earlier
				// message nor an earlier value can affect the exact matches below.
				support::LogCapture log;
				Variable variable("v", type);
				const bool own = (type == writer.type);
				EXPECT_EQ(writer.write(variable), own) << writer.type.getName() << " into " << type.getName();
				EXPECT_EQ(writer.stored(variable), own) << writer.type.getName() << " into " << type.getName();
				if (own)
				{
					EXPECT_THAT(log.lines("tarvos"), IsEmpty());
				}
				else
				{
					// The message names the type the setter wanted, not the one the variable has:
					// setInt on a Float variable logs "not of type 'Int'". ElementsAre also
					// demands that this is the single line logged.
					EXPECT_THAT(log.lines("tarvos"),
					            ElementsAre("ERROR: Cannot set variable 'v', not of type '" + writer.type.getName() + "'!"));
				}
			}
		}
	}

	TEST(VariableTest, NewVariables)
	{
		Variable empty;
		EXPECT_EQ(empty.getName(), "");
		// Without arguments the type is Invalid, and an Invalid variable has an empty text.
		EXPECT_EQ(empty.getType(), Type::Invalid);
		EXPECT_EQ(empty.valueToString(), "");
		EXPECT_EQ(empty.getClassName(), "tarvos::Variable");
		EXPECT_EQ(empty.getLuaClassName(), "tarvos.Variable");
		EXPECT_EQ(empty.getLuaMetatableName(), "tarvos.Variable.__class_metatable");

		Variable named("score", Type::Int);
		EXPECT_EQ(named.getName(), "score");
		EXPECT_EQ(named.getType(), Type::Int);
		EXPECT_EQ(named.valueInt, 0);
	}

	TEST(VariableTest, GetBoolAnswersOnlyABoolVariableAndIsSilentWhenQuiet)
	{
		support::LogCapture log;
		Variable flag("flag", Type::Bool);
		flag.valueBool = true;
		bool out = false;
		EXPECT_TRUE(flag.getBool(out));
		EXPECT_TRUE(out);

		Variable number("n", Type::Int);
		// Preset to true so that a failed read which overwrote the output with false would show
		// up.
		out = true;
		// The second argument asks for quiet: the read still fails but logs nothing. The log has
		// to be checked before the next call, because that one leaves out the flag and does log.
		EXPECT_FALSE(number.getBool(out, true));
		EXPECT_TRUE(out);
		EXPECT_THAT(log.lines("tarvos"), IsEmpty());
		EXPECT_FALSE(number.getBool(out));
		EXPECT_TRUE(out);
		EXPECT_THAT(log.lines("tarvos"), ElementsAre("ERROR: Cannot get variable 'n', not of type 'Bool'!"));
	}

	TEST(VariableTest, GetStringAnswersOnlyAStringVariableWithoutAMessage)
	{
		support::LogCapture log;
		Variable text("t", Type::String);
		text.valueString = "abc";
		dstr out = "old";
		EXPECT_TRUE(text.getString(out));
		EXPECT_EQ(out, "abc");
		Variable number("n", Type::Float);
		// Set back to "old" because the successful read left "abc" here. A failed getString must
		// leave the caller's string as it was, and unlike getBool it logs nothing even without a
		// quiet flag.
		out = "old";
		EXPECT_FALSE(number.getString(out));
		EXPECT_EQ(out, "old");
		EXPECT_THAT(log.lines("tarvos"), IsEmpty());
	}

	TEST(VariableTest, ValueTextsAndDescriptions)
	{
		// fill writes straight into a slot and text is the expected result of valueToString. An
		// empty fill tests the default value of the slot.
		struct Case
		{
			Type type;
			std::function<void(Variable&)> fill;
			dstr text;
		};
		// Floats print with six decimals, vector components are joined by a comma and array
		// elements by a tab. An empty element keeps its place, so {"x", "", "y"} gives two tabs in
		// a row. An empty array and an Invalid variable both give an empty text.
		const std::vector<Case> cases = {
		    {Type::Invalid, [](Variable&) {}, ""},
		    {Type::Int, [](Variable& v) { v.valueInt = -12; }, "-12"},
		    {Type::Float, [](Variable& v) { v.valueFloat = 1.5f; }, "1.500000"},
		    {Type::Bool, [](Variable& v) { v.valueBool = true; }, "true"},
		    {Type::Bool, [](Variable&) {}, "false"},
		    {Type::String, [](Variable& v) { v.valueString = "a b"; }, "a b"},
		    {Type::Mvec2, [](Variable& v) { v.valueMvec2 = mvec2(1, 2); }, "1.000000,2.000000"},
		    {Type::Position2, [](Variable& v) { v.valuePosition2 = ludra::Position2(3, -4); }, "3,-4"},
		    {Type::IntArray,
		     [](Variable& v) {
			     v.valueIntArray = {1, -2, 3};
		     },
		     "1\t-2\t3"},
		    {Type::IntArray, [](Variable&) {}, ""},
		    {Type::FloatArray,
		     [](Variable& v) {
			     v.valueFloatArray = {1, 2};
		     },
		     "1.000000\t2.000000"},
		    {Type::StringArray,
		     [](Variable& v) {
			     v.valueStringArray = {"x", "", "y"};
		     },
		     "x\t\ty"},
		    {Type::Mvec2Array,
		     [](Variable& v) {
			     v.valueMvec2Array = {mvec2(1, 2), mvec2(0.5f, 0)};
		     },
		     "1.000000,2.000000\t0.500000,0.000000"},
		};
		for (const Case& c : cases)
		{
			Variable variable("x", c.type);
			c.fill(variable);
			EXPECT_EQ(variable.valueToString(), c.text) << c.type.getName();
			// The value text is embedded unchanged between quotes, so the Invalid case reads
			// "<Variable (Invalid) x = ''>".
			EXPECT_EQ(variable.toString(), "<Variable (" + c.type.getName() + ") x = '" + c.text + "'>");
		}
		Variable score("score", Type::Int);
		score.valueInt = 12;
		EXPECT_EQ(score.toString(), "<Variable (Int) score = '12'>");
	}

	TEST(VariableTest, TypeCodesAndTheirFixedFailurePosition)
	{
		// The whole code-to-name map is compared, so adding, renaming or renumbering a type fails
		// here. The numbers are also what Type(code) accepts.
		EXPECT_EQ(Type::getValues(), (dmap<int, dstr>{{0, "Invalid"},
		                                              {101, "Int"},
		                                              {102, "Float"},
		                                              {103, "Bool"},
		                                              {201, "String"},
		                                              {301, "Mvec2"},
		                                              {302, "Position2"},
		                                              {1101, "IntArray"},
		                                              {1102, "FloatArray"},
		                                              {1201, "StringArray"},
		                                              {1301, "Mvec2Array"}}));
		EXPECT_EQ(Type(1301), Type::Mvec2Array);
		// A code without an entry throws instead of becoming Invalid. The bracketed prefix is part
		// of the compared text, so it has to stay the same too.
		EXPECT_EQ(support::thrownMessage<dorvik::_EnumerationValueNotExistsException>([] { Type unknown(5); }),
		          "[Variable:32] enum value does not exist: 5");
		// 1103 directly follows FloatArray's 1102, which shows that a near neighbour of a known
		// code is refused as well.
		EXPECT_EQ(support::thrownMessage<dorvik::_EnumerationValueNotExistsException>([] { Type unknown(1103); }),
		          "[Variable:32] enum value does not exist: 1103");
	}

	TEST(VariableTest, WrittenAndReadBackKeepsEveryMember)
	{
		// The type is Mvec2Array, yet each slot gets a value that is not its default.
		// Serialization must carry the slots that do not belong to the current type as well.
		Variable variable("all", Type::Mvec2Array);
		variable.valueInt = 1;
		variable.valueFloat = 2.5f;
		variable.valueBool = true;
		variable.valueString = "s";
		variable.valueMvec2 = mvec2(3, 4);
		variable.valuePosition2 = ludra::Position2(5, 6);
		variable.valueIntArray = {7, 8};
		variable.valueFloatArray = {9.5f};
		variable.valueStringArray = {"a", "b"};
		variable.valueMvec2Array = {mvec2(10, 11)};

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &variable));
		// Writing leaves the stream position behind the data, so reading has to start from the
		// beginning again.
		stream.seek(0, dorvik::StreamBase::SeekMode::Start);
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		// Takes ownership before the next assertion, which can leave the test early. The copy
		// pointer below only borrows the object.
		std::unique_ptr<strova::Serializable> owner(read);
		// Deserializing yields the base type, and the cast gives null if another class was
		// created. The assertion stops the test before such a null is dereferenced.
		auto* copy = dynamic_cast<Variable*>(read);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->name, "all");
		EXPECT_EQ(copy->type, Type::Mvec2Array);
		EXPECT_EQ(copy->valueInt, 1);
		EXPECT_EQ(copy->valueFloat, 2.5f);
		EXPECT_TRUE(copy->valueBool);
		EXPECT_EQ(copy->valueString, "s");
		EXPECT_EQ(copy->valueMvec2, mvec2(3, 4));
		EXPECT_EQ(copy->valuePosition2, ludra::Position2(5, 6));
		EXPECT_EQ(copy->valueIntArray, (darray<int>{7, 8}));
		EXPECT_EQ(copy->valueFloatArray, darray<float>{9.5f});
		EXPECT_EQ(copy->valueStringArray, (darray<dstr>{"a", "b"}));
		// The size is asserted, not just expected, because the next line reads element 0.
		ASSERT_EQ(copy->valueMvec2Array.size(), 1);
		EXPECT_EQ(copy->valueMvec2Array[0], mvec2(10, 11));
	}

	TEST(VariableTest, MemberListOrder)
	{
		Variable variable;
		darray<strova::Variable*> members = variable.getVariables();
		darray<dstr> names;
		// The caller owns the returned member descriptions, so each is deleted here, after its
		// name has been copied.
		for (strova::Variable* member : members)
		{
			names.add(member->name);
			delete member;
		}
		// The comparison covers order as well as names, so moving a member in the list fails the
		// test even if nothing is lost.
		EXPECT_EQ(names, (darray<dstr>{"name", "type", "valueInt", "valueFloat", "valueBool", "valueString", "valueMvec2", "valuePosition2",
		                               "valueIntArray", "valueFloatArray", "valueStringArray", "valueMvec2Array"}));
	}
} // namespace tarvos::test
