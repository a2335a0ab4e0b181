#pragma once

#include <initializer_list>

#include "bindra/Modules.h"
#include "support/LuaCases.h"
#include "support/LuaFixture.h"

namespace bindra::test
{
	using support::LuaCase;

	// A fresh state with the layer's own script modules opened in start-up order.
	class ModuleTest : public LuaTest
	{
	protected:
		void SetUp() override;

		// Expressions are evaluated; a case whose code starts with "do " or "local " runs as a chunk that
		// must end by returning its value.
		void expectCases(std::initializer_list<LuaCase> cases);
		// The value of an expression, or of a chunk that returns it; "error: " and the message on failure.
		dstr value(const dstr& code);
	};
} // namespace bindra::test
