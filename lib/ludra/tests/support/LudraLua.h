#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "bindra/bindra.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"

namespace ludra::test
{
	using support::LuaCase;

	// A fresh main state with Lua's libraries, "dversion" and the whole "ludra" module; the
	// library's singleton pointers are null before and after each test.
	class LudraLuaTest : public ::testing::Test
	{
	protected:
		support::DebugLogCapture log;

		void SetUp() override;
		void TearDown() override;

		// A chunk when the code starts with "local " or "do " (it must return its value), else an expression.
		dstr value(const dstr& code);
		// Runs a chunk: "" on success, else the error text.
		dstr run(const dstr& code);
		void expectCases(std::initializer_list<LuaCase> cases);
	};
} // namespace ludra::test
