/*
 * Connects Lua to the running game on three levels. The class table reads and writes the game
 * state and forwards calls to it; the root table hands out the current data manager, game state
 * and temp state; the actions table holds functions for a script that the game state's own
 * interpreter is running. Property writers report by their return value whether they took the
 * value, and false lets the write go on to the superclass. Object arguments pass through
 * objectOrNone or objectAt, which check the native class before a method sees the pointer.
 */
#include <iterator>

#include "api/kelda.h"
#include "bindra/Rows.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "kelda/DataLookup.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"

// The Lua class "kelda.GameState" (every other key, and a write of a value of another kind, goes to
// "tarvos.GameState"), the root table "kelda" and the action module "kelda.actions".
namespace kelda::api
{
	namespace
	{
		// These three pointers need static storage, because their addresses serve as template
		// arguments when the tables are registered.
		const char* const gameStateClass = "kelda.GameState";
		const char* const rootLibrary = "kelda";
		const char* const actionsName = "kelda.actions";

		using M = bindra::Method<GameState>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;
		using F = bindra::Call<bindra::Function>;

		// Any native object passes the signature; one not of class T is none.
		template <class T, class Call> T* objectOrNone(Call& c, int index)
		{
			// The count is tested first, so a missing argument and an explicit nil give the same
			// null result without reaching checkedObject.
			if (index > c.count() || c.type(index) == LUA_TNIL)
			{
				return nullptr;
			}
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			// The pointer goes through bindra::Class because dynamic_cast cannot start from void;
			// an object of another class becomes null here, not an error.
			return object != nullptr ? dynamic_cast<T*>(static_cast<bindra::Class*>(object)) : nullptr;
		}

		// A native object of class T at the index; any other value is the binding layer's argument error.
		template <class T, class Call> T* objectAt(Call& c, int index)
		{
			// Null stands for nil, a missing argument or an object of another class, so each of
			// these becomes an argument error.
			T* typed = objectOrNone<T>(c, index);
			if (typed == nullptr)
			{
				c.typeError(index, "c");
			}
			return typed;
		}

		// Argument 1 is the key and argument 2 the new value. A value that is not a boolean leaves
		// the field as it was and returns false, which sends the write to the superclass.
		bool writeFlag(C& c, bool GameState::*field)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			c.receiver()->*field = c.flag(2);
			return true;
		}

