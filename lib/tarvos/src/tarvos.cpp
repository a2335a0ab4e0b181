/*
 * Starts and stops the library and holds its global pointers. init stores the overlays it is
 * given, casts the framework's state objects to the tarvos types, registers two map object
 * factories and, if there is a Lua state, the Lua classes; destroy takes those factories out again
 * and clears the pointers. Of the objects behind these pointers, only the texture usage tracker is
 * created and deleted here. createMapObject looks a type name up in the factory table and lets the
 * factory build the object.
 */
#include "tarvos/tarvos.h"

#include "api/MapClasses.h"
#include "api/actions.h"
#include "api/console.h"
#include "api/tarvos.h"
#include "bindra/State.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/String.h"
#include "ludra/DataManager.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TempState.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/Variable.h"
#include "tarvos/data/Animation.h"
#include "tarvos/data/Base.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/data/Viewable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/Viewable.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"

namespace tarvos
{
	dversion version(1, 0, 0, 0);
	dstr logTag = "tarvos";

	menu::overlay::LuaError* errorOverlay = nullptr;
	menu::overlay::LuaConsole* consoleOverlay = nullptr;
	DataManager* dataManager = nullptr;
	GameState* gameState = nullptr;
	TempState* tempState = nullptr;
	TextureUsageTracker* textureUsageTracker = nullptr;

	vantor::scene::Base* currentScene = nullptr;

	std::map<dstr, MapObjectFactory> mapObjectFactories;
	dstr scriptDumpPath;

	namespace
	{
		// Superclasses first: declaring a class copies its superclass's table.
		void registerLuaClasses()
		{
			// A class placed above its superclass would copy a table that still lacks the
			// superclass's methods, so a new class goes below it.
			api::registerClasses();
			api::registerActionsModule();
			api::registerConsoleModule();
			Interpreter::_registerLuaMethods();
			Variable::_registerLuaMethods();
			DataManager::_registerLuaMethods();
			GameState::_registerLuaMethods();
			TempState::_registerLuaMethods();
			data::Base::_registerLuaMethods();
			data::Animation::_registerLuaMethods();
			data::FrameAnimation::_registerLuaMethods();
			data::ParticleAnimation::_registerLuaMethods();
			data::Viewable::_registerLuaMethods();
			data::MapObject::_registerLuaMethods();
			data::Interactable::_registerLuaMethods();
			api::registerMapClass();
			game::Viewable::_registerLuaMethods();
			api::registerMapLayerClass();
			game::MapObject::_registerLuaMethods();
			game::Interactable::_registerLuaMethods();
			api::registerMapSceneClass();
		}
	} // namespace

	void init(menu::overlay::LuaError* errorOverlay, menu::overlay::LuaConsole* consoleOverlay)
	{
		// Hooked before the first log line, so that the hook gets that line too.
		menu::overlay::LuaConsole::hookLog();
		dlog::write(logTag, "Initializing TARVOS: " + version.toString(3));
		// The parameters hide the globals of the same name, hence the tarvos:: prefix.
		tarvos::errorOverlay = errorOverlay;
		tarvos::consoleOverlay = consoleOverlay;
		// dynamic_cast yields null if the framework's object is missing or of another type, so
		// users of these pointers have to test them.
		tempState = dynamic_cast<TempState*>(vantor::tempState);
		gameState = dynamic_cast<GameState*>(vantor::gameState);
		dataManager = dynamic_cast<DataManager*>(ludra::dataManager);
		// A second start without shut-down replaces the tracker rather than losing it.
		delete textureUsageTracker;
		textureUsageTracker = new TextureUsageTracker();
		// Without a console nothing would collect the hooked lines.
		if (menu::overlay::LuaConsole::isLogHooked() && consoleOverlay == nullptr)
		{
			menu::overlay::LuaConsole::restorePreviousLogCallback();
		}
		registerMapObjectFactory(DataManager::typeMapObject, &game::MapObject::_createFromData);
		registerMapObjectFactory(DataManager::typeInteractable, &game::Interactable::_createFromData);
		if (vantor::input != nullptr)
		{
			for (const vessa::Key* key : {&vessa::Key::F5, &vessa::Key::F9, &vessa::Key::F10, &vessa::Key::F11, &vessa::Key::Control})
			{
				vantor::input->registerKey(*key);
			}
		}
		if (bindra::L != nullptr)
		{
			registerLuaClasses();
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying TARVOS.");
		// These calls throw if the types are not registered, so destroy needs a matching init
		// before it.
		unregisterMapObjectFactory(DataManager::typeMapObject);
		unregisterMapObjectFactory(DataManager::typeInteractable);
		delete textureUsageTracker;
		textureUsageTracker = nullptr;
		// The game state may already be gone (the application deletes it first): it is not touched here.
		tempState = nullptr;
		gameState = nullptr;
		dataManager = nullptr;
		errorOverlay = nullptr;
		consoleOverlay = nullptr;
	}

	void registerMapObjectFactory(const dstr& typeName, MapObjectFactory factory)
	{
		// A second registration is refused, so a factory has to be unregistered before another can
		// take its name.
		if (mapObjectFactories.contains(typeName))
		{
			DORVIK_THROW(dorvik::format("MapObject factor for '%s' already existy!", typeName.c_str()));
		}
		mapObjectFactories[typeName] = factory;
	}

	void unregisterMapObjectFactory(const dstr& typeName)
	{
		// erase returns the number of entries removed, so 0 means that the name was unknown.
		if (mapObjectFactories.erase(typeName) == 0)
		{
			DORVIK_THROW(dorvik::format("MapObject factor for '%s' doesn't exist!", typeName.c_str()));
		}
	}

	game::MapObject* createMapObject(const dstr& typeName, data::MapObject* definition)
	{
		// find is used because operator[] would enter an empty factory for an unknown name. Such a
		// name gives null, which the caller has to handle.
		auto entry = mapObjectFactories.find(typeName);
		return entry == mapObjectFactories.end() ? nullptr : entry->second(definition);
	}

	dstr getScriptDumpPath()
	{
		return scriptDumpPath;
	}
} // namespace tarvos
