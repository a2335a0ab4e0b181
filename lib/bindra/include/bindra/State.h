#pragma once

#include <lauxlib.h>
#include <lua.h>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

// The one Lua state of the program, dotted table names, the registration state every library's
// Lua module fills, references, and the stack and error helpers. Main thread only.
namespace bindra
{
	// The main state; null before the layer starts and after it stops.
	extern lua_State* L;
	// "bindra": the tag of every log line of the binding layer.
	extern dstr logTag;
	// The dotted name of the table being filled, and that name + ".__class_metatable"; empty when none is open.
	extern dstr currentTableName;
	extern dstr currentMetatableName;
	// The 17 metamethod names; tells metamethods from methods in the class lookup.
	extern darray<dstr> metamethodNames;

	// Makes sure every table of a dotted path exists; false for an empty or invalid name.
	bool _createTables(lua_State* state, const dstr& name);
	bool createTables(const dstr& name);
	// Pushes exactly one value for a path with at least one segment (nil when the last one is missing);
	// throws when a part of the path cannot be indexed.
	void pushSymbol(lua_State* state, const dstr& name);
	void setMetatable(const dstr& name, const dstr& metatableName);
	// Shallow copy through normal assignment, so a "__newindex" of the destination applies.
	void copyTable(const dstr& sourceName, const dstr& destinationName);
	// Script environments: tables whose metatable sends reads on to "_G".
	bool createEnvironment(const dstr& name);
	bool clearEnvironment(const dstr& name);
	bool _registerEnumeration(const dstr& name, const dmap<dstr, unsigned int>& values);
	bool registerEnumeration(const dstr& name, const dmap<dstr, unsigned int>& values);
	bool isFunction(const dstr& name);
	// One step of the traversal of the table at index (the previous key on top).
	bool next(lua_State* state, int index);

	void beginTable(const dstr& name);
	void endTable();
	void registerFunction(lua_CFunction entry, const dstr& name);
	void registerMetaFunction(lua_CFunction entry, const dstr& name);

	// Pops the value on top of the main state into the registry.
	int registerReference(const dstr& name);
	void unregisterReference(int id);
	void pushReference(int id);

	void pop(lua_State* state, int count);
	// Log, then raise the message as a Lua error positioned at the calling script line.
	[[noreturn]] void warn(lua_State* state, const dstr& message);
	[[noreturn]] void error(lua_State* state, const dstr& message);
	// A string or number as text, "Lua Internal Error" for anything else; the value is not converted in place.
	dstr _getErrorMessage(lua_State* state, int index);
	dstr getErrorMessage();
} // namespace bindra
