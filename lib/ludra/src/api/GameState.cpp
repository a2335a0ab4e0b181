/*
 * Makes the native game state usable from Lua as properties and methods. Reads go through __index,
 * which pushes the matching field; writes go through __newindex, which accepts three of those
 * properties and only with a fitting value type. Method calls such as start or finish are
 * forwarded to the same object, so scripts and native code act on one state. _registerLuaMethods
 * enters the wrappers in the class table.
 */
#include "ludra/GameState.h"
#include "Numbers.h"
#include "api/api.h"
#include "bindra/Class.h"

// The Lua class "ludra.GameState".
namespace ludra::api
{
	namespace
	{
		const char* const luaClassName = "ludra.GameState";

		// Scripts clear the state without set-up's checks; the hook itself stays protected for native callers.
		class ClearAccess : public GameState
		{
		public:
			using GameState::_clear;
		};
	} // namespace

	class GameState____index : public bindra::Method<GameState>
	{
	public:
		GameState____index() : Method("__index", luaClassName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "loaded")
			{
				this->pushBool(this->self->loaded);
			}
			else if (key == "running")
			{
				this->pushBool(this->self->running);
			}
			else if (key == "finished")
			{
				this->pushBool(this->self->finished);
			}
			else if (key == "time")
			{
				this->pushNumber(this->self->time);
			}
			else if (key == "tutorial_active")
			{
				this->pushBool(this->self->tutorialActive);
			}
			else if (key == "tutorial_step_index")
			{
				this->pushNumber(this->self->tutorialStepIndex);
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}
	};

	class GameState____newindex : public bindra::Method<GameState>
	{
	public:
		GameState____newindex() : Method("__newindex", luaClassName, "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			// loaded, running and finished can be read but not set here: a write to them falls
			// through to the error at the end, as does a known key with the wrong type, such as
			// time = nil.
			if (key == "time" && this->isNumber(2))
			{
				this->self->time = lua_tonumber(this->state, 2);
				return;
			}
			// The type is checked strictly because lua_toboolean turns every value but nil and
			// false into true: the number 0 would otherwise switch the tutorial on.
			if (key == "tutorial_active" && lua_type(this->state, 2) == LUA_TBOOLEAN)
			{
				this->self->tutorialActive = (lua_toboolean(this->state, 2) != 0);
				return;
			}
			if (key == "tutorial_step_index" && this->isNumber(2))
			{
				// Lua numbers may carry a fraction, the index may not: 2.9 is stored as 2.
				this->self->tutorialStepIndex = detail::truncateToInt(lua_tonumber(this->state, 2));
				return;
			}
			this->_errorPropertyNotFound(key);
		}
	};

	class GameState____tostring : public bindra::Method<GameState>
	{
	public:
		GameState____tostring() : Method("__tostring", luaClassName) {}

	protected:
		void execute() override { this->pushString("<" + this->self->getLuaClassName() + ">"); }
	};

	class GameState__clear : public bindra::Method<GameState>
	{
	public:
		GameState__clear() : Method("clear", luaClassName) {}

	protected:
		// Naming _clear through ClearAccess passes the access check, yet the pointer's type is a
		// member of GameState itself, because a using declaration adds no new function. It can
		// therefore be called on a GameState that is no ClearAccess, without a cast.
		void execute() override { (this->self->*(&ClearAccess::_clear))(); }
	};

	// This wrapper and those down to refresh take no arguments and push no result; none looks at
	// running or finished first, which is left to the native method.
	class GameState__setup : public bindra::Method<GameState>
	{
	public:
		GameState__setup() : Method("setup", luaClassName) {}

	protected:
		void execute() override { this->self->setup(); }
	};

	class GameState__start : public bindra::Method<GameState>
	{
	public:
		GameState__start() : Method("start", luaClassName) {}

	protected:
		void execute() override { this->self->start(); }
	};

	class GameState__finish : public bindra::Method<GameState>
	{
	public:
		GameState__finish() : Method("finish", luaClassName) {}

	protected:
		void execute() override { this->self->finish(); }
	};

	class GameState__resume : public bindra::Method<GameState>
	{
	public:
		GameState__resume() : Method("resume", luaClassName) {}

	protected:
		void execute() override { this->self->resume(); }
	};

	class GameState__update : public bindra::Method<GameState>
	{
	public:
		GameState__update() : Method("update", luaClassName) {}

	protected:
		void execute() override { this->self->update(); }
	};

	class GameState__refresh : public bindra::Method<GameState>
	{
	public:
		GameState__refresh() : Method("refresh", luaClassName) {}

	protected:
		void execute() override { this->self->refresh(); }
	};

	class GameState__getTimeString : public bindra::Method<GameState>
	{
	public:
		GameState__getTimeString() : Method("getTimeString", luaClassName, "b", 0) {}

	protected:
		void execute() override
		{
			// The argument is optional: without it the count is 0, getBool is not reached and the
			// hours flag is false.
			bool showHours = (this->argumentCount == 1 && this->getBool(1));
			this->pushString(this->self->getTimeString(showHours));
		}
	};
} // namespace ludra::api

namespace ludra
{
	void GameState::_registerLuaMethods()
	{
		using namespace api;
		bindra::declareClass(api::luaClassName, bindra::_classBaseName(), "");
		bindra::registerMetaFunction(&bindra::entry<GameState____index>, "__index");
		bindra::registerMetaFunction(&bindra::entry<GameState____newindex>, "__newindex");
		bindra::registerMetaFunction(&bindra::entry<GameState____tostring>, "__tostring");
		// The name is also spelled in the constructor of the method class, so a rename has to
		// change both.
		bindra::registerFunction(&bindra::entry<GameState__clear>, "clear");
		bindra::registerFunction(&bindra::entry<GameState__setup>, "setup");
		bindra::registerFunction(&bindra::entry<GameState__start>, "start");
		bindra::registerFunction(&bindra::entry<GameState__finish>, "finish");
		bindra::registerFunction(&bindra::entry<GameState__resume>, "resume");
		bindra::registerFunction(&bindra::entry<GameState__update>, "update");
		bindra::registerFunction(&bindra::entry<GameState__refresh>, "refresh");
		bindra::registerFunction(&bindra::entry<GameState__getTimeString>, "getTimeString");
		bindra::endTable();
	}
} // namespace ludra
