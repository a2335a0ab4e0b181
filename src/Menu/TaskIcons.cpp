/*
 * Turns a task's kind into an image name, and finds that kind either in the scripts' Lua table or,
 * once a level runs, in the game state's variable.
 */
#include "Menu/TaskIcons.h"

#include <lua.hpp>

#include "bindra/State.h"
#include "kelda/GameState.h"
#include "tarvos/Variable.h"

namespace Menu
{
	dstr taskIconName(const dstr& kind)
	{
		return (kind == "" ? dstr("gui.gui/icon_task") : "gui.gui/icon_task_" + kind);
	}

	dstr levelTaskKind(const dstr& levelId)
	{
		lua_State* state = bindra::L;
		if (state == nullptr)
		{
			return "";
		}
		const int top = lua_gettop(state);
		dstr result;
		lua_getglobal(state, "tasks");
		if (lua_istable(state, -1))
		{
			lua_getfield(state, -1, "levelKinds");
			if (lua_istable(state, -1))
			{
				lua_getfield(state, -1, levelId.c_str());
				if (lua_type(state, -1) == LUA_TSTRING)
				{
					result = lua_tostring(state, -1);
				}
			}
		}
		// Drops the one to three values pushed, wherever the lookup stopped, so the Lua stack is
		// left as it was found.
		lua_settop(state, top);
		return result;
	}

	dstr runningTaskKind(kelda::GameState* state)
	{
		tarvos::Variable* kind = (state != nullptr ? state->getVariable("task_kind") : nullptr);
		dstr result;
		if (kind != nullptr && !kind->getString(result))
		{
			result = "";
		}
		return result;
	}
} // namespace Menu
