#include "support/ModuleFixture.h"

namespace bindra::test
{
	void ModuleTest::SetUp()
	{
		LuaTest::SetUp();
		_openOwnModules();
	}

	dstr ModuleTest::value(const dstr& code)
	{
		bool chunk = code.startsWith("do ") || code.startsWith("local ");
		if (!chunk)
		{
			return this->eval(code);
		}
		return this->eval("(function() " + code + " end)()");
	}

	void ModuleTest::expectCases(std::initializer_list<LuaCase> cases)
	{
		for (const LuaCase& luaCase : cases)
		{
			dstr expected = luaCase.expected;
			dstr actual = this->value(luaCase.code);
			if (expected.startsWith("error: "))
			{
				EXPECT_TRUE(actual.startsWith("error: ") && actual.contains(expected.subString(7, -1)))
				    << luaCase.code << "\n  gave: " << actual << "\n  expected an error containing: " << expected.subString(7, -1);
			}
			else
			{
				EXPECT_EQ(std::string(actual), std::string(expected)) << luaCase.code;
			}
		}
	}
} // namespace bindra::test
