/*
 * Lets Lua scripts steer selection, level start and the animation queues of the temp state. Keys
 * run through the property table, where a writer that returns false passes the write on to the
 * superclass; method calls run the lambdas in the row table. The two add methods turn loosely
 * typed Lua arguments into animation entries, and the helpers above them decide which arguments
 * may be absent and which must be an object of a given class.
 */
#include <iterator>

#include "bindra/Rows.h"
#include "dorvik/Util.h"
#include "kelda/TempState.h"
#include "kelda/game/Item.h"
#include "tarvos/game/MapObject.h"

// The Lua class "kelda.TempState": five properties and the two animation queues; every other key, and a
// write of a value of another kind, goes to "tarvos.TempState".
namespace kelda::api
{
	namespace
	{
		// Registration takes the address of this pointer as a template argument, hence a named
		// constant with static storage.
		const char* const tempStateClass = "kelda.TempState";

		using M = bindra::Method<TempState>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		// The member pointer lets one function serve each writable flag. A value that is not a
		// boolean changes nothing and returns false.
		bool writeFlag(C& c, bool TempState::*field)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			c.receiver()->*field = c.flag(2);
			return true;
		}

		// A native object of that class at the index; any other value is the binding layer's argument error.
		template <class T> T* objectAt(C& c, int index)
		{
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			// Null from dynamic_cast covers an object of another class, so that case and a null
			// object share the error below.
			T* typed = object != nullptr ? dynamic_cast<T*>(static_cast<bindra::Class*>(object)) : nullptr;
			if (typed == nullptr)
			{
				c.typeError(index, "c");
			}
			return typed;
		}

		// Nil and a missing argument are none.
		tarvos::game::MapObject* mapObjectOrNone(C& c, int index)
		{
			if (index > c.count() || c.type(index) == LUA_TNIL)
			{
				return nullptr;
			}
			// Only absence is forgiven: a value that is present but no map object is still an
			// argument error.
			return objectAt<tarvos::game::MapObject>(c, index);
		}

		// shop_only has no writer, so a script can read it but not set it through this table.
		constexpr P properties[] = {
		    {"skip_level_start_script", [](C& c) { c.pushBool(c.receiver()->skipLevelStartScript); },
		     [](C& c) { return writeFlag(c, &TempState::skipLevelStartScript); }},
		    {"shop_only", [](C& c) { c.pushBool(c.receiver()->shopOnly); }, nullptr},
		    {"next_map_playlist_name", [](C& c) { c.pushString(c.receiver()->nextMapPlaylistName); },
		     [](C& c)
		     {
			     if (!c.isStringAt(2))
			     {
				     return false;
			     }
			     c.receiver()->nextMapPlaylistName = c.string(2);
			     return true;
		     }},
		    {"items_only_selectable", [](C& c) { c.pushBool(c.receiver()->itemsOnlySelectable); },
		     [](C& c) { return writeFlag(c, &TempState::itemsOnlySelectable); }},
		    {"upgradables_only_selectable", [](C& c) { c.pushBool(c.receiver()->upgradablesOnlySelectable); },
		     [](C& c) { return writeFlag(c, &TempState::upgradablesOnlySelectable); }},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"hasScoreAnimations", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasScoreAnimations()); }},
		    {"hasItemAnimations", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasItemAnimations()); }},
		    {"addScoreAnimation", "cns", "23",
		     [](C& c)
		     {
			     tarvos::game::MapObject* mapObject = objectAt<tarvos::game::MapObject>(c, 1);
			     // The entry works out its previous score from the current one, so a script adds
			     // the score first and the animation after it. The name is empty if left out.
			     const int value = dorvik::truncateToInt(c.number(2));
			     c.receiver()->addScoreAnimation(TempState::ScoreAnimation(mapObject, value, c.string(3, "")));
		     }},
		    {"addItemAnimation", "???", "123",
		     [](C& c)
		     {
			     tarvos::game::MapObject* source = mapObjectOrNone(c, 2);
			     tarvos::game::MapObject* target = mapObjectOrNone(c, 3);
			     // Lua converts numbers to strings on request, so 5 is taken as the name "5". Any
			     // other value, nil included, has to be a game::Item, or it is an argument error.
			     if (c.type(1) == LUA_TSTRING || c.type(1) == LUA_TNUMBER)
			     {
				     c.receiver()->addItemAnimation(TempState::ItemAnimation(c.string(1), source, target));
				     return;
			     }
			     c.receiver()->addItemAnimation(TempState::ItemAnimation(objectAt<game::Item>(c, 1), source, target));
		     }},
		    {"clearScoreAnimations", "", nullptr, [](C& c) { c.receiver()->scoreAnimations.clear(); }},
		    {"clearItemAnimations", "", nullptr, [](C& c) { c.receiver()->itemAnimations.clear(); }},
		};
	} // namespace
} // namespace kelda::api

namespace kelda
{
	void TempState::_registerLuaMethods()
	{
		// The superclass named here is where keys go that neither table answers.
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::tempStateClass>("tarvos.TempState");
	}
} // namespace kelda
