#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "api/IObservableApi.h"
#include "bindra/bindra.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"
#include "support/Observables.h"

namespace support
{
	// The main state as bindra::init opens it (mvec2, mrect, vessa.Color), with the two observable
	// classes registered, and a crate set as the global "crate" whose setters write into journal.
	class ObservableLuaTest : public ::testing::Test
	{
	protected:
		LogCapture log;
		std::vector<std::string> journal;
		std::unique_ptr<Crate> crate;

		void SetUp() override
		{
			bindra::init("", "");
			vantor::api::registerIObservableClass();
			vantor::api::registerIObservableAnimatorClass();
			crate = std::make_unique<Crate>("crate_7");
			crate->journal = &journal;
			setGlobal("crate", crate.get());
		}
		void TearDown() override
		{
			crate.reset();
			bindra::destroy();
		}

		static void setGlobal(const char* name, bindra::Class* object)
		{
			bindra::pushObject(bindra::L, object);
			lua_setglobal(bindra::L, name);
		}
		// A chunk when the code starts with "local " or "do " (it must return its value), else an expression.
		static dstr value(const dstr& code) { return luaValue(bindra::L, code); }
		// Runs a chunk: "" on success, else the error text.
		static dstr run(const dstr& code) { return luaRun(bindra::L, code); }
		static void expectCases(std::initializer_list<LuaCase> cases) { expectLuaCases(bindra::L, cases); }
		// Entries of the registry itself: references a call took and did not give back show here.
		static int registrySize()
		{
			lua_gc(bindra::L, LUA_GCCOLLECT, 0);
			int count = 0;
			lua_pushnil(bindra::L);
			while (lua_next(bindra::L, LUA_REGISTRYINDEX) != 0)
			{
				lua_pop(bindra::L, 1);
				++count;
			}
			return count;
		}
	};
} // namespace support
