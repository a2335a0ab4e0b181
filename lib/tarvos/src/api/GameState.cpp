/*
 * Gives Lua scripts the current map, the variables and control over both. Property reads are
 * answered through "__index", while the methods act on the receiving GameState. A variable made by
 * createVariable is handed to the state and stays there until destroyVariable removes and deletes
 * it. prepareMap works only from the state's own interpreter, which it then pauses.
 */
#include "tarvos/GameState.h"

#include <iterator>

#include "bindra/Rows.h"
#include "bindra/State.h"
#include "dorvik/Log.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"

// The Lua class "tarvos.GameState"; writes and unknown keys go to "vantor.GameState".
namespace tarvos::api
{
	namespace
	{
		const char* const gameStateClass = "tarvos.GameState";

		using M = bindra::Method<GameState>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		constexpr P properties[] = {
		    {"map_name", [](C& c) { c.pushString(c.receiver()->mapName); }, nullptr},
		    {"map", [](C& c) { c.pushNative(c.receiver()->map); }, nullptr},
		    {"variables",
		     [](C& c)
		     {
			     const darray<Variable*> variables = c.receiver()->variables;
			     // Each read builds a new table, so a script that changes it does not change the
			     // state's own list.
			     lua_createtable(c.lua(), variables.size(), 0);
			     for (int i = 0; i < variables.size(); ++i)
			     {
				     bindra::pushObject(c.lua(), variables[i]);
				     // Lua arrays start at 1, so variables[0] goes to index 1. The table is at -2
				     // because the value lies on top, and the call pops that value again.
				     lua_rawseti(c.lua(), -2, i + 1);
			     }
			     // The table was put on the stack directly through the Lua API, so the call has to
			     // be told about it.
			     c.pushed();
		     },
		     nullptr},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"getVariable", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getVariable(c.string(1))); }},
		    {"prepareMap", "s", nullptr,
		     [](C& c)
		     {
			     GameState* state = c.receiver();
			     Interpreter* running = currentInterpreter;
			     // Only the game-level script may switch maps: it is paused until the next map is set up.
			     if (running == nullptr || running != state->interpreter)
			     {
				     dlog::error(logTag, "Cannot use prepareMap() on interpreter which is not the GameState's interpreter!");
				     return;
			     }
			     state->prepareMap(c.string(1));
			     running->paused = true;
		     }},
		    {"isInterpreterRunning", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isInterpreterRunning()); }},
		    {"hasNextMap", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasNextMap()); }},
		    {"createVariable", "sn", nullptr,
		     [](C& c)
		     {
			     GameState* state = c.receiver();
			     const dstr name = c.string(1);
			     // A name already in use gives nil and leaves the existing variable as it is, so
			     // names stay unique among variables created here.
			     if (state->getVariable(name) != nullptr)
			     {
				     c.pushNil();
				     return;
			     }
			     // The second argument is a type code, such as 101 for Int. An unregistered code
			     // throws here, before anything is added to the state.
			     auto* variable = new Variable(name, Variable::Type(c.integer(2)));
			     state->addVariable(variable);
			     c.pushNative(variable);
		     }},
		    {"destroyVariable", "s", nullptr,
		     [](C& c)
		     {
			     GameState* state = c.receiver();
			     Variable* variable = state->getVariable(c.string(1));
			     if (variable == nullptr)
			     {
				     c.pushBool(false);
				     return;
			     }
			     // Must come before the delete, or the state would keep a pointer to a destroyed
			     // variable.
			     state->removeVariable(variable);
			     delete variable;
			     c.pushBool(true);
		     }},
		};
	} // namespace
} // namespace tarvos::api

namespace tarvos
{
	void GameState::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::gameStateClass>("vantor.GameState");
	}
} // namespace tarvos
