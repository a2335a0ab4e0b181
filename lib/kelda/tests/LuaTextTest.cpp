/*
 * Checks escapeLuaString by direct comparison for plain names, and for awkward ones by compiling
 * and running a quoted literal in Lua and comparing the returned bytes.
 */
#include <gtest/gtest.h>

#include "kelda/LuaText.h"
#include "support/KeldaLua.h"

// Names spliced into generated Lua come back as themselves and cannot end the string.
namespace kelda::test
{
	namespace
	{
		class LuaTextTest : public KeldaLuaTest
		{
		};

		TEST(LuaTextEscapeTest, OrdinaryNamesStayAsTheyAre)
		{
			for (const char* name : {"crate", "stove_2", "Kitchen Map", "äpfel"})
			{
				EXPECT_EQ(escapeLuaString(name), dstr(name));
			}
		}

		TEST_F(LuaTextTest, EveryNameReadsBackFromASingleQuotedLiteral)
		{
			// A digit after a control byte is a trap: "\a9" escaped as \7 and then 9 would read as
			// \79, the letter O. The explicit 8 keeps the bytes after the zero.
			const dstr names[] = {"o'brien",      "back\\slash", "\"quoted\"",       "line\nbreak", "tab\there",
			                      "\x01\x1f\x7f", "bell\a9",     "')) os.exit() --", "]]",          dstr("nul\0byte", 8)};
			for (const dstr& name : names)
			{
				const dstr code = "return '" + escapeLuaString(name) + "'";
				ASSERT_EQ(luaL_loadbuffer(bindra::L, code.data(), code.size(), "name"), 0) << code;
				ASSERT_EQ(lua_pcall(bindra::L, 0, 1, 0), 0) << code;
				size_t length = 0;
				// Lua owns these bytes, so they are compared before the pop.
				const char* text = lua_tolstring(bindra::L, -1, &length);
				EXPECT_EQ(dstr(text, (int)length), name) << code;
				lua_pop(bindra::L, 1);
			}
		}
	} // namespace
} // namespace kelda::test
