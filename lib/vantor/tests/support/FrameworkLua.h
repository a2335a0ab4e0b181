#pragma once

#include <initializer_list>

#include "bindra/State.h"
#include "bindra/bindra.h"
#include "bindra_vessaui/api.h"
#include "support/Framework.h"
#include "support/LuaCases.h"

namespace support
{
	// The framework started on a fresh Lua state with the UI object classes, so that init registers
	// its classes there.
	class FrameworkLuaTest : public FrameworkTest
	{
	protected:
		void SetUp() override
		{
			bindra::init("", "");
			// The UI classes that menus hand out.
			vessaui::api::registerCloneableClass();
			vessaui::api::registerEventReceiverClass();
			vessaui::api::registerBaseObjectClass();
			vessaui::api::registerObjectClass();
			FrameworkTest::SetUp();
		}
		void TearDown() override
		{
			// The framework's objects go before the state.
			FrameworkTest::TearDown();
			bindra::destroy();
		}
		// Makes the object the global of that name.
		static void setGlobal(const char* name, bindra::Class* object)
		{
			bindra::pushObject(bindra::L, object);
			lua_setglobal(bindra::L, name);
		}
		static dstr run(const dstr& code) { return luaRun(bindra::L, code); }
		static void expectCases(std::initializer_list<LuaCase> cases) { expectLuaCases(bindra::L, cases); }
	};
} // namespace support
