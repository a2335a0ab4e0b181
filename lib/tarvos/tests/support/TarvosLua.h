#pragma once

#include <initializer_list>

#include "support/LuaCases.h"
#include "support/LuaFixture.h"

namespace tarvos::test
{
	using support::LuaCase;

	// A fresh Lua state with the value classes "mvec2" and "ludra.Position2" and the framework's classes
	// of this library opened in start-up order; the log captured by the binding layer's fixture.
	class TarvosLuaTest : public bindra::test::LuaTest
	{
	protected:
		void SetUp() override;

		// A chunk when the code starts with "local " or "do " (it must return its value), else an expression.
		dstr value(const dstr& code);
		void expectCases(std::initializer_list<LuaCase> cases);
		// Captured messages with the framework's tag, in order.
		darray<dstr> tarvosLines();
	};
} // namespace tarvos::test
