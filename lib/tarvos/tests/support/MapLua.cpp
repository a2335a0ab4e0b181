/*
 * Opens the Lua classes for maps and map things on top of the running level, fills the data
 * manager with definitions of known sizes and publishes objects as Lua globals. A test places an
 * object with one of the add helpers, which also makes it reachable from Lua under its id, and
 * then evaluates code against it. All of this uses the one Lua state that the base fixtures open,
 * so the base setup has to run first.
 */
#include "support/MapLua.h"

#include "api/MapClasses.h"
#include "bindra/Modules.h"
#include "bindra_vessa/api.h"
#include "tarvos/TempState.h"
#include "tarvos/Variable.h"
#include "tarvos/data/Animation.h"
#include "tarvos/data/Base.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/data/Viewable.h"
#include "tarvos/game/MapLayer.h"
#include "vantor/GameState.h"
#include "vantor/TempState.h"

// Openers of other libraries without a public header.
namespace ludra::api
{
	void registerClasses();
}

namespace vantor::api
{
	void registerIObservableClass();
	void registerIObservableAnimatorClass();
} // namespace vantor::api

namespace tarvos::test
{
	namespace
	{
		// Works for any definition class with a name and a size. The result is a raw pointer that
		// the caller has to hand on to a manager's list.
		template <class D> D* definition(const dstr& name, const ludra::Position2& size)
		{
			auto* result = new D();
			result->name = name;
			result->size = size;
			return result;
		}
	} // namespace

	void MapLuaTest::SetUp()
	{
		LevelTest::SetUp();
		// The order runs from value classes through states and data classes to the map classes,
		// with MapObject ahead of Interactable in both groups. Keep general classes ahead of those
		// built on them when adding one.
		bindra::lib_mvec2::registerClasses();
		ludra::api::registerClasses();
		vessa::api::registerClasses();
		vantor::api::registerIObservableClass();
		vantor::api::registerIObservableAnimatorClass();
		vantor::GameState::_registerLuaMethods();
		vantor::TempState::_registerLuaMethods();
		Variable::_registerLuaMethods();
		DataManager::_registerLuaMethods();
		GameState::_registerLuaMethods();
		TempState::_registerLuaMethods();
		data::Base::_registerLuaMethods();
		data::Viewable::_registerLuaMethods();
		data::MapObject::_registerLuaMethods();
		data::Interactable::_registerLuaMethods();
		api::registerMapClass();
		game::Viewable::_registerLuaMethods();
		api::registerMapLayerClass();
		game::MapObject::_registerLuaMethods();
		game::Interactable::_registerLuaMethods();

		// The one definition here with pose, direction and offset set, so that scripts have values
		// to read that differ from those of its plain neighbours.
		auto* cook = definition<data::MapObject>("cook", ludra::Position2(50, 80));
		cook->pose = "calm";
		cook->direction = ludra::Direction::Down;
		cook->offsetZ = 10;
		this->manager->mapObjects.add(cook);
		this->manager->mapObjects.add(definition<data::MapObject>("crate", ludra::Position2(31, 21)));
		this->manager->interactables.add(definition<data::Interactable>("door", ludra::Position2(40, 60)));
		this->manager->interactables.add(definition<data::Interactable>("hatch", ludra::Position2(50, 50)));
		// Owned through the plain table; listed under the interactables' key too.
		auto* fake = definition<data::MapObject>("fake", ludra::Position2(10, 10));
		this->manager->mapObjects.add(fake);
		this->manager->indexMapObjects();
		// Added after indexing, on top of what the index built. The same pointer now sits in two
		// lists, and the entry under the interactable key is not an Interactable, which lets tests
		// ask for a definition of the wrong class.
		this->manager->typedMapObjects[DataManager::typeInteractable].add(fake);
		this->publish("map", this->map);
	}

	// The definition name must be one the manager knows, such as "cook" or "crate". The id doubles
	// as the name of the Lua global, so it should be a valid Lua identifier: "cook-1" would read
	// as a subtraction, and "map" would replace the global for the map itself.
	game::MapObject* MapLuaTest::addObject(const dstr& id, const dstr& definitionName, const ludra::Position2& position)
	{
		game::MapObject* mapObject = game::MapObject::_createFromData(this->manager->findMapObject(definitionName));
		mapObject->id = id;
		mapObject->setMapPosition(position);
		this->map->addMapObject(mapObject);
		this->publish(id, mapObject);
		return mapObject;
	}

	game::Interactable* MapLuaTest::addInteractable(const dstr& id, const dstr& definitionName, const ludra::Position2& position)
	{
		// The factory returns a base class pointer, and the cast isn't checked at run time. It
		// holds as long as the interactable factory builds an Interactable.
		auto* interactable =
		    static_cast<game::Interactable*>(game::Interactable::_createFromData(this->manager->findInteractable(definitionName)));
		interactable->id = id;
		interactable->setMapPosition(position);
		this->map->addMapObject(interactable);
		this->publish(id, interactable);
		return interactable;
	}

	// Runs the code in the fixture's Lua state, so it sees the globals set by publish() and the
	// level's walk(), moving() and note().
	dstr MapLuaTest::value(const dstr& code)
	{
		return support::luaValue(bindra::L, code);
	}

	void MapLuaTest::expectCases(std::initializer_list<support::LuaCase> cases)
	{
		support::expectLuaCases(bindra::L, cases);
	}

	// Setting the global pops the pushed object, so the Lua stack ends as it began. An earlier
	// global of the same name is replaced.
	void MapLuaTest::publish(const dstr& global, bindra::Class* object)
	{
		bindra::pushObject(bindra::L, object);
		lua_setglobal(bindra::L, global.c_str());
	}
} // namespace tarvos::test
