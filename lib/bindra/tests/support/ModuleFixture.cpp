/*
 * Opens the script modules once the base fixture's state exists, and forwards cases to the shared
 * checkers.
 */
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
		return support::luaValue(L, code);
	}

	void ModuleTest::expectCases(std::initializer_list<LuaCase> cases)
	{
		support::expectLuaCases(L, cases);
	}
} // namespace bindra::test
