/*
 * Connects the Lua root to the native globals of the framework. Nothing is captured at
 * registration: properties, script environment and "self" are worked out from the current pointers
 * at each access. Scripts started through the runners get the running map's table as their
 * environment. registerClasses() fills each table first and then gives it its metatable.
 */
#include "api/tarvos.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Script.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/scene/Base.h"

namespace tarvos::api
{
	namespace
	{
		using F = bindra::Call<bindra::Function>;

		const char* const rootLibrary = "tarvos";
		const char* const noLibrary = "";

		// The running map's Lua table, "" (the globals) without a running map.
		dstr environmentName()
		{
			game::Map* map = (gameState != nullptr ? gameState->getMap() : nullptr);
			return map != nullptr ? map->getLuaName() : dstr();
		}

		// The object of the action being run, else the scene whose hook is running, else nil.
		void pushSelf(F& c)
		{
			// An empty id means that no action object is known, and the scene is used.
			const dstr id = (currentInterpreter != nullptr ? currentInterpreter->selfId : dstr());
			game::Map* map = (gameState != nullptr ? gameState->getMap() : nullptr);
			if (id != "" && map != nullptr)
			{
				// Once an id and a map exist, the result of this lookup is final; there is no
				// second try with the scene.
				c.pushNative(map->getMapObject(id));
				return;
			}
			c.pushNative(currentScene);
		}

		// Read at every access, so scripts always see the current objects.
		constexpr bindra::PropertyRow<bindra::Function> rootProperties[] = {
		    {"dataManager", [](F& c) { c.pushNative(dataManager); }, nullptr},
		    {"gameState", [](F& c) { c.pushNative(gameState); }, nullptr},
		    {"tempState", [](F& c) { c.pushNative(tempState); }, nullptr},
		};

		constexpr bindra::Row<bindra::Function> rootRows[] = {
		    {"tarvos__index", "s", nullptr, [](F& c) { bindra::readProperty(c, rootProperties); }, bindra::RowLookup, "__index"},
		};

		constexpr bindra::Row<bindra::Function> runnerRows[] = {
		    {"tarvos__runLuaScript", "ss", "12",
		     [](F& c)
		     {
			     const dstr source = c.string(1);
			     // Accepted and checked, not used: the text runs without a name.
			     c.string(2, "");
			     c.pushBool(runLuaScript(source, environmentName()));
		     },
		     0, "runLuaScript"},
		    {"tarvos__runLuaResource", "ss", "12",
		     [](F& c)
		     {
			     const dstr filename = c.string(1);
			     // A script name left out becomes the empty string.
			     const dstr scriptName = c.string(2, "");
			     c.pushBool(runLuaResource(filename, environmentName(), scriptName));
		     },
		     0, "runLuaResource"},
		};

		constexpr bindra::Row<bindra::Function> globalRows[] = {
		    {"_G__tarvos__index", "ts", nullptr,
		     [](F& c)
		     {
			     // Lua asks __index only for names missing from the table. For any other name
			     // nothing is pushed, which Lua turns into nil.
			     if (c.string(2) == "self")
			     {
				     pushSelf(c);
			     }
		     },
		     0, "__index"},
		    {"_G__tarvos__newindex", "ts?", nullptr,
		     [](F& c)
		     {
			     if (c.string(2) == "self")
			     {
				     // fail() doesn't return, so "self" is never stored here. A stored entry would
				     // be found directly and keep __index from being asked.
				     c.fail("Assigning 'self' is forbidden!");
			     }
			     // Brings the stack to exactly table, key and value, with nil for a missing value,
			     // as lua_rawset takes the top two.
			     lua_settop(c.lua(), 3);
			     // A raw write, because an ordinary one would call this handler again without end.
			     lua_rawset(c.lua(), 1);
		     },
		     0, "__newindex"},
		};
	} // namespace

	void registerClasses()
	{
		bindra::beginTable("tarvos");
		bindra::registerRows<bindra::Function, rootRows, std::size(rootRows), &rootLibrary>();
		bindra::registerRows<bindra::Function, runnerRows, std::size(runnerRows), &noLibrary>();
		bindra::endTable();
		bindra::setMetatable("tarvos", "tarvos.__class_metatable");
		bindra::beginTable("_G");
		bindra::registerRows<bindra::Function, globalRows, std::size(globalRows), &noLibrary>();
		bindra::endTable();
		bindra::setMetatable("_G", "_G.__class_metatable");
	}
} // namespace tarvos::api
