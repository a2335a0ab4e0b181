/*
 * Gives each test its own Lua state and a captured log, and turns failures in Lua text or native
 * code into plain strings. Log capture starts before the state is created, so messages from its
 * set-up are kept too. The callback may run on other threads, so the captured lines are guarded by
 * a mutex.
 */
#include "support/LuaFixture.h"

#include <lualib.h>

#include "dorvik/Log.h"
#include "support/LuaCases.h"

namespace bindra::test
{
	namespace
	{
		int runProtected(lua_State* state)
		{
			auto* body = static_cast<const std::function<void()>*>(lua_touserdata(state, 1));
			// Removes the pointer so that the body starts with an empty stack.
			lua_pop(state, 1);
			dstr failure;
			try
			{
				(*body)();
				return 0;
			}
			catch (const dorvik::_Exception& e)
			{
				failure = "exception: " + e.getMessage();
			}
			// Raised only after the catch block has ended, so lua_error does not jump out of a
			// live handler.
			lua_pushstring(state, failure.c_str());
			return lua_error(state);
		}
	} // namespace

	void LuaTest::SetUp()
	{
		this->savedOutput = dlog::outputEnabled.load();
		dlog::outputEnabled = false;
		dlog::setCallback(
		    [this](const dstr& tag, const dstr& message)
		    {
			    std::lock_guard<std::mutex> lock(this->logMutex);
			    this->lines.add(LogLine{tag, message});
		    });
		bindra::L = luaL_newstate();
		luaL_openlibs(bindra::L);
		bindra::beginTable("bindra");
		bindra::endTable();
	}

	void LuaTest::TearDown()
	{
		// As the game closes it, so references a test still holds go with the state.
		bindra::destroy();
		bindra::endTable();
		// The callback captures this fixture, so it must be removed before the fixture is
		// destroyed.
		dlog::setCallback(nullptr);
		dlog::outputEnabled = this->savedOutput;
	}

	dstr LuaTest::run(const dstr& code)
	{
		return support::luaRun(L, code);
	}

	dstr LuaTest::eval(const dstr& expression)
	{
		return support::luaEval(L, expression);
	}

	dstr LuaTest::protect(const std::function<void()>& body)
	{
		int top = lua_gettop(L);
		dstr result;
		if (lua_cpcall(L, &runProtected, const_cast<std::function<void()>*>(&body)) != 0)
		{
			result = bindra::_getErrorMessage(L, -1);
		}
		lua_settop(L, top);
		return result;
	}

	darray<LogLine> LuaTest::logLines()
	{
		std::lock_guard<std::mutex> lock(this->logMutex);
		return this->lines;
	}

	int LuaTest::countLogged(const dstr& text, const dstr& tag)
	{
		int count = 0;
		// logLines returns a copy, so the lock is not held while counting.
		for (const LogLine& line : this->logLines())
		{
			if (line.tag == tag && line.message.contains(text))
			{
				++count;
			}
		}
		return count;
	}

	void LuaTest::clearLog()
	{
		std::lock_guard<std::mutex> lock(this->logMutex);
		this->lines.clear();
	}
} // namespace bindra::test
