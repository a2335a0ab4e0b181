/*
 * Lets Lua queue scripts on the interpreter, either from a table of action strings or from a path,
 * and read or change its loop and waiting state. Both ways of queuing end in queueScript, which
 * hands the new SequenceScript to the interpreter and can start it at once. Property access goes
 * through the metamethod rows, which search the properties table. Registration opens the class
 * table, adds both sets of rows, closes it and then registers the actions module.
 */
#include "tarvos/Interpreter.h"

#include <iterator>

#include "api/actions.h"
#include "bindra/Rows.h"
#include "dorvik/Dir.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/game/Map.h"

// The Lua class "tarvos.Interpreter".
namespace tarvos::api
{
	namespace
	{
		const char* const className = "tarvos.Interpreter";

		using M = bindra::Method<Interpreter>;
		using C = bindra::Call<M>;

		// A run can start inside these calls: everything is read from the call before it, as a nested
		// call of the same function overwrites the call's state.
		void queueScript(C& c, SequenceScript* script)
		{
			const bool runNow = c.flag(3, false);
			Interpreter* interpreter = c.receiver();
			// The script has to be in the interpreter before executeImmediately() is called for
			// it.
			interpreter->addScript(script);
			if (runNow)
			{
				interpreter->executeImmediately();
			}
		}

		constexpr bindra::Row<M> methods[] = {
		    {"hasScripts", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasScripts()); }},
		    {"registerScript", "tbb", "123",
		     [](C& c)
		     {
			     auto* script = new SequenceScript(c.flag(2, false));
			     script->setRawScript(makeActionsScript(bindra::getStringArray(c.lua(), 1)));
			     queueScript(c, script);
		     }},
		    {"loadScript", "sbb", "123",
		     [](C& c)
		     {
			     const game::Map* map = c.receiver()->getMap();
			     // Without a map, or when the map has no script folder, the name is used as the
			     // path unchanged; otherwise it is joined to that folder.
			     const dstr folder = (map != nullptr ? map->getScriptFolder() : dstr());
			     const dstr path = (folder.empty() ? c.string(1) : dorvik::Dir::joinPath(folder, c.string(1)));
			     queueScript(c, new SequenceScript(path, c.flag(2, false)));
		     }},
		    {"reset", "", nullptr, [](C& c) { c.receiver()->reset(); }},
		};

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"looping", [](C& c) { c.pushBool(c.receiver()->looping); },
		     [](C& c)
		     {
			     // Argument 1 is the property key, so the new value is argument 2. Returning false
			     // leaves the field unchanged and reports the write as not handled.
			     if (!c.isBoolAt(2))
			     {
				     return false;
			     }
			     c.receiver()->looping = c.flag(2);
			     return true;
		     }},
		    {"running", [](C& c) { c.pushBool(c.receiver()->isRunning()); }, nullptr},
		    {"waiting_time", [](C& c) { c.pushNumber(c.receiver()->waitingTime); },
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     c.receiver()->waitingTime = (float)c.number(2);
			     return true;
		     }},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(c.receiver()->toString()); }},
		};

	} // namespace
} // namespace tarvos::api

namespace tarvos
{
	void Interpreter::_registerLuaMethods()
	{
		using namespace api;
		bindra::declareClass(className, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<M, methods, std::size(methods), &className>();
		bindra::endTable();

		registerActionsModule();
	}
} // namespace tarvos
