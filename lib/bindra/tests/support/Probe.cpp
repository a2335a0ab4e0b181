/*
 * Publishes a native function object as a Lua global, through a closure that holds only its
 * address and never owns it.
 */
#include "support/Probe.h"

namespace bindra::test
{
	namespace
	{
		int trampoline(lua_State* state)
		{
			auto* function = static_cast<Function*>(lua_touserdata(state, lua_upvalueindex(1)));
			return function->call(state);
		}
	} // namespace

	void expose(lua_State* state, const char* global, Function& function)
	{
		lua_pushlightuserdata(state, &function);
		lua_pushcclosure(state, &trampoline, 1);
		lua_setglobal(state, global);
	}
} // namespace bindra::test
