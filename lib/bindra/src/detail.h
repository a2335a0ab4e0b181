#pragma once

#include "bindra/State.h"

namespace bindra::detail
{
	// Registry reference id to the name given when it was taken; diagnostics only.
	extern dmap<int, dstr> refMap;

	// The segments of a dotted name, empty ones dropped.
	darray<dstr> splitName(const dstr& name);
	// Contains ".." or ends with a dot.
	bool isRefusedTableName(const dstr& name);
	// A relative stack index as the absolute one it names now; pseudo-indices stay as they are.
	inline int absoluteIndex(lua_State* state, int index)
	{
		return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(state) + index + 1 : index;
	}
	// The raw field of the table at index (absolute or relative) is pushed.
	void rawGetField(lua_State* state, int index, const char* key);
	// Single precision; values beyond its range become infinities (a plain conversion would be undefined).
	float toFloat(lua_Number value);
	// A value's text without converting it in place; "" for values that are neither strings nor numbers.
	dstr plainText(lua_State* state, int index);
	// Empties the methods kept by the method tables that stand as classes' "__index" and by lookup functions, so
	// registrations made since are seen; after an "__index" of a class's own was registered, a class whose lookups
	// would now reach it gets the base kind's entry back.
	void refreshMethodTables(lua_State* state, bool ownIndexRegistered);
} // namespace bindra::detail
