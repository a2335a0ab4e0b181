/*
 * Lets Lua scripts control where an interactable is activated, which script belongs to it and how
 * many locks it holds. Property reads and writes go through "__index" and "__newindex", which pass
 * on keys not in the table, while the methods work on the receiver directly. The position is kept
 * as a pointer to a node of the running map's graph, set by trySetActivationMapPosition and
 * cleared by removeActivationMapPosition.
 */
#include "tarvos/game/Interactable.h"

#include <iterator>

#include "api/MapValues.h"
#include "dorvik/Log.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"

// The Lua class "tarvos.game.Interactable": the activation position, script and locks on top of
// "tarvos.game.MapObject".
namespace tarvos::game::api
{
	namespace
	{
		using M = bindra::Method<Interactable>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		const char* const className = "tarvos.game.Interactable";
		const char* const superclass = "tarvos.game.MapObject";
		const char* const mapClass = "tarvos.game.Map";

		// The position has no setter: choosing a node also needs the map, so scripts call
		// trySetActivationMapPosition instead.
		constexpr P properties[] = {
		    {"activation_map_position", [](C& c) { tarvos::api::pushPosition(c, c.receiver()->getActivationMapPosition()); }, nullptr},
		    {"activation_script", [](C& c) { c.pushString(c.receiver()->activationScript); },
		     [](C& c)
		     {
			     // The value is argument 2, after the key. If it is not a string, false is
			     // returned and the script stays unchanged.
			     if (!c.isStringAt(2))
			     {
				     return false;
			     }
			     c.receiver()->activationScript = c.string(2);
			     return true;
		     }},
		};

		// The first node of the map's graph standing exactly on the position. Only the running map's
		// graph: a node of another map would dangle once that map goes.
		void trySetActivationMapPosition(C& c)
		{
			Map* map = tarvos::api::nativeArgument<Map>(c, 1, mapClass);
			const ludra::Position2 position = tarvos::api::positionArgument(c, 2);
			Interactable* object = c.receiver();
			if (gameState == nullptr || gameState->getMap() != map)
			{
				dlog::warnf(logTag, "Cannot set the activation position of '%s' on map '%s': it is not the running map!",
				            object->id.c_str(), map->name.c_str());
				c.pushBool(false);
				return;
			}
			for (ludra::pather::Graph::Node* node : map->graph->getNodes())
			{
				if (node != nullptr && node->position == position)
				{
					// The object only borrows the node, which belongs to the graph.
					object->activationNode = node;
					c.pushBool(true);
					return;
				}
			}
			// No node stands on the position; the script gets false and the previous node stays
			// set.
			c.pushBool(false);
		}

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		};

		// Locks are counted, so after two captures one release still leaves one.
		// releaseAllActivationLocks sets the count to 0 at once.
		constexpr bindra::Row<M> methods[] = {
		    {"canActivate", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canActivate()); }},
		    {"activate", "", nullptr, [](C& c) { c.pushBool(c.receiver()->activate()); }},
		    {"captureActivationLock", "", nullptr, [](C& c) { c.receiver()->activationLocks += 1; }},
		    {"releaseActivationLock", "", nullptr, [](C& c) { c.receiver()->activationLocks -= 1; }},
		    {"releaseAllActivationLocks", "", nullptr, [](C& c) { c.receiver()->activationLocks = 0; }},
		    {"trySetActivationMapPosition", "cl", nullptr, &trySetActivationMapPosition},
		    {"removeActivationMapPosition", "", nullptr, [](C& c) { c.receiver()->activationNode = nullptr; }},
		};
	} // namespace
} // namespace tarvos::game::api

namespace tarvos::game
{
	void Interactable::_registerLuaMethods()
	{
		// Both row tables are registered between declareClass and endTable, under the same class
		// name, so they end up in one class.
		bindra::declareClass(api::className, api::superclass, "");
		bindra::registerRows<api::M, api::metaRows, std::size(api::metaRows), &api::className>();
		bindra::registerRows<api::M, api::methods, std::size(api::methods), &api::className>();
		bindra::endTable();
	}
} // namespace tarvos::game
