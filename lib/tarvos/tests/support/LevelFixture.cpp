/*
 * Sets up a running level on top of the actions fixture and gives Lua scripts three functions to
 * act on it. Scripts reach the map through a file-wide pointer, and both note() and the recording
 * objects write to one shared event list, so a test can check how updates and script steps
 * interleave. Setup fills the globals for data, game state and scene manager, and teardown clears
 * the level while data and state are still in place.
 */
#include "support/LevelFixture.h"

#include "bindra/State.h"
#include "dorvik/Log.h"
#include "tarvos/Interpreter.h"
#include "tarvos/tarvos.h"
#include "vantor/vantor.h"

namespace tarvos::test
{
	namespace
	{
		// Lua calls plain functions that carry no fixture pointer, so the running map is kept here
		// from SetUp() to TearDown().
		game::Map* scriptMap = nullptr;

		game::MapObject* objectArgument(lua_State* state)
		{
			game::MapObject* mapObject = scriptMap->getMapObject(luaL_checkstring(state, 1));
			if (mapObject == nullptr)
			{
				// Raises a Lua error and doesn't return, so callers can use the result without a
				// null check.
				luaL_error(state, "no map object '%s'", luaL_checkstring(state, 1));
			}
			return mapObject;
		}

		int walk(lua_State* state)
		{
			// The cast cuts off the fraction: 2.7 becomes 2 and -2.7 becomes -2. The direction
			// passed is Right even for a negative distance.
			objectArgument(state)->move(ludra::Direction::Right, (int)luaL_checknumber(state, 2), ludra::Direction::None);
			return 0;
		}

		int moving(lua_State* state)
		{
			lua_pushboolean(state, objectArgument(state)->isMoving());
			return 1;
		}

		int note(lua_State* state)
		{
			LevelTest::events().add(dstr(luaL_checkstring(state, 1)));
			return 0;
		}
	} // namespace

	// Records before calling the base, so the object's own line precedes whatever that update adds
	// to the events. For id "a" and 0.5 the line is "a 0.5".
	void RecordingObject::update(float time)
	{
		this->updates.add(time);
		LevelTest::events().add(dorvik::format("%s %g", this->id.c_str(), time));
		MapObject::update(time);
	}

	// Gives 0 when no update came. The sum is in floats, so compare it with a tolerance.
	float RecordingObject::updatedTotal() const
	{
		float total = 0.0f;
		for (float time : this->updates)
		{
			total += time;
		}
		return total;
	}

	// Created on first use and kept for the whole run, so SetUp() has to empty it for each test.
	darray<dstr>& LevelTest::events()
	{
		static darray<dstr> list;
		return list;
	}

	void LevelTest::SetUp()
	{
		ActionsTest::SetUp();
		events().clear();
		this->manager = std::make_unique<DataManager>("data", "database");
		auto* walker = new data::MapObject();
		walker->name = "walker";
		this->manager->mapObjects.add(walker);
		this->manager->indexMapObjects();
		dataManager = this->manager.get();
		this->state = std::make_unique<GameState>();
		gameState = this->state.get();
		this->scenes = std::make_unique<vantor::SceneManager>(nullptr, false);
		vantor::sceneManager = this->scenes.get();
		this->map = new game::Map();
		this->map->name = "Frame Map";
		this->state->map = this->map;
		this->map->setOwner(this->state.get());
		scriptMap = this->map;
		// The table name has an underscore where the map name has a space.
		bindra::createEnvironment("Frame_Map");
		lua_register(bindra::L, "walk", &walk);
		lua_register(bindra::L, "moving", &moving);
		lua_register(bindra::L, "note", &note);
	}

	void LevelTest::TearDown()
	{
		// Done while gameState and dataManager are still set, so code that runs as the level goes
		// can still reach them.
		this->state->_clear();
		this->state.reset();
		gameState = nullptr;
		this->manager.reset();
		dataManager = nullptr;
		vantor::sceneManager = nullptr;
		this->scenes.reset();
		scriptMap = nullptr;
		ActionsTest::TearDown();
	}

	// The id is what walk() and moving() take to find the object, so it is set before the object
	// joins the map.
	RecordingObject* LevelTest::addWalker(const dstr& id, const ludra::Position2& position)
	{
		auto* mapObject = new RecordingObject();
		mapObject->id = id;
		mapObject->dataName = "walker";
		mapObject->_resolveDataObject();
		mapObject->setMapPosition(position);
		this->map->addMapObject(mapObject);
		return mapObject;
	}

	void LevelTest::give(game::MapObject* mapObject, const darray<dstr>& actions, bool looping)
	{
		mapObject->interpreter->addScript(scriptOf(actions, looping));
	}
} // namespace tarvos::test