		bool writeFloat(C& c, float GameState::*field)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			// Lua numbers are normally doubles, so the value is rounded: a script that writes 0.1
			// reads back about 0.1000000015 and should not compare the two for equality.
			c.receiver()->*field = (float)c.number(2);
			return true;
		}

		// Null when there is no map, when the map is not a game::Map, or when that map has no
		// player; Lua then sees no player object.
		tarvos::game::MapObject* playerOf(const GameState* state)
		{
			auto* map = dynamic_cast<game::Map*>(state->map);
			return map != nullptr ? map->player : nullptr;
		}

		// A null last column means that the property has no writer here. Flags and speeds are
		// written straight to their fields, while inventory_limit goes through its setter. Without
		// a level, time_limit reads as 0.
		constexpr P properties[] = {
		    {"level_name", [](C& c) { c.pushString(c.receiver()->levelName); }, nullptr},
		    {"level", [](C& c) { c.pushNative(c.receiver()->level); }, nullptr},
		    {"inventory_limit", [](C& c) { c.pushNumber(c.receiver()->inventoryLimit); },
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     // The limit is a whole number, so a fraction from Lua has to be dropped before
			     // the setter is called.
			     c.receiver()->setInventoryLimit(dorvik::truncateToInt(c.number(2)));
			     return true;
		     }},
		    {"score", [](C& c) { c.pushNumber(c.receiver()->score); }, nullptr},
		    {"level_failed", [](C& c) { c.pushBool(c.receiver()->levelFailed); },
		     [](C& c) { return writeFlag(c, &GameState::levelFailed); }},
		    {"items", [](C& c) { c.pushNatives(c.receiver()->getItems()); }, nullptr},
		    {"ingredients", [](C& c) { c.pushNatives(c.receiver()->getIngredients()); }, nullptr},
		    {"all_added_item_names", [](C& c) { c.pushStrings(c.receiver()->allAddedItemNames); }, nullptr},
		    {"player", [](C& c) { c.pushNative(playerOf(c.receiver())); }, nullptr},
		    {"time_limit", [](C& c) { c.pushNumber(c.receiver()->level != nullptr ? c.receiver()->level->timeLimit : 0); }, nullptr},
		    {"max_score", [](C& c) { c.pushNumber(c.receiver()->getMaxScore()); }, nullptr},
		    {"interpreter_input_allowed", [](C& c) { c.pushBool(c.receiver()->interpreterInputAllowed); },
		     [](C& c) { return writeFlag(c, &GameState::interpreterInputAllowed); }},
		    {"customer_waiting_speed", [](C& c) { c.pushNumber(c.receiver()->customerWaitingSpeed); },
		     [](C& c) { return writeFloat(c, &GameState::customerWaitingSpeed); }},
		    {"item_processing_speed", [](C& c) { c.pushNumber(c.receiver()->itemProcessingSpeed); },
		     [](C& c) { return writeFloat(c, &GameState::itemProcessingSpeed); }},
		    {"item_overprocessing_speed", [](C& c) { c.pushNumber(c.receiver()->itemOverprocessingSpeed); },
		     [](C& c) { return writeFloat(c, &GameState::itemOverprocessingSpeed); }},
		    {"available_items", [](C& c) { c.pushNatives(c.receiver()->availableItems); }, nullptr},
		    {"final_items", [](C& c) { c.pushNatives(c.receiver()->finalItems); }, nullptr},
		};

		// The "?" in the "__newindex" signature lets a value of another kind through, so that the
		// property's writer can turn it down and the superclass gets its chance.
		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"prepareLevel", "s", nullptr, [](C& c) { c.receiver()->prepareLevel(c.string(1)); }},
		    {"isLevelStarted", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isLevelStarted()); }},
		    {"isLevelCompleted", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isLevelCompleted()); }},
		    {"isInventoryFull", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isInventoryFull()); }},
		    {"hasMessageData", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasMessageData()); }},
		    {"tryAddItemToInventory", "st", nullptr,
		     [](C& c)
		     {
			     GameState* state = c.receiver();
			     const dstr name = c.string(1);
			     tarvos::game::MapObject* source = objectOrNone<tarvos::game::MapObject>(c, 2);
			     // Fullness is tested before the name: with a full inventory, even an unknown name
			     // ends here, without a log entry.
			     if (state->isInventoryFull())
			     {
				     // The two early exits call _releaseCaptured(false) themselves, because
				     // _tryAddItem is never reached on them.
				     state->_releaseCaptured(false);
				     c.pushBool(false);
				     return;
			     }
			     data::Item* definition = dataLookup != nullptr ? dataLookup->findItem(name) : nullptr;
			     if (definition == nullptr)
			     {
				     state->_releaseCaptured(false);
				     dlog::error(logTag, "tryAddItemToInventory() failed, item does not exist: " + name);
				     c.pushBool(false);
				     return;
			     }
			     // The definition is set before the item is offered. Until _tryAddItem accepts it,
			     // this lambda owns the item, so a refusal has to delete it here.
			     auto* item = new game::Item();
			     item->setDataObject(definition);
			     if (!state->_tryAddItem(item, source, definition))
			     {
				     delete item;
			     }
			     c.pushBool(true);
		     }},
		    {"deleteInventoryItem", "c", nullptr,
		     [](C& c)
		     {
			     // Failure gives Lua the single value false; success gives two values, true and
			     // then false. A script that takes only the first result sees the outcome.
			     if (!c.receiver()->deleteInventoryItem(objectAt<game::Item>(c, 1)))
			     {
				     c.pushBool(false);
				     return;
			     }
			     c.pushBool(true);
			     c.pushBool(false);
		     }},
		    {"captureMapItem", "c", nullptr, [](C& c) { c.pushBool(c.receiver()->captureMapItem(objectOrNone<game::MapItem>(c, 1))); }},
		    {"captureMapItemProcessor", "c", nullptr,
		     [](C& c) { c.pushBool(c.receiver()->captureMapItemProcessor(objectOrNone<game::MapItemProcessor>(c, 1))); }},
		    {"addScore", "n", nullptr, [](C& c) { c.receiver()->addScore(c.number(1)); }},
		    {"showMessage", "?snn", "34",
		     [](C& c)
		     {
			     tarvos::game::MapObject* mapObject = objectOrNone<tarvos::game::MapObject>(c, 1);
			     // objectOrNone gives null for nil and for a wrong class alike. This test tells
			     // them apart: nil means a message without a map object, a wrong class is an
			     // argument error.
			     if (c.count() >= 1 && c.type(1) != LUA_TNIL && mapObject == nullptr)
			     {
				     c.typeError(1, "C");
			     }
			     const dstr textKey = c.string(2);
			     const float duration = (float)c.number(3);
			     // The offset may be left out and is then 0.
			     const int offset = c.count() >= 4 ? dorvik::truncateToInt(c.number(4)) : 0;
			     c.receiver()->addMessage(mapObject, textKey, duration, offset);
		     }},
		    {"clearMessageData", "", nullptr, [](C& c) { c.receiver()->clearMessageData(); }},
		};

		// Read at every access, so scripts always see the current objects.
		constexpr bindra::PropertyRow<bindra::Function> rootProperties[] = {
		    {"dataManager", [](F& c) { c.pushNative(dataManager); }, nullptr},
		    {"gameState", [](F& c) { c.pushNative(gameState); }, nullptr},
		    {"tempState", [](F& c) { c.pushNative(tempState); }, nullptr},
		};

		// Uses readProperty and not readPropertyOrPassOn, as this table names no superclass that
		// could answer an unknown key.
		constexpr bindra::Row<bindra::Function> rootRows[] = {
		    {"kelda__index", "s", nullptr, [](F& c) { bindra::readProperty(c, rootProperties); }, bindra::RowLookup, "__index"},
		};

		constexpr bindra::Row<bindra::Function> actions[] = {
		    {"showMessage", "?sn", "23",
		     [](F& c)
		     {
			     tarvos::game::MapObject* mapObject = objectOrNone<tarvos::game::MapObject>(c, 1);
			     if (c.count() >= 1 && c.type(1) != LUA_TNIL && mapObject == nullptr)
			     {
				     c.typeError(1, "C");
			     }
			     const dstr textKey = c.string(2);
			     const int offset = c.count() >= 3 ? dorvik::truncateToInt(c.number(3)) : 0;
			     GameState* state = gameState;
			     tarvos::Interpreter* running = tarvos::currentInterpreter;
			     // Pausing is only right for the interpreter that belongs to the game state. The
			     // test comes before addMessage, so a refused call logs an error but queues no
			     // message.
			     if (state == nullptr || running == nullptr || running != state->interpreter)
			     {
				     dlog::error(logTag, "Cannot use showMessage() on interpreter which is not the GameState's interpreter!");
				     return;
			     }
			     // The duration is 0 here, where the class method passes the script's own: this
			     // message lasts until it is read, with the script paused meanwhile.
			     state->addMessage(mapObject, textKey, 0.0f, offset);
			     // The message windows let it go on once the player has read the message.
			     running->paused = true;
		     }},
		};
	} // namespace

	// Lua looks up "__index" in the metatable, and only for keys the table itself lacks. A plain
	// value stored under gameState would therefore hide the live one.
	void registerRootTable()
	{
		bindra::beginTable(rootLibrary);
		bindra::registerRows<bindra::Function, rootRows, std::size(rootRows), &rootLibrary>();
		bindra::endTable();
		bindra::setMetatable(rootLibrary, "kelda.__class_metatable");
	}

	// Needs no metatable: its entries are plain functions, with no computed keys.
	void registerActionsModule()
	{
		bindra::beginTable(actionsName);
		bindra::registerRows<bindra::Function, actions, std::size(actions), &actionsName>();
		bindra::endTable();
	}
} // namespace kelda::api

namespace kelda
{
	void GameState::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::gameStateClass>("tarvos.GameState");
	}
} // namespace kelda
